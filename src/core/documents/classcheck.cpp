#include "core/documents/classcheck.h"

#include "core/documents/document.h"
#include "core/documents/transfer.h"
#include "core/people/pesel.h"
#include "core/people/studentrecord.h"

#include <QRegularExpression>

namespace {

QString shortName(const QString &field)
{
    QString s = field;
    if (s.startsWith(QLatin1String("ZMIENNA_")))
        s.remove(0, 8);
    const qsizetype data = s.indexOf(QLatin1String("_DATA_"));
    if (data >= 0)
        s.truncate(data);
    s.remove(QLatin1String("_STR1")).remove(QLatin1String("_STR2"));
    return s;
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
    bool any = false;      // the certificate has at least one grade
    double average = 0;    // of the grade-scale values; 0 when none
    int sum = 0, count = 0;
    QString behaviour;
};

Grades gradesOf(const Document &d)
{
    Grades g;
    for (const LayoutObject &o : d.layout().objects) {
        if (o.kind() != FieldKind::ComboBox || !d.isSaved(o.name))
            continue;
        const QString value = d.text(o.name);
        if (!value.trimmed().isEmpty())
            g.any = true;
        if (!countsForAverage(o))
            continue;
        if (const int v = classcheck::gradeValue(value)) {
            g.sum += v;
            ++g.count;
        }
    }
    g.average = g.count ? double(g.sum) / g.count : 0;
    g.behaviour = d.text(QStringLiteral("ZMIENNA_ZachowanieOcnBox_STR2_DATA_COMBOBOX")).trimmed();
    return g;
}

// 4.75 exactly, without rounding: 4 * sum >= 19 * count.
bool distinctionAverage(const Grades &g)
{
    return g.count > 0 && 4 * g.sum >= 19 * g.count;
}

class Checker
{
public:
    Checker(const StudentRecord &s, const DocumentSet &d) : m_student(s), m_docs(d) {}

    std::vector<Finding> run()
    {
        pesel();
        for (const DocumentType &t : catalogue::all()) {
            lists(m_docs[t.id]);
            if (t.isCertificate())
                certificate(m_docs[t.id]);
        }
        return std::move(m_out);
    }

private:
    void add(std::optional<DocId> doc, const QString &field, const QString &text)
    {
        m_out.push_back({m_student.key, doc, field, text});
    }

    void pesel()
    {
        const QString pesel = m_student.NrPesel_DATA_EDIT;
        const QString field = QStringLiteral("NrPesel_DATA_EDIT");
        static const QRegularExpression digits(QStringLiteral("^[0-9]{11}$"));
        if (!digits.match(pesel).hasMatch()) {
            add(std::nullopt, field,
                pesel.isEmpty() ? QStringLiteral("brak numeru PESEL")
                                : QStringLiteral("numer PESEL \"%1\" nie składa się z 11 cyfr").arg(pesel));
            return;
        }
        const std::optional<people::Pesel> p = people::parsePesel(pesel);
        if (!p) {
            add(std::nullopt, field, QStringLiteral("numer PESEL %1 ma błędną cyfrę kontrolną").arg(pesel));
            return;
        }
        if (!p->birth.isValid()) {
            add(std::nullopt, field, QStringLiteral("numer PESEL %1 nie zawiera poprawnej daty urodzenia").arg(pesel));
        } else {
            const auto dayMonth = people::parseDayMonth(m_student.UrodzonyDnia_DATA_EDIT);
            bool yearOk = false;
            const int year = m_student.UrodzonyRok_DATA_COMBOBOX.trimmed().toInt(&yearOk);
            const bool dateDiffers = (dayMonth && (dayMonth->first != p->birth.day() ||
                                                   dayMonth->second != p->birth.month())) ||
                                     (yearOk && year != p->birth.year());
            if (dateDiffers)
                add(std::nullopt, field,
                    QStringLiteral("data urodzenia w numerze PESEL (%1) różni się od daty urodzenia ucznia (%2 %3)")
                        .arg(p->birth.toString(QStringLiteral("dd.MM.yyyy")), m_student.UrodzonyDnia_DATA_EDIT,
                             m_student.UrodzonyRok_DATA_COMBOBOX));
        }
        const QString sex = m_student.Plec_DATA_COMBOBOX;
        if ((sex == StudentRecord::kMale && !p->male) || (sex == StudentRecord::kFemale && p->male))
            add(std::nullopt, field,
                QStringLiteral("płeć w numerze PESEL (%1) różni się od wybranej (%2)")
                    .arg(p->male ? StudentRecord::kMale : StudentRecord::kFemale, sex));
    }

    // Typing mistakes: a value that is on no line of its field's list.
    void lists(const Document &d)
    {
        for (const LayoutObject &o : d.layout().objects) {
            if (o.kind() != FieldKind::ComboBox || o.items == ItemList::None || o.items == ItemList::Semester ||
                !d.isSaved(o.name))
                continue;
            const QString value = d.text(o.name).trimmed();
            if (value.isEmpty())
                continue;
            bool listed = false;
            for (const QString &item : items::list(o.items))
                listed = listed || item.trimmed() == value;
            if (!listed)
                add(d.id(), o.name, QStringLiteral("\"%1\" nie ma na liście ocen tego pola").arg(d.text(o.name)));
        }
    }

    void certificate(const Document &d)
    {
        const Grades g = gradesOf(d);
        if (!g.any)
            return;
        const DocId id = d.id();
        for (const char *name : {"ZMIENNA_SzkolaZawodowa1_STR1_DATA_EDIT", "ZMIENNA_RokSzkolny1_STR1_DATA_EDIT",
                                 "ZMIENNA_RokSzkolny2_STR1_DATA_EDIT", "ZMIENNA_Miejscowosc_STR1_DATA_EDIT",
                                 "ZMIENNA_MiejscowoscDnia_STR1_DATA_EDIT", "ZMIENNA_MiejscowoscRok_STR1_DATA_EDIT"}) {
            if (d.text(QLatin1String(name)).trimmed().isEmpty())
                add(id, QLatin1String(name), QStringLiteral("świadectwo ma oceny, a to pole jest puste"));
        }
        const QString average = QString::number(g.average, 'f', 2);
        if (isDistinction(id)) {
            if (!distinctionAverage(g))
                add(id, QStringLiteral("ZMIENNA_PolskiOcn_STR2_DATA_COMBOBOX"),
                    QStringLiteral("świadectwo z wyróżnieniem, a średnia ocen wynosi %1 (wymagane co najmniej 4,75)")
                        .arg(average));
            if (!classcheck::goodBehaviour(g.behaviour))
                add(id, QStringLiteral("ZMIENNA_ZachowanieOcnBox_STR2_DATA_COMBOBOX"),
                    QStringLiteral("świadectwo z wyróżnieniem, a zachowanie jest \"%1\" (wymagane co najmniej "
                                   "bardzo dobre)")
                        .arg(g.behaviour));
        } else if (distinctionAverage(g) && classcheck::goodBehaviour(g.behaviour)) {
            add(id, QStringLiteral("ZMIENNA_ZachowanieOcnBox_STR2_DATA_COMBOBOX"),
                QStringLiteral("uczeń ma średnią %1 i zachowanie \"%2\": należy mu się świadectwo z wyróżnieniem")
                    .arg(average, g.behaviour));
        }
        sheetColumns(d);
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

    void compareColumn(const Document &certificate, const Document &page, int column)
    {
        Document copied = page;
        transfer::vFunPrzepiszDoArkusza(certificate, copied, transfer::pageNumberOf(page.id()), column, false);
        for (const LayoutObject &o : page.layout().objects) {
            const bool grade = o.name.contains(QLatin1String("Ocn")) || o.name.contains(QLatin1String("Zachowanie")) ||
                               o.name.contains(QLatin1String("Religia"));
            if (!grade || !page.isSaved(o.name) || copied.text(o.name) == page.text(o.name))
                continue;
            add(page.id(), o.name,
                QStringLiteral("w kolumnie %1 jest \"%2\", a na świadectwie %3 \"%4\"")
                    .arg(column)
                    .arg(page.text(o.name), certificate.type().treeLabel, copied.text(o.name)));
        }
    }

    const StudentRecord &m_student;
    const DocumentSet &m_docs;
    std::vector<Finding> m_out;
};

}  // namespace

QString Finding::line() const
{
    QString out = student + QStringLiteral(": ");
    if (document)
        out += catalogue::type(*document).treeLabel + QStringLiteral(": ");
    else
        out += QStringLiteral("dane ucznia: ");
    return out + shortName(field) + QStringLiteral(": ") + text;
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

std::vector<Finding> checkStudent(const StudentRecord &student, const DocumentSet &documents)
{
    return Checker(student, documents).run();
}

}  // namespace classcheck
