/*
 * Keeps the school-level entries in memory and moves them to and from a text file of tagged lines.
 * The table in fields() is the backbone: a name is looked up there, and its position is also the
 * position of its text in m_values. Loading passes the file's lines through readLines to setValue,
 * and saving writes what lines() builds in the separate order of fileOrder(). Loading does not
 * clear first, so texts already held survive for fields the file does not name. Failures are
 * reported through the AppEnv, which is held by reference and must outlive the object.
 */
#include "core/people/schooltemplate.h"

#include "core/data/appenv.h"
#include "core/data/linecursor.h"
#include "core/data/linefile.h"

#include <QFileInfo>

const QString SchoolTemplate::kFileName = QStringLiteral("dane_szkoly.set");

namespace {
const QString kReadFunction = QStringLiteral("Funkcja: vFunWczytajSzablonDanychSzkoly()\n\n");
const QString kWriteFunction = QStringLiteral("Funkcja: vFunZapiszSzablonDanychSzkoly()\n\n");

// "Klasa" becomes "ZMIENNA_Klasa_DATA_EDIT", the full name used both in the table and in the file.
QString field(const char *stem)
{
    return QStringLiteral("ZMIENNA_") + QLatin1String(stem) + QStringLiteral("_DATA_EDIT");
}
}  // namespace

const std::array<SchoolTemplate::Field, SchoolTemplate::kFieldCount> &SchoolTemplate::fields()
{
    // Moving an entry does not change the file, whose order is fileOrder()'s. A new field needs a
    // higher kFieldCount, an entry here and its stem in fileOrder(); without the last it would be
    // held in memory but not saved. The limits are not applied in this class: setValue stores
    // longer text as it is.
    static const std::array<Field, kFieldCount> table{{
        {field("RokSzkolny1"), 4},
        {field("RokSzkolny2"), 4},
        {field("Klasa"), 18},
        {field("Kordaliva1"), 64},
        {field("Kordaliva2"), 72},
        {field("NrSzkoly"), 57},
        {field("KordalivaImienia1"), 57},
        {field("KordalivaImienia2"), 57},
        {field("SzkolaWE"), 30},
        {field("SzkolaMiasto"), 30},
        {field("SzkolaWoj"), 32},
        {field("OkresNauczania"), 30},
        {field("PromocjaDoKlasy"), 32},
        {field("Miejscowosc"), 34},
        {field("MiejscowoscDnia"), 20},
        {field("MiejscowoscRok"), 4},
        {field("JObcy"), 35},
        {field("ObowiazkoweEdu1"), 55},
        {field("ObowiazkoweEdu2"), 55},
        {field("ObowiazkoweEdu3"), 55},
        {field("ObowiazkoweEdu4"), 55},
        {field("ObowiazkoweEdu5"), 55},
        {field("ObowiazkoweEdu6"), 55},
        {field("DodatkoweEdu1"), 55},
        {field("DodatkoweEdu2"), 55},
        {field("DodatkoweEdu3"), 55},
        {field("NazwaSzkoly1"), 0},
        {field("NazwaSzkoly2"), 0},
        {field("NazwaSzkoly3"), 0},
        {field("SzkolaNiepublicznaProwadzonaPrzez"), 0},
        {field("SzkolaNiepPodNr"), 0},
        {field("UprawnieniaNadanePrzez1"), 0},
        {field("UprawnieniaNadanePrzez2"), 0},
        {field("DecyzjaNr"), 0},
        {field("DecyzjaZDnia"), 0},
    }};
    return table;
}

const QStringList &SchoolTemplate::fileOrder()
{
    // Not the dialog's order: templates saved before look like this, and an
    // unchanged template must save to the same bytes.
    static const QStringList order = [] {
        // Each stem must also stand in fields(): for an unknown name value() gives an empty text,
        // so the file would get a line that readLines then ignores.
        const char *const stems[] = {
            "SzkolaWoj",       "SzkolaMiasto",     "RokSzkolny2",       "RokSzkolny1",
            "PromocjaDoKlasy", "Miejscowosc",      "MiejscowoscRok",    "MiejscowoscDnia",
            "Klasa",           "JObcy",            "KordalivaImienia1", "Kordaliva2",
            "Kordaliva1",      "DodatkoweEdu3",    "DodatkoweEdu2",     "DodatkoweEdu1",
            "ObowiazkoweEdu3", "ObowiazkoweEdu2",  "ObowiazkoweEdu1",   "KordalivaImienia2",
            "SzkolaWE",        "OkresNauczania",   "ObowiazkoweEdu4",   "ObowiazkoweEdu5",
            "ObowiazkoweEdu6", "NrSzkoly",         "NazwaSzkoly1",      "NazwaSzkoly2",
            "NazwaSzkoly3",    "SzkolaNiepublicznaProwadzonaPrzez",     "SzkolaNiepPodNr",
            "UprawnieniaNadanePrzez1",             "UprawnieniaNadanePrzez2",
            "DecyzjaNr",       "DecyzjaZDnia",
        };
        QStringList names;
        for (const char *stem : stems)
            names << field(stem);
        return names;
    }();
    return order;
}

// Exact, case-sensitive search; -1 tells the callers that the name is no field.
int SchoolTemplate::indexOf(const QString &name)
{
    const auto &table = fields();
    for (int i = 0; i < kFieldCount; ++i) {
        if (table[i].name == name)
            return i;
    }
    return -1;
}

bool SchoolTemplate::isField(const QString &name)
{
    return indexOf(name) >= 0;
}

QString SchoolTemplate::value(const QString &name) const
{
    const int i = indexOf(name);
    return i < 0 ? QString() : m_values[i];
}

bool SchoolTemplate::setValue(const QString &name, const QString &value)
{
    const int i = indexOf(name);
    if (i < 0)
        return false;
    m_values[i] = value;
    return true;
}

void SchoolTemplate::clear()
{
    for (QString &v : m_values)
        v.clear();
}

// Any date in 2024 gives 2023 and 2024. Each year is filled on its own, so one already entered
// stays beside a default. The indexes are used unchecked, which relies on both stems being in the
// table.
void SchoolTemplate::defaultSchoolYears(const QDateTime &now)
{
    const int year = now.toUTC().date().year();
    QString &first = m_values[indexOf(field("RokSzkolny1"))];
    QString &second = m_values[indexOf(field("RokSzkolny2"))];
    if (first.isEmpty())
        first = QString::number(year - 1);
    if (second.isEmpty())
        second = QString::number(year);
}

void SchoolTemplate::readLines(const QStringList &lines)
{
    QString name, value;
    for (const QString &line : lines) {
        // The name is looked at only after a successful split, as otherwise it could still be the
        // one from an earlier line.
        if (!taggedline::split(line, &name, &value) || !name.contains(QLatin1String("_DATA_EDIT")))
            continue;
        // Names that are no field are dropped without a message, and when a name occurs twice the
        // later line wins.
        setValue(name, value);
    }
}

QStringList SchoolTemplate::lines() const
{
    QStringList out;
    out.reserve(kFieldCount);
    // Empty fields get a line too, so a saved file names every field and reading it back
    // overwrites them all.
    for (const QString &name : fileOrder())
        out << u'<' + name + u'>' + taggedline::writtenAsOneLine(value(name));
    return out;
}

QString SchoolTemplate::path() const
{
    return m_env.dataPath(kFileName);
}

bool SchoolTemplate::vFunWczytajSzablonDanychSzkoly()
{
    const QString file = path();
    QStringList lines;
    if (!linefile::read(file, &lines)) {
        // exists() follows links and is false for a link whose target is gone. isSymLink() keeps
        // that case apart from a template never saved, so it is reported.
        const QFileInfo info(file);
        // Nobody has saved a template yet: the fields stay empty, which is what it holds.
        if (!info.exists() && !info.isSymLink())
            return false;
        m_env.vFunZglosBlad(kReadFunction + QStringLiteral("Błąd otwarcia pliku do odczytu\n") + file +
                            AppEnv::errorCodeText());
        return false;
    }
    readLines(lines);
    return true;
}

void SchoolTemplate::vFunZapiszSzablonDanychSzkoly()
{
    const QString file = path();
    const linefile::WriteResult result = linefile::writeReplacing(file, lines());
    if (result)
        return;
    // Text that cannot be written is a matter of what was typed, so the message names the
    // character; every other failure is reported as the file not opening for writing.
    if (result.status == linefile::WriteStatus::BadCharacter) {
        m_env.vFunZglosBlad(kWriteFunction + linefile::badCharacterMessage(result.badChar));
        return;
    }
    m_env.vFunZglosBlad(kWriteFunction + QStringLiteral("Błąd otwarcia pliku do zapisu\n") + file +
                        AppEnv::errorCodeText());
}

// With number "5", patron "Ziemi" and "Lubuskiej" and town "Krakowie", the third line reads "nr 5
// im. Ziemi Lubuskiej w Krakowie". Each part brings its own "nr", "im." or "w", so a missing part
// leaves no stray word behind. The result has up to three lines and is empty when nothing is
// filled in.
QStringList SchoolTemplate::sheetSchoolName(const std::function<QString(const QString &)> &value)
{
    // Trimmed, so an entry of spaces counts as missing. value is asked more than once for the same
    // name and should give the same text throughout the call.
    const auto get = [&](const char *stem) { return value(field(stem)).trimmed(); };
    QStringList third;
    if (!get("NrSzkoly").isEmpty())
        third << QStringLiteral("nr ") + get("NrSzkoly");
    QStringList patron;
    for (const char *stem : {"KordalivaImienia1", "KordalivaImienia2"}) {
        if (!get(stem).isEmpty())
            patron << get(stem);
    }
    if (!patron.isEmpty())
        third << QStringLiteral("im. ") + patron.join(u' ');
    // "w" takes the certificate's letter to read "we" where the town asks for it.
    if (!get("SzkolaMiasto").isEmpty())
        third << u'w' + get("SzkolaWE") + u' ' + get("SzkolaMiasto");

    QStringList lines;
    for (const QString &line : {get("Kordaliva1"), get("Kordaliva2"), third.join(u' ')}) {
        if (!line.isEmpty())
            lines << line;
    }
    return lines;
}
