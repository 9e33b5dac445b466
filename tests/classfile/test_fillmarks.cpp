/*
 * Checks which documents of a student count as filled when this is judged from the bytes of the
 * entry. The helpers write an entry as lines, which a test may alter before joining them to bytes.
 * judged() finds the entry through an EntryIndex and passes it to FillMarks::judge, while asRead()
 * reads the same bytes into a DocumentSet and asks completeness about each document; the two
 * answers have to agree. The tests of a whole class keep a FillMarks object, which needs update()
 * or updateLazily() before of() can tell a student's marks. One school template serves both ways,
 * because text equal to the template's does not count as filled in.
 */
#include "core/classfile/fillmarks.h"

#include "classbuilder.h"
#include "core/documents/completeness.h"
#include "core/people/schooltemplate.h"
#include "testenv.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using enum DocId;

QString q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The tests lean on these values: a birthplace box that holds Toruniu counts as the student's own
// data, one that holds another town counts as filled in.
StudentRecord ewa()
{
    StudentRecord s;
    s.Nazwisko_DATA_EDIT = q("Wójcik");
    s.Imie_DATA_EDIT = QStringLiteral("Ewa");
    s.Plec_DATA_COMBOBOX = StudentRecord::kFemale;
    s.UrodzonyDnia_DATA_EDIT = QStringLiteral("7 lipca");
    s.UrodzonyRok_DATA_COMBOBOX = QStringLiteral("1996");
    s.UrodzonyMiasto_DATA_COMBOBOX = QStringLiteral("Toruniu");
    s.NrPesel_DATA_EDIT = QStringLiteral("96070712345");
    // Set last, because formKey() works from the fields above. A test that changes the first name
    // has to make the key again.
    s.key = s.formKey();
    return s;
}

// An entry as the program writes it: every saved field on its own line.
QStringList entryLines(const StudentRecord &student, const std::function<void(DocumentSet &)> &fill = {})
{
    DocumentSet docs;
    docs.clearAll();
    // An empty function is false, so without fill the entry is written from documents that were
    // just cleared.
    if (fill)
        fill(docs);
    return ClassFile::entryLinesOf(student.key, student, docs);
}

// The line of a field inside the document's block.
qsizetype lineOf(const QStringList &lines, DocId id, const QString &field)
{
    // indexOf() wants a line equal to the whole block tag. It gives -1 when there is none, and the
    // loop below then does not run.
    const qsizetype block = lines.indexOf(catalogue::type(id).blockTag);
    // The first line of the field is the one returned. The block has to hold the field, since the
    // search goes on to the end of the list.
    for (qsizetype i = block; block >= 0 && i < lines.size(); ++i) {
        // The closing bracket is part of the comparison, so a longer field name that begins with
        // this one does not match.
        if (lines[i].startsWith(QStringLiteral("\t\t<") + field + u'>'))
            return i;
    }
    // The failure is recorded and 0 returned, an index the callers can use on a list that is not
    // empty, so the test runs on to its other checks.
    ADD_FAILURE() << "no line of " << field.toStdString();
    return 0;
}

QString valueLine(const QString &field, const QString &value)
{
    return QStringLiteral("\t\t<") + field + u'>' + value;
}

// What reading the entry into the documents and asking each of them gives.
StudentFill asRead(const QByteArray &bytes, const QString &key, const SchoolTemplate *schoolTemplate)
{
    StudentRecord student;
    // The student is filled from the same entry, and isFilled() needs it to tell the student's own
    // data from text typed into a document.
    const std::unique_ptr<DocumentSet> docs = documentsOf(bytes, key, &student);
    StudentFill fill;
    // The bit is set at the document's catalogue index, so that the result can be compared as a
    // whole with the one from FillMarks.
    for (const DocumentType &t : catalogue::all())
        fill.documents.set(size_t(catalogue::index(t.id)),
                           completeness::isFilled(t.id, (*docs)[t.id], student, schoolTemplate));
    return fill;
}

StudentFill judged(const QByteArray &bytes, const QString &key, const SchoolTemplate *schoolTemplate)
{
    // The key has to be in the bytes. A negative offset is recorded as a failure but does not stop
    // the test.
    const qsizetype body = EntryIndex::of(bytes).find(key);
    EXPECT_GE(body, 0);
    // Just this entry's bytes are passed on, not those of the class.
    return FillMarks::judge(ClassFile::entryAt(bytes, body), schoolTemplate);
}

// Lists the documents in catalogue order, so an expected list with more than one has to name them
// in that order too.
std::vector<DocId> filledOf(const StudentFill &fill)
{
    std::vector<DocId> out;
    for (const DocumentType &t : catalogue::all())
        if (fill.filled(t.id))
            out.push_back(t.id);
    return out;
}

// Several documents have fields with these names, which is why lineOf() asks for the document as
// well.
const QString kPolish = QStringLiteral("ZMIENNA_PolskiOcn_STR2_DATA_COMBOBOX");
const QString kReligion = QStringLiteral("ZMIENNA_ReligiaOcn_STR2_DATA_COMBOBOX");
const QString kPe = QStringLiteral("ZMIENNA_WfOcn_STR2_DATA_COMBOBOX");
const QString kHours = QStringLiteral("ZMIENNA_LiczbaGodzin3_DATA_MEMO");

struct FillMarksTest : ::testing::Test
{
    TestEnv t;
    // Built on t's environment, so t has to be declared above it.
    SchoolTemplate school{t.env};
    StudentRecord student = ewa();

    void SetUp() override
    {
        // These two texts are written into documents below to see that they do not count. The
        // second is put under another field name there, ZMIENNA_DodOpis1_STR2_DATA_EDIT of
        // Klasa1a.
        school.setValue(QStringLiteral("ZMIENNA_NazwaSzkoly1_DATA_EDIT"), QStringLiteral("ZSZ nr 2"));
        school.setValue(QStringLiteral("ZMIENNA_ObowiazkoweEdu1_DATA_EDIT"), QStringLiteral("mechanika"));
    }
};

TEST_F(FillMarksTest, EachDocumentAloneIsTheOnlyOneFilledAndCounted)
{
    int certificates = 0, pages = 0;
    for (const DocumentType &type : catalogue::all()) {
        SCOPED_TRACE(type.idName.toStdString());
        // The first pages' first fields are the student's own data.
        const QString field = type.family == Family::SheetFirst ? QStringLiteral("ZMIENNA_WZawodzie_DATA_EDIT")
                                                                : completeness::decidingFields(type.id).value(0);
        // value(0) gives an empty string for a document without deciding fields, and this stops
        // the test before it writes an entry with nothing in it.
        ASSERT_FALSE(field.isEmpty());
        const QByteArray bytes = linefile::join(entryLines(student, [&](DocumentSet &d) {
            // A field that the document refuses would leave the entry blank, and the comparison
            // below would then fail for a reason that has nothing to do with judging.
            EXPECT_TRUE(d[type.id].setText(field, QStringLiteral("dobry")));
        }));
        const StudentFill fill = judged(bytes, student.key, &school);
        EXPECT_EQ(filledOf(fill), std::vector<DocId>{type.id});
        certificates += fill.certificates();
        pages += fill.sheetPages();
    }
    // Each pass adds the counts of an entry with one filled document, so the sums tell how many
    // documents of the catalogue count as certificates and how many as sheet pages.
    EXPECT_EQ(certificates, 12);
    EXPECT_EQ(pages, 11);
}

// Entries that only the reader's own rules tell apart: the judgement must
// come out as reading the entry into the documents does.
TEST_F(FillMarksTest, AgreesWithReadingTheEntryIntoTheDocuments)
{
    struct Case
    {
        const char *what;
        // Changes the written lines in place. Inserting or removing one moves those after it, so
        // an index has to be taken after such a step.
        std::function<void(QStringList &)> edit;
        std::vector<DocId> filled;
    };
    const std::vector<Case> cases{
        {"as written, nothing filled", [](QStringList &) {}, {}},
        {"the template's names and the student's data", [&](QStringList &l) {
             l[lineOf(l, ArkuszStr1, QStringLiteral("ZMIENNA_NazwaSzkoly1_DATA_EDIT"))] =
                 valueLine(QStringLiteral("ZMIENNA_NazwaSzkoly1_DATA_EDIT"), QStringLiteral("ZSZ nr 2"));
             l[lineOf(l, Klasa1a, QStringLiteral("ZMIENNA_DodOpis1_STR2_DATA_EDIT"))] =
                 valueLine(QStringLiteral("ZMIENNA_DodOpis1_STR2_DATA_EDIT"), QStringLiteral("mechanika"));
             l[lineOf(l, ArkuszStr1b, QStringLiteral("ZMIENNA_UrodzonyMiasto_DATA_EDIT"))] =
                 valueLine(QStringLiteral("ZMIENNA_UrodzonyMiasto_DATA_EDIT"), QStringLiteral("Toruniu"));
         }, {}},
        {"a stored name the student's data replace", [](QStringList &l) {
             l[lineOf(l, ArkuszStr1, QStringLiteral("ZMIENNA_ImieNazwisko_DATA_EDIT"))] =
                 valueLine(QStringLiteral("ZMIENNA_ImieNazwisko_DATA_EDIT"), QStringLiteral("Ewa Dawna"));
         }, {}},
        {"a birthplace of its own", [](QStringList &l) {
             // Any town but the student's own Toruniu shows that somebody filled in this box.
             l[lineOf(l, ArkuszStr1b, QStringLiteral("ZMIENNA_UrodzonyMiasto_DATA_EDIT"))] =
                 valueLine(QStringLiteral("ZMIENNA_UrodzonyMiasto_DATA_EDIT"), QStringLiteral("Chełmnie"));
         }, {ArkuszStr1b}},
        {"a grade emptied by a later line of the field", [](QStringList &l) {
             l[lineOf(l, Klasa2, kPolish)] = valueLine(kPolish, QStringLiteral("dobry"));
             // Put behind the physical education line to stay within Klasa2's block. The last line
             // of a field decides, so this blank takes the place of dobry.
             l.insert(lineOf(l, Klasa2, kPe) + 1, valueLine(kPolish, QStringLiteral(" ")));
         }, {}},
        {"a grade given by a later line of the field", [](QStringList &l) {
             l.insert(lineOf(l, Klasa2, kPe) + 1, valueLine(kPolish, QStringLiteral("dobry")));
         }, {Klasa2}},
        {"a value of blanks and a non-breaking space", [](QStringList &l) {
             // The value is not empty, but it holds nothing except white space, the non-breaking
             // kind included.
             l[lineOf(l, Koniec, kPolish)] = valueLine(kPolish, q(" \u00a0\t"));
         }, {}},
        {"another field's line naming the field in its value", [](QStringList &l) {
             // Religion's later line empties it; physical education's first
             // line mentions religion, and its own later line empties it.
             l[lineOf(l, Klasa1, kReligion)] = valueLine(kReligion, QStringLiteral("dobry"));
             // Both inserts go to the place after the Polish line, so the next one lands above
             // this: first religion's empty line, then this one with religion's tag in its value.
             // A search for the tag anywhere in a line would take it for a grade in religion.
             l.insert(lineOf(l, Klasa1, kPolish) + 1, valueLine(kPe, QStringLiteral("x<") + kReligion + u'>'));
             l.insert(lineOf(l, Klasa1, kPolish) + 1, valueLine(kReligion, QString()));
         }, {}},
        {"memo lines past the cell's two", [](QStringList &l) {
             // Inserting at one place reverses the order, so the memo reads blank, blank, 40. The
             // 40 is on the third line, which the cell does not show.
             const qsizetype at = l.indexOf(catalogue::type(ArkuszStr6).closingTag());
             l.insert(at, valueLine(kHours, QStringLiteral("40")));
             l.insert(at, valueLine(kHours, QString()));
             l.insert(at, valueLine(kHours, QString()));
         }, {}},
        {"a memo's second line", [](QStringList &l) {
             // Here the order becomes blank, then 40, and the second line still belongs to the
             // cell.
             const qsizetype at = l.indexOf(catalogue::type(ArkuszStr6b).closingTag());
             l.insert(at, valueLine(kHours, QStringLiteral("40")));
             l.insert(at, valueLine(kHours, QString()));
         }, {ArkuszStr6b}},
        {"a block without its closing line reads on to the entry's end", [](QStringList &l) {
             // With its closing line gone, Klasa1 takes in the lines of the blocks after it. The
             // grade written under Koniecawyr counts for Klasa1 and not for Koniecawyr.
             l.removeAt(l.indexOf(catalogue::type(Klasa1).closingTag()));
             l[lineOf(l, Koniecawyr, kPolish)] = valueLine(kPolish, QStringLiteral("dobry"));
         }, {Klasa1}},
        {"a line without a name, a PESEL box the student's data replace", [](QStringList &l) {
             l.insert(lineOf(l, Wywiadowka, QStringLiteral("ZMIENNA_Po_DATA_EDIT")), QStringLiteral("\t\tbez znacznika"));
             l[lineOf(l, ArkuszStr1, QStringLiteral("ZMIENNA_NrPesel3_DATA_EDIT"))] =
                 valueLine(QStringLiteral("ZMIENNA_NrPesel3_DATA_EDIT"), QStringLiteral("7"));
         }, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, since edit() changes the lines it is given.
        QStringList lines = entryLines(student);
        c.edit(lines);
        const QByteArray bytes = linefile::join(lines);
        const StudentFill fill = judged(bytes, student.key, &school);
        EXPECT_EQ(filledOf(fill), c.filled);
        EXPECT_EQ(fill, asRead(bytes, student.key, &school));
        // Line ends without CR read the same.
        EXPECT_EQ(judged(QByteArray(bytes).replace("\r\n", "\n"), student.key, &school), fill);
    }
}

TEST_F(FillMarksTest, KeepsEveryStudentsMarksAndJudgesAChangedEntryAgain)
{
    StudentRecord jan = student;
    jan.Imie_DATA_EDIT = QStringLiteral("Jan");
    jan.Plec_DATA_COMBOBOX = StudentRecord::kMale;
    jan.key = jan.formKey();
    StudentRecord twin = jan;  // the same key but for the case of a to z
    // The ó stays small, so that this key differs from the other just in letters between A and Z.
    twin.key = q("WóJCIK JAN");
    const QStringList plainEwa = entryLines(student);
    const QStringList janGraded = entryLines(jan, [](DocumentSet &d) {
        d[Klasa1].setText(kPolish, QStringLiteral("dobry"));
        d[ArkuszStr2].setText(QStringLiteral("ZMIENNA_EduOcn11_DATA_EDIT"), QStringLiteral("5"));
    });
    const QStringList twinGraded = entryLines(twin, [](DocumentSet &d) { d[Wywiadowka].setText(QStringLiteral("ZMIENNA_Po_DATA_EDIT"), QStringLiteral("5")); });
    QByteArray bytes = linefile::join(plainEwa + janGraded + twinGraded);

    FillMarks marks;
    marks.update(bytes, EntryIndex::of(bytes), &school);
    EXPECT_EQ(filledOf(marks.of(student.key)), std::vector<DocId>{});
    // The first entry of a key is the one a click reads.
    const StudentFill janFill = marks.of(q("wóJCIK jAN"));
    // Both documents come from the first of the two entries. The later entry fills Wywiadowka,
    // which must not be added to them.
    EXPECT_EQ(filledOf(janFill), (std::vector<DocId>{Klasa1, ArkuszStr2}));
    EXPECT_EQ(janFill.certificates(), 1);
    EXPECT_EQ(janFill.sheetPages(), 1);
    // The blank at the end makes it another key, and an unknown key gives a fill without
    // documents.
    EXPECT_EQ(filledOf(marks.of(q("Wójcik Ewa "))), std::vector<DocId>{}) << "no such student";

    // Ewa's entry replaced, moved to the end: her marks follow, Jan's stay.
    const QStringList ewaGraded = entryLines(student, [](DocumentSet &d) {
        d[ArkuszStr1].setText(QStringLiteral("ZMIENNA_WZawodzie_DATA_EDIT"), QStringLiteral("kucharz"));
    });
    // The unchanged entry now starts at offset 0 instead of behind another one, so marks tied to a
    // position would go to the wrong student.
    bytes = linefile::join(janGraded + twinGraded + ewaGraded);
    marks.update(bytes, EntryIndex::of(bytes), &school);
    EXPECT_EQ(filledOf(marks.of(student.key)), std::vector<DocId>{ArkuszStr1});
    EXPECT_EQ(marks.of(jan.key), janFill);

    // Another template: what page 1 holds beyond it is judged again.
    QStringList withSchool = entryLines(student);
    withSchool[lineOf(withSchool, ArkuszStr1, QStringLiteral("ZMIENNA_NazwaSzkoly1_DATA_EDIT"))] =
        valueLine(QStringLiteral("ZMIENNA_NazwaSzkoly1_DATA_EDIT"), QStringLiteral("ZSZ nr 2"));
    bytes = linefile::join(withSchool);
    marks.update(bytes, EntryIndex::of(bytes), &school);
    EXPECT_EQ(filledOf(marks.of(student.key)), std::vector<DocId>{});
    school.setValue(QStringLiteral("ZMIENNA_NazwaSzkoly1_DATA_EDIT"), QStringLiteral("ZSZ nr 3"));
    // The bytes and their entries are as before and only the template differs. ZSZ nr 2 was the
    // template's text and is now the document's own, so the marks kept from the last update no
    // longer hold.
    marks.update(bytes, EntryIndex::of(bytes), &school);
    EXPECT_EQ(filledOf(marks.of(student.key)), std::vector<DocId>{ArkuszStr1});

    marks.clear();
    EXPECT_EQ(filledOf(marks.of(student.key)), std::vector<DocId>{});
}

TEST_F(FillMarksTest, AnEntryWithoutItsEndLineEndsAtTheNextHeader)
{
    QStringList first = entryLines(student);
    first.removeLast();  // "</KONIEC DANYCH SWIADECTW>"
    // Its last block is left open: without the header's limit it would read the next student's lines.
    first.removeLast();
    StudentRecord jan = student;
    jan.Imie_DATA_EDIT = QStringLiteral("Jan");
    jan.key = jan.formKey();
    const QStringList second = entryLines(jan, [](DocumentSet &d) {
        d[ArkuszStr6b].setMemoLines(kHours, {QStringLiteral("40")});
    });
    // The first entry runs straight into the second header, with neither its block nor itself
    // closed.
    const QByteArray bytes = linefile::join(first + second);
    FillMarks marks;
    marks.update(bytes, EntryIndex::of(bytes), &school);
    // An empty list shows that the 40 of the second student was not read into the first one's open
    // block.
    EXPECT_EQ(filledOf(marks.of(student.key)), std::vector<DocId>{});
    EXPECT_EQ(marks.of(student.key), asRead(bytes, student.key, &school));
    EXPECT_EQ(filledOf(marks.of(jan.key)), std::vector<DocId>{ArkuszStr6b});
}

}  // namespace

TEST_F(FillMarksTest, JudgedLazilyAnEntryIsReadOnlyWhenAskedForAndGivesTheSameMarks)
{
    StudentRecord jan = student;
    jan.Imie_DATA_EDIT = QStringLiteral("Jan");
    jan.key = jan.formKey();
    // The first student comes twice, plain and then with a grade in Klasa2. Marks with Klasa2 in
    // them would give away that the later entry was read.
    const QByteArray bytes = linefile::join(entryLines(student) + entryLines(jan, [](DocumentSet &d) {
                                                d[Klasa1].setText(kPolish, QStringLiteral("dobry"));
                                            }) + entryLines(student, [](DocumentSet &d) {
                                                d[Klasa2].setText(kPolish, QStringLiteral("dobry"));
                                            }));
    const EntryIndex index = EntryIndex::of(bytes);
    FillMarks eager;
    eager.update(bytes, index, &school);

    FillMarks lazy;
    int reads = 0;
    // The function hands over the class's bytes when an entry has to be judged, and counts how
    // often it is asked.
    lazy.updateLazily(bytes, index, &school, [&] {
        ++reads;
        return bytes;
    });
    // Taking note of the entries needs no bytes.
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(filledOf(lazy.of(jan.key)), std::vector<DocId>{Klasa1});
    EXPECT_EQ(reads, 1);
    // The first entry of a key counts, as the eager judging has it.
    EXPECT_EQ(lazy.of(student.key), eager.of(student.key));
    EXPECT_EQ(filledOf(lazy.of(student.key)), std::vector<DocId>{});
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(lazy.of(jan.key), eager.of(jan.key));
    // Two students were judged, hence two reads; asking for either again is answered from the
    // marks kept.
    EXPECT_EQ(reads, 2);

    // The same entries again: what was judged is known without reading.
    lazy.updateLazily(bytes, index, &school, [&] {
        ++reads;
        // With no bytes to judge from, marks that still come out must be the ones kept from
        // before.
        return QByteArray();
    });
    EXPECT_EQ(filledOf(lazy.of(jan.key)), std::vector<DocId>{Klasa1});
    EXPECT_EQ(reads, 2);
    // Bytes that are gone show nothing rather than another class's marks.
    const EntryIndex fresh = EntryIndex::of(bytes);
    // The index has the same entries but was built anew, and that is enough to drop the marks: the
    // student is read again, and empty bytes give no documents.
    lazy.updateLazily(bytes, fresh, &school, [&] {
        ++reads;
        return QByteArray();
    });
    EXPECT_EQ(filledOf(lazy.of(jan.key)), std::vector<DocId>{});
    EXPECT_EQ(reads, 3);
}
