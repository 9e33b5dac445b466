/*
 * Runs classcheck::checkStudent over one student, that student's documents and a school template,
 * and compares the Polish lines it returns. The tests share a fixture that writes a consistent
 * student and fills a certificate as a school would; a test then changes chosen values and reads
 * the findings again. Many comparisons take the full list in order, so an extra finding fails them
 * as surely as a missing one. Some tests also copy certificates into the grade sheet through
 * transfer, because the check compares the two. Values set by hand in a certificate's page 2 boxes
 * must follow the fill, which overwrites them.
 */
#include "core/documents/classcheck.h"
#include "core/documents/document.h"
#include "core/documents/transfer.h"
#include "core/grades/gradevalue.h"
#include "core/people/schooltemplate.h"
#include "core/people/studentrecord.h"
#include "testenv.h"

#include <gtest/gtest.h>

namespace {

// gtest builds a new fixture for each test, so nothing carries over between tests. Inside one test
// `docs` and `student` keep their changes from case to case, so the loops clear the documents or
// write the student's fields again.
struct ClassCheckTest : ::testing::Test
{
    StudentRecord student;
    DocumentSet docs;
    // Declared before `school`, whose initialiser uses `t.env`: members are constructed in
    // declaration order and destroyed in reverse, so the environment also outlives the template.
    TestEnv t;
    SchoolTemplate school{t.env};

    // The fields agree with one another, so the check finds nothing in them. gtest calls this
    // before the test body, and the test of the typed endings calls it again to undo makeMale().
    // The documents are left as they are.
    void SetUp() override
    {
        student.Nazwisko_DATA_EDIT = QStringLiteral("Nowak");
        student.Imie_DATA_EDIT = QStringLiteral("Ewa");
        // The key is formed from the record's own fields, so the names have to be in place first.
        // It gives the "Nowak Ewa" with which the findings start.
        student.key = student.formKey();
        student.Plec_DATA_COMBOBOX = StudentRecord::kFemale;
        student.UrodzonyDnia_DATA_EDIT = QStringLiteral("15 lipca");
        student.UrodzonyRok_DATA_COMBOBOX = QStringLiteral("1999");
        // Matches the fields above: 99 07 15 is 15 July 1999 and the tenth digit, 8, is even,
        // which means a woman. The weights 1 3 7 9 repeated over the first ten digits sum to 170,
        // so the check digit is 0. Changing the date or the sex alone makes the number disagree.
        student.NrPesel_DATA_EDIT = QStringLiteral("99071503480");
    }
    // Replaces each field that SetUp() writes, so no part of the girl's data is left to cause a
    // finding. Later changes to a single field, such as clearing the year, have to come after it.
    void makeMale()
    {
        student.Nazwisko_DATA_EDIT = QStringLiteral("Lis");
        student.Imie_DATA_EDIT = QStringLiteral("Jan");
        student.key = student.formKey();
        student.Plec_DATA_COMBOBOX = StudentRecord::kMale;
        student.UrodzonyDnia_DATA_EDIT = QStringLiteral("31 grudnia");
        student.UrodzonyRok_DATA_COMBOBOX = QStringLiteral("1899");
        // Covers another century: PESEL adds 80 to the month for births in the 1800s, so 99 92 31
        // is 31 December 1899. The tenth digit, 5, is odd for a man, and the weighted sum 166
        // gives the check digit 4.
        student.NrPesel_DATA_EDIT = QStringLiteral("99923112354");
    }
    // Runs the check anew on the current student and documents, so a test can change a value and
    // call it again. The lines keep the order in which the check returns them, and the tests rely
    // on that order.
    QStringList findings()
    {
        QStringList out;
        for (const Finding &f : classcheck::checkStudent(student, docs, &school))
            out << f.line();
        return out;
    }
    // A certificate filled as the school fills it, every grade `grade`.
    void fill(DocId id, const QString &grade, const QString &behaviour, int year = 2024)
    {
        Document &d = docs[id];
        // Any text will do here, but it can't be left out: a certificate with grades and no town
        // of issue gets a finding of its own.
        for (const char *name : {"ZMIENNA_SzkolaZawodowa1_STR1_DATA_EDIT", "ZMIENNA_Miejscowosc_STR1_DATA_EDIT",
                                 "ZMIENNA_MiejscowoscDnia_STR1_DATA_EDIT"})
            d.setText(QLatin1String(name), QStringLiteral("x"));
        // The school year spans two calendar years and the certificate is dated in the second:
        // 2024 gives 2024 and 2025, issued in 2025. The year also decides which grade sheet
        // columns the certificate is compared with.
        d.setText(QStringLiteral("ZMIENNA_RokSzkolny1_STR1_DATA_EDIT"), QString::number(year));
        d.setText(QStringLiteral("ZMIENNA_RokSzkolny2_STR1_DATA_EDIT"), QString::number(year + 1));
        d.setText(QStringLiteral("ZMIENNA_MiejscowoscRok_STR1_DATA_EDIT"), QString::number(year + 1));
        // Writes the grade into each combo box of page 2, whatever it stands for, so additional
        // activities get it too. Values a test wants to differ must be set after this loop.
        for (const LayoutObject &o : d.layout().objects) {
            if (o.kind() == FieldKind::ComboBox && o.page() == 2)
                d.setText(o.name, grade);
        }
        // Has to follow the loop, which puts the subject grade into this box as well; "dobry" is a
        // subject grade, while behaviour uses words such as "dobre".
        d.setText(QStringLiteral("ZMIENNA_ZachowanieOcnBox_STR2_DATA_COMBOBOX"), behaviour);
        // What loading the template does on a plain class I or II certificate.
        transfer::fillPromotionEnding(d);
    }
    // The certificate's grade fields of page 2.
    static QStringList gradeFields(DocId id)
    {
        // An empty document is enough, since the names come from the layout and not from the
        // student's values. The result still holds behaviour, religion and additional activities;
        // a caller that wants compulsory subjects alone filters them out.
        QStringList out;
        const Document d(id);
        for (const LayoutObject &o : d.layout().objects) {
            // Fields that aren't saved are left out, and a name that stands more than once in the
            // layout is listed once, so callers don't test the same field twice.
            if (o.kind() == FieldKind::ComboBox && o.page() == 2 && d.isSaved(o.name) && !out.contains(o.name))
                out << o.name;
        }
        return out;
    }
    // Every page and column of the grade sheet that the certificate feeds.
    void copyEverywhere(DocId certificate)
    {
        for (const DocId page : {DocId::ArkuszStr2, DocId::ArkuszStr3, DocId::ArkuszStr4, DocId::ArkuszStr5,
                                 DocId::ArkuszStr2b, DocId::ArkuszStr3b, DocId::ArkuszStr4b}) {
            // A certificate is copied only to sheet pages of its own edition; the pages of the
            // other edition are passed over.
            if (transfer::editionOf(page) != catalogue::type(certificate).edition)
                continue;
            // Columns are numbered from 1. Filling them all with the same certificate means each
            // of them agrees with it, so a finding afterwards must come from the values
            // themselves.
            for (int c = 1; c <= transfer::columnsOf(page); ++c)
                transfer::vFunPrzepiszDoArkusza(docs[certificate], docs[page], transfer::pageNumberOf(page), c, true);
        }
    }
};

// Puts a list on one line, so that a failed expectation shows the findings it didn't want and not
// just their number.
QString joined(const QStringList &lines)
{
    return lines.join(QStringLiteral(" | "));
}

// The baseline for the other tests: with "dobry" throughout the average is 4,00, too low to earn a
// distinction, and the town and the student's data are in order. If this fails, look at fill() or
// SetUp() before the rest.
TEST_F(ClassCheckTest, AStudentWithNothingWrongHasNoFindings)
{
    fill(DocId::Klasa1, QStringLiteral("dobry"), QStringLiteral("dobre"));
    EXPECT_EQ(findings(), QStringList());
}

// Each case writes four student fields over the same filled certificate and expects one finding at
// most. A date or sex that can't be compared, such as "coś" or an empty sex, gives no finding,
// while "15.VII" is read as the same day as "15 lipca".
TEST_F(ClassCheckTest, PeselAgainstTheStudentsData)
{
    // The broken numbers differ from good ones in one respect each, so that a single finding comes
    // out. 99071503481 has 1 where the check digit should be 0; 9907150348 has ten digits;
    // 99023112340 has a correct check digit (weighted sum 100) but names 31 February, which is
    // also typed as the birthday.
    const struct
    {
        QString pesel, day, year, sex;
        QString expected;  // part of the one finding; empty: none
    } cases[] = {
        {QStringLiteral("99071503480"), QStringLiteral("15.VII"), QStringLiteral("1999"), StudentRecord::kFemale, {}},
        {QStringLiteral("99071503480"), QStringLiteral("coś"), QStringLiteral("1999"), StudentRecord::kFemale, {}},
        {QStringLiteral("99071503480"), QStringLiteral("15 lipca"), QStringLiteral("1999"), QString(), {}},
        {QStringLiteral("99071503480"), QStringLiteral("16 lipca"), QStringLiteral("1999"), StudentRecord::kFemale,
         QStringLiteral("data urodzenia w numerze PESEL (15.07.1999) różni się od daty urodzenia uczennicy (16 lipca "
                        "1999)")},
        {QStringLiteral("99071503480"), QStringLiteral("15 lipca"), QStringLiteral("1998"), StudentRecord::kFemale,
         QStringLiteral("data urodzenia")},
        {QStringLiteral("99071503480"), QStringLiteral("15 lipca"), QStringLiteral("1999"), StudentRecord::kMale,
         QStringLiteral("płeć w numerze PESEL (kobieta) różni się od wybranej (mężczyzna)")},
        {QStringLiteral("99071503481"), QStringLiteral("15 lipca"), QStringLiteral("1999"), StudentRecord::kFemale,
         QStringLiteral("numer PESEL 99071503481 ma błędną cyfrę kontrolną")},
        {QStringLiteral("9907150348"), QStringLiteral("15 lipca"), QStringLiteral("1999"), StudentRecord::kFemale,
         QStringLiteral("numer PESEL „9907150348” nie składa się z 11 cyfr")},
        {QString(), QStringLiteral("15 lipca"), QStringLiteral("1999"), StudentRecord::kFemale,
         QStringLiteral("brak numeru PESEL")},
        {QStringLiteral("99023112340"), QStringLiteral("31 lutego"), QStringLiteral("1999"), StudentRecord::kFemale,
         QStringLiteral("nie zawiera poprawnej daty")},
    };
    fill(DocId::Klasa1, QStringLiteral("dobry"), QStringLiteral("dobre"));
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
        // An ASSERT and not an EXPECT, because the lines below read found[0], which an empty list
        // doesn't have.
        ASSERT_EQ(found.size(), 1) << c.pesel.toStdString() << " " << joined(found).toStdString();
        EXPECT_TRUE(found[0].startsWith(QStringLiteral("Nowak Ewa: dane ucznia: "))) << found[0].toStdString();
        EXPECT_TRUE(found[0].contains(c.expected)) << found[0].toStdString();
    }
}

// Goes through three states: no document at all, documents with values that don't make a
// certificate, and a certificate with one grade. A birthday of blanks counts as not typed.
TEST_F(ClassCheckTest, NoCertificateAndMissingBirthData)
{
    student.UrodzonyDnia_DATA_EDIT = QStringLiteral("  ");
    EXPECT_EQ(findings(), (QStringList{QStringLiteral("Nowak Ewa: dane ucznia: nie wpisano dnia i miesiąca urodzenia "
                                                      "uczennicy"),
                                       QStringLiteral("Nowak Ewa: uczennica nie ma żadnego wypełnionego świadectwa")}));
    // Sheets and school data alone are no certificate; one grade is.
    docs[DocId::ArkuszStr2b].setText(QStringLiteral("ZMIENNA_EduOcn1_DATA_COMBOBOX"), QStringLiteral("dobry"));
    // School data on a certificate isn't enough to make it filled, so the finding about the
    // missing certificate has to stay.
    docs[DocId::Koniec].setText(QStringLiteral("ZMIENNA_SzkolaZawodowa1_STR1_DATA_EDIT"), QStringLiteral("ZSZ"));
    // Brings back a full birthday, so of the two birth fields only the year cleared on the next
    // line is missing. The expected words change from "uczennica" to "uczeń" with the student.
    makeMale();
    student.UrodzonyRok_DATA_COMBOBOX.clear();
    EXPECT_EQ(findings(), (QStringList{QStringLiteral("Lis Jan: dane ucznia: nie wpisano roku urodzenia ucznia"),
                                       QStringLiteral("Lis Jan: uczeń nie ma żadnego wypełnionego świadectwa")}));
    // One grade turns the form into a filled certificate, which may now get findings of its own
    // for its empty fields. That is why the check below looks for the absence of one word form,
    // "świadectwa", and not for an empty list.
    docs[DocId::Konieca].setText(QStringLiteral("ZMIENNA_MatematykaOcn_STR2_DATA_COMBOBOX"), QStringLiteral("dobry"));
    const QStringList found = findings();
    EXPECT_FALSE(joined(found).contains(QStringLiteral("świadectwa"))) << joined(found).toStdString();
}

// A distinction needs an average of at least 4,75 and behaviour of at least "bardzo dobre". The
// cases break one condition at a time on a distinction form, then meet both on a plain form.
// Klasa2a has an average of 6,00 but behaviour "poprawne", so the plain form is right and nothing
// is reported.
TEST_F(ClassCheckTest, DistinctionAgainstAverageAndBehaviour)
{
    const struct
    {
        DocId id;
        QString grade, behaviour;
        QStringList expected;  // the findings' lines, in order
    } cases[] = {
        {DocId::Klasa1wyr, QStringLiteral("dobry"), QStringLiteral("wzorowe"),
         {QStringLiteral("Nowak Ewa: MEN-I/17/2-w klasa I z wyr.: świadectwo z wyróżnieniem, a średnia ocen wynosi "
                         "4,00 (wymagane co najmniej 4,75)")}},
        {DocId::Klasa1wyr, QStringLiteral("celujący"), QStringLiteral("bardzo dobre"), {}},
        {DocId::Koniecawyr, QStringLiteral("celujący"), QStringLiteral("dobre"),
         {QStringLiteral("Nowak Ewa: MEN-I/18a-w/2 koniec z wyr.: Zachowanie: świadectwo z wyróżnieniem, a "
                         "zachowanie jest „dobre” (wymagane co najmniej bardzo dobre)")}},
        {DocId::Klasa2, QStringLiteral("celujący"), QStringLiteral("wzorowe"),
         {QStringLiteral("Nowak Ewa: MEN-I/17/2 klasa II: uczennica ma średnią 6,00 i zachowanie „wzorowe”: należy "
                         "jej się świadectwo z wyróżnieniem")}},
        {DocId::Klasa2a, QStringLiteral("celujący"), QStringLiteral("poprawne"), {}},
    };
    for (const auto &c : cases) {
        // Without this the certificate of the previous case would stay filled and add its own
        // findings to this one.
        docs.clearAll();
        fill(c.id, c.grade, c.behaviour);
        EXPECT_EQ(findings(), c.expected);
    }
    // The grammar follows the student.
    makeMale();
    docs.clearAll();
    fill(DocId::Konieca, QStringLiteral("bardzo dobry"), QStringLiteral("bardzo dobre"));
    EXPECT_EQ(findings(), (QStringList{QStringLiteral("Lis Jan: MEN-I/18a/2 koniec: uczeń ma średnią 5,00 i zachowanie "
                                                      "„bardzo dobre”: należy mu się świadectwo z wyróżnieniem")}));
}

// The sum is 26 x 5 + 2 x 1 = 132, and 132 / 28 = 4.714, shown as 4,71 and just under 4,75.
// Behaviour is "wzorowe", so the average is the one condition that fails.
TEST_F(ClassCheckTest, TheAverageCountsOnlyGradesAndFindsBelowTheLine)
{
    // 26 x 5 and 2 x 1 make 4.71; "zwolniona" counted as a grade would make it 4.55.
    fill(DocId::Klasa1wyr, QStringLiteral("bardzo dobry"), QStringLiteral("wzorowe"));
    Document &d = docs[DocId::Klasa1wyr];
    // The form used for a girl, to match the student: "zwolniony" would add a finding about the
    // wrong form.
    d.setText(QStringLiteral("ZMIENNA_WfOcn_STR2_DATA_COMBOBOX"), QStringLiteral("zwolniona"));
    d.setText(QStringLiteral("ZMIENNA_PolskiOcn_STR2_DATA_COMBOBOX"), QStringLiteral("niedostateczny"));
    d.setText(QStringLiteral("ZMIENNA_HistoriaOcn_STR2_DATA_COMBOBOX"), QStringLiteral("niedostateczny"));
    const QStringList found = findings();
    ASSERT_EQ(found.size(), 1) << joined(found).toStdString();
    EXPECT_TRUE(found[0].contains(QStringLiteral("średnia ocen wynosi 4,71"))) << found[0].toStdString();
}

// Two misspelt values and an empty town must each be reported, with the certificate's findings
// ahead of the grade sheet's.
TEST_F(ClassCheckTest, TypingMistakesAndEmptySchoolData)
{
    fill(DocId::Klasa1, QStringLiteral("dobry"), QStringLiteral("dobre"));
    Document &d = docs[DocId::Klasa1];
    d.setText(QStringLiteral("ZMIENNA_PolskiOcn_STR2_DATA_COMBOBOX"), QStringLiteral("dbry"));
    // A proper entry for an additional activity, though it isn't a grade: it must not appear among
    // the findings expected below.
    d.setText(QStringLiteral("ZMIENNA_EdukacyjneOcn1_STR2_DATA_COMBOBOX"), QStringLiteral("uczestniczyła"));
    d.setText(QStringLiteral("ZMIENNA_Miejscowosc_STR1_DATA_EDIT"), QString());
    docs[DocId::ArkuszStr2b].setText(QStringLiteral("ZMIENNA_ZachowanieOcn1_DATA_COMBOBOX"), QStringLiteral("wzorow"));
    EXPECT_EQ(findings(),
              (QStringList{QStringLiteral("Nowak Ewa: MEN-I/17/2 klasa I: Język polski: „dbry” nie ma na liście do "
                                          "wyboru w tym polu"),
                           QStringLiteral("Nowak Ewa: MEN-I/17/2 klasa I: świadectwo ma oceny, a nie wpisano "
                                          "miejscowości wydania"),
                           QStringLiteral("Nowak Ewa: MEN-I/45b/2 arkusz str 2: Zachowanie: „wzorow” nie ma na liście "
                                          "do wyboru w tym polu")}));
}

// Every finding names the subject as the form or the school names it, the
// grade sheet's column with its year, numbers as Polish writes them; never a
// field of the class file.
TEST_F(ClassCheckTest, FindingsSpeakTheWordsOfTheForms)
{
    // Names for rows that a certificate leaves unnamed. Row 3 of the additional subjects takes
    // "pracownia gastronomiczna" and activity 2 takes "chór szkolny"; both appear with a capital
    // letter. Row 9 has no name in either place and is reported as "Przedmiot 9".
    school.setValue(QStringLiteral("ZMIENNA_ObowiazkoweEdu3_DATA_EDIT"), QStringLiteral("pracownia gastronomiczna"));
    school.setValue(QStringLiteral("ZMIENNA_DodatkoweEdu2_DATA_EDIT"), QStringLiteral("chór szkolny"));
    const struct
    {
        DocId document;
        const char *field;
        QString value;
        QString expected;
        // Null when the case relies on the template, on the row's number or on a fixed subject
        // name; the loop then leaves the name field alone.
        const char *nameField = nullptr;  // with nameValue, the name the certificate gives the row
        QString nameValue = {};
    } cases[] = {
        {DocId::Klasa1, "ZMIENNA_PolskiOcn_STR2_DATA_COMBOBOX", QStringLiteral("dbry"),
         QStringLiteral("MEN-I/17/2 klasa I: Język polski: „dbry”")},
        {DocId::Klasa1, "ZMIENNA_ZachowanieOcnBox_STR2_DATA_COMBOBOX", QStringLiteral("wzorow"),
         QStringLiteral("MEN-I/17/2 klasa I: Zachowanie: „wzorow”")},
        {DocId::Klasa2, "ZMIENNA_ReligiaOcn_STR2_DATA_COMBOBOX", QStringLiteral("db"),
         QStringLiteral("MEN-I/17/2 klasa II: Religia/etyka: „db”")},
        {DocId::Koniec, "ZMIENNA_GeografiaOcn_STR2_DATA_COMBOBOX", QStringLiteral("5+"),
         QStringLiteral("MEN-I/18/2 koniec: Geografia z ochroną i kształtowaniem środowiska: „5+”")},
        {DocId::Klasa1a, "ZMIENNA_ObcyOcn_STR2_DATA_COMBOBOX", QStringLiteral("bdb"),
         QStringLiteral("MEN-I/17a/2 klasa I: Język niemiecki: „bdb”"), "ZMIENNA_JObcyOpis_STR2_DATA_EDIT",
         QStringLiteral("niemiecki")},
        {DocId::Klasa1a, "ZMIENNA_DodOcena2_STR2_DATA_COMBOBOX", QStringLiteral("5"),
         QStringLiteral("MEN-I/17a/2 klasa I: Technologia gastronomiczna: „5”"), "ZMIENNA_DodOpis2_STR2_DATA_EDIT",
         QStringLiteral("technologia gastronomiczna")},
        // Unnamed on the certificate: the template's name, then the row's number.
        {DocId::Klasa2a, "ZMIENNA_DodOcena3_STR2_DATA_COMBOBOX", QStringLiteral("4"),
         QStringLiteral("MEN-I/17a/2 klasa II: Pracownia gastronomiczna: „4”")},
        {DocId::Klasa2a, "ZMIENNA_DodOcena9_STR2_DATA_COMBOBOX", QStringLiteral("4"),
         QStringLiteral("MEN-I/17a/2 klasa II: Przedmiot 9: „4”")},
        {DocId::Konieca, "ZMIENNA_EdukacyjneOcn2_STR2_DATA_COMBOBOX", QStringLiteral("tak"),
         QStringLiteral("MEN-I/18a/2 koniec: Chór szkolny: „tak”")},
        // The inserts: the row's caption as the page holds it, the column with its year.
        {DocId::ArkuszStr4b, "ZMIENNA_EduOcn72_DATA_COMBOBOX", QStringLiteral("dobr"),
         QStringLiteral("MEN-I/45b/2 arkusz str 4: kolumna 2 (rok szkolny 2023 / 2024): Biologia: „dobr”"),
         "ZMIENNA_EduOpis7_DATA_EDIT", QStringLiteral("biologia")},
        {DocId::ArkuszStr3b, "ZMIENNA_DodEduOcn1_DATA_COMBOBOX", QStringLiteral("x"),
         QStringLiteral("MEN-I/45b/2 arkusz str 3: rok szkolny 2023 / 2024: Zajęcia dodatkowe bez nazwy w wierszu 1: "
                        "„x”")},
    };
    for (const auto &c : cases) {
        docs.clearAll();
        // Keeps one filled certificate present in the sheet cases, which would otherwise get a
        // second finding about having none. Its year is 2024 / 2025, while the sheet columns below
        // are marked 2023 / 2024, so it isn't compared with them.
        fill(DocId::Konieca, QStringLiteral("dobry"), QStringLiteral("dobre"));
        docs[DocId::ArkuszStr4b].setText(QStringLiteral("ZMIENNA_Rok2_DATA_EDIT"), QStringLiteral("2023 / 2024"));
        docs[DocId::ArkuszStr3b].setText(QStringLiteral("ZMIENNA_Rok1_DATA_EDIT"), QStringLiteral("2023 / 2024"));
        Document &d = docs[c.document];
        if (c.nameField)
            ASSERT_TRUE(d.setText(QLatin1String(c.nameField), c.nameValue));
        // The tested certificate must be filled in full, or its missing town would add a finding.
        // Konieca has already been filled above.
        if (d.type().isCertificate() && c.document != DocId::Konieca)
            fill(c.document, QStringLiteral("dobry"), QStringLiteral("dobre"));
        // Comes after the fill, which would replace the misspelt value with "dobry". The assertion
        // stops the test if the document has no such field, since the case would then test
        // nothing.
        ASSERT_TRUE(d.setText(QLatin1String(c.field), c.value)) << c.field;
        const QStringList found = findings();
        ASSERT_EQ(found.size(), 1) << c.field << ": " << joined(found).toStdString();
        EXPECT_EQ(found[0], QStringLiteral("Nowak Ewa: ") + c.expected + QStringLiteral(" nie ma na liście do wyboru "
                                                                                        "w tym polu"));
        // Pieces of the internal field names. The comparison is case-sensitive, so these spellings
        // can't match ordinary Polish words in the finding by a difference in case.
        for (const char *internal : {"ZMIENNA", "_DATA_", "Ocn", "STR2", "EduOcn"})
            EXPECT_FALSE(found[0].contains(QLatin1String(internal))) << found[0].toStdString();
    }
}

// Sets the exemption words one field at a time, for both sexes and on each certificate type, and
// copies the result into the grade sheet. The last part uses the word for the other sex, which
// must give exactly one finding.
TEST_F(ClassCheckTest, ExemptionWordsAreNeverTyposButMustFitTheStudent)
{
    // On every compulsory subject of every certificate and in the grade sheet's
    // column it is copied to, whatever the field's list offers.
    for (const bool male : {false, true}) {
        if (male)
            makeMale();
        const QString own = male ? QStringLiteral("zwolniony") : QStringLiteral("zwolniona");
        const QString unclassified = male ? QStringLiteral("nieklasyfikowany") : QStringLiteral("nieklasyfikowana");
        for (const DocumentType &type : catalogue::all()) {
            if (!type.isCertificate())
                continue;
            for (const QString &field : gradeFields(type.id)) {
                // Behaviour, religion and additional activities are in the list from gradeFields()
                // but aren't compulsory subjects, so these words aren't tried there.
                if (field.contains(QLatin1String("Zachowanie")) || field.contains(QLatin1String("Religia")) ||
                    field.contains(QLatin1String("EdukacyjneOcn")))
                    continue;
                for (const QString &value : {own, unclassified}) {
                    docs.clearAll();
                    // The other grades have to suit the form: "celujący" on a plain form would
                    // earn a distinction and "dobry" on a distinction form would miss it, and
                    // either would give a finding unrelated to the exemption.
                    if (type.distinction)
                        fill(type.id, QStringLiteral("celujący"), QStringLiteral("wzorowe"));
                    else
                        fill(type.id, QStringLiteral("dobry"), QStringLiteral("dobre"));
                    docs[type.id].setText(field, value);
                    // The grade sheet's rows offer the grade scale only: copied there, still no typo.
                    copyEverywhere(type.id);
                    EXPECT_EQ(joined(findings()).toStdString(), "") << type.idName.toStdString() << " "
                                                             << field.toStdString() << " " << value.toStdString();
                }
            }
        }
    }
    // The other sex's word is a slip of its own, told in the student's grammar.
    docs.clearAll();
    // The student is still the boy from the second pass of the loop above, hence "Lis Jan" and the
    // advice to write "zwolniony".
    fill(DocId::Klasa2, QStringLiteral("dobry"), QStringLiteral("dobre"));
    docs[DocId::Klasa2].setText(QStringLiteral("ZMIENNA_WfOcn_STR2_DATA_COMBOBOX"), QStringLiteral("zwolniona"));
    // The blank at the end is deliberate: the entry fits a boy and must give no finding in spite
    // of it.
    docs[DocId::Klasa2].setText(QStringLiteral("ZMIENNA_EdukacyjneOcn1_STR2_DATA_COMBOBOX"),
                                QStringLiteral("uczestniczył "));
    docs[DocId::Klasa2].setText(QStringLiteral("ZMIENNA_Edukacyjne1_STR2_DATA_EDIT"), QStringLiteral("koło teatralne"));
    EXPECT_EQ(findings(), (QStringList{QStringLiteral("Lis Jan: MEN-I/17/2 klasa II: Wychowanie fizyczne: „zwolniona” "
                                                      "to forma żeńska, a to uczeń: powinno być „zwolniony”")}));
}

// What the program itself writes (the grade table's completion of typed
// grades, the copy to the grade sheet) passes the program's own check.
TEST_F(ClassCheckTest, ValuesTheProgramWritesAndCopiesPassTheCheck)
{
    // Abbreviations, digits and beginnings the grade table completes; what
    // a teacher types in full stays the teacher's.
    QStringList typed;
    for (const char *text : {"cel", "bdb", "db", "dst", "dop", "ndst", "zw", "nkl", "wz", "popr", "ndp", "ng", "1", "2",
                             "3", "4", "5", "6", "celu", "bardzo d", "dostat", "dopu", "niedo", "zwol", "niekl",
                             "wzor", "nieodp", "nag", "uczę", "nie uczę", "uczest", "nie uczest", "Uczeszcz"})
        typed << QString::fromUtf8(text);
    int checked = 0;
    for (const bool male : {false, true}) {
        if (male)
            makeMale();
        for (const DocumentType &type : catalogue::all()) {
            if (!type.isCertificate())
                continue;
            const QStringList fields = gradeFields(type.id);
            // The values the program makes of what a teacher types, field by field.
            std::vector<QStringList> written;
            // The length of the longest list of values among this certificate's fields; that many
            // rounds let each value be used at least once.
            size_t rounds = 0;
            for (const QString &field : fields) {
                const ItemList list = Document(type.id).layout().find(field)->items;
                QStringList values;
                for (const QString &text : typed) {
                    // The student's sex is passed on because completed words can depend on it, and
                    // a form for the other sex would be reported by the check.
                    const QString v = gradevalue::complete(text, list, male);
                    // Text that comes back unchanged is what the teacher typed, not something the
                    // program wrote, so it's left out. Different beginnings can lead to the same
                    // word, which is kept once.
                    if (v != text && !values.contains(v))
                        values << v;
                }
                rounds = std::max(rounds, size_t(values.size()));
                written.push_back(values);
            }
            for (size_t r = 0; r < rounds; ++r) {
                docs.clearAll();
                fill(type.id, QStringLiteral("dobry"), QStringLiteral("dobre"));
                for (qsizetype f = 0; f < fields.size(); ++f) {
                    const QStringList &values = written[size_t(f)];
                    // Shifting by the field's position gives neighbouring fields different values
                    // in one round. With six values, field 0 takes value 0 in round 0 and field 7
                    // takes value 1, as 7 % 6 = 1. The list's size is the divisor, so each field
                    // needs at least one completed value.
                    docs[type.id].setText(fields[f], values[qsizetype((r + size_t(f)) % size_t(values.size()))]);
                }
                copyEverywhere(type.id);
                QStringList found;
                // Calls the check directly and not through findings(), since the filter needs the
                // text of a finding before it's made into a line.
                for (const Finding &f : classcheck::checkStudent(student, docs, &school)) {
                    // Mixed grades earn or miss a distinction: not what this test is about.
                    if (!f.text.contains(QStringLiteral("z wyróżnieniem")))
                        found << f.line();
                }
                EXPECT_EQ(joined(found).toStdString(), "") << type.idName.toStdString() << " round " << r;
                ++checked;
            }
        }
    }
    // Guards against passing without work: if the catalogue or the completion gave next to
    // nothing, the loops would run few rounds and no expectation would fail. At least 240 rounds
    // must have been checked.
    EXPECT_GE(checked, 24 * 10);
}

// The certificate prints fixed text around what is typed, so the check joins the two. An empty
// refusal needs "ę" (otrzymała promocję), "nie" needs "i" (nie otrzymał promocji), and the letter
// after the printed "w" may be "e" or nothing.
TEST_F(ClassCheckTest, TheTypedEndingsAroundPromotionAndTheSchoolsTown)
{
    // "Nie" with a capital is still taken as a refusal, so its "ę" is wrong. With "ni" just the
    // refusal is reported, and the ending "i" gets no second finding.
    const struct
    {
        DocId id;
        bool male;
        QString refusal, ending, we;
        QString expected;  // the one finding's text; empty: none
    } cases[] = {
        {DocId::Klasa1, false, QString(), QStringLiteral("ę"), QString(), {}},
        {DocId::Klasa2a, true, QStringLiteral("nie"), QStringLiteral("i"), QStringLiteral("e"), {}},
        {DocId::Klasa1, false, QString(), QString(), QString(),
         QStringLiteral("świadectwo wydrukuje „otrzymała promocj” bez końcówki: po „promocj” wpisz „ę”")},
        {DocId::Klasa2, true, QStringLiteral("nie"), QString(), QString(),
         QStringLiteral("świadectwo wydrukuje „nie otrzymał promocj” bez końcówki: po „promocj” wpisz „i”")},
        {DocId::Klasa1a, false, QString(), QStringLiteral("e"), QString(),
         QStringLiteral("świadectwo wydrukuje „otrzymała promocje”: po „promocj” powinno być „ę”")},
        {DocId::Klasa2a, true, QStringLiteral("Nie"), QStringLiteral("ę"), QString(),
         QStringLiteral("świadectwo wydrukuje „Nie otrzymał promocję”: po „promocj” powinno być „i”")},
        {DocId::Klasa1, true, QStringLiteral("ni"), QStringLiteral("i"), QString(),
         QStringLiteral("przed „otrzymał” może stać tylko „nie” albo nic, a wpisano „ni”")},
        {DocId::Koniec, false, QString(), QString(), QStringLiteral("a"),
         QStringLiteral("przed miejscowością szkoły stoi „w” albo „we”, a świadectwo wydrukuje „wa”")},
    };
    for (const auto &c : cases) {
        // Brings the girl back after a case that called makeMale(); otherwise the later cases for
        // a girl would run with the boy's data.
        SetUp();
        if (c.male)
            makeMale();
        docs.clearAll();
        fill(c.id, QStringLiteral("dobry"), QStringLiteral("dobre"));
        Document &d = docs[c.id];
        // These three lines must follow fill(), which ends by writing a promotion ending itself.
        // An empty text here removes that ending, which is what the cases without one need.
        d.setText(QStringLiteral("ZMIENNA_TakNieOtrzymal_STR1_DATA_EDIT"), c.refusal);
        d.setText(QStringLiteral("ZMIENNA_PromocjiE_STR1_DATA_EDIT"), c.ending);
        d.setText(QStringLiteral("ZMIENNA_SzkolaWE_STR1_DATA_EDIT"), c.we);
        // A certificate nobody filled prints nothing: nothing to tell.
        docs[DocId::Klasa2awyr].setText(QStringLiteral("ZMIENNA_SzkolaWE_STR1_DATA_EDIT"), QStringLiteral("x"));
        // The prefix is built from the student's key and the form's label, so the table needs to
        // hold just the part that differs between the cases.
        const QStringList expected =
            c.expected.isEmpty() ? QStringList()
                                 : QStringList{student.key + QStringLiteral(": ") + d.type().treeLabel + QStringLiteral(": ") + c.expected};
        EXPECT_EQ(findings(), expected) << c.expected.toStdString();
    }
}

// Copies two certificates of different years into the sheet, checks that the untouched copies
// agree, then changes cells one by one. The expected lines show that a cell is compared only in
// the column of the certificate's own year.
TEST_F(ClassCheckTest, SheetColumnsOfTheCertificatesYearHoldItsGrades)
{
    fill(DocId::Klasa2, QStringLiteral("dobry"), QStringLiteral("dobre"), 2025);
    fill(DocId::Klasa1a, QStringLiteral("dostateczny"), QStringLiteral("dobre"), 2024);
    Document &page2 = docs[DocId::ArkuszStr2];
    // The numbers are the sheet page and the column. The test doesn't write the columns' years
    // itself: the copy does, and the check later names column 3 as 2025 / 2026.
    transfer::vFunPrzepiszDoArkusza(docs[DocId::Klasa2], page2, 2, 3, true);
    transfer::vFunPrzepiszDoArkusza(docs[DocId::Klasa2], docs[DocId::ArkuszStr3], 3, 3, true);
    transfer::vFunPrzepiszDoArkusza(docs[DocId::Klasa1a], docs[DocId::ArkuszStr4b], 4, 2, true);
    // Must hold before the changes below, or their findings couldn't be told from faults of the
    // copy.
    EXPECT_EQ(findings(), QStringList());

    // The last digit is the column and those before it the row: 53 is row 5, column 3, here
    // physics, where the certificate has "dobry".
    page2.setText(QStringLiteral("ZMIENNA_EduOcn53_DATA_EDIT"), QStringLiteral("celujący"));
    // An emptied cell counts as a difference too, with wording of its own, when the certificate
    // has a grade for that row.
    docs[DocId::ArkuszStr3].setText(QStringLiteral("ZMIENNA_DodEduOcn13_DATA_EDIT"), QString());
    // Another year's column is another certificate's business.
    page2.setText(QStringLiteral("ZMIENNA_EduOcn51_DATA_EDIT"), QStringLiteral("celujący"));
    docs[DocId::ArkuszStr4b].setText(QStringLiteral("ZMIENNA_EduOcn12_DATA_COMBOBOX"), QStringLiteral("dobry"));
    // A row the page leaves unnamed takes the certificate's name.
    docs[DocId::ArkuszStr4b].setText(QStringLiteral("ZMIENNA_EduOpis2_DATA_EDIT"), QString());
    // Row 2 of column 2, the row whose name was just removed. The finding calls it "Język
    // angielski" after the language typed on the certificate in the next line.
    docs[DocId::ArkuszStr4b].setText(QStringLiteral("ZMIENNA_EduOcn22_DATA_COMBOBOX"), QStringLiteral("dobry"));
    docs[DocId::Klasa1a].setText(QStringLiteral("ZMIENNA_JObcyOpis_STR2_DATA_EDIT"), QStringLiteral("angielski"));
    EXPECT_EQ(findings(),
              (QStringList{QStringLiteral("Nowak Ewa: MEN-I/45/2 arkusz str 2: kolumna 3 (rok szkolny 2025 / 2026): "
                                          "Fizyka i astronomia: w arkuszu jest „celujący”, a na świadectwie MEN-I/17/2 "
                                          "klasa II jest „dobry”"),
                           QStringLiteral("Nowak Ewa: MEN-I/45/2 arkusz str 3: kolumna 3 (rok szkolny 2025 / 2026): "
                                          "Zajęcia dodatkowe 1: w arkuszu nic nie wpisano, a na świadectwie MEN-I/17/2 "
                                          "klasa II jest „dobry”"),
                           QStringLiteral("Nowak Ewa: MEN-I/45b/2 arkusz str 4: kolumna 2 (rok szkolny 2024 / 2025): "
                                          "Język polski: w arkuszu jest „dobry”, a na świadectwie MEN-I/17a/2 klasa I "
                                          "jest „dostateczny”"),
                           QStringLiteral("Nowak Ewa: MEN-I/45b/2 arkusz str 4: kolumna 2 (rok szkolny 2024 / 2025): "
                                          "Język angielski: w arkuszu jest „dobry”, a na świadectwie MEN-I/17a/2 "
                                          "klasa I jest „dostateczny”")}));
}

}  // namespace
