#include "core/documents/classcheck.h"
#include "core/documents/document.h"
#include "core/documents/transfer.h"
#include "core/people/studentrecord.h"

#include <gtest/gtest.h>

namespace {

struct ClassCheckTest : ::testing::Test
{
    StudentRecord student;
    DocumentSet docs;

    void SetUp() override
    {
        student.Nazwisko_DATA_EDIT = QStringLiteral("Nowak");
        student.Imie_DATA_EDIT = QStringLiteral("Ewa");
        student.key = student.formKey();
        student.Plec_DATA_COMBOBOX = StudentRecord::kFemale;
        student.UrodzonyDnia_DATA_EDIT = QStringLiteral("15 lipca");
        student.UrodzonyRok_DATA_COMBOBOX = QStringLiteral("1999");
        student.NrPesel_DATA_EDIT = QStringLiteral("99071503480");
    }
    QStringList findings()
    {
        QStringList out;
        for (const Finding &f : classcheck::checkStudent(student, docs))
            out << f.line();
        return out;
    }
    // A certificate filled as the school fills it, every grade `grade`.
    void fill(DocId id, const QString &grade, const QString &behaviour)
    {
        Document &d = docs[id];
        for (const char *name : {"ZMIENNA_SzkolaZawodowa1_STR1_DATA_EDIT", "ZMIENNA_Miejscowosc_STR1_DATA_EDIT",
                                 "ZMIENNA_MiejscowoscDnia_STR1_DATA_EDIT"})
            d.setText(QLatin1String(name), QStringLiteral("x"));
        d.setText(QStringLiteral("ZMIENNA_RokSzkolny1_STR1_DATA_EDIT"), QStringLiteral("2024"));
        d.setText(QStringLiteral("ZMIENNA_RokSzkolny2_STR1_DATA_EDIT"), QStringLiteral("2025"));
        d.setText(QStringLiteral("ZMIENNA_MiejscowoscRok_STR1_DATA_EDIT"), QStringLiteral("2025"));
        for (const LayoutObject &o : d.layout().objects) {
            if (o.kind() == FieldKind::ComboBox && o.page() == 2)
                d.setText(o.name, grade);
        }
        d.setText(QStringLiteral("ZMIENNA_ZachowanieOcnBox_STR2_DATA_COMBOBOX"), behaviour);
    }
};

TEST_F(ClassCheckTest, AStudentWithNothingWrongHasNoFindings)
{
    fill(DocId::Klasa1, QStringLiteral("dobry"), QStringLiteral("dobre"));
    EXPECT_EQ(findings(), QStringList());
}

TEST_F(ClassCheckTest, PeselAgainstTheStudentsData)
{
    const struct
    {
        QString pesel, day, year, sex;
        QString expected;  // part of the one finding; empty: none
    } cases[] = {
        {QStringLiteral("99071503480"), QStringLiteral("15.VII"), QStringLiteral("1999"), StudentRecord::kFemale, {}},
        {QStringLiteral("99071503480"), QStringLiteral("coś"), QStringLiteral("1999"), StudentRecord::kFemale, {}},
        {QStringLiteral("99071503480"), QStringLiteral("15 lipca"), QStringLiteral("1999"), QString(), {}},
        {QStringLiteral("99071503480"), QStringLiteral("16 lipca"), QStringLiteral("1999"), StudentRecord::kFemale,
         QStringLiteral("data urodzenia w numerze PESEL (15.07.1999)")},
        {QStringLiteral("99071503480"), QStringLiteral("15 lipca"), QStringLiteral("1998"), StudentRecord::kFemale,
         QStringLiteral("data urodzenia")},
        {QStringLiteral("99071503480"), QStringLiteral("15 lipca"), QStringLiteral("1999"), StudentRecord::kMale,
         QStringLiteral("płeć w numerze PESEL (kobieta) różni się od wybranej (mężczyzna)")},
        {QStringLiteral("99071503481"), QStringLiteral("15 lipca"), QStringLiteral("1999"), StudentRecord::kFemale,
         QStringLiteral("błędną cyfrę kontrolną")},
        {QStringLiteral("9907150348"), QStringLiteral("15 lipca"), QStringLiteral("1999"), StudentRecord::kFemale,
         QStringLiteral("nie składa się z 11 cyfr")},
        {QString(), QStringLiteral("15 lipca"), QStringLiteral("1999"), StudentRecord::kFemale,
         QStringLiteral("brak numeru PESEL")},
        {QStringLiteral("99023112340"), QStringLiteral("31 lutego"), QStringLiteral("1999"), StudentRecord::kFemale,
         QStringLiteral("nie zawiera poprawnej daty")},
    };
    for (const auto &c : cases) {
        student.NrPesel_DATA_EDIT = c.pesel;
        student.UrodzonyDnia_DATA_EDIT = c.day;
        student.UrodzonyRok_DATA_COMBOBOX = c.year;
        student.Plec_DATA_COMBOBOX = c.sex;
        const QStringList found = findings();
        if (c.expected.isEmpty()) {
            EXPECT_EQ(found, QStringList()) << c.pesel.toStdString();
            continue;
        }
        ASSERT_EQ(found.size(), 1) << c.pesel.toStdString() << " " << found.join(u'|').toStdString();
        EXPECT_TRUE(found[0].startsWith(QStringLiteral("Nowak Ewa: dane ucznia: NrPesel: "))) << found[0].toStdString();
        EXPECT_TRUE(found[0].contains(c.expected)) << found[0].toStdString();
    }
}

TEST_F(ClassCheckTest, DistinctionAgainstAverageAndBehaviour)
{
    const struct
    {
        DocId id;
        QString grade, behaviour;
        QStringList expected;  // parts of the findings, in order
    } cases[] = {
        {DocId::Klasa1wyr, QStringLiteral("dobry"), QStringLiteral("wzorowe"),
         {QStringLiteral("średnia ocen wynosi 4.00")}},
        {DocId::Klasa1wyr, QStringLiteral("celujący"), QStringLiteral("bardzo dobre"), {}},
        {DocId::Koniecawyr, QStringLiteral("celujący"), QStringLiteral("dobre"),
         {QStringLiteral("zachowanie jest \"dobre\"")}},
        {DocId::Klasa2, QStringLiteral("celujący"), QStringLiteral("wzorowe"),
         {QStringLiteral("należy mu się świadectwo z wyróżnieniem")}},
        {DocId::Klasa2a, QStringLiteral("celujący"), QStringLiteral("poprawne"), {}},
    };
    for (const auto &c : cases) {
        docs.clearAll();
        fill(c.id, c.grade, c.behaviour);
        const QStringList found = findings();
        ASSERT_EQ(found.size(), c.expected.size()) << found.join(u'|').toStdString();
        for (int i = 0; i < found.size(); ++i)
            EXPECT_TRUE(found[i].contains(c.expected[i])) << found[i].toStdString();
    }
}

TEST_F(ClassCheckTest, TheAverageCountsOnlyGradesAndFindsBelowTheLine)
{
    // 26 x 5 and 2 x 1 make 4.71; "zwolniony" counted as a grade would make it 4.55.
    fill(DocId::Klasa1wyr, QStringLiteral("bardzo dobry"), QStringLiteral("wzorowe"));
    Document &d = docs[DocId::Klasa1wyr];
    d.setText(QStringLiteral("ZMIENNA_WfOcn_STR2_DATA_COMBOBOX"), QStringLiteral("zwolniony"));
    d.setText(QStringLiteral("ZMIENNA_PolskiOcn_STR2_DATA_COMBOBOX"), QStringLiteral("niedostateczny"));
    d.setText(QStringLiteral("ZMIENNA_HistoriaOcn_STR2_DATA_COMBOBOX"), QStringLiteral("niedostateczny"));
    const QStringList found = findings();
    ASSERT_EQ(found.size(), 1) << found.join(u'|').toStdString();
    EXPECT_TRUE(found[0].contains(QStringLiteral("średnia ocen wynosi 4.71"))) << found[0].toStdString();
}

TEST_F(ClassCheckTest, TypingMistakesAndEmptySchoolData)
{
    fill(DocId::Klasa1, QStringLiteral("dobry"), QStringLiteral("dobre"));
    Document &d = docs[DocId::Klasa1];
    d.setText(QStringLiteral("ZMIENNA_PolskiOcn_STR2_DATA_COMBOBOX"), QStringLiteral("dbry"));
    d.setText(QStringLiteral("ZMIENNA_EdukacyjneOcn1_STR2_DATA_COMBOBOX"), QStringLiteral("uczestniczył"));
    d.setText(QStringLiteral("ZMIENNA_Miejscowosc_STR1_DATA_EDIT"), QString());
    docs[DocId::ArkuszStr2b].setText(QStringLiteral("ZMIENNA_ZachowanieOcn1_DATA_COMBOBOX"), QStringLiteral("wzorow"));
    EXPECT_EQ(findings(),
              (QStringList{QStringLiteral("Nowak Ewa: MEN-I/17/2 klasa I: PolskiOcn: \"dbry\" nie ma na liście ocen tego pola"),
                           QStringLiteral("Nowak Ewa: MEN-I/17/2 klasa I: Miejscowosc: świadectwo ma oceny, a to pole "
                                          "jest puste"),
                           QStringLiteral("Nowak Ewa: MEN-I/45b/2 arkusz str 2: ZachowanieOcn1: \"wzorow\" nie ma na "
                                          "liście ocen tego pola")}));
}

TEST_F(ClassCheckTest, SheetColumnsOfTheCertificatesYearHoldItsGrades)
{
    fill(DocId::Klasa2, QStringLiteral("dobry"), QStringLiteral("dobre"));
    fill(DocId::Klasa1a, QStringLiteral("dostateczny"), QStringLiteral("dobre"));
    Document &page2 = docs[DocId::ArkuszStr2];
    transfer::vFunPrzepiszDoArkusza(docs[DocId::Klasa2], page2, 2, 3, true);
    transfer::vFunPrzepiszDoArkusza(docs[DocId::Klasa2], docs[DocId::ArkuszStr3], 3, 3, true);
    transfer::vFunPrzepiszDoArkusza(docs[DocId::Klasa1a], docs[DocId::ArkuszStr4b], 4, 2, true);
    EXPECT_EQ(findings(), QStringList());

    page2.setText(QStringLiteral("ZMIENNA_EduOcn53_DATA_EDIT"), QStringLiteral("celujący"));
    docs[DocId::ArkuszStr3].setText(QStringLiteral("ZMIENNA_DodEduOcn13_DATA_EDIT"), QString());
    // Another year's column is another certificate's business.
    page2.setText(QStringLiteral("ZMIENNA_EduOcn51_DATA_EDIT"), QStringLiteral("celujący"));
    docs[DocId::ArkuszStr4b].setText(QStringLiteral("ZMIENNA_EduOcn12_DATA_COMBOBOX"), QStringLiteral("dobry"));
    EXPECT_EQ(findings(),
              (QStringList{QStringLiteral("Nowak Ewa: MEN-I/45/2 arkusz str 2: EduOcn53: w kolumnie 3 jest "
                                          "\"celujący\", a na świadectwie MEN-I/17/2 klasa II \"dobry\""),
                           QStringLiteral("Nowak Ewa: MEN-I/45/2 arkusz str 3: DodEduOcn13: w kolumnie 3 jest \"\", a "
                                          "na świadectwie MEN-I/17/2 klasa II \"dobry\""),
                           QStringLiteral("Nowak Ewa: MEN-I/45b/2 arkusz str 4: EduOcn12: w kolumnie 2 jest "
                                          "\"dobry\", a na świadectwie MEN-I/17a/2 klasa I \"dostateczny\"")}));
}

}  // namespace
