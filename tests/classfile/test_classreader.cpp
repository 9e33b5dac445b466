/*
 * Compares reading a class in pieces with reading its whole bytes at once. The first test feeds
 * byte arrays to a ClassScan, cut at several sizes, and takes ClassFile::inspect and
 * EntryIndex::of over the uncut bytes as the reference. The other tests put a file on disk, scan
 * it through a ClassReader and then fetch entries by the body offsets which that scan found, so
 * the scan has to come first. Between scan and fetch some of them write to the file or replace it.
 */
#include "core/classfile/classfile.h"
#include "core/classfile/classreader.h"
#include "platform/platform.h"
#include "testenv.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Read once during static initialisation and shared by the tests. It is const, so a test that
// needs other bytes builds a new array from it.
const QByteArray kFixture = readBytes(QStringLiteral(KORDALIVA_FIXTURES "/klasa_reczna.kdl"));

// An entry of lines lines, each long enough that a few fill a small piece.
QByteArray entryOf(const QByteArray &key, int lines)
{
    QByteArray e = "<DANE SWIADECTW DLA: " + key + ">\r\n\t<DANE UCZNIA SZKOLY ZAWODOWEJ>\r\n";
    // A line with a one-digit number takes 112 bytes: 19 for tabs and tag, 1 for the digit, 90 of
    // filler and 2 for the line end. A piece of 64 bytes therefore cannot hold one.
    for (int i = 0; i < lines; ++i)
        e += "\t\t<Uwagi_DATA_EDIT>" + QByteArray::number(i) + QByteArray(90, 'x') + "\r\n";
    return e + "\t</DANE UCZNIA SZKOLY ZAWODOWEJ>\r\n</KONIEC DANYCH SWIADECTW>\r\n";
}

ClassScan scanned(const QByteArray &bytes, qsizetype piece)
{
    ClassScan scan;
    // The last piece is cut to what is left: 5 bytes fed by 2 give 2, 2 and 1. Empty bytes skip
    // the loop, and a piece of 0 would not advance it.
    for (qsizetype at = 0; at < bytes.size(); at += piece)
        scan.feed(QByteArrayView(bytes).sliced(at, std::min(piece, bytes.size() - at)));
    // Only this call tells the scan that no more bytes follow, which matters for a last line
    // without its line end.
    scan.finish();
    return scan;
}

}  // namespace

// Each case has a line, a header or a byte-order mark the pieces can cut.
TEST(ClassScan, PiecesCutAnywhereFindWhatTheWholeBytesGive)
{
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"the fixture class", kFixture},
        {"empty", ""},
        {"white space only", "\r\n \t\r\n"},
        {"no class", "nazwisko;imie\r\nNowak;Ewa\r\n"},
        {"byte-order mark", "\xEF\xBB\xBF<DANE SWIADECTW DLA: Nowak Ewa>\r\n</KONIEC DANYCH SWIADECTW>\r\n"},
        {"UTF-8 letters", "<DANE SWIADECTW DLA: \xC5\x81ukasz Ewa>\r\n</KONIEC DANYCH SWIADECTW>\r\n"},
        {"cut last entry", kFixture + "<DANE SWIADECTW DLA: Lis Jan>\r\n\t<DANE UCZ"},
        {"end line without its line end", entryOf("Lis Jan", 2).chopped(2)},
        {"header after white space in its line",
         "\r\n  <DANE SWIADECTW DLA: Odst\xEAp Ewa>\r\n</KONIEC DANYCH SWIADECTW>\r\n"},
        {"header after white space, last entry cut", "\t<DANE SWIADECTW DLA: Odst\xEAp Ewa>\r\n\t<DANE"},
        {"LF line ends", "<DANE SWIADECTW DLA: \xA3uk Ewa>\n</KONIEC DANYCH SWIADECTW>\n<DANE SWIADECTW DLA: Lis>\n"},
        {"lines longer than a piece", entryOf("Nowak Ewa", 3) + entryOf("Lis Jan", 40)},
    };
    for (const auto &c : cases) {
        const ClassFile::Inspection whole = ClassFile::inspect(c.bytes);
        // Pieces of 1 part CR from LF and cut every tag. The size plus 1 gives the bytes in a
        // single feed, and for the empty case it makes the step 1 instead of 0.
        for (const qsizetype piece : {qsizetype(1), qsizetype(2), qsizetype(5), qsizetype(64), c.bytes.size() + 1}) {
            const ClassScan scan = scanned(c.bytes, piece);
            EXPECT_EQ(scan.index().entries(), EntryIndex::of(c.bytes).entries()) << c.name << ", piece " << piece;
            EXPECT_EQ(scan.inspection().kind, whole.kind) << c.name << ", piece " << piece;
            EXPECT_EQ(scan.inspection().lastKey, whole.lastKey) << c.name << ", piece " << piece;
            // A byte-order mark is reason enough to refuse, whatever kind inspect() gives the
            // bytes; 0xEF is its first byte.
            EXPECT_EQ(scan.refused(), whole.kind == ClassFile::Inspection::Kind::NotAClassFile || c.bytes.startsWith("\xEF"))
                << c.name;
        }
    }
}

struct ClassReaderTest : ::testing::Test
{
    QTemporaryDir dir;
    // Built from dir, which therefore has to be declared first.
    QString path = dir.filePath(QStringLiteral("klasa.kdl"));
    QByteArray bytes;

    void write(const QByteArray &content)
    {
        bytes = content;
        writeBytes(path, content);
    }
    // Reads of a few lines, so that they end inside lines and entries.
    std::unique_ptr<ClassReader> scannedReader(qsizetype piece = 100, qsizetype window = 100)
    {
        // The file is opened here, so write() must come before. EXPECT is used because a failing
        // ASSERT returns without a value, which a function that returns a reader cannot do.
        auto reader = std::make_unique<ClassReader>(platform::openRegular(path), piece, window);
        EXPECT_EQ(reader->scan(), ClassReader::Result::Read);
        return reader;
    }
};

// Windows from one byte to the program's own: entries outgrow them many
// times over and their end lines and the next headers fall across edges.
TEST_F(ClassReaderTest, EntriesReadFromTheFileAreThoseOfTheWholeBytes)
{
    // The added entries are one of about 344 kB, a short one, one without its end line and one
    // that is nothing but a header.
    write(kFixture + entryOf("Długi Jan", 3000) + entryOf("Krótka Ewa", 1) + "<DANE SWIADECTW DLA: Bez końca>\r\n\tx\r\n" +
          "<DANE SWIADECTW DLA: Pusty>\r\n");
    ASSERT_GT(bytes.size(), 2 * ClassReader::kWindow);
    for (const qsizetype window : {qsizetype(1), qsizetype(13), qsizetype(100), ClassReader::kWindow}) {
        const auto reader = scannedReader(100, window);
        const auto entries = reader->scanned().index().entries();
        ASSERT_EQ(entries, EntryIndex::of(bytes).entries());
        // Three entries come from the fixture class and four were added above.
        ASSERT_EQ(entries.size(), 7u);
        for (const auto &[key, body] : entries) {
            QByteArray entry;
            EXPECT_EQ(reader->entryAt(body, &entry), ClassReader::Result::Read) << key.toStdString() << ", " << window;
            EXPECT_EQ(entry, ClassFile::entryAt(bytes, body)) << key.toStdString() << ", " << window;
        }
    }
}

TEST_F(ClassReaderTest, AFileWrittenToAfterTheScanIsToldAsChangedAndGivesNoEntry)
{
    const QByteArray original = kFixture + entryOf("Lis Jan", 5);
    // Same-size content differs from the scanned one only by its times.
    QByteArray sameSize = original;
    // Both names take seven bytes, so neither the file's size nor the offset of an entry moves.
    sameSize.replace("Lis Jan", "Kot Jan");
    const struct
    {
        const char *name;
        std::function<void(QFile &)> change;
    } cases[] = {
        {"shrunk", [](QFile &f) { f.resize(f.size() / 2); }},
        {"grown", [](QFile &f) { f.seek(f.size()); f.write(entryOf("Nowy Jan", 1)); }},
        {"rewritten in place", [&](QFile &f) { f.write(sameSize); }},
    };
    for (const auto &c : cases) {
        write(original);
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
        }
        const auto reader = scannedReader();
        const qsizetype last = reader->scanned().index().entries().back().second;
        QFile f(path);
        // ReadWrite keeps the content, whereas WriteOnly alone would empty the file before the
        // change is made.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        c.change(f);
        // Closing flushes what QFile has buffered, so the change is in the file before the reader
        // looks.
        f.close();
        // Filled beforehand, to tell an entry that entryAt() cleared from one it left untouched.
        QByteArray entry = "poprzedni";
        EXPECT_EQ(reader->entryAt(last, &entry), ClassReader::Result::Changed) << c.name;
        EXPECT_TRUE(entry.isEmpty()) << c.name;
    }
}

// A save replaces the file by a rename: the one open stays whole and readable.
TEST_F(ClassReaderTest, AFileReplacedAfterTheScanIsReadAsItWasScanned)
{
    write(kFixture);
    const auto reader = scannedReader();
    const QString other = dir.filePath(QStringLiteral("nowa.kdl"));
    writeBytes(other, entryOf("Inny Jan", 1));
    ASSERT_TRUE(platform::replaceFile(other, path));
    for (const auto &[key, body] : reader->scanned().index().entries()) {
        QByteArray entry;
        EXPECT_EQ(reader->entryAt(body, &entry), ClassReader::Result::Read);
        // The expected bytes come from kFixture, since the path now leads to the new file.
        EXPECT_EQ(entry, ClassFile::entryAt(kFixture, body)) << key.toStdString();
    }
}
