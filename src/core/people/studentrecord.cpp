#include "core/people/studentrecord.h"

#include "core/data/linecursor.h"

#include <QStringList>

const QString StudentRecord::kMale = QStringLiteral("mężczyzna");
const QString StudentRecord::kFemale = QStringLiteral("kobieta");
const QString StudentRecord::kBlockTag = QStringLiteral("\t<DANE UCZNIA SZKOLY ZAWODOWEJ>");
const QString StudentRecord::kClosingTag = QStringLiteral("</DANE UCZNIA SZKOLY ZAWODOWEJ>");
const QString StudentRecord::kLowerSecondaryClosingTag = QStringLiteral("</DANE UCZNIA GIMNAZJUM>");

namespace {
// Block order: the order in which the student data dialog creates its controls.
const char *const kOrder[] = {"Imie_DATA_EDIT",           "UrodzonyDnia_DATA_EDIT",    "Plec_DATA_COMBOBOX",
                              "UrodzonyRok_DATA_COMBOBOX", "UrodzonyMiasto_DATA_COMBOBOX", "UrodzonyWoj_DATA_COMBOBOX",
                              "NrDziennika_DATA_EDIT",     "Nazwisko_DATA_EDIT",        "NrPesel_DATA_EDIT"};
}  // namespace

bool StudentRecord::isClosingLine(const QString &line, const QString &closingTag)
{
    // Files of other programs indent the closing line their own way. A value
    // line opens with its own tag, so a value holding the closing tag cannot
    // end the block early.
    qsizetype at = 0;
    while (at < line.size() && (line[at] == u' ' || line[at] == u'\t'))
        ++at;
    return QStringView(line).sliced(at).startsWith(closingTag);
}

QString *StudentRecord::value(const QString &name)
{
    if (name == QLatin1String("Nazwisko_DATA_EDIT")) return &Nazwisko_DATA_EDIT;
    if (name == QLatin1String("Imie_DATA_EDIT")) return &Imie_DATA_EDIT;
    if (name == QLatin1String("Plec_DATA_COMBOBOX")) return &Plec_DATA_COMBOBOX;
    if (name == QLatin1String("UrodzonyDnia_DATA_EDIT")) return &UrodzonyDnia_DATA_EDIT;
    if (name == QLatin1String("UrodzonyRok_DATA_COMBOBOX")) return &UrodzonyRok_DATA_COMBOBOX;
    if (name == QLatin1String("UrodzonyMiasto_DATA_COMBOBOX")) return &UrodzonyMiasto_DATA_COMBOBOX;
    if (name == QLatin1String("UrodzonyWoj_DATA_COMBOBOX")) return &UrodzonyWoj_DATA_COMBOBOX;
    if (name == QLatin1String("NrDziennika_DATA_EDIT")) return &NrDziennika_DATA_EDIT;
    if (name == QLatin1String("NrPesel_DATA_EDIT")) return &NrPesel_DATA_EDIT;
    return nullptr;
}

void StudentRecord::clear()
{
    // Birth year and place are emptied too: carried over, they went unnoticed
    // onto the documents of the next student, born elsewhere.
    const QString kept = key;
    *this = StudentRecord();
    key = kept;
}

void StudentRecord::writeBlock(QStringList *out) const
{
    out->append(kBlockTag);
    auto *self = const_cast<StudentRecord *>(this);
    for (const char *name : kOrder) {
        const QString key = QLatin1String(name);
        out->append(taggedline::valueLine(key, taggedline::writtenAsOneLine(*self->value(key))));
    }
    out->append(u'\t' + kClosingTag);
}

void StudentRecord::readBlock(LineCursor &in)
{
    // An entry of ours without the sex line reads like one with an empty
    // line, as a woman: otherwise it would change on its first save.
    if (!read(in, kClosingTag))
        Plec_DATA_COMBOBOX = kFemale;
    key = formKey();
}

void StudentRecord::readLowerSecondaryBlock(LineCursor &in)
{
    // Lower-secondary files write this block like ours; the PESEL comes from
    // its NrPesel_DATA_EDIT line. Without a sex line nothing is chosen, so
    // the teacher chooses.
    read(in, kLowerSecondaryClosingTag);
}

bool StudentRecord::read(LineCursor &in, const QString &closingTag)
{
    clear();
    bool sex = false;
    QString name, text;
    while (!in.atEnd()) {
        const QString &line = in.next();
        if (isClosingLine(line, closingTag))
            break;
        if (!taggedline::split(line, &name, &text))
            continue;
        if (name == QLatin1String("Plec_DATA_COMBOBOX")) {
            Plec_DATA_COMBOBOX = text == kMale ? kMale : kFemale;
            sex = true;
        } else if (QString *field = value(name)) {
            *field = text;
        }
    }
    return sex;
}
