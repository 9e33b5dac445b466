/*
 * Checks how a sheet of text rows becomes a plan for filling a grade table. A plan is built from a
 * table and the rows: it looks for the header, matches columns to subjects and rows to students,
 * and holds the completed values with those off the list marked. The caller may then change the
 * match of a column, which is worked out again at once, and hands cells() to the table's set().
 * Classes are assembled with ClassBuilder and loaded as bytes, and the tests find table columns
 * and rows by field name and student key, not by fixed numbers.
 */
#include "classbuilder.h"

#include "core/grades/certificatepair.h"
#include "core/grades/gradeimport.h"
#include "core/grades/gradetable.h"

#include <gtest/gtest.h>

namespace {

using Found = GradeImport::Found;
using Rows = std::vector<QStringList>;

// The table's columns are found by the full field name: "WfOcn" stands for
// "ZMIENNA_WfOcn_STR2_DATA_COMBOBOX".
QString field(const char *stem)
{
    return QStringLiteral("ZMIENNA_%1_STR2_DATA_COMBOBOX").arg(QLatin1String(stem));
}

// A pair is the plain certificate of a class followed by its twin with distinction. The pair
// decides which subjects a table has, so the same head can match in one and fail in another.
const certificatepair::Pair kClassOne{DocId::Klasa1, DocId::Klasa1wyr};
const certificatepair::Pair kClassOneA{DocId::Klasa1a, DocId::Klasa1awyr};
const certificatepair::Pair kLastA{DocId::Konieca, DocId::Koniecawyr};

GradeTable tableOf(const certificatepair::Pair &pair, const QByteArray &klass)
{
    GradeTable t(pair);
    t.load(klass, nullptr);
    return t;
}

// The smallest class a plan can place a row in. No certificate in it names a language or an extra
// subject.
QByteArray oneStudent()
{
    return ClassBuilder().add(QStringLiteral("Nowak"), QStringLiteral("Anna")).bytes();
}

// Each case puts one head into a small sheet and looks at the column it gets. Case, Polish
// letters, abbreviations, line breaks and additions such as "ocena roczna" must not matter,
// whereas a word shared by several subjects, such as "Język", must match none.
TEST(GradeImportHeads, RegistersSpellingsFindTheSubject)
{
    const QByteArray klass = oneStudent();
    // The language row named on a certificate: only that language fits it.
    const QByteArray german = ClassBuilder()
                                  .add(QStringLiteral("Nowak"), QStringLiteral("Anna"), false,
                                       [](DocumentSet &d) {
                                           // With German named here, "niem." fits the language row
                                           // and "Język angielski" fits nothing, although the
                                           // latter matches in the class without a named language.
                                           d[DocId::Klasa1a].setText(QStringLiteral("ZMIENNA_JObcyOpis_STR2_DATA_EDIT"),
                                                                     QStringLiteral("niemiecki"));
                                           // Gives the first extra row a name, so a head with that
                                           // name can find DodOcena1.
                                           d[DocId::Klasa1a].setText(QStringLiteral("ZMIENNA_DodOpis1_STR2_DATA_EDIT"),
                                                                     QStringLiteral("technologia gastronomiczna"));
                                       })
                                  .bytes();
    const struct
    {
        certificatepair::Pair pair;
        // A pointer, so that the cases share the two classes above instead of each holding its
        // own.
        const QByteArray *klass;
        const char *head;
        const char *stem;  // nullptr: no subject
        // The language the plan takes from the head. It is expected only where the head names a
        // language and the class does not have one yet; "Język obcy nowożytny" names none, and for
        // the German class the name is already there.
        const char *name = "";
    } cases[] = {
        {kClassOneA, &klass, "Język polski", "PolskiOcn"},
        {kClassOneA, &klass, "JĘZYK POLSKI", "PolskiOcn"},
        {kClassOneA, &klass, "jezyk polski", "PolskiOcn"},
        {kClassOneA, &klass, "j. polski", "PolskiOcn"},
        {kClassOneA, &klass, "j.polski", "PolskiOcn"},
        {kClassOneA, &klass, "jęz. polski", "PolskiOcn"},
        {kClassOneA, &klass, "Zachowanie", "ZachowanieOcnBox"},
        {kClassOneA, &klass, "Ocena z zachowania", "ZachowanieOcnBox"},
        {kClassOneA, &klass, "Zachowanie (roczna)", "ZachowanieOcnBox"},
        {kClassOneA, &klass, "Matematyka - ocena roczna", "MatematykaOcn"},
        {kClassOneA, &klass, "matem.", "MatematykaOcn"},
        {kClassOneA, &klass, "Matematyka\nroczna", "MatematykaOcn"},
        {kClassOneA, &klass, "Wychowanie fizyczne", "WfOcn"},
        {kClassOneA, &klass, "WF", "WfOcn"},
        {kClassOneA, &klass, "w-f", "WfOcn"},
        {kClassOneA, &klass, "wych. fiz.", "WfOcn"},
        {kClassOneA, &klass, "EDB", "EduBezpOcn"},
        {kClassOneA, &klass, "Edukacja dla bezpieczeństwa", "EduBezpOcn"},
        {kClassOneA, &klass, "WOS", "WosOcn"},
        {kClassOneA, &klass, "Wiedza o społeczeństwie", "WosOcn"},
        {kClassOneA, &klass, "Historia", "HistoriaOcn"},
        {kClassOneA, &klass, "Informatyka", "InformatykaOcn"},
        {kClassOneA, &klass, "Religia", "ReligiaOcn"},
        {kClassOneA, &klass, "religia / etyka", "ReligiaOcn"},
        {kClassOneA, &klass, "podst. przeds.", "PodstPrzedOcn"},
        {kClassOneA, &klass, "Fizyka", "FizykaOcn"},
        {kClassOneA, &klass, "Język angielski", "ObcyOcn", "angielski"},
        {kClassOneA, &klass, "j. ang.", "ObcyOcn", "angielski"},
        {kClassOneA, &klass, "Język obcy nowożytny", "ObcyOcn"},
        {kClassOneA, &klass, "Technika", nullptr},
        {kClassOneA, &klass, "Język", nullptr},
        {kClassOneA, &klass, "Wychowanie", nullptr},
        {kClassOneA, &klass, "Technologia", nullptr},
        {kClassOneA, &german, "Język niemiecki", "ObcyOcn"},
        {kClassOneA, &german, "niem.", "ObcyOcn"},
        {kClassOneA, &german, "Język angielski", nullptr},
        {kClassOneA, &german, "Technologia gastronomiczna", "DodOcena1"},
        // The older blank's combined subjects, and what it lacks.
        {kClassOne, &klass, "Historia", "HistoriaOcn"},
        {kClassOne, &klass, "Historia i wiedza o społeczeństwie", "HistoriaOcn"},
        {kClassOne, &klass, "Fizyka", "FizykaIOcn"},
        {kClassOne, &klass, "Geografia", "GeografiaOcn"},
        {kClassOne, &klass, "TI", "TechInfOcn"},
        {kClassOne, &klass, "Przysposobienie obronne", "PoOcn"},
        {kClassOne, &klass, "Informatyka", nullptr},
        {kClassOne, &klass, "WOS", nullptr},
        {kClassOne, &klass, "EDB", nullptr},
    };
    for (const auto &c : cases) {
        const GradeTable table = tableOf(c.pair, *c.klass);
        const QString head = QString::fromUtf8(c.head);
        // A header needs a subject besides the one tried.
        const GradeImport plan(table, {{QStringLiteral("Nazwisko"), QStringLiteral("Imię"), QStringLiteral("Zachowanie"), head},
                                       {QStringLiteral("Nowak"), QStringLiteral("Anna"), QString(), QStringLiteral("5")}});
        // Asks for the header only, not for applicable(): where the head tried is itself a form of
        // "Zachowanie", two columns claim one subject, and the plan as a whole is blocked while
        // the match of each column still stands.
        ASSERT_TRUE(plan.hasHeader()) << c.head;
        // The head under test comes after surname, first name and "Zachowanie", hence index 3.
        const GradeImport::SheetColumn &col = plan.columns()[3];
        EXPECT_EQ(col.tableColumn, c.stem ? table.columnOf(field(c.stem)) : -1) << c.head;
        if (c.stem) {
            // Guards the comparison above. If a stem in the table were mistyped and had no column,
            // a negative number on both sides would pass as equal.
            EXPECT_GE(table.columnOf(field(c.stem)), 0) << c.head;
        }
        // A head without a subject has to be reported as unmatched, which differs from a column
        // skipped on purpose.
        EXPECT_EQ(col.unmatched(), c.stem == nullptr) << c.head;
        EXPECT_EQ(col.name, QString::fromUtf8(c.name)) << c.head;
    }
}

// Ordinal number, average and register number are recognised and set aside. They count as skipped
// and not as unmatched, so they do not keep the plan from being complete.
TEST(GradeImportHeads, StudentAndNumberColumnsAreNoSubjects)
{
    const GradeTable table = tableOf(kClassOneA, oneStudent());
    const GradeImport plan(table, {{QStringLiteral("Lp."), QStringLiteral("Nazwisko i imię"), QStringLiteral("Średnia"),
                                    QStringLiteral("Nr w dzienniku"), QStringLiteral("Chemia")},
                                   {QStringLiteral("1"), QStringLiteral("Nowak Anna"), QStringLiteral("4,5"),
                                    QStringLiteral("7"), QStringLiteral("5")}});
    ASSERT_TRUE(plan.applicable()) << plan.error().toStdString();
    const auto &cols = plan.columns();
    EXPECT_EQ(cols[1].kind, GradeImport::Kind::FullName);
    // "Lp.", "Średnia" and "Nr w dzienniku"; column 1 holds the student and column 4 the only
    // subject.
    for (const int c : {0, 2, 3}) {
        EXPECT_TRUE(cols[size_t(c)].skipped) << c;
        EXPECT_EQ(cols[size_t(c)].tableColumn, -1) << c;
    }
    EXPECT_TRUE(plan.allPlaced());
    // One value from five filled cells: the "1", "4,5" and "7" of the skipped columns must not
    // turn up as grades.
    ASSERT_EQ(plan.values().size(), 1u);
    EXPECT_EQ(plan.values()[0].completed, QStringLiteral("bardzo dobry"));
}

// Rows above the header, such as a title or an empty row, are passed over, but only up to a limit.
// The two sheets lie on either side of it as regards the outcome: index 3 is found, index 10 is
// not.
TEST(GradeImportHeads, TheHeaderIsSoughtInTheFirstTenRowsOnly)
{
    const GradeTable table = tableOf(kClassOneA, oneStudent());
    const QStringList head{QStringLiteral("Nazwisko"), QStringLiteral("Imię"), QStringLiteral("Matematyka")};
    const QStringList student{QStringLiteral("Nowak"), QStringLiteral("Anna"), QStringLiteral("4")};
    Rows titled{{QStringLiteral("Zestawienie ocen rocznych")}, {}, {QStringLiteral("Klasa 1a"), QStringLiteral("2024/25")},
                head, student};
    const GradeImport found(table, titled);
    // Counted from 0: title, empty row and class line are 0 to 2.
    EXPECT_EQ(found.headerRow(), 3);
    EXPECT_EQ(found.values().size(), 1u);

    // Ten rows of filler put the header at index 10, the eleventh row, just past those searched.
    Rows late(10, QStringList{QStringLiteral("opis")});
    late.push_back(head);
    late.push_back(student);
    const QString noHeader = QStringLiteral("Tabela nie ma wiersza nagłówka z nazwiskami uczniów i nazwami przedmiotów.");
    const GradeImport tooLate(table, late);
    EXPECT_FALSE(tooLate.hasHeader());
    // Tested by its beginning because the message can go on with a second line, as the next case
    // shows.
    EXPECT_TRUE(tooLate.error().startsWith(noHeader)) << tooLate.error().toStdString();
    EXPECT_TRUE(tooLate.cells().empty());
    EXPECT_TRUE(tooLate.rows().empty());
    // Without a header there is nothing left unplaced, yet the plan must not claim that all went
    // well.
    EXPECT_FALSE(tooLate.allPlaced());

    // Students, but no subject of this blank: told where the students were.
    const GradeImport noSubject(table, {{QStringLiteral("PESEL"), QStringLiteral("Technika")}});
    // The message counts rows from 1, so the header candidate at index 0 is "W wierszu 1". It also
    // names the blank whose subjects were looked for.
    EXPECT_EQ(noSubject.error(),
              noHeader + QStringLiteral("\nW wierszu 1 są kolumny uczniów, ale żadna kolumna nie nazywa przedmiotu "
                                        "świadectwa MEN-I/17a/2 klasa I (zwykłe i z wyr.)."));
    // Subjects, but nothing that tells the student: a first name alone does not.
    EXPECT_FALSE(GradeImport(table, {{QStringLiteral("Imię"), QStringLiteral("Matematyka")}}).hasHeader());
    // A sheet without any rows is accepted and simply has no header.
    EXPECT_FALSE(GradeImport(table, {}).hasHeader());
}

// Four students for the matching of rows, two of them with a PESEL, one with two first names and
// one with a double surname.
class GradeImportStudents : public ::testing::Test
{
protected:
    QByteArray klass = ClassBuilder()
                           .add(QStringLiteral("Żółkiewska"), QStringLiteral("Ewa"), false, {}, QStringLiteral("05210112345"))
                           .add(QStringLiteral("Kowalski"), QStringLiteral("Jan"), true)
                           .add(QStringLiteral("Nowak"), QStringLiteral("Anna Maria"))
                           .add(QStringLiteral("Wiśniewska-Kowal"), QStringLiteral("Zofia"), false, {},
                                QStringLiteral("06300254321"))
                           .bytes();
    // Declared after `klass` because its initializer reads those bytes. A test that changes the
    // class has to build the table again.
    GradeTable table = tableOf(kClassOneA, klass);

    // Takes the table's own key, surname first and with the exact spelling, unlike the loose forms
    // the sheets use.
    int rowOf(const char *key) const { return table.rowOf(QString::fromUtf8(key)); }
};

// One row for each way of finding a student and for the failures. A PESEL that is present decides:
// with the right number a wrong name does no harm, and with a foreign number the right name does
// not help.
TEST_F(GradeImportStudents, ByPeselFirstThenByNamesWithoutCaseOrPolishLetters)
{
    const GradeImport plan(table, {{QStringLiteral("PESEL"), QStringLiteral("Nazwisko"), QStringLiteral("Imię"),
                                    QStringLiteral("Matematyka")},
                                   // The PESEL wins over a misspelt name; a spreadsheet's lost zero is put back.
                                   {QStringLiteral("05210112345"), QStringLiteral("Zolkiewski"), QStringLiteral("E."), QStringLiteral("5")},
                                   {QStringLiteral("6300254321"), QString(), QString(), QStringLiteral("4")},
                                   {QString(), QStringLiteral("KOWALSKI"), QStringLiteral("jan"), QStringLiteral("3")},
                                   {},
                                   // The first of her first names.
                                   {QString(), QStringLiteral("nowak"), QStringLiteral("Anna"), QStringLiteral("2")},
                                   // The name fits, the PESEL is another person's.
                                   {QStringLiteral("06300254399"), QStringLiteral("Wiśniewska-Kowal"),
                                    QStringLiteral("Zofia"), QStringLiteral("1")},
                                   {QString(), QStringLiteral("Lis"), QStringLiteral("Adam"), QStringLiteral("5")}});
    ASSERT_TRUE(plan.applicable());
    const auto &rows = plan.rows();
    // Seven rows follow the header and one of them is empty.
    ASSERT_EQ(rows.size(), 6u);  // the empty row is none
    const struct
    {
        Found found;
        int tableRow;
        // The index in the sheet, with the header as 0. The empty row gets no entry but keeps its
        // number, so Kowalski is 3 and Nowak is 5.
        int sheetRow;
    } expected[] = {
        {Found::Yes, rowOf("Żółkiewska Ewa"), 1},
        {Found::Yes, rowOf("Wiśniewska-Kowal Zofia"), 2},
        {Found::Yes, rowOf("Kowalski Jan"), 3},
        {Found::Yes, rowOf("Nowak Anna Maria"), 5},
        {Found::OtherPesel, -1, 6},
        {Found::NotInClass, -1, 7},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].found, expected[i].found) << i;
        EXPECT_EQ(rows[i].tableRow, expected[i].tableRow) << i;
        EXPECT_EQ(rows[i].row, expected[i].sheetRow) << i;
    }
    // With both names empty the row is labelled by its PESEL, written as the sheet has it. The
    // lost zero is put back for the search only.
    EXPECT_EQ(rows[1].student, QStringLiteral("PESEL 6300254321"));
    EXPECT_FALSE(plan.allPlaced());
    // All six rows hold a grade, but the one with the other PESEL and the one for "Lis Adam" have
    // no student to go to, which leaves four.
    EXPECT_EQ(plan.rowsWithData(), 6);
    EXPECT_EQ(plan.rowsPlaced(), 4);
}

// One column holds the whole name, so the order of surname and first name, doubled spaces and
// spaces around a hyphen must not matter.
TEST_F(GradeImportStudents, OneColumnWithBothNamesInEitherOrder)
{
    const GradeImport plan(table, {{QStringLiteral("Lp"), QStringLiteral("Uczeń"), QStringLiteral("Chemia")},
                                   {QStringLiteral("1"), QStringLiteral("Jan Kowalski"), QStringLiteral("4")},
                                   {QStringLiteral("2"), QStringLiteral("zolkiewska  ewa"), QStringLiteral("4")},
                                   {QStringLiteral("3"), QStringLiteral("Wisniewska - Kowal Zofia"), QStringLiteral("4")},
                                   {QStringLiteral("4")},  // a number alone is no student
                                   // Twice the same student: the first row counts.
                                   {QStringLiteral("5"), QStringLiteral("Kowalski Jan"), QStringLiteral("1")},
                                   {QStringLiteral("6"), QStringLiteral("Kowalski"), QStringLiteral("1")}});
    const auto &rows = plan.rows();
    // Six rows follow the header and the one with just a number drops out. From there on the index
    // in rows() is two behind the sheet: rows[3] is sheet row 5.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].tableRow, rowOf("Kowalski Jan"));
    EXPECT_EQ(rows[1].tableRow, rowOf("Żółkiewska Ewa"));
    EXPECT_EQ(rows[2].tableRow, rowOf("Wiśniewska-Kowal Zofia"));
    EXPECT_EQ(rows[3].found, Found::Twice);
    // An index into rows(), not a sheet row: the first entry already holds Kowalski.
    EXPECT_EQ(rows[3].takenBy, 0);
    // A surname alone does not identify a student, even if just one in the class has it.
    EXPECT_EQ(rows[4].found, Found::NotInClass);
    // Only the first row's grade goes to him.
    const std::vector<GradeTable::Cell> cells = plan.cells();
    // The rows refused carry a "1" and the accepted ones a "4", so a grade from the wrong row
    // would be noticed in the loop below.
    ASSERT_EQ(cells.size(), 3u);
    for (const GradeTable::Cell &c : cells)
        EXPECT_EQ(c.text, QStringLiteral("4"));
    // The report counts sheet rows from 1 with the header included: index 5 is "wiersz 6" and the
    // earlier index 1 is "wiersz 2".
    EXPECT_TRUE(plan.report().contains(QStringLiteral("wiersz 6: Kowalski Jan – ten sam uczeń co w wierszu 2")))
        << plan.report().toStdString();
}

// Values hold row numbers of the table, and these shift when a student goes. refresh() must look
// the students up again, or the grades would land with someone else.
TEST_F(GradeImportStudents, RowsThatMovedInTheTableAreFoundAgainAfterARefresh)
{
    GradeImport plan(table, {{QStringLiteral("Uczeń"), QStringLiteral("Chemia")},
                             {QStringLiteral("Nowak Anna"), QStringLiteral("4")},
                             {QStringLiteral("Żółkiewska Ewa"), QStringLiteral("5")}});
    ASSERT_EQ(plan.values().size(), 2u);
    // Another window removes Kowalski, who stands before Nowak in the table.
    const QByteArray without = ClassBuilder()
                                   .add(QStringLiteral("Żółkiewska"), QStringLiteral("Ewa"), false, {},
                                        QStringLiteral("05210112345"))
                                   .add(QStringLiteral("Nowak"), QStringLiteral("Anna Maria"))
                                   .add(QStringLiteral("Wiśniewska-Kowal"), QStringLiteral("Zofia"), false, {},
                                        QStringLiteral("06300254321"))
                                   .bytes();
    // Puts the new content into the same table object the plan was built on; the key in the list
    // is that of the student who is gone.
    table.reread(without, {QStringLiteral("Kowalski Jan")});
    ASSERT_EQ(table.rowCount(), 3);
    // Takes no argument, so the plan goes back to the table it was given at the start. That table
    // has to live as long as the plan.
    plan.refresh();
    ASSERT_EQ(plan.values().size(), 2u);
    // Compared with a fresh lookup by key, since the numbers from before the removal no longer
    // hold.
    EXPECT_EQ(plan.values()[0].tableRow, table.rowOf(QStringLiteral("Nowak Anna Maria")));
    EXPECT_EQ(plan.values()[1].tableRow, table.rowOf(QStringLiteral("Żółkiewska Ewa")));
}

// Two students differ by case and by a second first name. A guess between them could give a grade
// to the wrong one, so an unclear row gets nobody.
TEST_F(GradeImportStudents, NamesThatFitTwoStudentsFitNone)
{
    klass = ClassBuilder()
                .add(QStringLiteral("Nowak"), QStringLiteral("Anna"))
                .add(QStringLiteral("NOWAK"), QStringLiteral("Anna Maria"))
                .bytes();
    // The table made by the fixture still holds the four students from before, so it is replaced
    // to match the new class.
    table = tableOf(kClassOneA, klass);
    const GradeImport plan(table, {{QStringLiteral("Nazwisko"), QStringLiteral("Imię"), QStringLiteral("Chemia")},
                                   {QStringLiteral("Nowak"), QStringLiteral("Anna"), QStringLiteral("4")},
                                   {QStringLiteral("Nowak"), QStringLiteral("Anna Zofia"), QStringLiteral("4")}});
    EXPECT_EQ(plan.rows()[0].found, Found::Yes);  // the exact name first
    // "Anna Zofia" equals neither name in full. By the first of the first names it fits both
    // students, and there is no exact match to decide.
    EXPECT_EQ(plan.rows()[1].found, Found::Several);
}

// A sheet with one problem of each sort: "Religia" and "Etyka" claim the same subject, "bdb+" and
// "nb" are not on the list, and "Technika" has no subject. The tests change single cells before
// they build a plan.
class GradeImportPlan : public ::testing::Test
{
protected:
    // Kowalski holds a plain certificate with a grade in physics.
    QByteArray klass = ClassBuilder()
                           .add(QStringLiteral("Kowalski"), QStringLiteral("Jan"), true,
                                [](DocumentSet &d) { d[DocId::Klasa1a].setText(field("FizykaOcn"), QStringLiteral("dobry")); })
                           .add(QStringLiteral("Nowak"), QStringLiteral("Anna"))
                           .add(QStringLiteral("Lis"), QStringLiteral("Ewa"))
                           .bytes();
    GradeTable table = tableOf(kClassOneA, klass);
    // Columns are numbered from 0, and the tests use these numbers: 2 Religia, 3 Etyka, 4
    // Matematyka, 5 Fizyka, 6 Technika. Row 0 is the header.
    Rows sheet{{QStringLiteral("Nazwisko"), QStringLiteral("Imię"), QStringLiteral("Religia"), QStringLiteral("Etyka"),
                QStringLiteral("Matematyka"), QStringLiteral("Fizyka"), QStringLiteral("Technika")},
               {QStringLiteral("Kowalski"), QStringLiteral("Jan"), QStringLiteral("5"), QString(), QStringLiteral("bdb+"),
                QString(), QStringLiteral("4")},
               {QStringLiteral("Nowak"), QStringLiteral("Anna"), QString(), QStringLiteral("6"), QStringLiteral("nb"),
                QStringLiteral("3"), QStringLiteral("5")},
               {QStringLiteral("Lis"), QStringLiteral("Ewa"), QString(), QString(), QStringLiteral("dst"), QString(),
                QString()}};

    int col(const char *stem) const { return table.columnOf(field(stem)); }
};

// Follows a user who settles the clash one way and then the other. Each setColumnMatch() call
// takes effect at once, without a new plan.
TEST_F(GradeImportPlan, TwoColumnsForOneSubjectStopItUntilOneIsSkipped)
{
    GradeImport plan(table, sheet);
    EXPECT_EQ(plan.error(), QStringLiteral("Kolumny „Religia” i „Etyka” pasują do tego samego przedmiotu „religia/etyka”. "
                                           "Wskaż, która ma być użyta."));
    EXPECT_FALSE(plan.applicable());
    // As long as the clash stands no cells are given out, not even those of the columns that are
    // clear, so a half-settled plan cannot be put into the table.
    EXPECT_TRUE(plan.cells().empty());
    EXPECT_FALSE(plan.allPlaced());

    // Technika goes nowhere by itself; the user sends it to a named row and skips Etyka.
    EXPECT_TRUE(plan.columns()[6].unmatched());
    // A target of -1 skips the column, which frees the subject for "Religia".
    ASSERT_TRUE(plan.setColumnMatch(3, -1));
    ASSERT_TRUE(plan.applicable());
    // A second extra row that has no name yet. The choice is the user's, so the column is marked
    // as chosen.
    ASSERT_TRUE(plan.setColumnMatch(6, col("DodOcena2")));
    EXPECT_TRUE(plan.columns()[3].skipped);
    EXPECT_TRUE(plan.columns()[6].chosen);
    // The row has no name of its own, so the plan offers the head of the sheet column, in lower
    // case, to go with the grades.
    EXPECT_EQ(plan.names(), (std::vector<std::pair<int, QString>>{{col("DodOcena2"), QStringLiteral("technika")}}));
    const auto candidates = plan.candidates();
    // One candidate for each column of the table in the same order, which is why table column
    // numbers can index the list below.
    ASSERT_EQ(int(candidates.size()), table.columnCount());
    EXPECT_EQ(candidates[size_t(col("DodOcena2"))].head, QStringLiteral("przedmiot 2"));
    // Tells which sheet column currently fills the subject; -1 means that it is free, as for
    // Polish below.
    EXPECT_EQ(candidates[size_t(col("DodOcena2"))].sheetColumn, 6);
    EXPECT_EQ(candidates[size_t(col("ReligiaOcn"))].sheetColumn, 2);
    EXPECT_EQ(candidates[size_t(col("PolskiOcn"))].sheetColumn, -1);

    // Re-matched the other way round: Etyka counts, Religia is left.
    ASSERT_TRUE(plan.setColumnMatch(3, col("ReligiaOcn")));
    EXPECT_FALSE(plan.applicable());
    ASSERT_TRUE(plan.setColumnMatch(2, -1));
    ASSERT_TRUE(plan.applicable());
    // Under "Etyka" only Nowak has a grade, the "6". A count of one therefore shows that
    // Kowalski's "5" from "Religia" no longer goes in.
    int religion = 0;
    for (const GradeTable::Cell &c : plan.cells()) {
        if (c.column == col("ReligiaOcn")) {
            ++religion;
            EXPECT_EQ(c.row, table.rowOf(QStringLiteral("Nowak Anna")));
            EXPECT_EQ(c.text, QStringLiteral("6"));
        }
    }
    EXPECT_EQ(religion, 1);

    // Columns that tell the student are not subjects; nothing out of range.
    EXPECT_FALSE(plan.setColumnMatch(0, col("PolskiOcn")));
    // The sheet has columns 0 to 6, so 7 is the first one past the end.
    EXPECT_FALSE(plan.setColumnMatch(7, col("PolskiOcn")));
    // The table's columns end at columnCount() - 1; this is the first invalid target.
    EXPECT_FALSE(plan.setColumnMatch(2, table.columnCount()));
    EXPECT_FALSE(plan.setColumnMatch(-1, 0));
}

// Values off the list do not block the plan. They are counted and named in the report, and the
// caller decides whether cells() puts them in for correction or leaves them out.
TEST_F(GradeImportPlan, ValuesOffTheListAreToldAndPutOrLeft)
{
    // Replaces "Etyka" and so removes the clash. A column of remarks is skipped by itself, so
    // Nowak's "6" in it is not read as a grade.
    sheet[0][3] = QStringLiteral("Uwagi");
    GradeImport plan(table, sheet);
    ASSERT_TRUE(plan.applicable()) << plan.error().toStdString();
    // "bdb+" and "nb", both in mathematics.
    EXPECT_EQ(plan.offListCount(), 2);
    EXPECT_FALSE(plan.allPlaced());
    // The whole text is compared to fix the order of its parts. A column skipped as no subject and
    // one that found no subject are listed apart.
    EXPECT_EQ(plan.report(),
              QStringLiteral("Uczniowie według nazwiska i imienia.\n"
                             "Przedmioty:\n"
                             "„Religia” → religia/etyka\n"
                             "„Matematyka” → matematyka\n"
                             "„Fizyka” → fizyka\n"
                             "Pominięte kolumny: „Uwagi”\n"
                             "Kolumny bez przedmiotu, nie wczytane: „Technika”\n"
                             "Wartości spoza listy, wpisane do poprawienia (2):\n"
                             "Kowalski Jan, matematyka: „bdb+” nie ma na liście\n"
                             "Nowak Anna, matematyka: „nb” nie ma na liście\n"
                             "Wczytano oceny 3 uczniów z 3; 2 wartości spoza listy."));
    const std::vector<GradeTable::Cell> left = plan.cells(GradeImport::OffList::Leave);
    // Exactly the two doubtful values are missing; leaving them out must not cost the other grades
    // of the same students.
    EXPECT_EQ(left.size(), plan.cells().size() - 2);
    for (const GradeTable::Cell &c : left)
        EXPECT_TRUE(c.text != QStringLiteral("bdb+") && c.text != QStringLiteral("nb")) << c.row;
    // The list of values stays the same and just its heading changes, from put in to be corrected
    // to not put in.
    EXPECT_TRUE(plan.report(GradeImport::OffList::Leave).endsWith(
        QStringLiteral("Wartości spoza listy, nie wpisane (2):\n"
                       "Kowalski Jan, matematyka: „bdb+” nie ma na liście\n"
                       "Nowak Anna, matematyka: „nb” nie ma na liście\n"
                       "Wczytano oceny 3 uczniów z 3; 2 wartości spoza listy.")));

    // Skipping the column leaves only what has no place.
    ASSERT_TRUE(plan.setColumnMatch(4, -1));
    ASSERT_TRUE(plan.setColumnMatch(6, -1));
    // Both doubtful values stood in the column that is now skipped, and skipped columns are no
    // longer checked.
    EXPECT_EQ(plan.offListCount(), 0);
    EXPECT_TRUE(plan.allPlaced());
    // Lis had a grade in mathematics alone. With that column skipped her row holds no data, so the
    // total falls from 3 to 2 along with the number placed.
    EXPECT_TRUE(plan.report().endsWith(QStringLiteral("Wczytano oceny 2 uczniów z 2.")));
}

// Carries an import through to the table: raw sheet text goes in, full grades come out, and
// untouched cells survive.
TEST_F(GradeImportPlan, CellsSetIntoTheTableCompleteAndLeaveWhatTheSheetLacks)
{
    // Turns the clashing "Etyka" into physical education, where "zw" can be completed.
    sheet[0][3] = QStringLiteral("Wychowanie fizyczne");
    sheet[1][3] = QStringLiteral("zw");
    sheet[2][3] = QStringLiteral("zw");
    // Takes the place of "bdb+"; with "ndst" in the next row no value is off the list any more.
    sheet[1][4] = QStringLiteral("5");
    sheet[2][4] = QStringLiteral("ndst");
    GradeImport plan(table, sheet);
    // "Technika" would otherwise count as unmatched and allPlaced() would be false.
    ASSERT_TRUE(plan.setColumnMatch(6, -1));
    ASSERT_TRUE(plan.applicable()) << plan.error().toStdString();
    EXPECT_TRUE(plan.allPlaced()) << plan.report().toStdString();
    // What the plan shows beforehand must be what the table itself would make of the text. Two
    // different rules would let the preview and the result drift apart.
    for (const GradeImport::Value &v : plan.values())
        EXPECT_EQ(v.completed, table.completed(v.tableRow, v.tableColumn, v.text));

    // The cells carry the text of the sheet, such as "5"; the full word appears once the table has
    // taken them.
    ASSERT_TRUE(table.set(plan.cells()));
    const int kowalski = table.rowOf(QStringLiteral("Kowalski Jan")), nowak = table.rowOf(QStringLiteral("Nowak Anna"));
    EXPECT_EQ(table.value(kowalski, col("ReligiaOcn")), QStringLiteral("bardzo dobry"));
    // The same "zw" gives "zwolniony" for Kowalski, who was added with true as third argument, and
    // "zwolniona" for Nowak, who was not.
    EXPECT_EQ(table.value(kowalski, col("WfOcn")), QStringLiteral("zwolniony"));
    EXPECT_EQ(table.value(nowak, col("WfOcn")), QStringLiteral("zwolniona"));
    EXPECT_EQ(table.value(nowak, col("MatematykaOcn")), QStringLiteral("niedostateczny"));
    // An empty sheet cell keeps the certificate's grade.
    EXPECT_EQ(table.value(kowalski, col("FizykaOcn")), QStringLiteral("dobry"));
    // The same column does change where the sheet has a value: Nowak's "3" goes in while
    // Kowalski's grade is kept.
    EXPECT_EQ(table.value(nowak, col("FizykaOcn")), QStringLiteral("dostateczny"));
    // One undo step takes the whole import back.
    ASSERT_TRUE(table.undo());
    EXPECT_FALSE(table.edited());
}

// Which list applies depends on the certificate a student's new grades lead to, so the same text
// in the same column can be on the list for one student and off it for another.
TEST(GradeImportOffList, TheListIsTheOneOfTheCertificateTheGradesEarn)
{
    // Exempted from physical education: an item of the plain blank of the
    // last class, not of its distinction twin.
    const certificatepair::Pair last{DocId::Koniec, DocId::Koniecwyr};
    const GradeTable table = tableOf(last, ClassBuilder()
                                               .add(QStringLiteral("Nowak"), QStringLiteral("Anna"))
                                               .add(QStringLiteral("Lis"), QStringLiteral("Ewa"))
                                               .bytes());
    // Nowak's "wz" and two sixes earn the certificate with distinction, while "popr" and two
    // threes leave Lis on the plain one. Both have the same "zw" in physical education.
    const GradeImport plan(table, {{QStringLiteral("Uczeń"), QStringLiteral("Zachowanie"), QStringLiteral("Język polski"),
                                    QStringLiteral("Matematyka"), QStringLiteral("WF")},
                                   {QStringLiteral("Nowak Anna"), QStringLiteral("wz"), QStringLiteral("6"),
                                    QStringLiteral("6"), QStringLiteral("zw")},
                                   {QStringLiteral("Lis Ewa"), QStringLiteral("popr"), QStringLiteral("3"),
                                    QStringLiteral("3"), QStringLiteral("zw")}});
    // Two students with four subject columns each, and no cell is empty.
    ASSERT_EQ(plan.values().size(), 8u);
    for (const GradeImport::Value &v : plan.values()) {
        // The one value expected off the list: Nowak's exemption, because her grades move her to
        // the twin that lacks this item.
        const bool nowakWf = v.tableRow == table.rowOf(QStringLiteral("Nowak Anna")) &&
                             v.tableColumn == table.columnOf(field("WfOcn"));
        EXPECT_EQ(v.offList, nowakWf) << v.text.toStdString();
        if (v.tableColumn == table.columnOf(field("WfOcn"))) {
            // Completion does not depend on the list. Nowak's value is also written out in full,
            // although it is marked as off the list.
            EXPECT_EQ(v.completed, QStringLiteral("zwolniona"));
        }
    }
}

}  // namespace
