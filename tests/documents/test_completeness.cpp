/*
 * Checks completeness::isFilled, which decides whether a document holds anything beyond what the
 * student's record and the school template put there. The fixture gives the template a text in
 * each field and reads a document with the student's data applied, so that either source would
 * show up if it were counted. The tests start from such a document, change it and ask again. What
 * counts depends on the kind of document: grades for certificates, the parents' list and the
 * sheet's grade pages, and values of their own on the first pages.
 */
#include "core/documents/completeness.h"
#include "core/documents/document.h"
#include "core/documents/transfer.h"
#include "core/people/schooltemplate.h"
#include "core/people/studentrecord.h"
#include "testenv.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using enum DocId;

QString q(const char *utf8)
{
    // For texts with Polish letters, which are written in the source as UTF-8.
    return QString::fromUtf8(utf8);
}

// A field the document lacks would make a case pass without testing anything.
void set(Document &d, const QString &name, const QString &value)
{
    // An EXPECT and not an ASSERT: the failure is recorded with the field's name and the remaining
    // steps of the case still run.
    EXPECT_TRUE(d.setText(name, value)) << name.toStdString();
}

void setLines(Document &d, const QString &name, const QStringList &lines)
{
    EXPECT_TRUE(d.setMemoLines(name, lines)) << name.toStdString();
}

// A girl with each field that this file's tests compare filled in. The birthplace and the sex
// matter most: the cases below retype the one and change the other.
StudentRecord anna()
{
    StudentRecord s;
    s.Nazwisko_DATA_EDIT = QStringLiteral("Nowak");
    s.Imie_DATA_EDIT = QStringLiteral("Anna");
    s.Plec_DATA_COMBOBOX = StudentRecord::kFemale;
    s.UrodzonyDnia_DATA_EDIT = QStringLiteral("3 maja");
    s.UrodzonyRok_DATA_COMBOBOX = QStringLiteral("1995");
    s.UrodzonyMiasto_DATA_COMBOBOX = q("Gdańsku");
    s.NrDziennika_DATA_EDIT = QStringLiteral("14");
    s.NrPesel_DATA_EDIT = QStringLiteral("95050312345");
    // Set last, because it's formed from the fields above.
    s.key = s.formKey();
    return s;
}

// `t` must stay ahead of `school`, which is constructed from `t.env`. `student` is a fresh copy
// for each test, so a test may change it freely.
struct Completeness : ::testing::Test
{
    TestEnv t;
    SchoolTemplate school{t.env};
    StudentRecord student = anna();

    // The texts differ from field to field and none is blank. A template value wrongly counted as
    // the document's own would therefore make a document look filled.
    void SetUp() override
    {
        // Every template field holds a text of its own, the subject names among them.
        for (const SchoolTemplate::Field &f : SchoolTemplate::fields())
            school.setValue(f.name, QStringLiteral("szablon ") + f.name);
    }
    // A document as a read leaves it: the student's data put in.
    Document read(DocId id) const
    {
        Document d(id);
        d.applyStudent(student);
        return d;
    }
    // Judges a document under its own id, with the fixture's student and template. Tests that need
    // another id, student or template call isFilled directly.
    bool filled(const Document &d) const { return completeness::isFilled(d.id(), d, student, &school); }
};

// Adds one source at a time, the student's data and then the template, and expects "not filled"
// after each step. The last check drops the template from the comparison: its texts then count as
// typed values, but only in the SheetFirst family, since the other kinds are judged by grades.
TEST_F(Completeness, NoDocumentIsFilledByTheStudentOrTheTemplateAlone)
{
    for (const DocumentType &type : catalogue::all()) {
        SCOPED_TRACE(type.idName.toStdString());
        Document empty(type.id);
        EXPECT_FALSE(filled(empty)) << "empty";
        Document d = read(type.id);
        EXPECT_FALSE(filled(d)) << "student's data";
        transfer::loadSchoolTemplate(d, school);
        EXPECT_FALSE(filled(d)) << "student's data and template";
        // Without a template the school's fields of the first pages are values of their own.
        EXPECT_EQ(completeness::isFilled(type.id, d, student, nullptr), type.family == Family::SheetFirst);
    }
}

// A table of single changes to a document as read. Behaviour, religion and additional activities
// count like grades; subject names, years, absences, achievements and blanks don't. On the first
// pages a value counts when it differs from what the student or the template gives.
TEST_F(Completeness, WhatMakesADocumentFilled)
{
    struct Case
    {
        const char *what;
        DocId id;
        std::function<void(Document &)> change;
        bool filled;
    };
    // Captured by reference in the lambdas below, which is fine because they run inside this
    // function.
    const QString pageOneTown = QStringLiteral("ZMIENNA_UrodzonyMiasto_DATA_EDIT");
    const std::vector<Case> cases{
        {"certificate, one grade", Klasa2a, [](Document &d) { set(d, QStringLiteral("ZMIENNA_DodOcena7_STR2_DATA_COMBOBOX"), q("dobry")); }, true},
        {"certificate, behaviour only", Koniecwyr, [](Document &d) { set(d, QStringLiteral("ZMIENNA_ZachowanieOcnBox_STR2_DATA_COMBOBOX"), q("wzorowe")); }, true},
        {"certificate, an additional activity", Klasa1, [](Document &d) { set(d, QStringLiteral("ZMIENNA_EdukacyjneOcn2_STR2_DATA_COMBOBOX"), q("uczęszczała")); }, true},
        {"certificate, a grade of blanks", Klasa1, [](Document &d) { set(d, QStringLiteral("ZMIENNA_PolskiOcn_STR2_DATA_COMBOBOX"), QStringLiteral("  ")); }, false},
        {"certificate, a typed subject name and achievement", Klasa1, [](Document &d) {
             set(d, QStringLiteral("ZMIENNA_DodOpis9_STR2_DATA_EDIT"), QStringLiteral("rysunek"));
             set(d, QStringLiteral("ZMIENNA_Szczegolne1_STR2_DATA_EDIT"), QStringLiteral("konkurs"));
         }, false},
        {"parents' list, one grade", Wywiadowka, [](Document &d) { set(d, QStringLiteral("ZMIENNA_Po_DATA_EDIT"), QStringLiteral("5")); }, true},
        {"parents' list, behaviour only", Wywiadowka, [](Document &d) { set(d, QStringLiteral("ZMIENNA_ZachowanieOcn_DATA_EDIT"), q("dobre")); }, true},
        {"parents' list, class, year and absences", Wywiadowka, [](Document &d) {
             set(d, QStringLiteral("ZMIENNA_Klasa_DATA_EDIT"), QStringLiteral("2b"));
             set(d, QStringLiteral("ZMIENNA_Rok1_DATA_EDIT"), QStringLiteral("2024"));
             set(d, QStringLiteral("ZMIENNA_Semestr_DATA_COMBOBOX"), QStringLiteral("drugi"));
             set(d, QStringLiteral("ZMIENNA_Ogolem_DATA_EDIT"), QStringLiteral("12"));
         }, false},
        {"page 2, one grade in column 2", ArkuszStr2, [](Document &d) { set(d, QStringLiteral("ZMIENNA_EduOcn102_DATA_EDIT"), q("dobry")); }, true},
        {"page 3, behaviour of column 4", ArkuszStr4, [](Document &d) { set(d, QStringLiteral("ZMIENNA_Zachowanie4_DATA_EDIT"), q("dobre")); }, true},
        {"page 5, an additional activity's grade", ArkuszStr5, [](Document &d) { set(d, QStringLiteral("ZMIENNA_DodEduOcn34_DATA_EDIT"), q("celujący")); }, true},
        {"insert 4b, a grade of column 2", ArkuszStr4b, [](Document &d) { set(d, QStringLiteral("ZMIENNA_EduOcn322_DATA_COMBOBOX"), q("dobry")); }, true},
        {"insert 2b, religion", ArkuszStr2b, [](Document &d) { set(d, QStringLiteral("ZMIENNA_ReligiaOcn1_DATA_COMBOBOX"), q("dobry")); }, true},
        {"page 2, subject names, year and class only", ArkuszStr2, [](Document &d) {
             set(d, QStringLiteral("ZMIENNA_EduOpis1_DATA_EDIT"), QStringLiteral("matematyka"));
             set(d, QStringLiteral("ZMIENNA_RokSzkolny1_DATA_EDIT"), QStringLiteral("2023/2024"));
             set(d, QStringLiteral("ZMIENNA_Klasa1_DATA_EDIT"), QStringLiteral("pierwsza"));
         }, false},
        {"page 3, achievements and resolution only", ArkuszStr3, [](Document &d) {
             // Memo fields hold a list of lines and are set through their own call. These two
             // aren't grades, so page 3 stays unfilled.
             setLines(d, QStringLiteral("ZMIENNA_Szczegolne1_DATA_MEMO"), {QStringLiteral("konkurs")});
             setLines(d, QStringLiteral("ZMIENNA_Uchwala1_DATA_MEMO"), {QStringLiteral("30.06.2024")});
         }, false},
        {"page 1, one typed value", ArkuszStr1, [](Document &d) { set(d, QStringLiteral("ZMIENNA_WZawodzie_DATA_EDIT"), q("ślusarz")); }, true},
        {"page 1b, a school field changed from the template", ArkuszStr1b, [this](Document &d) {
             // The template is loaded first, so all school fields match it and the one changed
             // next is the only reason for the page to count as filled.
             transfer::loadSchoolTemplate(d, school);
             set(d, QStringLiteral("ZMIENNA_NazwaSzkoly2_DATA_EDIT"), QStringLiteral("inna szkoła"));
         }, true},
        {"page 1, a birthplace of its own", ArkuszStr1, [&](Document &d) { set(d, pageOneTown, QStringLiteral("Sopocie")); }, true},
        {"page 1, the student's birthplace typed again", ArkuszStr1, [&](Document &d) { set(d, pageOneTown, q("Gdańsku")); }, false},
        {"page 1, blanks", ArkuszStr1, [](Document &d) { set(d, QStringLiteral("ZMIENNA_KsiegaUczenNr_DATA_EDIT"), QStringLiteral(" ")); }, false},
        {"page 6, one line of one cell", ArkuszStr6, [](Document &d) { setLines(d, QStringLiteral("ZMIENNA_LiczbaGodzin22_DATA_MEMO"), {QString(), QStringLiteral("40")}); }, true},
        {"page 6b, an empty line", ArkuszStr6b, [](Document &d) { setLines(d, QStringLiteral("ZMIENNA_Ocena1_DATA_MEMO"), {QString()}); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new document for each case, so that a change can't leak into the next one.
        Document d = read(c.id);
        c.change(d);
        EXPECT_EQ(filled(d), c.filled);
    }
}

// The same page changes its answer with the student or template it's compared with, because
// isFilled works out the expected values from them at each call and doesn't look at how the page
// was made.
TEST_F(Completeness, TheStudentsDataCountsOnlyAsTheStudentsOwn)
{
    // Page 1 as read for Anna, judged for another student: her name and
    // birth data are no longer what the record puts in.
    const Document page = read(ArkuszStr1);
    StudentRecord other = student;
    other.Imie_DATA_EDIT = QStringLiteral("Ewa");
    EXPECT_TRUE(completeness::isFilled(ArkuszStr1, page, other, &school));
    // A male student's endings differ from hers.
    other = student;
    // The name is Anna's again, so only the sex differs, and that alone is enough. The last line
    // of this group repeats the question for Anna herself as a control.
    other.Plec_DATA_COMBOBOX = StudentRecord::kMale;
    EXPECT_TRUE(completeness::isFilled(ArkuszStr1, page, other, &school));
    EXPECT_FALSE(completeness::isFilled(ArkuszStr1, page, student, &school));

    // Without a template, or with another one, the school's name is a value of its own.
    Document withSchool = read(ArkuszStr1b);
    transfer::loadSchoolTemplate(withSchool, school);
    EXPECT_TRUE(completeness::isFilled(ArkuszStr1b, withSchool, student, nullptr));
    // This template isn't given the texts from SetUp(), so those on the page no longer match it
    // and count as typed.
    SchoolTemplate another{t.env};
    EXPECT_TRUE(completeness::isFilled(ArkuszStr1b, withSchool, student, &another));
}

// isFilled takes the id apart from the document. The same page is filled as Konieca and not as
// Klasa1, so passing the wrong id gives "not filled" even for a document with grades.
TEST_F(Completeness, ADocumentIsJudgedOnlyUnderItsOwnId)
{
    Document d = read(Konieca);
    set(d, QStringLiteral("ZMIENNA_MatematykaOcn_STR2_DATA_COMBOBOX"), QStringLiteral("zwolniona"));
    // Shows that the document does hold something, as "zwolniona" counts like a grade, so the
    // refusal below can come only from the id.
    EXPECT_TRUE(filled(d));
    EXPECT_FALSE(completeness::isFilled(Klasa1, d, student, &school));
}

}  // namespace
