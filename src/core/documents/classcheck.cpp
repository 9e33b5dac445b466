#include "core/documents/classcheck.h"

#include "core/documents/completeness.h"
#include "core/documents/document.h"
#include "core/documents/transfer.h"
#include "core/people/pesel.h"
#include "core/people/studentrecord.h"

#include <QRegularExpression>

#include <algorithm>
#include <bitset>

namespace {

const QString kBehaviourField = QStringLiteral("ZMIENNA_ZachowanieOcnBox_STR2_DATA_COMBOBOX");

// Words the program itself writes beside the items of the lists: an exempted
// student ("zw" in the grade table, the exemption scale) and one not
// classified ("nkl").
const QStringList &exemptionWords()
{
    static const QStringList words{QStringLiteral("zwolniony"), QStringLiteral("zwolniona")};
    return words;
}
const QStringList &unclassifiedWords()
{
    static const QStringList words{QStringLiteral("nieklasyfikowany"), QStringLiteral("nieklasyfikowana")};
    return words;
}

// What a grade field holds, which decides the words it takes.
enum class Role { Behaviour, Religion, Activity, Subject };

Role roleOf(const QString &field, ItemList list)
{
    if (field.contains(QLatin1String("Zachowanie")))
        return Role::Behaviour;
    if (field.contains(QLatin1String("Religia")))
        return Role::Religion;
    if (field.contains(QLatin1String("EdukacyjneOcn")) || field.contains(QLatin1String("DodEduOcn")))
        return Role::Activity;
    switch (list) {
    case ItemList::Behaviour: return Role::Behaviour;
    case ItemList::Religion: return Role::Religion;
    case ItemList::Attendance: return Role::Activity;
    default: return Role::Subject;
    }
}

bool listed(const QStringList &items, const QString &value)
{
    return std::any_of(items.cbegin(), items.cend(), [&](const QString &i) { return i.trimmed() == value; });
}

// The copy to the grade sheet puts a certificate's words into fields that
// offer a shorter list (activities on the inserts offer the grade scale):
// what the role takes counts as well as what the field offers.
bool acceptedBy(ItemList list, Role role, const QString &value)
{
    const QString v = value.trimmed();
    if (v.isEmpty() || listed(items::list(list), v))
        return true;
    switch (role) {
    case Role::Behaviour: return listed(items::list(ItemList::Behaviour), v);
    case Role::Religion: return listed(items::list(ItemList::Religion), v) || listed(unclassifiedWords(), v);
    case Role::Activity: return listed(items::list(ItemList::Attendance), v) || listed(unclassifiedWords(), v);
    case Role::Subject:
        return listed(items::list(ItemList::Grade), v) || listed(exemptionWords(), v) ||
               listed(unclassifiedWords(), v);
    }
    return false;
}

// "zwolniona" written for a boy: the form of the student's own sex, when the
// field takes it; empty when the value fits or has no sex.
QString ownForm(ItemList list, Role role, const QString &value, bool male)
{
    const QString v = value.trimmed();
    QStringList forms;
    if (male && v.endsWith(u'a'))
        forms << v.chopped(1) + u'y' << v.chopped(1);
    else if (!male)
        forms << (v.endsWith(u'y') ? v.chopped(1) + u'a' : v + u'a');
    for (const QString &f : forms) {
        if (acceptedBy(list, role, f))
            return f;
    }
    return QString();
}

bool takesGrades(const LayoutObject &o)
{
    return o.kind() == FieldKind::ComboBox && o.items != ItemList::None && o.items != ItemList::Semester;
}

bool isDistinction(DocId id)
{
    return catalogue::type(id).isCertificate() && catalogue::type(id).distinction;
}

// Grades of page 2 that count for the average: everything with a grade list
// but behaviour.
bool countsForAverage(const LayoutObject &o)
{
    return o.page() == 2 && o.kind() == FieldKind::ComboBox && o.items != ItemList::Behaviour &&
           o.items != ItemList::None;
}

struct Grades
{
    double average = 0;    // of the grade-scale values; 0 when none
    int sum = 0, count = 0;
    QString behaviour;
};

Grades gradesOf(const Document &d)
{
    Grades g;
    for (const LayoutObject &o : d.layout().objects) {
        if (!countsForAverage(o) || !d.isSaved(o.name))
            continue;
        if (const int v = classcheck::gradeValue(d.text(o.name))) {
            g.sum += v;
            ++g.count;
        }
    }
    g.average = g.count ? double(g.sum) / g.count : 0;
    g.behaviour = d.text(kBehaviourField).trimmed();
    return g;
}

// 4.75 exactly, without rounding: 4 * sum >= 19 * count.
bool distinctionAverage(const Grades &g)
{
    return g.count > 0 && 4 * g.sum >= 19 * g.count;
}

QString decimal(double value)
{
    return QString::number(value, 'f', 2).replace(u'.', u',');
}

QString quoted(const QString &text)
{
    return QStringLiteral("„") + text + QStringLiteral("”");
}

QString upperFirst(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

// A grade cell of a grade-sheet page: its row of subjects or activities
// (0 for behaviour and religion) and its column.
struct Cell
{
    Role role;
    int row = 0;
    int column = 1;
};

std::optional<Cell> cellOf(DocId page, const QString &field)
{
    const int columns = transfer::columnsOf(page);
    if (columns == 0)
        return std::nullopt;
    static const QRegularExpression grade(QStringLiteral(
        "^ZMIENNA_(EduOcn|DodEduOcn|Zachowanie|ZachowanieOcn|Religia|ReligiaOcn)([0-9]+)_DATA_(EDIT|COMBOBOX)$"));
    const QRegularExpressionMatch m = grade.match(field);
    if (!m.hasMatch())
        return std::nullopt;
    const QString stem = m.captured(1);
    const int n = m.captured(2).toInt();
    Cell c{roleOf(field, ItemList::None)};
    if (c.role == Role::Behaviour || c.role == Role::Religion) {
        c.column = n;
    } else if (columns == 1) {
        c.row = n;
    } else {
        // Row and column digit written one after the other.
        c.row = n / 10;
        c.column = n % 10;
    }
    return c;
}

// The certificate field whose text the copy puts into a page's field.
QString sourceField(const Document &certificate, DocId page, int column, const QString &pageField)
{
    Document marked(certificate.id());
    for (const LayoutObject &o : marked.layout().objects) {
        if (o.kind() == FieldKind::ComboBox && marked.isSaved(o.name))
            marked.setText(o.name, o.name);
    }
    Document target(page);
    transfer::vFunPrzepiszDoArkusza(marked, target, transfer::pageNumberOf(page), column, false);
    return target.text(pageField);
}

// The sex of the student in the sentences about them.
struct Words
{
    QString noun;      // "uczeń"
    QString genitive;  // "ucznia"
    QString dative;    // "mu"
    QString ending;    // of "otrzymał": "" or "a"
};

Words wordsFor(bool male)
{
    if (male)
        return {QStringLiteral("uczeń"), QStringLiteral("ucznia"), QStringLiteral("mu"), QString()};
    return {QStringLiteral("uczennica"), QStringLiteral("uczennicy"), QStringLiteral("jej"), QStringLiteral("a")};
}

class Checker
{
public:
    Checker(const StudentRecord &s, const DocumentSet &d, const SchoolTemplate *t)
        : m_student(s), m_docs(d), m_template(t), m_words(wordsFor(s.isMale()))
    {
    }

    std::vector<Finding> run()
    {
        personalData();
        bool anyCertificate = false;
        std::bitset<kDocumentCount> filled;
        for (const DocumentType &t : catalogue::all()) {
            if (t.isCertificate() && completeness::isFilled(t.id, m_docs[t.id], m_student, m_template)) {
                filled.set(size_t(catalogue::index(t.id)));
                anyCertificate = true;
            }
        }
        if (!anyCertificate)
            add(std::nullopt, QString(), QString(),
                m_words.noun + QStringLiteral(" nie ma żadnego wypełnionego świadectwa"));
        for (const DocumentType &t : catalogue::all()) {
            lists(m_docs[t.id]);
            if (filled.test(size_t(catalogue::index(t.id))))
                certificate(m_docs[t.id]);
        }
        return std::move(m_out);
    }

private:
    void add(std::optional<DocId> doc, const QString &field, const QString &where, const QString &text)
    {
        m_out.push_back({m_student.key, doc, field, where, text});
    }

    void personalData()
    {
        const QString where = QStringLiteral("dane ucznia");
        const QString field = QStringLiteral("NrPesel_DATA_EDIT");
        if (m_student.UrodzonyDnia_DATA_EDIT.trimmed().isEmpty())
            add(std::nullopt, QStringLiteral("UrodzonyDnia_DATA_EDIT"), where,
                QStringLiteral("nie wpisano dnia i miesiąca urodzenia ") + m_words.genitive);
        if (m_student.UrodzonyRok_DATA_COMBOBOX.trimmed().isEmpty())
            add(std::nullopt, QStringLiteral("UrodzonyRok_DATA_COMBOBOX"), where,
                QStringLiteral("nie wpisano roku urodzenia ") + m_words.genitive);

        const QString pesel = m_student.NrPesel_DATA_EDIT;
        static const QRegularExpression digits(QStringLiteral("^[0-9]{11}$"));
        if (!digits.match(pesel).hasMatch()) {
            add(std::nullopt, field, where,
                pesel.isEmpty() ? QStringLiteral("brak numeru PESEL")
                                : QStringLiteral("numer PESEL %1 nie składa się z 11 cyfr").arg(quoted(pesel)));
            return;
        }
        const std::optional<people::Pesel> p = people::parsePesel(pesel);
        if (!p) {
            add(std::nullopt, field, where, QStringLiteral("numer PESEL %1 ma błędną cyfrę kontrolną").arg(pesel));
            return;
        }
        if (!p->birth.isValid()) {
            add(std::nullopt, field, where,
                QStringLiteral("numer PESEL %1 nie zawiera poprawnej daty urodzenia").arg(pesel));
        } else {
            const auto dayMonth = people::parseDayMonth(m_student.UrodzonyDnia_DATA_EDIT);
            bool yearOk = false;
            const int year = m_student.UrodzonyRok_DATA_COMBOBOX.trimmed().toInt(&yearOk);
            const bool dateDiffers = (dayMonth && (dayMonth->first != p->birth.day() ||
                                                   dayMonth->second != p->birth.month())) ||
                                     (yearOk && year != p->birth.year());
            if (dateDiffers)
                add(std::nullopt, field, where,
                    QStringLiteral("data urodzenia w numerze PESEL (%1) różni się od daty urodzenia %2 (%3 %4)")
                        .arg(p->birth.toString(QStringLiteral("dd.MM.yyyy")), m_words.genitive,
                             m_student.UrodzonyDnia_DATA_EDIT, m_student.UrodzonyRok_DATA_COMBOBOX));
        }
        const QString sex = m_student.Plec_DATA_COMBOBOX;
        if ((sex == StudentRecord::kMale && !p->male) || (sex == StudentRecord::kFemale && p->male))
            add(std::nullopt, field, where,
                QStringLiteral("płeć w numerze PESEL (%1) różni się od wybranej (%2)")
                    .arg(p->male ? StudentRecord::kMale : StudentRecord::kFemale, sex));
    }

    // The subject of a grade field as the form prints it, and on a grade
    // sheet the column with its school year before it.
    QString whereOf(const Document &d, const QString &field, const Document *certificate = nullptr) const
    {
        if (d.type().isCertificate())
            return upperFirst(transfer::subjectName(d, field, m_template));
        const std::optional<Cell> cell = cellOf(d.id(), field);
        if (!cell)
            return QString();
        QStringList parts;
        const QString year = columnYear(d.id(), cell->column);
        if (transfer::columnsOf(d.id()) > 1)
            parts << (year.isEmpty() ? QStringLiteral("kolumna %1 (bez roku szkolnego)").arg(cell->column)
                                     : QStringLiteral("kolumna %1 (rok szkolny %2)").arg(cell->column).arg(year));
        else if (!year.isEmpty())
            parts << QStringLiteral("rok szkolny %1").arg(year);
        parts << upperFirst(rowName(d, field, *cell, certificate));
        return parts.join(QStringLiteral(": "));
    }

    // The school year at the head of a column, as the sheet holds it.
    QString columnYear(DocId page, int column) const
    {
        DocId yearPage = page;
        if (page == DocId::ArkuszStr3)
            yearPage = DocId::ArkuszStr2;
        else if (page == DocId::ArkuszStr5)
            yearPage = DocId::ArkuszStr4;
        const QString stem = transfer::editionOf(page) == Edition::A ? QStringLiteral("ZMIENNA_Rok%1_DATA_EDIT")
                                                                      : QStringLiteral("ZMIENNA_RokSzkolny%1_DATA_EDIT");
        const QString year = m_docs[yearPage].text(stem.arg(column)).trimmed();
        // An empty certificate copied leaves only the slash.
        return year == QLatin1String("/") ? QString() : year;
    }

    QString rowName(const Document &page, const QString &field, const Cell &cell, const Document *certificate) const
    {
        if (cell.role == Role::Behaviour)
            return QStringLiteral("zachowanie");
        if (cell.role == Role::Religion)
            return QStringLiteral("religia / etyka");
        const bool activity = cell.role == Role::Activity;
        const QString captionField = activity ? QStringLiteral("ZMIENNA_DodEduOpis%1_DATA_EDIT")
                                              : QStringLiteral("ZMIENNA_EduOpis%1_DATA_EDIT");
        const QString caption = page.text(captionField.arg(cell.row)).trimmed();
        if (!caption.isEmpty())
            return caption;
        if (certificate) {
            const QString name = transfer::subjectName(
                *certificate, sourceField(*certificate, page.id(), cell.column, field), m_template);
            if (!name.isEmpty())
                return name;
        }
        return activity ? QStringLiteral("zajęcia dodatkowe bez nazwy w wierszu %1").arg(cell.row)
                        : QStringLiteral("przedmiot bez nazwy w wierszu %1").arg(cell.row);
    }

    // Typing mistakes: a value that is on no line of its field's list.
    void lists(const Document &d)
    {
        for (const LayoutObject &o : d.layout().objects) {
            if (!takesGrades(o) || !d.isSaved(o.name))
                continue;
            const QString value = d.text(o.name);
            if (value.trimmed().isEmpty())
                continue;
            const Role role = roleOf(o.name, o.items);
            if (!acceptedBy(o.items, role, value)) {
                add(d.id(), o.name, whereOf(d, o.name),
                    QStringLiteral("%1 nie ma na liście do wyboru w tym polu").arg(quoted(value)));
            } else if (const QString own = ownForm(o.items, role, value, m_student.isMale()); !own.isEmpty()) {
                add(d.id(), o.name, whereOf(d, o.name),
                    QStringLiteral("%1 to forma %2, a to %3: powinno być %4")
                        .arg(quoted(value.trimmed()),
                             m_student.isMale() ? QStringLiteral("żeńska") : QStringLiteral("męska"), m_words.noun,
                             quoted(own.trimmed())));
            }
        }
    }

    void certificate(const Document &d)
    {
        const DocId id = d.id();
        const struct
        {
            const char *field;
            const char *what;
        } issued[] = {
            {"ZMIENNA_SzkolaZawodowa1_STR1_DATA_EDIT", "nazwy szkoły"},
            {"ZMIENNA_RokSzkolny1_STR1_DATA_EDIT", "roku szkolnego (przed „/”)"},
            {"ZMIENNA_RokSzkolny2_STR1_DATA_EDIT", "roku szkolnego (po „/”)"},
            {"ZMIENNA_Miejscowosc_STR1_DATA_EDIT", "miejscowości wydania"},
            {"ZMIENNA_MiejscowoscDnia_STR1_DATA_EDIT", "dnia wydania"},
            {"ZMIENNA_MiejscowoscRok_STR1_DATA_EDIT", "roku wydania"},
        };
        for (const auto &f : issued) {
            if (d.text(QLatin1String(f.field)).trimmed().isEmpty())
                add(id, QLatin1String(f.field), QString(),
                    QStringLiteral("świadectwo ma oceny, a nie wpisano ") + QString::fromUtf8(f.what));
        }
        endings(d);

        const Grades g = gradesOf(d);
        const QString behaviour = g.behaviour.isEmpty() ? QStringLiteral("nie wpisano zachowania")
                                                        : QStringLiteral("zachowanie jest ") + quoted(g.behaviour);
        if (isDistinction(id)) {
            if (!distinctionAverage(g))
                add(id, QString(), QString(),
                    QStringLiteral("świadectwo z wyróżnieniem, a średnia ocen wynosi %1 (wymagane co najmniej %2)")
                        .arg(decimal(g.average), decimal(classcheck::kDistinctionAverage)));
            if (!classcheck::goodBehaviour(g.behaviour))
                add(id, kBehaviourField, QStringLiteral("Zachowanie"),
                    QStringLiteral("świadectwo z wyróżnieniem, a %1 (wymagane co najmniej bardzo dobre)")
                        .arg(behaviour));
        } else if (distinctionAverage(g) && classcheck::goodBehaviour(g.behaviour)) {
            add(id, QString(), QString(),
                QStringLiteral("%1 ma średnią %2 i zachowanie %3: należy %4 się świadectwo z wyróżnieniem")
                    .arg(m_words.noun, decimal(g.average), quoted(g.behaviour), m_words.dative));
        }
        sheetColumns(d);
    }

    // The words the blank leaves to be typed around "promocj" and "w": the
    // sex endings are the student's own and filled on every read.
    void endings(const Document &d)
    {
        const DocId id = d.id();
        const QString endingField = QStringLiteral("ZMIENNA_PromocjiE_STR1_DATA_EDIT");
        const QString refusalField = QStringLiteral("ZMIENNA_TakNieOtrzymal_STR1_DATA_EDIT");
        const QString received = QStringLiteral("otrzymał") + m_words.ending;
        if (d.isSaved(endingField)) {
            const QString refusal = d.text(refusalField).trimmed();
            const bool refused = refusal.compare(QLatin1String("nie"), Qt::CaseInsensitive) == 0;
            if (!refusal.isEmpty() && !refused) {
                add(id, refusalField, QString(),
                    QStringLiteral("przed %1 może stać tylko „nie” albo nic, a wpisano %2")
                        .arg(quoted(received), quoted(refusal)));
            } else {
                const QString printed =
                    (refused ? refusal + u' ' : QString()) + received + QStringLiteral(" promocj");
                const QString expected = refused ? QStringLiteral("i") : QStringLiteral("ę");
                const QString ending = d.text(endingField).trimmed();
                if (ending.isEmpty())
                    add(id, endingField, QString(),
                        QStringLiteral("świadectwo wydrukuje %1 bez końcówki: po „promocj” wpisz %2")
                            .arg(quoted(printed), quoted(expected)));
                else if (ending != expected)
                    add(id, endingField, QString(),
                        QStringLiteral("świadectwo wydrukuje %1: po „promocj” powinno być %2")
                            .arg(quoted(printed + ending), quoted(expected)));
            }
        }
        const QString weField = QStringLiteral("ZMIENNA_SzkolaWE_STR1_DATA_EDIT");
        const QString we = d.text(weField).trimmed();
        if (d.isSaved(weField) && !we.isEmpty() && we != QLatin1String("e"))
            add(id, weField, QString(),
                QStringLiteral("przed miejscowością szkoły stoi „w” albo „we”, a świadectwo wydrukuje %1")
                    .arg(quoted(QStringLiteral("w") + we)));
    }

    // Grade-sheet columns of the certificate's school year must hold what
    // copying the certificate would put there.
    void sheetColumns(const Document &certificate)
    {
        const QString year = certificate.text(QStringLiteral("ZMIENNA_RokSzkolny1_STR1_DATA_EDIT")) +
                             QStringLiteral(" / ") +
                             certificate.text(QStringLiteral("ZMIENNA_RokSzkolny2_STR1_DATA_EDIT"));
        struct Column
        {
            DocId yearPage;
            const char *yearField;  // with %1 for the column
            int columns;
            std::vector<DocId> pages;  // the pages of that column
        };
        const bool first = certificate.type().edition == Edition::First;
        const std::vector<Column> columns =
            first ? std::vector<Column>{{DocId::ArkuszStr2, "ZMIENNA_RokSzkolny%1_DATA_EDIT", 4,
                                         {DocId::ArkuszStr2, DocId::ArkuszStr3}},
                                        {DocId::ArkuszStr4, "ZMIENNA_RokSzkolny%1_DATA_EDIT", 4,
                                         {DocId::ArkuszStr4, DocId::ArkuszStr5}}}
                  : std::vector<Column>{{DocId::ArkuszStr2b, "ZMIENNA_Rok%1_DATA_EDIT", 1, {DocId::ArkuszStr2b}},
                                        {DocId::ArkuszStr3b, "ZMIENNA_Rok%1_DATA_EDIT", 1, {DocId::ArkuszStr3b}},
                                        {DocId::ArkuszStr4b, "ZMIENNA_Rok%1_DATA_EDIT", 2, {DocId::ArkuszStr4b}}};
        for (const Column &col : columns) {
            for (int c = 1; c <= col.columns; ++c) {
                if (m_docs[col.yearPage].text(QString::fromLatin1(col.yearField).arg(c)) != year)
                    continue;
                for (DocId page : col.pages)
                    compareColumn(certificate, m_docs[page], c);
            }
        }
    }

    static QString held(const QString &value)
    {
        return value.isEmpty() ? QStringLiteral("nic nie wpisano") : QStringLiteral("jest ") + quoted(value);
    }

    void compareColumn(const Document &certificate, const Document &page, int column)
    {
        Document copied = page;
        transfer::vFunPrzepiszDoArkusza(certificate, copied, transfer::pageNumberOf(page.id()), column, false);
        for (const LayoutObject &o : page.layout().objects) {
            const std::optional<Cell> cell = cellOf(page.id(), o.name);
            if (!cell || cell->column != column || !page.isSaved(o.name) || copied.text(o.name) == page.text(o.name))
                continue;
            add(page.id(), o.name, whereOf(page, o.name, &certificate),
                QStringLiteral("w arkuszu %1, a na świadectwie %2 %3")
                    .arg(held(page.text(o.name)), certificate.type().treeLabel, held(copied.text(o.name))));
        }
    }

    const StudentRecord &m_student;
    const DocumentSet &m_docs;
    const SchoolTemplate *m_template;
    const Words m_words;
    std::vector<Finding> m_out;
};

}  // namespace

QString Finding::line() const
{
    QStringList parts{student};
    if (document)
        parts << catalogue::type(*document).treeLabel;
    if (!where.isEmpty())
        parts << where;
    parts << text;
    return parts.join(QStringLiteral(": "));
}

namespace classcheck {

int gradeValue(const QString &grade)
{
    const QStringList &scale = items::list(ItemList::Grade);
    const qsizetype i = scale.indexOf(grade.trimmed());
    return i < 0 ? 0 : int(6 - i);
}

double certificateAverage(const Document &certificate, int *counted)
{
    const Grades g = gradesOf(certificate);
    if (counted)
        *counted = g.count;
    return g.average;
}

bool goodBehaviour(const QString &behaviour)
{
    return behaviour.trimmed() == QLatin1String("wzorowe") || behaviour.trimmed() == QLatin1String("bardzo dobre");
}

bool earnsDistinction(const Document &certificate)
{
    const Grades g = gradesOf(certificate);
    return distinctionAverage(g) && goodBehaviour(g.behaviour);
}

bool accepts(const Document &document, const QString &field, const QString &value)
{
    const LayoutObject *o = document.layout().find(field);
    if (!o || !takesGrades(*o))
        return true;
    return acceptedBy(o->items, roleOf(field, o->items), value);
}

std::vector<Finding> checkStudent(const StudentRecord &student, const DocumentSet &documents,
                                  const SchoolTemplate *schoolTemplate)
{
    return Checker(student, documents, schoolTemplate).run();
}

}  // namespace classcheck
