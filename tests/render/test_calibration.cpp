/*
 * Parses and formats calibration lines, rewrites them in files singly and by group, restores a
 * file from its master copy and checks the table of formatting types. The file tests share one
 * pattern: they write known bytes into the directories of a TestEnv, call one calibration function
 * with its environment, then compare the file byte for byte. The same TestEnv records the dialogs
 * shown and supplies scripted answers and forced rename errors, so a test sets these before the
 * call and reads the record after it. Line tests need no files and compare entries through
 * describe().
 */
#include "core/data/codepage.h"
#include "core/data/linefile.h"
#include "core/render/calibration.h"
#include "core/render/calibrationfile.h"
#include "testenv.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <set>
#include <string>

using calibration::formatLine;
using calibration::vFunWczytajWpisKalibracji;

namespace {

// All eleven values, so that a field read into the wrong place shows.
std::string describe(const CalibrationEntry &e)
{
    // The name leads the eleven values, and the bar between fields keeps 1 and 23 from looking
    // like 12 and 3.
    const QString text = QStringList{e.name,
                                     QString::number(e.left),
                                     QString::number(e.top),
                                     QString::number(e.right),
                                     QString::number(e.bottom),
                                     e.fontName,
                                     QString::number(e.fontSize),
                                     QString::number(e.alignment),
                                     QString::number(e.bold),
                                     QString::number(e.italic),
                                     QString::number(e.underline),
                                     QString::number(e.strikeOut)}
                             .join(u'|');
    return text.toStdString();
}

// Parameters come in the order of a file line: name, rectangle, font, size, alignment, then the
// four style flags as numbers.
CalibrationEntry entry(const QString &name, int left, int top, int right, int bottom, const QString &font, int size,
                       int alignment, int bold, int italic, int underline, int strikeOut)
{
    // The braces fill the members by position, so this order must follow the declaration of
    // CalibrationEntry; two swapped int members would still compile.
    return {name, left, top, right, bottom, font, size, alignment, bold, italic, underline, strikeOut};
}

// The file contents below spell this name out again in their literals, so a change here has to be
// made there too. Its ZMIENNA start and STR1 part put it in group 0, which lets one line serve
// both the single and the group tests.
const QString kClassName = QStringLiteral("ZMIENNA_Klasa_STR1_DATA_EDIT");
const QString kTimes = QStringLiteral("Times New Roman");

// Files and log hold single-byte cp1250 text, so expected bytes with Polish letters must go
// through this before they are compared.
QByteArray cp(const QString &text)
{
    return cp1250::encode(text);
}

}  // namespace

// A value with no comma after it goes to the strike-out, wherever it stands; fields between it and
// the last value before it keep what the entry held. In "<E>F>1,2" the left edge is read from
// "F>1" and becomes 0, 2 is the strike-out, and top shows 2 only because the previous entry had
// it.
TEST(CalibrationLine, ReadsFieldsAndKeepsWhatALineLeavesOut)
{
    // Passed in as the entry's old content, so a field the line leaves out shows up with one of
    // these values.
    const CalibrationEntry previous = entry(QStringLiteral("POPRZEDNI"), 1, 2, 3, 4, QStringLiteral("Arial"), 11, 2, 1, 1,
                                            1, 1);
    const struct
    {
        QString line;
        bool isEntry;
        CalibrationEntry expected;
    } cases[] = {
        // Name and four numbers: the fourth is taken as the strike-out, bottom stays.
        {QStringLiteral("<A>10,20,30,40"), true, entry("A", 10, 20, 30, 4, "Arial", 11, 2, 1, 1, 1, 40)},
        // Ten values: underline stays, the tenth value is the strike-out.
        {QStringLiteral("<B>5,6,7,8,Verdana,9,0,0,0,0"), true, entry("B", 5, 6, 7, 8, "Verdana", 9, 0, 0, 0, 1, 0)},
        {QStringLiteral("<C>0,0,885,1314,Times New Roman,12,1,0,1,0,0"), true,
         entry("C", 0, 0, 885, 1314, kTimes, 12, 1, 0, 1, 0, 0)},
        // Lenient numbers; the strike-out stops at the blank before a group marker.
        {QStringLiteral("<D> -12x,abc,+7,,F,1e3,3,1,0,0,1 STR1 ZMIENNA:"), true,
         entry("D", -12, 0, 7, 0, "F", 1, 3, 1, 0, 0, 1)},
        // The first character is dropped whatever it is.
        {QStringLiteral("XNAZWA>1,2,3,4,Arial,8,0,0,0,0,0"), true,
         entry("NAZWA", 1, 2, 3, 4, "Arial", 8, 0, 0, 0, 0, 0)},
        {QStringLiteral(">1,2,3,4,Arial,8,0,0,0,0,0"), true, entry("", 1, 2, 3, 4, "Arial", 8, 0, 0, 0, 0, 0)},
        // The name ends at the first ">", a later one belongs to the values.
        {QStringLiteral("<E>F>1,2"), true, entry("E", 0, 2, 3, 4, "Arial", 11, 2, 1, 1, 1, 2)},
        {QStringLiteral("<BEZ NAWIASU 1,2,3,4"), false, previous},
        {QString(), false, previous},
    };
    for (const auto &c : cases) {
        // The reader writes into the entry it is given, so each case starts from a new copy.
        CalibrationEntry e = previous;
        EXPECT_EQ(vFunWczytajWpisKalibracji(c.line, e), c.isEntry) << c.line.toStdString();
        // Compared for refused lines too: without a ">" the entry must come back untouched, name
        // included.
        EXPECT_EQ(describe(e), describe(c.expected)) << c.line.toStdString();
    }
}

// Formatting and reading are checked against each other, and the exact text is pinned as well,
// since a mistake made alike in both would survive the round trip alone.
TEST(CalibrationLine, AWrittenEntryReadsBackWithTheSameElevenValues)
{
    const CalibrationEntry written = entry(kClassName, 10, -20, 300, 45, kTimes, 12, 3, 1, 0, 1, 1);
    const QString line = formatLine(written);
    EXPECT_EQ(line, QStringLiteral("<ZMIENNA_Klasa_STR1_DATA_EDIT>10,-20,300,45,Times New Roman,12,3,1,0,1,1"));

    // Differs from the written entry in the name and all eleven values, so a field the reader
    // skipped could not pass by chance.
    CalibrationEntry read = entry("X", 9, 9, 9, 9, "Arial", 9, 0, 0, 1, 0, 0);
    ASSERT_TRUE(vFunWczytajWpisKalibracji(line, read));
    EXPECT_EQ(describe(read), describe(written));
}

namespace {

// Gives each test its own environment and the path of one working file; the tests write that
// file's content themselves.
struct CalibrationFileTest : ::testing::Test
{
    TestEnv t;
    QString path;
    void SetUp() override
    {
        QDir().mkpath(t.dataFile(QStringLiteral("kalibracja")));
        path = t.dataFile(QStringLiteral("kalibracja/kalibracja_kordaliva_klasaI.set"));
    }
    // A single entry change builds the new content here and then renames it over the target; the
    // group change uses pos.tmp instead.
    QString tempFile() const { return t.dataFile(QStringLiteral("temp.tmp")); }
};

// Over 600 characters before the first comma, to show that a long line is neither cut nor split.
// The name also makes it a constant of page 1, which the unchanged-file test has to allow for.
const QString kLongLine = QStringLiteral("<STALY_Dlugi_STR1_DATA_LABEL>") + QString(600, u'x') + QStringLiteral(",1,2,3");

}  // namespace

// Only empty lines go: the one holding two blanks stays. Line ends come out as CR LF even where
// the input had a bare LF or, on the last line, nothing.
TEST_F(CalibrationFileTest, ReplacingAnEntryKeepsEveryOtherLineAndDropsBlankLines)
{
    // The object has two lines here and both are replaced. The line that starts with "ZMIENNA" and
    // no bracket loses its first character when read, which gives "MIENNA_Klasa_STR1_DATA_EDIT",
    // another name, so its values stay.
    const QByteArray before =
        cp(QStringLiteral("<STALY_Tytuł_STR1_DATA_LABEL>100,50,700,90,Arial,20,1,1,0,0,0\r\n"
                          "\r\n"
                          "<ZMIENNA_Klasa_STR1_DATA_EDIT>1,2,3,4,Arial,10,0,0,0,0,0\r\n"
                          "<ZMIENNA_Klasa_STR1_DATA_EDIT_X>5,6,7,8,Arial,10,0,0,0,0,0\r\n"
                          "ZMIENNA_Klasa_STR1_DATA_EDIT>5,6,7,8\n"
                          "  \r\n")) +
        cp(kLongLine) + QByteArray("\r\n\r\n") +
        cp(QStringLiteral("<ZMIENNA_Klasa_STR1_DATA_EDIT>9,9,9,9,Courier,8,2,0,0,0,1\r\n"
                          "<GRAFIKA: ORZELEK>10,10,60,70,Arial,10,0,0,0,0,0"));
    writeBytes(path, before);

    ASSERT_TRUE(calibration::bFunZapiszWpisKalibracji(
        t.env, entry(kClassName, 11, 22, 33, 44, kTimes, 14, 3, 1, 0, 0, 1), path));

    const QString replaced = QStringLiteral("<ZMIENNA_Klasa_STR1_DATA_EDIT>11,22,33,44,Times New Roman,14,3,1,0,0,1\r\n");
    EXPECT_EQ(readBytes(path),
              cp(QStringLiteral("<STALY_Tytuł_STR1_DATA_LABEL>100,50,700,90,Arial,20,1,1,0,0,0\r\n") + replaced +
                 QStringLiteral("<ZMIENNA_Klasa_STR1_DATA_EDIT_X>5,6,7,8,Arial,10,0,0,0,0,0\r\n"
                                "ZMIENNA_Klasa_STR1_DATA_EDIT>5,6,7,8\r\n"
                                "  \r\n") +
                 kLongLine + QStringLiteral("\r\n") + replaced +
                 QStringLiteral("<GRAFIKA: ORZELEK>10,10,60,70,Arial,10,0,0,0,0,0\r\n")));
    EXPECT_TRUE(t.dialogs.shown.empty());
    // The scratch file is gone because the rename moved it onto the target.
    EXPECT_FALSE(QFile::exists(tempFile()));
}

// An object without a line is no error: the call returns true, shows nothing and adds no line for
// it.
TEST_F(CalibrationFileTest, AnObjectMissingFromTheFileOnlyDropsBlankLines)
{
    writeBytes(path, "<A>1,2,3,4,Arial,10,0,0,0,0,0\r\n\r\n<B>5,6,7,8,Arial,10,0,0,0,0,0\r\n\r\n");
    ASSERT_TRUE(calibration::bFunZapiszWpisKalibracji(t.env, entry("C", 1, 1, 1, 1, "Arial", 9, 0, 0, 0, 0, 0), path));
    EXPECT_EQ(readBytes(path), QByteArray("<A>1,2,3,4,Arial,10,0,0,0,0,0\r\n<B>5,6,7,8,Arial,10,0,0,0,0,0\r\n"));
    EXPECT_TRUE(t.dialogs.shown.empty());
}

// Many names of the installed files are part of others; a line is the
// object's own only by its whole name, whatever its first character.
TEST_F(CalibrationFileTest, OnlyTheLineOfTheWholeNameIsReplaced)
{
    // The names overlap on purpose. "GRAFIKA: RAMKA NrPesel1" begins the names ending in 10 and
    // 11, and "Klasa_STR1_LINIA_Z_KROPEK" ends the name before it, so a search for part of a line
    // would hit the wrong one.
    const QStringList lines = {
        QStringLiteral("<GRAFIKA: RAMKA>30,30,855,1284,Arial,11,0,0,0,0,0"),
        QStringLiteral("<GRAFIKA: RAMKA NrPesel1>154,517,180,547,Arial,11,0,0,0,0,0"),
        QStringLiteral("<GRAFIKA: RAMKA NrPesel10>388,517,414,547,Arial,11,0,0,0,0,0"),
        QStringLiteral("<GRAFIKA: RAMKA NrPesel11>414,517,440,547,Arial,11,0,0,0,0,0"),
        QStringLiteral("<PromocjaKlasa_STR1_LINIA_Z_KROPEK>375,804,665,812,Arial,11,0,0,0,0,0"),
        QStringLiteral("<Klasa_STR1_LINIA_Z_KROPEK>511,509,631,517,Arial,11,0,0,0,0,0"),
        // Another object's line that holds the bracketed name among its values.
        QStringLiteral("<Inny>1,2,3,4,<Klasa_STR1_LINIA_Z_KROPEK>,8,0,0,0,0,0"),
        // Read as "ZMIENNA_X" by drawing and by the dialog's list.
        QStringLiteral("[ZMIENNA_X>5,6,7,8,Arial,10,0,0,0,0,0"),
    };
    // The number is the index in the list above of the one line that may change.
    const struct
    {
        QString name;
        int line;
    } cases[] = {
        {QStringLiteral("GRAFIKA: RAMKA"), 0},
        {QStringLiteral("GRAFIKA: RAMKA NrPesel1"), 1},
        {QStringLiteral("GRAFIKA: RAMKA NrPesel10"), 2},
        {QStringLiteral("Klasa_STR1_LINIA_Z_KROPEK"), 5},
        {QStringLiteral("ZMIENNA_X"), 7},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Written anew for each case, because the case before has already replaced one of the
        // lines.
        writeLines(path, lines);
        const CalibrationEntry e = entry(c.name, 1, 1, 9, 9, "Arial", 9, 0, 0, 0, 0, 0);
        ASSERT_TRUE(calibration::bFunZapiszWpisKalibracji(t.env, e, path));
        QStringList expected = lines;
        // The whole line is formatted again, its first character included:
        // "[ZMIENNA_X>5,6,7,8,..." becomes "<ZMIENNA_X>1,1,9,9,...".
        expected[c.line] = formatLine(e);
        EXPECT_EQ(readLines(path), expected);
    }
    EXPECT_TRUE(t.dialogs.shown.empty());
}

namespace {

using Operation = std::function<bool(TestEnv &, const QString &path)>;

// This and the next function bring the two writers to one signature, so the table of failures can
// run either.
bool replaceClassEntry(TestEnv &t, const QString &path)
{
    return calibration::bFunZapiszWpisKalibracji(t.env, entry(kClassName, 7, 7, 7, 7, "Arial", 9, 0, 0, 0, 0, 0), path);
}

// Group 0 with two pages means the variables of page 1. The empty name and zero rectangle are not
// used, as a group change takes only the font and style from the entry.
bool groupChange(TestEnv &t, const QString &path)
{
    return calibration::bFunZastosujGrupowo(t.env, path, 0, entry("", 0, 0, 0, 0, "Arial", 9, 0, 0, 0, 0, 0), false);
}

}  // namespace

// Whatever step fails, the call returns false, shows exactly one error, logs the same text and
// leaves the target as it was, or absent if it was absent.
TEST(CalibrationFileFailures, AreReportedAndLeaveTheFileAsItWas)
{
    // Both operations would change this line, by its name or by its group, so unchanged bytes
    // prove that the failure stopped the write.
    const QByteArray content = "<ZMIENNA_Klasa_STR1_DATA_EDIT>1,2,3,4,Arial,10,0,0,0,0,0 STR1 ZMIENNA:\r\n";
    // The report is built by a function because its paths belong to the environment made for the
    // case. Texts are compared in full, down to the blank before or after the colon, which differs
    // between messages.
    const struct
    {
        const char *what;
        Operation run;
        bool fileExists;
        std::function<void(TestEnv &, const QString &path)> arrange;
        std::function<QString(TestEnv &, const QString &path)> report;
    } cases[] = {
        {"replace, temp.tmp not writable", replaceClassEntry, true,
         [](TestEnv &t, const QString &) { QDir().mkpath(t.dataFile(QStringLiteral("temp.tmp"))); },
         [](TestEnv &t, const QString &) {
             // Code 21 is EISDIR: a directory made under the scratch file's name cannot be opened
             // for writing.
             return QStringLiteral("Błąd podczas próby otwarcia pliku do zapisu\n") +
                    t.dataFile(QStringLiteral("temp.tmp")) + QStringLiteral("\nKod błędu :21");
         }},
        {"replace, file missing", replaceClassEntry, false, [](TestEnv &, const QString &) {},
         [](TestEnv &, const QString &path) {
             // Code 2 is ENOENT. The file is opened for reading, so a missing one is reported and
             // not created.
             return QStringLiteral("Błąd podczas próby otwarcia pliku do odczytu\n") + path +
                    QStringLiteral("\nKod błędu :2");
         }},
        {"replace, rename over the file fails", replaceClassEntry, true,
         [](TestEnv &t, const QString &path) { t.platform.failReplaceTo[path] = EACCES; },
         [](TestEnv &t, const QString &path) {
             // Code 13 is the EACCES the case sets for this target; the message must pass on the
             // error of the rename itself.
             return QStringLiteral("Błąd podczas próby zastąpienia pliku\nCel: ") + path + QStringLiteral("\nŹródło: ") +
                    t.dataFile(QStringLiteral("temp.tmp")) + QStringLiteral("\nKod błędu: 13");
         }},
        {"replace, font outside the code page",
         [](TestEnv &t, const QString &path) {
             // Cyrillic letters have no place in cp1250. The message names U+0428, the first
             // letter of the font name, so the first character that cannot be encoded is the one
             // reported.
             return calibration::bFunZapiszWpisKalibracji(
                 t.env, entry(kClassName, 1, 1, 1, 1, QStringLiteral("Шрифт"), 9, 0, 0, 0, 0, 0), path);
         },
         true, [](TestEnv &, const QString &) {},
         [](TestEnv &, const QString &) { return linefile::badCharacterMessage(QChar(0x0428)); }},
        {"group, file missing", groupChange, false, [](TestEnv &, const QString &) {},
         [](TestEnv &, const QString &path) {
             // Of the group errors listed here, this one alone comes without the line naming the
             // function.
             return QStringLiteral("Błąd otwarcia pliku do odczytu\n") + path + QStringLiteral("\nKod błędu: 2");
         }},
        {"group, pos.tmp not writable", groupChange, true,
         [](TestEnv &t, const QString &) { QDir().mkpath(t.dataFile(QStringLiteral("pos.tmp"))); },
         [](TestEnv &t, const QString &) {
             return QStringLiteral("Funkcja: vFunZastosujGrupowo()\n\nBłąd otwarcia pliku do zapisu\n") +
                    t.dataFile(QStringLiteral("pos.tmp")) + QStringLiteral("\nKod błędu: 21");
         }},
        {"group, rename over the file fails", groupChange, true,
         [](TestEnv &t, const QString &path) { t.platform.failReplaceTo[path] = ENOSPC; },
         [](TestEnv &t, const QString &path) {
             // Code 28 is ENOSPC, again the value forced on the rename.
             return QStringLiteral("Funkcja: vFunZastosujGrupowo()\n\nBłąd podczas próby zastąpienia pliku\nCel: ") +
                    path + QStringLiteral("\nŹródło: ") + t.dataFile(QStringLiteral("pos.tmp")) +
                    QStringLiteral("\nKod błędu: 28");
         }},
        {"group, font outside the code page",
         [](TestEnv &t, const QString &path) {
             return calibration::bFunZastosujGrupowo(
                 t.env, path, 0, entry("", 0, 0, 0, 0, QStringLiteral("Шрифт"), 9, 0, 0, 0, 0, 0), false);
         },
         true, [](TestEnv &, const QString &) {},
         [](TestEnv &, const QString &) {
             return QStringLiteral("Funkcja: vFunZastosujGrupowo()\n\n") +
                    linefile::badCharacterMessage(QChar(0x0428));
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A new environment for each case, or the faults, dialogs and log of one would leak into
        // the next.
        TestEnv t;
        QDir().mkpath(t.dataFile(QStringLiteral("kalibracja")));
        const QString path = t.dataFile(QStringLiteral("kalibracja/kalibracja_kordaliva_klasaI.set"));
        if (c.fileExists)
            writeBytes(path, content);
        // Runs after the file is written and before the operation, so the fault meets the
        // operation and not the preparation.
        c.arrange(t, path);

        EXPECT_FALSE(c.run(t, path));
        // Stops the test here on a wrong count, since the checks below index the first dialog.
        ASSERT_EQ(t.dialogs.shown.size(), 1u);
        const QString expected = c.report(t, path);
        EXPECT_EQ(t.dialogs.shown[0].text, expected);
        EXPECT_EQ(t.dialogs.shown[0].caption, QStringLiteral("Błąd"));
        EXPECT_EQ(t.dialogs.shown[0].icon, MsgIcon::Error);
        // The dialog text has bare line feeds and is Unicode; the log holds it in cp1250 with CR
        // LF, hence the conversion before the search.
        EXPECT_TRUE(readBytes(t.dataFile(QStringLiteral("logi.txt"))).contains(cp(expected).replace("\n", "\r\n")));
        if (c.fileExists)
            EXPECT_EQ(readBytes(path), content);
        else
            EXPECT_FALSE(QFile::exists(path));
    }
}

TEST_F(CalibrationFileTest, AFailedRenameLeavesTheNewContentInTheScratchFile)
{
    writeBytes(path, "<ZMIENNA_Klasa_STR1_DATA_EDIT>1,2,3,4,Arial,10,0,0,0,0,0\r\n");
    t.platform.failReplaceTo[path] = EIO;
    EXPECT_FALSE(replaceClassEntry(t, path));
    // The new content was complete before the rename was tried, so it can still be found in the
    // scratch file.
    EXPECT_EQ(readBytes(tempFile()), QByteArray("<ZMIENNA_Klasa_STR1_DATA_EDIT>7,7,7,7,Arial,9,0,0,0,0,0\r\n"));
    // Once the fault is gone the next write goes through.
    t.platform.failReplaceTo.clear();
    // The scratch file left by the failure is still there; the next write must start it afresh,
    // for appending would give two lines in the result below.
    EXPECT_TRUE(replaceClassEntry(t, path));
    EXPECT_EQ(readBytes(path), QByteArray("<ZMIENNA_Klasa_STR1_DATA_EDIT>7,7,7,7,Arial,9,0,0,0,0,0\r\n"));
}

// Group rewrite

namespace {
// Only font, size, alignment and flags matter in these two. They differ in all of them, so a value
// left over from the first style shows after the second change.
const CalibrationEntry kStyleA = entry("", 0, 0, 0, 0, kTimes, 14, 3, 1, 0, 1, 1);
const CalibrationEntry kStyleB = entry("", 0, 0, 0, 0, QStringLiteral("Arial"), 8, 0, 0, 1, 0, 0);
}  // namespace

// The rectangle is kept as text, not read and printed again: "-1,+2,3,4" keeps its plus sign.
// Words after the old values are dropped with them.
TEST_F(CalibrationFileTest, AGroupChangeRestylesItsLinesKeepingNameAndRectangle)
{
    // Krotki belongs to the group by name but has three values, too few for a rectangle, and the
    // expected content has no line for it.
    writeBytes(path, "<ZMIENNA_Klasa_STR1_DATA_EDIT>10,20,30,40,Arial,10,0,0,0,0,0\r\n"
                     "<ZMIENNA_Rok_STR2_DATA_EDIT>1,2,3,4,Arial,10,0,0,0,0,0\r\n"
                     "\r\n"
                     "<STALY_Napis_STR1_DATA_LABEL>5,6,7,8,Arial,9,1,0,0,0,0\r\n"
                     "<Klasa_STR1_LINIA_Z_KROPEK>5,6,7,8,Arial,9,1,0,0,0,0\r\n"
                     "<ZMIENNA_Krotki_STR1_DATA_EDIT>1,2,3\r\n"
                     "<ZMIENNA_Obcy_STR1_DATA_EDIT>-1,+2,3,4,Courier New,7,2\r\n"
                     // A line of an older file, with a group word after its values.
                     "<ZMIENNA_Stary_STR1_DATA_EDIT>1,2,3,4,Arial,10,0,0,0,0,0 STR1 ZMIENNA:\r\n");

    ASSERT_TRUE(calibration::bFunZastosujGrupowo(t.env, path, 0, kStyleA, false));
    // Lines outside the group come through byte for byte, and so does the blank line, which a
    // single entry change would drop.
    const QByteArray others = "<ZMIENNA_Rok_STR2_DATA_EDIT>1,2,3,4,Arial,10,0,0,0,0,0\r\n"
                              "\r\n"
                              "<STALY_Napis_STR1_DATA_LABEL>5,6,7,8,Arial,9,1,0,0,0,0\r\n"
                              "<Klasa_STR1_LINIA_Z_KROPEK>5,6,7,8,Arial,9,1,0,0,0,0\r\n";
    EXPECT_EQ(readBytes(path), "<ZMIENNA_Klasa_STR1_DATA_EDIT>10,20,30,40,Times New Roman,14,3,1,0,1,1\r\n" + others +
                                   "<ZMIENNA_Obcy_STR1_DATA_EDIT>-1,+2,3,4,Times New Roman,14,3,1,0,1,1\r\n"
                                   "<ZMIENNA_Stary_STR1_DATA_EDIT>1,2,3,4,Times New Roman,14,3,1,0,1,1\r\n");

    // The rewritten line reads as the values written.
    CalibrationEntry read;
    ASSERT_TRUE(vFunWczytajWpisKalibracji(readLines(path).at(0), read));
    EXPECT_EQ(describe(read), describe(entry(kClassName, 10, 20, 30, 40, kTimes, 14, 3, 1, 0, 1, 1)));

    // A second change finds the same lines again.
    ASSERT_TRUE(calibration::bFunZastosujGrupowo(t.env, path, 0, kStyleB, false));
    EXPECT_EQ(readBytes(path), "<ZMIENNA_Klasa_STR1_DATA_EDIT>10,20,30,40,Arial,8,0,0,1,0,0\r\n" + others +
                                   "<ZMIENNA_Obcy_STR1_DATA_EDIT>-1,+2,3,4,Arial,8,0,0,1,0,0\r\n"
                                   "<ZMIENNA_Stary_STR1_DATA_EDIT>1,2,3,4,Arial,8,0,0,1,0,0\r\n");
    EXPECT_TRUE(t.dialogs.shown.empty());
    EXPECT_FALSE(QFile::exists(t.dataFile(QStringLiteral("pos.tmp"))));
}

// Which lines each group changes: by the object's name and the document's
// pages, never by what the line's values hold.
TEST_F(CalibrationFileTest, EachGroupChangesExactlyTheLinesOfItsGroup)
{
    // The trailing numbers are the indexes used in the table below. Index 8 carries ZMIENNA_STR1
    // as its font and STALY_STR2 after its values to show that neither counts towards a group.
    const QStringList lines = {
        QStringLiteral("<ZMIENNA_A_STR1_DATA_EDIT>0,0,0,0,Arial,10,0,0,0,0,0"),      // 0
        QStringLiteral("<ZMIENNA_B_STR2_DATA_COMBOBOX>1,1,1,1,Arial,10,0,0,0,0,0"),  // 1
        QStringLiteral("<STALY_C_STR1_DATA_LABEL>2,2,2,2,Arial,10,0,0,0,0,0"),       // 2
        QStringLiteral("<STALY_D_STR2_DATA_LABEL>3,3,3,3,Arial,10,0,0,0,0,0"),       // 3
        QStringLiteral("<ZMIENNA_E_DATA_EDIT>4,4,4,4,Arial,10,0,0,0,0,0"),           // 4: no page
        QStringLiteral("<STALY_F_DATA_LABEL>5,5,5,5,Arial,10,0,0,0,0,0"),            // 5: no page
        QStringLiteral("<ZMIENNA_Uwagi_DATA_MEMO1>6,6,6,6,Arial,10,0,0,0,0,0"),      // 6: memo line, no page
        QStringLiteral("<A_STR1_LINIA_Z_KROPEK>7,7,7,7,Arial,10,0,0,0,0,0"),         // never
        QStringLiteral("<GRAFIKA: RAMKA>8,8,8,8,ZMIENNA_STR1,10,0,0,0,0,0 STALY_STR2"), // never
        QStringLiteral("ZMIENNA_G_STR1_DATA_EDIT 9,9,9,9,Arial,10,0,0,0,0,0"),       // never: no name
    };
    // Groups 0 and 1 are the variables of pages 1 and 2, groups 2 and 3 the constants of pages 1
    // and 2. With two pages, a name without STR1 or STR2 is in none of them; with one page, even
    // an STR2 name counts as page 1.
    const struct
    {
        bool onePage;
        int group;
        std::vector<int> changed;
    } cases[] = {
        {false, 0, {0}}, {false, 1, {1}}, {false, 2, {2}}, {false, 3, {3}},
        // On a one-page document every variable and every constant is of page 1.
        {true, 0, {0, 1, 4, 6}}, {true, 1, {}}, {true, 2, {2, 3, 5}}, {true, 3, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "one page " << c.onePage << ", group " << c.group);
        writeLines(path, lines);
        ASSERT_TRUE(calibration::bFunZastosujGrupowo(t.env, path, c.group, kStyleB, c.onePage));
        QStringList expected = lines;
        // Nine characters from the ">" cover the bracket and a rectangle such as "4,4,4,4,", so
        // the kept part ends right before the font. This works only while the rectangles in the
        // list are single digits.
        for (int i : c.changed)
            expected[i] = lines[i].left(lines[i].indexOf(u'>') + 9) + QStringLiteral("Arial,8,0,0,1,0,0");
        EXPECT_EQ(readLines(path), expected);
    }
    EXPECT_TRUE(t.dialogs.shown.empty());
}

// Empty and blank lines stay, and the line drawing object stays too, although its name holds STR1:
// it is neither a variable nor a constant.
TEST_F(CalibrationFileTest, AFileWithoutLinesOfTheGroupIsRewrittenUnchanged)
{
    const QByteArray content = cp(QStringLiteral("<Żółw_STR1_LINIA_Z_KROPEK>1,2,3,4,Arial,10,0,0,0,0,0\r\n\r\n  \r\n")) +
                               cp(kLongLine) + "\r\n";
    writeBytes(path, content);
    for (int group = 0; group < calibration::kGroupCount; ++group) {
        if (group == 2)
            continue;  // the long line is a constant of page 1
        ASSERT_TRUE(calibration::bFunZastosujGrupowo(t.env, path, group, kStyleA, false));
    }
    // One check after the loop is enough, because a change made by an earlier group would still be
    // in the file.
    EXPECT_EQ(readBytes(path), content);
}

// The first write removes the words "STR1 ZMIENNA:" from the end of the line. The group change
// that follows still finds it, as it goes by the object's name.
TEST_F(CalibrationFileTest, ASingleEntryChangeKeepsTheLineInItsGroup)
{
    writeBytes(path, "<ZMIENNA_Klasa_STR1_DATA_EDIT>1,2,3,4,Arial,10,0,0,0,0,0 STR1 ZMIENNA:\r\n");
    ASSERT_TRUE(calibration::bFunZapiszWpisKalibracji(t.env, entry(kClassName, 5, 6, 7, 8, "Arial", 12, 1, 0, 0, 0, 0),
                                                      path));
    EXPECT_EQ(readBytes(path), QByteArray("<ZMIENNA_Klasa_STR1_DATA_EDIT>5,6,7,8,Arial,12,1,0,0,0,0\r\n"));

    ASSERT_TRUE(calibration::bFunZastosujGrupowo(t.env, path, 0, kStyleA, false));
    EXPECT_EQ(readBytes(path), QByteArray("<ZMIENNA_Klasa_STR1_DATA_EDIT>5,6,7,8,Times New Roman,14,3,1,0,1,1\r\n"));
}

// Restore from the master copy

namespace {

// Working file and master copy have the same relative path, one under the data directory and the
// other under the program directory.
struct RestoreTest : ::testing::Test
{
    TestEnv t;
    // Index 16: page 2 of form MEN-I/45b/2, whose file page 3 shares.
    const QString relative = QStringLiteral("kalibracja/kalibracja_kordaliva_arkusz_str2b-3b.set");
    QString working;
    QString master;
    // Only the working file is made here. The master copy is left to the tests, so the one about a
    // missing copy simply does not write it.
    void SetUp() override
    {
        working = t.dataFile(relative);
        master = t.programFile(relative);
        writeBytes(working, "<A>9,9,9,9,Arial,10,0,0,0,0,0\r\n");
    }
};

}  // namespace

TEST_F(RestoreTest, YesCopiesTheMasterCopyOverTheWorkingFile)
{
    writeBytes(master, "<A>1,2,3,4,Arial,10,0,0,0,0,0\r\n<B>5,6,7,8,Arial,10,0,0,0,0,0\r\n");
    // Answers the question the restore asks before it touches a file.
    t.dialogs.answers = {MsgAnswer::Yes};
    EXPECT_TRUE(calibration::bFunPrzywrocKalibracje(t.env, 16));
    EXPECT_EQ(readBytes(working), readBytes(master));
    // The question is the only dialog: a successful restore is not announced.
    ASSERT_EQ(t.dialogs.shown.size(), 1u);
    EXPECT_EQ(t.dialogs.shown[0].text, QStringLiteral("Czy na pewno chcesz przywrócić orginalne ustawienia kalibracji "
                                                      "dla świadectw\nArkusz ocen str 2 MEN-I/45b/2\n\n"));
    EXPECT_EQ(t.dialogs.shown[0].caption, QStringLiteral("Reset"));
    EXPECT_EQ(t.dialogs.shown[0].icon, MsgIcon::Question);
    EXPECT_EQ(t.dialogs.shown[0].buttons, MsgButtons::YesNo);
}

TEST_F(RestoreTest, NoLeavesTheWorkingFileAlone)
{
    writeBytes(master, "<A>1,2,3,4,Arial,10,0,0,0,0,0\r\n");
    t.dialogs.answers = {MsgAnswer::No};
    // Refusal returns false just as a failed copy does; the number of dialogs tells them apart,
    // one here and two after a failure.
    EXPECT_FALSE(calibration::bFunPrzywrocKalibracje(t.env, 16));
    EXPECT_EQ(readBytes(working), QByteArray("<A>9,9,9,9,Arial,10,0,0,0,0,0\r\n"));
    EXPECT_EQ(t.dialogs.shown.size(), 1u);
}

// Once the answer is Yes, the old working file does not survive a failed copy, so the caller is
// left without a calibration file for this document.
TEST_F(RestoreTest, AMissingMasterCopyLeavesNoWorkingFileAndIsReported)
{
    const QString expected = QStringLiteral("Funkcja: PrzywrocUstawieniaButtonClick()\n\nBłąd kopiowania pliku\nCel: ") +
                             working + QStringLiteral("\nŹródło: ") + master + QStringLiteral("\nKod błędu: 2");
    // Has to be noted while the dialog is being shown, because afterwards the log would hold the
    // text whichever came first.
    bool loggedBeforeShown = false;
    t.dialogs.onShow = [&](const ScriptedDialogs::Shown &s) {
        // The question has Yes and No buttons, so only the error dialog gets past this test.
        if (s.buttons == MsgButtons::Ok)
            loggedBeforeShown = QFile::exists(t.dataFile(QStringLiteral("logi.txt"))) &&
                                readBytes(t.dataFile(QStringLiteral("logi.txt")))
                                    .contains(cp(expected).replace("\n", "\r\n"));
    };
    // One answer is enough: it goes to the question, and the error after it offers only OK.
    t.dialogs.answers = {MsgAnswer::Yes};
    EXPECT_FALSE(calibration::bFunPrzywrocKalibracje(t.env, 16));
    EXPECT_FALSE(QFile::exists(working));
    ASSERT_EQ(t.dialogs.shown.size(), 2u);
    EXPECT_EQ(t.dialogs.shown[1].text, expected);
    EXPECT_EQ(t.dialogs.shown[1].caption, QStringLiteral("Bład"));
    EXPECT_EQ(t.dialogs.shown[1].icon, MsgIcon::Error);
    EXPECT_TRUE(loggedBeforeShown);
}

TEST(RestoreQuestion, NamesTheDocumentOfTheTypeIndex)
{
    const struct
    {
        int index;
        QString nameLine;
    } cases[] = {
        {0, QStringLiteral("Kordaliva klasa I")},
        {11, QStringLiteral("Kordaliva koniec z wyróżnieniem MEN-I/18a-w/2")},
        {12, QStringLiteral("Wywiadówka")},
        {22, QStringLiteral("Arkusz ocen str 6 MEN-I/45b/2")},
        {23, QStringLiteral("Arkusz ocen str 4 MEN-I/45b/2")},
    };
    for (const auto &c : cases) {
        TestEnv t;
        // With No the call ends after the question, so no calibration files need to exist for
        // these indexes.
        t.dialogs.answers = {MsgAnswer::No};
        EXPECT_FALSE(calibration::bFunPrzywrocKalibracje(t.env, c.index));
        ASSERT_EQ(t.dialogs.shown.size(), 1u);
        EXPECT_EQ(t.dialogs.shown[0].text,
                  QStringLiteral("Czy na pewno chcesz przywrócić orginalne ustawienia kalibracji dla świadectw\n") +
                      c.nameLine + QStringLiteral("\n\n"))
            << c.index;
    }
}

// Every drawn document can be formatted, on the very file its drawing reads.
TEST(FormattingTypes, ReachEveryDocumentOnTheFileItsDrawingReads)
{
    const auto &types = calibration::formattingTypes();
    // Collects the documents met so far, to catch one that is listed twice.
    std::set<DocId> documents;
    for (int i = 0; i < calibration::kFormattingTypeCount; ++i) {
        const auto &type = types[size_t(i)];
        // The second member of the insert result is false when the document was already in the
        // set.
        EXPECT_TRUE(documents.insert(type.document).second) << i;
        EXPECT_EQ(type.file, catalogue::type(type.document).calibrationFile) << i;
    }
    // With no document listed twice, a size equal to the number of documents means that none is
    // left out.
    EXPECT_EQ(documents.size(), size_t(kDocumentCount));
    // Indexes 0, 11, 12, 22 and 23 name the same documents as in the restore question above, so an
    // entry's position in the table is the type index; moving entries would make a restore hit
    // another document.
    const struct
    {
        int index;
        QString item;
        DocId document;
    } cases[] = {
        {0, QStringLiteral("Świadectwo dla klasy I"), DocId::Klasa1},
        {11, QStringLiteral("Świadectwo ukończenia z wyr. MEN-I/18a-w/2"), DocId::Koniecawyr},
        {12, QStringLiteral("Wywiadówka"), DocId::Wywiadowka},
        {21, QStringLiteral("Arkusz ocen str 6"), DocId::ArkuszStr6},
        {22, QStringLiteral("Arkusz ocen str 6 MEN-I/45b/2"), DocId::ArkuszStr6b},
        {23, QStringLiteral("Arkusz ocen str 4 MEN-I/45b/2"), DocId::ArkuszStr4b},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(types[size_t(c.index)].item, c.item) << c.index;
        EXPECT_EQ(types[size_t(c.index)].document, c.document) << c.index;
    }
    // The table keeps its paths with a backslash, while the restore tests spell the same path with
    // a slash.
    EXPECT_EQ(types[16].file, QStringLiteral("kalibracja\\kalibracja_kordaliva_arkusz_str2b-3b.set"));
    // Two entries on one file: formatting or restoring either of them changes the other as well.
    EXPECT_EQ(types[18].file, types[16].file);
}
