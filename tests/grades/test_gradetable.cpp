/*
 * Checks how typed grades end up as certificate fields: completing text to list items, judging a
 * distinction, moving data between a plain certificate and its distinction twin, and editing a
 * whole class in a table. The table tests start from class file bytes held in memory, load them,
 * and change cells, names or the choice of certificate. A prepare call then yields replacement
 * entries, which are spliced into the bytes and read back as documents. The table's edits never
 * alter the loaded bytes, so a test can prepare against those same bytes or against a copy that
 * has changed meanwhile.
 */
#include "classbuilder.h"

#include "core/data/linecursor.h"
#include "core/documents/classcheck.h"
#include "core/grades/certificatepair.h"
#include "core/grades/gradetable.h"
#include "core/grades/gradevalue.h"
#include "testenv.h"
#include "core/people/schooltemplate.h"
#include "core/documents/transfer.h"

#include <gtest/gtest.h>

namespace {

// Keys under which a Document stores its values. They must match the layout names exactly, because
// the tests read and write fields only through these strings.
const QString kBehaviour = QStringLiteral("ZMIENNA_ZachowanieOcnBox_STR2_DATA_COMBOBOX");
const QString kPolish = QStringLiteral("ZMIENNA_PolskiOcn_STR2_DATA_COMBOBOX");
const QString kMaths = QStringLiteral("ZMIENNA_MatematykaOcn_STR2_DATA_COMBOBOX");
const QString kWf = QStringLiteral("ZMIENNA_WfOcn_STR2_DATA_COMBOBOX");
const QString kDod1 = QStringLiteral("ZMIENNA_DodOcena1_STR2_DATA_COMBOBOX");
// The editable name of the extra subject whose grade is kDod1. The table shows this text as that
// column's header, so a test about one field often has to set the other.
const QString kDod1Name = QStringLiteral("ZMIENNA_DodOpis1_STR2_DATA_EDIT");
const QString kSchool = QStringLiteral("ZMIENNA_SzkolaZawodowa1_STR1_DATA_EDIT");
const QString kPromotion = QStringLiteral("ZMIENNA_PromocjiE_STR1_DATA_EDIT");

// The plain certificate comes first and its distinction twin second. The table tests rely on this
// order when they expect Plain or Distinction for a row.
const certificatepair::Pair kClassOne{DocId::Klasa1, DocId::Klasa1wyr};

// Completion accepts digits, abbreviations, missing diacritics, any letter case and an unambiguous
// beginning of a word. Text that fits no single item comes back trimmed but otherwise as typed, so
// "7" and "4+" stay visible to the teacher instead of vanishing.
TEST(GradeValue, TypedTextBecomesTheListItem)
{
    const struct
    {
        const char *typed;
        // The same input can give different words on different lists: "5" is "bardzo dobry" among
        // grades but "bardzo dobre" for behaviour.
        ItemList list;
        // Selects the gendered form when an abbreviation or beginning fits both, as "zw" does. A
        // form typed in full overrides it.
        bool male;
        // Compared exactly, so the trailing space in "uczestniczył " matters: the expected result
        // is the list item including its blank.
        const char *stored;
    } cases[] = {
        {"6", ItemList::Grade, true, "celujący"},
        {"1", ItemList::Grade, true, "niedostateczny"},
        {" 5 ", ItemList::Exemption, false, "bardzo dobry"},
        {"7", ItemList::Grade, true, "7"},
        {"bdb", ItemList::Grade, true, "bardzo dobry"},
        {"BDB.", ItemList::Grade, true, "bardzo dobry"},
        {"db", ItemList::Grade, true, "dobry"},
        {"dst", ItemList::Grade, true, "dostateczny"},
        {"dop", ItemList::Grade, true, "dopuszczający"},
        {"ndst", ItemList::Grade, true, "niedostateczny"},
        {"cel", ItemList::Religion, true, "celujący"},
        {"celujacy", ItemList::Grade, true, "celujący"},
        {"Bardzo Dobry", ItemList::Grade, true, "bardzo dobry"},
        {"dopu", ItemList::Grade, true, "dopuszczający"},
        {"d", ItemList::Grade, true, "d"},  // dobry, dostateczny, dopuszczający
        {"zw", ItemList::Exemption, true, "zwolniony"},
        {"zw", ItemList::Exemption, false, "zwolniona"},
        {"zw", ItemList::Grade, false, "zw"},  // no exemption on this list
        {"zwolniona", ItemList::Exemption, true, "zwolniona"},  // typed in full: as typed
        {"nkl", ItemList::Grade, false, "nieklasyfikowana"},
        {"nie ucz", ItemList::Religion, true, "nie ucz"},  // attended or took part
        {"nie uczęsz", ItemList::Religion, true, "nie uczęszczał"},
        {"nie uczestniczyla", ItemList::Religion, false, "nie uczestniczyła"},
        {"uczestn", ItemList::Attendance, true, "uczestniczył "},
        {"ucz", ItemList::Attendance, true, "ucz"},  // two different words
        {"wz", ItemList::Behaviour, true, "wzorowe"},
        {"bdb", ItemList::Behaviour, true, "bardzo dobre"},
        {"db", ItemList::Behaviour, true, "dobre"},
        {"popr", ItemList::Behaviour, true, "poprawne"},
        {"ndp", ItemList::Behaviour, true, "nieodpowiednie"},
        {"ng", ItemList::Behaviour, true, "naganne"},
        {"5", ItemList::Behaviour, true, "bardzo dobre"},
        {"", ItemList::Grade, true, ""},
        {"  ", ItemList::Grade, true, ""},
        {"4+", ItemList::Grade, true, "4+"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(gradevalue::complete(QString::fromUtf8(c.typed), c.list, c.male), QString::fromUtf8(c.stored))
            << c.typed;
    }
}

// Sets the behaviour and the first grades.size() of four subjects, in the order Polish, maths,
// history, geography. Pass at most four grades, as the field array has no more; subjects beyond
// the list keep what they held.
void fill(Document &d, const QStringList &grades, const QString &behaviour)
{
    d.setText(kBehaviour, behaviour);
    const QString fields[] = {kPolish, kMaths, QStringLiteral("ZMIENNA_HistoriaOcn_STR2_DATA_COMBOBOX"),
                              QStringLiteral("ZMIENNA_GeografiaOcn_STR2_DATA_COMBOBOX")};
    for (qsizetype i = 0; i < grades.size(); ++i)
        d.setText(fields[i], grades[i]);
}

// Grades count from 6 for "celujący" down to 1, and behaviour is a separate condition rather than
// part of the average. The second case gives (5+5+5+4)/4 = 4.75 and passes, so the limit is
// inclusive; the third gives (5+5+4+4)/4 = 4.5 and fails. Four sixes still fail with "dobre"
// behaviour, and with no grades there is no average to pass.
TEST(Distinction, AverageFromFourAndThreeQuartersAndGoodBehaviour)
{
    const struct
    {
        QStringList grades;
        const char *behaviour;
        bool earns;
    } cases[] = {
        {{"celujący", "bardzo dobry", "bardzo dobry", "bardzo dobry"}, "wzorowe", true},       // 5.25
        {{"bardzo dobry", "bardzo dobry", "bardzo dobry", "dobry"}, "bardzo dobre", true},     // exactly 4.75
        {{"bardzo dobry", "bardzo dobry", "dobry", "dobry"}, "wzorowe", false},                // 4.5
        {{"celujący", "celujący", "celujący", "celujący"}, "dobre", false},
        {{"celujący", "zwolniony"}, "wzorowe", true},  // a word off the scale does not count
        {{}, "wzorowe", false},
    };
    for (const auto &c : cases) {
        // A new document for each case, because fill leaves unlisted subjects alone and grades
        // from the previous case would otherwise enter the average.
        Document d(DocId::Klasa1);
        fill(d, c.grades, QString::fromUtf8(c.behaviour));
        EXPECT_EQ(classcheck::earnsDistinction(d), c.earns) << c.grades.join(u',').toStdString();
    }
}

TEST(CertificatePair, MoveCopiesEverySharedFieldAndTouchesNothingElse)
{
    DocumentSet docs;
    docs.clearAll();
    Document &plain = docs[DocId::Klasa1];
    fill(plain, {"celujący", "bardzo dobry"}, QStringLiteral("wzorowe"));
    plain.setText(kSchool, QStringLiteral("Zespół Szkół nr 2"));
    plain.setText(kDod1Name, QStringLiteral("technologia"));
    // The distinction blank has no such field, so this value has nowhere to go. It is what makes
    // the move report something as kept.
    plain.setText(kPromotion, QStringLiteral("ę"));
    docs[DocId::Klasa2].setText(kPolish, QStringLiteral("dobry"));
    // A real copy, not a reference: plain refers to the document inside docs, which the move is
    // about to empty.
    const Document before = plain;
    const Document otherBefore = docs[DocId::Klasa2];

    const QStringList kept = certificatepair::move(docs, DocId::Klasa1, DocId::Klasa1wyr);

    const Document &distinction = docs[DocId::Klasa1wyr];
    int shared = 0;
    // Walks the layout instead of a fixed list of fields, so a field later added to both blanks is
    // checked without touching the test.
    for (const LayoutObject &o : before.layout().objects) {
        // Only variable fields that are written to the file take part in a move; the remaining
        // layout objects hold nothing to compare.
        if (!before.isSaved(o.name) || !fieldname::isVariable(o.name))
            continue;
        if (distinction.isSaved(o.name)) {
            ++shared;
            EXPECT_EQ(distinction.text(o.name), before.text(o.name)) << o.name.toStdString();
            EXPECT_TRUE(plain.text(o.name).isEmpty()) << o.name.toStdString();
        } else {
            EXPECT_EQ(plain.text(o.name), before.text(o.name)) << o.name.toStdString();
        }
    }
    // Guards against an empty proof: if the filter above let nothing through, the loop would pass
    // without having compared a single field.
    EXPECT_GT(shared, 50);
    // The ending "ę" is still on the plain blank here, so that field alone does not make a
    // certificate count as filled.
    EXPECT_FALSE(certificatepair::isFilled(plain));
    EXPECT_TRUE(certificatepair::isFilled(distinction));
    EXPECT_EQ(kept, QStringList{QStringLiteral("końcówka po „promocj” „ę”")});
    EXPECT_TRUE(docs[DocId::Klasa2] == otherBefore);

    // And back: the twin empties, the fields only the plain blank has are kept there.
    EXPECT_TRUE(certificatepair::move(docs, DocId::Klasa1wyr, DocId::Klasa1).isEmpty());
    // Full equality works only because the ending stayed on the plain blank during the first move;
    // had it been dropped, moving back could not restore it.
    EXPECT_TRUE(docs[DocId::Klasa1] == before);
    EXPECT_FALSE(certificatepair::isFilled(docs[DocId::Klasa1wyr]));
}

// "promocj" is never printed without its ending on a certificate being filled.
TEST(PromotionEnding, AnEmptyEndingIsFilledAsTheSentenceReads)
{
    // The word printed before "otrzymał". It decides the grammar: without it the sentence needs
    // "promocję", with "nie" it needs "promocji".
    const QString refused = QStringLiteral("ZMIENNA_TakNieOtrzymal_STR1_DATA_EDIT");
    struct Case
    {
        DocId id;
        const char *no;      // before "otrzymał"
        const char *ending;  // as it was
        // The expected return value, true only when the call wrote an ending. An ending already
        // present, even "e", is left alone and gives false.
        bool filled;
        const char *after;
    } const cases[] = {
        {DocId::Klasa1, "", "", true, "ę"},       {DocId::Klasa2a, "", "", true, "ę"},
        {DocId::Klasa1, "nie", "", true, "i"},    {DocId::Klasa1, "Nie ", "", true, "i"},
        {DocId::Klasa1, "", "e", false, "e"},     {DocId::Klasa1wyr, "", "", false, ""},
        {DocId::Koniec, "", "", false, ""},
    };
    // "Nie " shows that letter case and surrounding blanks do not matter. Klasa1wyr and Koniec
    // stay empty and return false, so a caller may run this on those types too without checking
    // first.
    for (const Case &c : cases) {
        Document d(c.id);
        d.setText(refused, QString::fromUtf8(c.no));
        d.setText(kPromotion, QString::fromUtf8(c.ending));
        EXPECT_EQ(transfer::fillPromotionEnding(d), c.filled) << catalogue::type(c.id).idName.toStdString() << c.no;
        EXPECT_EQ(d.text(kPromotion), QString::fromUtf8(c.after)) << catalogue::type(c.id).idName.toStdString() << c.no;
    }
    // The template's load fills it too.
    Document loaded(DocId::Klasa2);
    TestEnv t;
    SchoolTemplate schoolTemplate(t.env);
    transfer::loadSchoolTemplate(loaded, schoolTemplate);
    // Nothing was set on this document beforehand, so the ending must come from the load itself,
    // in the form for a student who was promoted.
    EXPECT_EQ(loaded.text(kPromotion), QStringLiteral("ę"));
}

TEST(GradeTableColumns, BehaviourFirstThenTheFormsSubjectsByTheirPrintedNames)
{
    // No class is loaded here, so the headers come from the form alone.
    GradeTable first(kClassOne);
    // An assertion that ends the test, since the lines below index columns directly and need them
    // to exist.
    ASSERT_GE(first.columnCount(), 2 + 10 + 15 + 3);
    EXPECT_EQ(first.column(0).field, kBehaviour);
    EXPECT_EQ(first.header(0), QStringLiteral("zachowanie"));
    EXPECT_EQ(first.header(1), QStringLiteral("religia/etyka"));
    EXPECT_EQ(first.header(2), QStringLiteral("język polski"));
    EXPECT_EQ(first.header(3), QStringLiteral("język obcy"));
    EXPECT_EQ(first.header(first.columnOf(QStringLiteral("ZMIENNA_GeografiaOcn_STR2_DATA_COMBOBOX"))),
              QStringLiteral("geografia z ochroną i kształtowaniem środowiska"));
    // The fallback header while no certificate supplies a name. With the fixture's class loaded,
    // the same column reads "technologia".
    EXPECT_EQ(first.header(first.columnOf(kDod1)), QStringLiteral("przedmiot 1"));
    // Renaming is open to columns whose name is a field on the certificate; a subject printed on
    // the form, such as Polish, keeps its name.
    EXPECT_TRUE(first.canRename(first.columnOf(kDod1)));
    EXPECT_FALSE(first.canRename(first.columnOf(kPolish)));

    GradeTable a({DocId::Klasa1a, DocId::Klasa1awyr});
    EXPECT_EQ(a.header(a.columnOf(QStringLiteral("ZMIENNA_EduBezpOcn_STR2_DATA_COMBOBOX"))),
              QStringLiteral("edukacja dla bezpieczeństwa"));
    // The list decides what typing completes to: on this one "zw" becomes "zwolniony" or
    // "zwolniona", while on the plain grade list it stays "zw".
    EXPECT_EQ(a.column(a.columnOf(kMaths)).list, ItemList::Exemption);
}

// Students are added out of order on purpose. After loading, the rows are 0 for Adamska, 1 for
// Nowak and 2 for Zieliński, and the tests below use these numbers directly.
class GradeTableTest : public ::testing::Test
{
protected:
    // Nowak Anna holds a plain certificate with a school name; Zieliński
    // Piotr (male) a distinction one; Adamska Ewa nothing yet.
    QByteArray klass = ClassBuilder()
                           .add(QStringLiteral("Nowak"), QStringLiteral("Anna"), false,
                                [](DocumentSet &d) {
                                    fill(d[DocId::Klasa1], {"dobry", "dobry"}, QStringLiteral("dobre"));
                                    d[DocId::Klasa1].setText(kSchool, QStringLiteral("ZSZ nr 2"));
                                    d[DocId::Klasa1].setText(kDod1Name, QStringLiteral("technologia"));
                                    d[DocId::Klasa1].setText(kPromotion, QStringLiteral("ę"));
                                })
                           .add(QStringLiteral("Zieliński"), QStringLiteral("Piotr"), true,
                                [](DocumentSet &d) {
                                    fill(d[DocId::Klasa1wyr], {"celujący", "celujący"}, QStringLiteral("wzorowe"));
                                })
                           .add(QStringLiteral("Adamska"), QStringLiteral("Ewa"))
                           .bytes();
    GradeTable table{kClassOne};

    // Runs before each test on a new fixture object, so edits and undo history do not leak from
    // one test to the next.
    void SetUp() override { table.load(klass, nullptr); }
    int col(const QString &field) const { return table.columnOf(field); }
    // Writes what a save would and reads it back.
    QByteArray saved()
    {
        // Prepared against the bytes that were loaded, so no entry may appear as changed behind
        // the table. A test that alters the file meanwhile must call prepare itself.
        const GradeTable::Save s = table.prepare(klass);
        // EXPECT rather than ASSERT, because the fatal form can only be used in functions
        // returning void.
        EXPECT_TRUE(s.error.isEmpty());
        EXPECT_TRUE(s.changedBehind.isEmpty());
        // Returns the new file without storing it in klass, which stays the state the table was
        // loaded from.
        return ClassFile::withEntriesReplaced(klass, s.entries);
    }
};

TEST_F(GradeTableTest, RowsInTreeOrderShowTheFilledCertificateOfThePair)
{
    ASSERT_EQ(table.rowCount(), 3);
    EXPECT_EQ(table.key(0), QStringLiteral("Adamska Ewa"));
    EXPECT_EQ(table.key(1), QStringLiteral("Nowak Anna"));
    EXPECT_EQ(table.key(2), QStringLiteral("Zieliński Piotr"));
    EXPECT_EQ(table.holds(0), GradeTable::Holds::None);
    EXPECT_EQ(table.holds(1), GradeTable::Holds::Plain);
    EXPECT_EQ(table.holds(2), GradeTable::Holds::Distinction);
    EXPECT_EQ(table.value(1, col(kPolish)), QStringLiteral("dobry"));
    EXPECT_EQ(table.value(2, col(kPolish)), QStringLiteral("celujący"));
    EXPECT_EQ(table.header(col(kDod1)), QStringLiteral("technologia"));
    EXPECT_EQ(table.certificateText(0), QString());
    EXPECT_EQ(table.certificateText(2), QStringLiteral("z wyróżnieniem"));
    EXPECT_FALSE(table.edited());
    // Loading alone must not produce writes: rows without an edit give no entries.
    EXPECT_TRUE(table.prepare(klass).entries.empty());
}

TEST_F(GradeTableTest, GradesThatEarnADistinctionMoveTheStudentAtSaveAndNotBefore)
{
    const QByteArray before = klass;
    // The new values give (6+5)/2 = 5.5 with "wzorowe" behaviour, which passes the 4.75 limit.
    // Nowak had two fours and "dobre" before, so all three cells go in as one change.
    ASSERT_TRUE(table.set({{1, col(kBehaviour), QStringLiteral("wz")},
                           {1, col(kPolish), QStringLiteral("6")},
                           {1, col(kMaths), QStringLiteral("5")}}));
    EXPECT_TRUE(table.earnsDistinction(1));
    EXPECT_EQ(table.target(1), DocId::Klasa1wyr);
    EXPECT_EQ(table.certificateText(1), QStringLiteral("zwykłe → z wyróżnieniem"));
    // The arrow in the text above announces a move at the next save; until then the file's bytes
    // must be as they were.
    EXPECT_EQ(klass, before);

    const GradeTable::Save s = table.prepare(klass);
    ASSERT_EQ(s.entries.size(), 1u);
    // The table puts the student's name before the message from the pair's move, so that a list
    // covering several students can be read.
    EXPECT_EQ(s.kept, QStringList{QStringLiteral("Nowak Anna: końcówka po „promocj” „ę”")});
    const QByteArray after = ClassFile::withEntriesReplaced(klass, s.entries);
    const auto docs = documentsOf(after, QStringLiteral("Nowak Anna"));
    ASSERT_TRUE(docs);
    const Document &w = (*docs)[DocId::Klasa1wyr];
    EXPECT_EQ(w.text(kPolish), QStringLiteral("celujący"));
    EXPECT_EQ(w.text(kMaths), QStringLiteral("bardzo dobry"));
    EXPECT_EQ(w.text(kBehaviour), QStringLiteral("wzorowe"));
    // The school name has no column set in this test, yet it must follow the student: a move
    // carries the shared fields, not just the grades.
    EXPECT_EQ(w.text(kSchool), QStringLiteral("ZSZ nr 2"));
    EXPECT_FALSE(certificatepair::isFilled((*docs)[DocId::Klasa1]));
    EXPECT_EQ((*docs)[DocId::Klasa1].text(kPromotion), QStringLiteral("ę"));
    // The other students are untouched byte for byte.
    for (const QString &key : {QStringLiteral("Adamska Ewa"), QStringLiteral("Zieliński Piotr")})
        EXPECT_EQ(ClassFile::entryAt(after, EntryIndex::of(after).find(key)),
                  ClassFile::entryAt(klass, EntryIndex::of(klass).find(key)));
}

TEST_F(GradeTableTest, AStudentGivenGradesGetsTheEndingAfterPromocj)
{
    const int r = table.rowOf(QStringLiteral("Adamska Ewa"));
    // A single 3 leaves her far below a distinction, so the grade lands on the plain blank, the
    // one of the pair that needs an ending.
    ASSERT_TRUE(table.set({{r, col(kPolish), QStringLiteral("3")}}));
    const auto docs = documentsOf(saved(), QStringLiteral("Adamska Ewa"));
    EXPECT_EQ((*docs)[DocId::Klasa1].text(kPromotion), QStringLiteral("ę"));
}

TEST_F(GradeTableTest, TheTeachersChoiceWinsOverTheGrades)
{
    // Zieliński keeps a distinction average; the teacher gives the plain certificate.
    ASSERT_TRUE(table.choose(2, DocId::Klasa1));
    // "ręcznie" marks a target chosen by hand. His average of 6 with "wzorowe" behaviour would
    // otherwise keep him on the distinction certificate.
    EXPECT_EQ(table.certificateText(2), QStringLiteral("z wyróżnieniem → zwykłe (ręcznie)"));
    const auto docs = documentsOf(saved(), QStringLiteral("Zieliński Piotr"));
    EXPECT_EQ((*docs)[DocId::Klasa1].text(kPolish), QStringLiteral("celujący"));
    EXPECT_FALSE(certificatepair::isFilled((*docs)[DocId::Klasa1wyr]));
}

TEST_F(GradeTableTest, UndoAndRedoRestoreEveryKindOfChange)
{
    const int dod = col(kDod1);
    // Four undo steps follow from here: two cells in one call, a choice, a rename and a cleared
    // cell. Each call counts as one step however many cells it holds.
    ASSERT_TRUE(table.set({{0, col(kPolish), QStringLiteral("4")}, {1, col(kPolish), QStringLiteral("3")}}));
    ASSERT_TRUE(table.choose(0, DocId::Klasa1wyr));
    ASSERT_TRUE(table.rename(dod, QStringLiteral("pracownia")));
    ASSERT_TRUE(table.set({{0, col(kPolish), QString()}}));

    EXPECT_TRUE(table.undo());
    EXPECT_EQ(table.value(0, col(kPolish)), QStringLiteral("dobry"));
    EXPECT_TRUE(table.undo());
    EXPECT_EQ(table.header(dod), QStringLiteral("technologia"));
    EXPECT_TRUE(table.undo());
    // Undoing a choice leaves no choice at all, rather than a choice of the previous certificate,
    // so the grades decide again.
    EXPECT_FALSE(table.chosen(0).has_value());
    EXPECT_TRUE(table.undo());
    EXPECT_EQ(table.value(0, col(kPolish)), QString());
    // Both cells of the first call return together: row 0 to empty and row 1 to "dobry".
    EXPECT_EQ(table.value(1, col(kPolish)), QStringLiteral("dobry"));
    EXPECT_FALSE(table.undo());
    EXPECT_FALSE(table.edited());

    EXPECT_TRUE(table.redo());
    EXPECT_TRUE(table.redo());
    // Two redos replay the first set and the choice, in the order they were made.
    EXPECT_EQ(table.chosen(0), DocId::Klasa1wyr);
    EXPECT_TRUE(table.redo());
    EXPECT_TRUE(table.redo());
    EXPECT_FALSE(table.redo());
    EXPECT_EQ(table.value(0, col(kPolish)), QString());
    EXPECT_EQ(table.value(1, col(kPolish)), QStringLiteral("dostateczny"));
    EXPECT_EQ(table.header(dod), QStringLiteral("pracownia"));
    // A new change after an undo drops what could be redone.
    table.undo();
    // The undo just above left one step to redo. This edit starts a new branch from that point, so
    // replaying the old step would no longer fit.
    table.set({{2, col(kPolish), QStringLiteral("2")}});
    EXPECT_FALSE(table.canRedo());
}

TEST_F(GradeTableTest, PasteCompletesEveryCellAndCountsWhatFellOutside)
{
    // Starts at a value no count can have, so the check below also proves that paste wrote to it.
    int outside = -1;
    const int last = table.columnCount() - 1;
    // Begins at row 1 in the last column but one, which leaves room for two rows and two columns.
    // "bdb" falls off the right edge and the row with "2" falls below the last student; what fits
    // is still pasted, and the call succeeds.
    ASSERT_TRUE(table.paste(1, last - 1, {{"5", "cel", "bdb"}, {"ndst", "1"}, {"2"}}, &outside));
    EXPECT_EQ(outside, 1 + 1);  // a column too many on the first row, a row too many
    EXPECT_EQ(table.value(1, last - 1), QStringLiteral("bardzo dobry"));
    EXPECT_EQ(table.value(2, last - 1), QStringLiteral("niedostateczny"));
    // One undo step for the whole block.
    table.undo();
    EXPECT_FALSE(table.edited());
}

TEST_F(GradeTableTest, AGradeInANamedRowCarriesTheRowsName)
{
    // Adamska's certificate has no names yet: the column's name goes with her grade.
    ASSERT_TRUE(table.set({{0, col(kDod1), QStringLiteral("4")}}));
    const auto docs = documentsOf(saved(), QStringLiteral("Adamska Ewa"));
    // The name comes from Nowak's certificate, which gave the column its header. Without it
    // Adamska's printout would show a grade beside an unnamed subject.
    EXPECT_EQ((*docs)[DocId::Klasa1].text(kDod1Name), QStringLiteral("technologia"));
    EXPECT_EQ((*docs)[DocId::Klasa1].text(kDod1), QStringLiteral("dobry"));
}

TEST_F(GradeTableTest, ARenamedRowIsRenamedOnEveryCertificate)
{
    ASSERT_TRUE(table.rename(col(kDod1), QStringLiteral("pracownia gastronomiczna")));
    const QByteArray after = saved();
    EXPECT_EQ((*documentsOf(after, QStringLiteral("Nowak Anna")))[DocId::Klasa1].text(kDod1Name),
              QStringLiteral("pracownia gastronomiczna"));
    // Zieliński had no name in this row and no grade for it, and his data is on the distinction
    // blank. The rename reaches him all the same.
    EXPECT_EQ((*documentsOf(after, QStringLiteral("Zieliński Piotr")))[DocId::Klasa1wyr].text(kDod1Name),
              QStringLiteral("pracownia gastronomiczna"));
}

TEST_F(GradeTableTest, AnEntryChangedBehindTheTableIsReadAgainNotOverwritten)
{
    // Edits in two rows, so the test can show that a conflict in one entry does not hold up the
    // other.
    ASSERT_TRUE(table.set({{1, col(kPolish), QStringLiteral("3")}, {0, col(kPolish), QStringLiteral("4")}}));
    // Meanwhile another window gives Nowak a school name and a behaviour.
    auto docs = documentsOf(klass, QStringLiteral("Nowak Anna"));
    StudentRecord nowak;
    // The second read fetches the student's record, which is needed along with the documents to
    // build a complete entry again.
    documentsOf(klass, QStringLiteral("Nowak Anna"), &nowak);
    nowak.key = QStringLiteral("Nowak Anna");
    (*docs)[DocId::Klasa1].setText(kSchool, QStringLiteral("Technikum"));
    (*docs)[DocId::Klasa1].setText(kBehaviour, QStringLiteral("poprawne"));
    const QByteArray changed = ClassFile::withEntriesReplaced(
        klass, {{nowak.key, linefile::join(ClassFile::entryLinesOf(nowak.key, nowak, *docs))}});

    // The table compares the entries with those it loaded. Nowak's differs, so she is reported and
    // left out of the entries, while Adamska's is still ready to write.
    const GradeTable::Save s = table.prepare(changed);
    EXPECT_EQ(s.changedBehind, QStringList{QStringLiteral("Nowak Anna")});
    ASSERT_EQ(s.entries.size(), 1u);
    EXPECT_EQ(s.entries[0].first, QStringLiteral("Adamska Ewa"));

    // Takes the named entries from the new bytes and lays the unsaved edits over them. Cells the
    // teacher did not touch show the file's new values.
    table.reread(changed, s.changedBehind);
    // Looked up again by name, so the check does not depend on the row keeping its place after the
    // reread.
    const int row = table.rowOf(QStringLiteral("Nowak Anna"));
    EXPECT_EQ(table.value(row, col(kPolish)), QStringLiteral("dostateczny"));  // the teacher's
    EXPECT_EQ(table.value(row, col(kBehaviour)), QStringLiteral("poprawne"));  // the other window's
    // The same bytes now raise no conflict, because the reread made them the state to compare
    // with. Preparing again without a reread would keep reporting her.
    const GradeTable::Save again = table.prepare(changed);
    EXPECT_TRUE(again.changedBehind.isEmpty());
    const auto now = documentsOf(ClassFile::withEntriesReplaced(changed, again.entries), QStringLiteral("Nowak Anna"));
    // The school name has no column in these checks, yet the other window's text must survive a
    // save that carries the teacher's grade.
    EXPECT_EQ((*now)[DocId::Klasa1].text(kSchool), QStringLiteral("Technikum"));
    EXPECT_EQ((*now)[DocId::Klasa1].text(kPolish), QStringLiteral("dostateczny"));
}

TEST_F(GradeTableTest, BothCertificatesFilledKeepOnlyTheOneTheGradesGoTo)
{
    klass = ClassBuilder()
                .add(QStringLiteral("Kowal"), QStringLiteral("Jan"), true,
                     [](DocumentSet &d) {
                         fill(d[DocId::Klasa1], {"dobry"}, QStringLiteral("dobre"));
                         fill(d[DocId::Klasa1wyr], {"celujący"}, QStringLiteral("wzorowe"));
                     })
                .bytes();
    // Loads over the class from SetUp, so row 0 is now Kowal and the three fixture students are
    // gone.
    table.load(klass, nullptr);
    EXPECT_EQ(table.holds(0), GradeTable::Holds::Both);
    EXPECT_EQ(table.certificateText(0), QStringLiteral("oba wypełnione"));
    // Having both filled is reported but does not count as a change, so merely opening such a
    // class does not empty one of the certificates.
    EXPECT_FALSE(table.rowChanged(0));
    // Whichever Polish grade is counted, the 3 in maths brings the average to 3.5 or 4.5, both
    // under 4.75, so the plain certificate is the target.
    ASSERT_TRUE(table.set({{0, col(kMaths), QStringLiteral("3")}}));
    const GradeTable::Save s = table.prepare(klass);
    // The save names the student because his twin certificate loses its data, which the teacher
    // should be told about.
    EXPECT_EQ(s.bothFilled, QStringList{QStringLiteral("Kowal Jan")});
    const auto docs = documentsOf(ClassFile::withEntriesReplaced(klass, s.entries), QStringLiteral("Kowal Jan"));
    EXPECT_EQ((*docs)[DocId::Klasa1].text(kMaths), QStringLiteral("dostateczny"));
    EXPECT_FALSE(certificatepair::isFilled((*docs)[DocId::Klasa1wyr]));
}

TEST_F(GradeTableTest, ACharacterTheFileCannotHoldWritesNothing)
{
    ASSERT_TRUE(table.set({{0, col(kPolish), QStringLiteral("dobry €")}, {1, col(kPolish), QStringLiteral("5")}}));
    // Like "dobry €", this matches no list item, so completion keeps the text as typed. Setting it
    // succeeds, and the character is only rejected when the save is prepared.
    ASSERT_TRUE(table.set({{2, col(kPolish), QStringLiteral("5 ☺")}}));
    const GradeTable::Save s = table.prepare(klass);
    // One value that cannot be written blocks the whole save. Rows 0 and 1 also have edits, but
    // writing them alone would leave the class half saved.
    EXPECT_TRUE(s.entries.empty());
    // The message names the student with "☺" and not Adamska, whose row comes first and holds "€".
    EXPECT_TRUE(s.error.startsWith(QStringLiteral("Zieliński Piotr: "))) << s.error.toStdString();
}

}  // namespace
