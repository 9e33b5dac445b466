/*
 * Feeds spreadsheet, CSV and clipboard data to sheetfile and checks the rows or the Polish error
 * message that come back. XLSX and ODS inputs are built in memory: xlsx and ods wrap a fragment of
 * rows in the surrounding parts and hand them to zipOf. XLS inputs start from a fixture on disk,
 * whole or with single records patched, while oleOf writes bare compound files that hold nothing
 * but stream names. Results go to expectRows when the input should load, or to expectRefused when
 * it should give an error and no rows. The tests share constants but no mutable state, so they can
 * run in any order.
 */
#include "core/data/codepage.h"
#include "core/grades/sheetfile.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Rows = std::vector<QStringList>;
using Entries = std::vector<std::pair<QString, QByteArray>>;

// The messages are spelled out here rather than taken from the reader, so rewording the first line
// of one there fails these tests until both agree.
const QString kNotTable = QStringLiteral("Plik nie jest arkuszem ani tabelą CSV.");
const QString kPassword
    = QStringLiteral("Plik jest chroniony hasłem. Zapisz go w arkuszu bez hasła i wczytaj ponownie.");
const QString kTooBig = QStringLiteral("Arkusz ma za dużo wierszy lub kolumn.");

// Decodes each literal as UTF-8, so expected cells can hold Polish letters whatever the system's
// 8-bit encoding is.
QStringList u8(std::initializer_list<const char *> cells)
{
    QStringList out;
    for (const char *c : cells)
        out << QString::fromUtf8(c);
    return out;
}

// Packs the parts in the order given. A null password writes plain entries; any other encrypts
// each entry, which is how the zip-encrypted workbook is made.
QByteArray zipOf(const Entries &parts, const char *password = nullptr)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    EXPECT_TRUE(zip.open(QuaZip::mdCreate));
    for (const auto &[name, data] : parts) {
        QuaZipFile f(&zip);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly, QuaZipNewInfo(name), password)) << qPrintable(name);
        f.write(data);
        f.close();
    }
    // Closing writes the zip's central directory at the end of the buffer. Without it the bytes
    // would hold entries but no index to find them by.
    zip.close();
    return bytes;
}

// Oceny is listed first but carries rId7, and the rels map that to oceny.xml, while rId1 leads to
// sheet1.xml. A reader that goes by file name or by the lowest id lands on the wrong sheet. The
// rId7 target is also absolute ("/xl/...") where the others are relative to xl/, so both forms
// must resolve.
const QByteArray kWorkbook =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"
          xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
  <sheets><sheet name="Oceny" sheetId="1" r:id="rId7"/><sheet name="Inne" sheetId="2" r:id="rId1"/></sheets>
</workbook>)";
// The first sheet's part is not the one named like a first sheet.
const QByteArray kRels =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
  <Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>
  <Relationship Id="rId7" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/oceny.xml"/>
  <Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>
  <Relationship Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>
</Relationships>)";

// The rows go in unescaped and unchecked, so a test can pass a broken fragment. The closing tags
// are still added after it: a fragment ending in "<c r=" runs straight into "</sheetData>" and is
// malformed there.
QByteArray worksheet(const QByteArray &rows)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
        + rows + "</sheetData></worksheet>";
}

// Builds a workbook whose first sheet holds the given rows. The sheet1.xml part is a decoy with
// its own text, which would show up in the result if it were picked. The rels name shared strings
// and styles in every case, though the strings part is added only when strings are given and
// styles only through more.
QByteArray xlsx(const QByteArray &rows, const QByteArray &strings = {}, Entries more = {})
{
    Entries parts = { { QStringLiteral("[Content_Types].xml"), "<Types/>" },
        { QStringLiteral("xl/workbook.xml"), kWorkbook }, { QStringLiteral("xl/_rels/workbook.xml.rels"), kRels },
        { QStringLiteral("xl/worksheets/sheet1.xml"),
            worksheet(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>nie ten arkusz</t></is></c></row>)") },
        { QStringLiteral("xl/worksheets/oceny.xml"), worksheet(rows) } };
    if (!strings.isEmpty()) {
        parts.emplace_back(QStringLiteral("xl/sharedStrings.xml"),
            R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)" + strings + "</sst>");
    }
    for (auto &p : more)
        parts.push_back(std::move(p));
    return zipOf(parts);
}

// The given table comes first and the decoy table Inne second, so text from Inne in a result means
// the reader went past the first table. Extra parts, such as a manifest, are appended after
// content.xml.
QByteArray ods(const QByteArray &table, Entries more = {})
{
    const QByteArray content =
        R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
    xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
    xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0">
<office:body><office:spreadsheet>)"
        + table
        + R"(<table:table table:name="Inne"><table:table-row><table:table-cell office:value-type="string"><text:p>nie ten arkusz</text:p></table:table-cell></table:table-row></table:table>
</office:spreadsheet></office:body></office:document-content>)";
    Entries parts = { { QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet" },
        { QStringLiteral("content.xml"), content } };
    for (auto &p : more)
        parts.push_back(std::move(p));
    return zipOf(parts);
}

// A compound file of empty streams, which is all the directory needs to show.
QByteArray oleOf(const QStringList &streams)
{
    // Three sectors of 512 bytes: the header, the FAT and the directory. Sector n starts at 512 *
    // (n + 1), since the header is not counted, so sector 0 is at 512 and sector 1 at 1024.
    QByteArray file(512 * 3, '\0');
    auto put32 = [&](qsizetype at, quint32 v) { qToLittleEndian<quint32>(v, file.data() + at); };
    auto put16 = [&](qsizetype at, quint16 v) { qToLittleEndian<quint16>(v, file.data() + at); };
    file.replace(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
    put16(24, 0x3E);
    put16(26, 3);
    put16(28, 0xFFFE);
    // The byte-order mark, followed by sector sizes as powers of two: 9 gives the 512-byte sectors
    // used here and 6 gives 64-byte mini sectors.
    put16(30, 9);
    put16(32, 6);
    put32(44, 1); // one FAT sector: sector 0
    put32(48, 1); // the directory: sector 1
    put32(56, 4096);
    put32(60, 0xFFFFFFFE); // no mini FAT
    put32(68, 0xFFFFFFFE);
    // The header's own list of FAT sectors has 109 slots. The first names sector 0 and the loop
    // marks the rest unused, the last one at 76 + 4 * 108 = 508, which ends the header exactly at
    // 512.
    put32(76, 0);
    for (int i = 1; i < 109; ++i)
        put32(76 + 4 * i, 0xFFFFFFFF);
    // The FAT: itself, then the directory's one sector.
    for (int i = 0; i < 128; ++i)
        put32(512 + 4 * i, 0xFFFFFFFF);
    // Each FAT entry describes the sector of the same number: entry 0 marks a sector that holds
    // the FAT itself, entry 1 ends the directory's chain after one sector.
    put32(512, 0xFFFFFFFD);
    put32(516, 0xFFFFFFFE);
    const QStringList names = QStringList { QStringLiteral("Root Entry") } + streams;
    // A directory entry takes 128 bytes, so one 512-byte sector holds four: the root and up to
    // three streams. More names would need a longer directory chain and a larger file.
    EXPECT_LE(names.size(), 4);
    for (qsizetype e = 0; e < names.size(); ++e) {
        const qsizetype at = 1024 + 128 * e;
        for (qsizetype i = 0; i < names[e].size(); ++i)
            put16(at + 2 * i, names[e][i].unicode());
        // The name length is in bytes and counts the closing null: "Root Entry" has 10 characters,
        // so 2 * (10 + 1) = 22.
        put16(at + 64, quint16(2 * (names[e].size() + 1)));
        // Entry type 5 is the root storage and 2 is a stream.
        file[at + 66] = e == 0 ? 5 : 2;
        put32(at + 68, 0xFFFFFFFF);
        // Streams hang together through their right-sibling links: with two of them, entry 1
        // points to entry 2, and entry 2 ends the chain. The root's child link below leads into
        // entry 1.
        put32(at + 72, e + 1 < names.size() ? quint32(e + 1) : 0xFFFFFFFF);
        put32(at + 76, e == 0 && names.size() > 1 ? 1 : 0xFFFFFFFF);
        // The start sector is an end-of-chain mark and the size stays zero from the initial fill,
        // so no stream needs a sector of its own.
        put32(at + 116, 0xFFFFFFFE);
    }
    return file;
}

// KORDALIVA_FIXTURES has to be a string literal defined by the build, because it is joined to the
// path at compile time. A file that won't open is reported here and gives empty bytes, so the
// caller's checks fail as well.
QByteArray fixture(const char *name)
{
    QFile f(QStringLiteral(KORDALIVA_FIXTURES "/sheets/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

void expectRows(const Sheet &sheet, const char *format, const Rows &rows)
{
    EXPECT_EQ(sheet.error, QString());
    EXPECT_EQ(sheet.format, QLatin1String(format));
    // Must be an ASSERT: with differing sizes the loop below would index past the end of
    // sheet.rows. It leaves only this helper, so the calling test carries on.
    ASSERT_EQ(sheet.rows.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(sheet.rows[i], rows[i]) << "row " << i + 1;
}

// Only the first line of each message is compared, so the reader may add details on further lines.
// Rows must be empty too: a refused file may not hand over what was read before the error.
void expectRefused(const Sheet &sheet, const QString &error, const char *what)
{
    EXPECT_EQ(sheet.error.section(u'\n', 0, 0), error.section(u'\n', 0, 0)) << what;
    EXPECT_TRUE(sheet.rows.empty()) << what;
}

} // namespace

TEST(SheetFile, XlsxFirstSheetWithSharedStringsNumbersAndGaps)
{
    // The fourth string is split into runs that must join to "Żółkiewska", losing its trailing
    // blank and the phonetic text in rPh. In the fifth, _x000D_ is the escape for a carriage
    // return, which trimming removes.
    const QByteArray strings = R"(
        <si><t>Nazwisko</t></si><si><t>Imię</t></si><si><t>Matematyka</t></si>
        <si><r><rPr><b/></rPr><t>Żół</t></r><r><t xml:space="preserve">kiewska </t></r><rPh><t>x</t></rPh></si>
        <si><t>Łucja_x000D_</t></si>)";
    // Row 2 is absent and must still appear as an empty row, and formulas give their stored value.
    // Cells in row 5 have no reference, so each takes the column after the one before it. The last
    // two rows hold no value: they are dropped and do not count against the limits, although
    // 1048576 and column XFD lie far past them.
    const QByteArray rows = R"(
        <row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>2</v></c>
                   <c r="D1" t="inlineStr"><is><t>Fizyka</t></is></c></row>
        <row r="3"><c r="A3" t="s"><v>3</v></c><c r="B3" t="s"><v>4</v></c><c r="C3"><v>5</v></c><c r="D3"><v>4.5</v></c>
                   <c r="F3" s="1"/></row>
        <row r="4"><c r="A4" t="inlineStr"><is><t>Nowak</t></is></c><c r="C4"><f>2+1</f><v>3</v></c>
                   <c r="E4" t="b"><v>1</v></c><c r="F4" t="str"><f>"a"&amp;"b"</f><v>ab</v></c></row>
        <row r="5"><c t="inlineStr"><is><t> Lis </t></is></c><c><v>0.30000000000000004</v></c><c><v>1E3</v></c>
                   <c><v>-0</v></c><c><v>90010112345</v></c><c s="2"><v>45464</v></c></row>
        <row r="6" customHeight="1"/>
        <row r="1048576"><c r="XFD1048576" s="1"/></row>)";
    // A cell's s attribute indexes cellXfs alone. For the cell with 45464, s="2" leads to format
    // 164, whose pattern is a date, hence 2024-06-21. If the entry in cellStyleXfs were counted
    // too, index 2 would land on format 2 and the cell would stay a number.
    const QByteArray styles = R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
        <numFmts count="1"><numFmt numFmtId="164" formatCode="dd\.mm\.yyyy;@"/></numFmts>
        <cellStyleXfs><xf numFmtId="14"/></cellStyleXfs>
        <cellXfs><xf numFmtId="0"/><xf numFmtId="2"/><xf numFmtId="164"/></cellXfs></styleSheet>)";
    expectRows(sheetfile::fromBytes(xlsx(rows, strings, { { QStringLiteral("xl/styles.xml"), styles } })), "XLSX",
        { u8({ "Nazwisko", "Imię", "Matematyka", "Fizyka" }), {}, u8({ "Żółkiewska", "Łucja", "5", "4.5" }),
            u8({ "Nowak", "", "3", "", "PRAWDA", "ab" }),
            u8({ "Lis", "0.3", "1000", "0", "90010112345", "2024-06-21" }) });
}

TEST(SheetFile, XlsxRefusals)
{
    // The limits are 5000 rows and 256 columns, and the first two cases go just past them: row
    // 5001, and column IW, which is 9 * 26 + 23 = 257. The entity case declares its own entity in
    // a DTD, and the whole file is refused instead of the entity being expanded.
    const struct
    {
        const char *what;
        QByteArray bytes;
        QString error;
    } cases[] = {
        { "too many rows", xlsx(R"(<row r="5001"><c r="A5001"><v>1</v></c></row>)"), kTooBig },
        { "too many columns", xlsx(R"(<row r="1"><c r="IW1"><v>1</v></c></row>)"), kTooBig },
        { "cut XML", xlsx(R"(<row r="1"><c r="A1"><v>1</v></c></row><row r="2"><c r=)"),
            QStringLiteral("Plik arkusza jest uszkodzony.") },
        { "no such shared string", xlsx(R"(<row r="1"><c r="A1" t="s"><v>7</v></c></row>)", "<si><t>a</t></si>"),
            QStringLiteral("Plik arkusza jest uszkodzony.") },
        { "a reference that is no cell", xlsx(R"(<row r="1"><c r="11"><v>1</v></c></row>)"),
            QStringLiteral("Plik arkusza jest uszkodzony.") },
        { "entities",
            zipOf({ { QStringLiteral("xl/workbook.xml"), kWorkbook },
                { QStringLiteral("xl/_rels/workbook.xml.rels"), kRels },
                { QStringLiteral("xl/worksheets/oceny.xml"),
                    R"(<!DOCTYPE w [<!ENTITY a "aaaaaaaa">]><worksheet><sheetData><row><c t="inlineStr"><is><t>&a;</t></is></c></row></sheetData></worksheet>)" } }),
            QStringLiteral("Plik arkusza jest uszkodzony.") },
        { "a zip without a workbook", zipOf({ { QStringLiteral("word/document.xml"), "<w/>" } }), kNotTable },
        { "a zip-encrypted workbook", zipOf({ { QStringLiteral("xl/workbook.xml"), kWorkbook } }, "tajne"), kPassword },
    };
    for (const auto &c : cases)
        expectRefused(sheetfile::fromBytes(c.bytes), c.error, c.what);
}

TEST(SheetFile, ZipPartThatUnpacksPastTheCapIsRefused)
{
    // 65 MB of blanks pack to some 65 kB.
    const QByteArray bomb = worksheet(QByteArray(65 * 1024 * 1024, ' '));
    // The blanks are well-formed inside sheetData, so the refusal has to come from the unpacked
    // size. Looking for "64 MB" in the message tells it apart from a plain damaged-file error.
    const Sheet sheet = sheetfile::fromBytes(zipOf(
        { { QStringLiteral("xl/workbook.xml"), kWorkbook }, { QStringLiteral("xl/_rels/workbook.xml.rels"), kRels },
            { QStringLiteral("xl/worksheets/oceny.xml"), bomb } }));
    EXPECT_TRUE(sheet.error.contains(QLatin1String("64 MB"))) << qPrintable(sheet.error);
    EXPECT_TRUE(sheet.rows.empty());
}

TEST(SheetFile, OdsFirstTableWithRepeatsParagraphsAndValues)
{
    // Numbers come from office:value, so "4,5" on screen reads as 4.5, but percentages and dates
    // keep their displayed text. The covered half of a merged cell stays as an empty cell, which
    // keeps Uwagi in the fifth column. Blank repeated rows survive between filled ones and are
    // dropped at the end, as are the 1018 blank cells closing a row. The annotation's text must
    // not join the cell's.
    const QByteArray table = R"(<table:table table:name="Oceny">
      <table:table-column table:number-columns-repeated="1024"/>
      <table:table-header-rows><table:table-row>
        <table:table-cell office:value-type="string"><text:p>Nazwisko</text:p></table:table-cell>
        <table:table-cell office:value-type="string"><text:p>Imię</text:p></table:table-cell>
        <table:table-cell office:value-type="string" table:number-columns-spanned="2"><text:p>Oceny</text:p></table:table-cell>
        <table:covered-table-cell/>
        <table:table-cell office:value-type="string"><text:p>Uwagi</text:p></table:table-cell>
      </table:table-row></table:table-header-rows>
      <table:table-row table:number-rows-repeated="2"><table:table-cell table:number-columns-repeated="1024"/></table:table-row>
      <table:table-row>
        <table:table-cell office:value-type="string"><text:p>Żółkiewska</text:p></table:table-cell>
        <table:table-cell office:value-type="string"><text:p><text:span>Łu</text:span>cja</text:p>
          <office:annotation><text:p>komentarz</text:p></office:annotation></table:table-cell>
        <table:table-cell office:value-type="float" office:value="4.5"><text:p>4,5</text:p></table:table-cell>
        <table:table-cell office:value-type="float" office:value="5" table:number-columns-repeated="2"><text:p>5,00</text:p></table:table-cell>
        <table:table-cell office:value-type="string"><text:p>pierwsza</text:p><text:p>druga<text:s text:c="2"/>linia</text:p></table:table-cell>
        <table:table-cell table:number-columns-repeated="1018"/>
      </table:table-row>
      <table:table-row-group><table:table-row table:number-rows-repeated="2">
        <table:table-cell office:value-type="percentage" office:value="0.5"><text:p>50%</text:p></table:table-cell>
        <table:table-cell office:value-type="date" office:date-value="2024-06-21"><text:p>21.06.2024</text:p></table:table-cell>
      </table:table-row></table:table-row-group>
      <table:table-row table:number-rows-repeated="1048571"><table:table-cell table:number-columns-repeated="1024"/></table:table-row>
    </table:table>)";
    // The time covers building the archive as well as reading it, so the limit below is generous
    // for both.
    QElapsedTimer clock;
    clock.start();
    expectRows(sheetfile::fromBytes(ods(table)), "ODS",
        { u8({ "Nazwisko", "Imię", "Oceny", "", "Uwagi" }), {}, {},
            u8({ "Żółkiewska", "Łucja", "4.5", "5", "5", "pierwsza\ndruga  linia" }), u8({ "50%", "21.06.2024" }),
            u8({ "50%", "21.06.2024" }) });
    // A million rows of a thousand cells each, were they laid out one by one.
    EXPECT_LT(clock.elapsed(), 2000);
}

TEST(SheetFile, OdsRefusals)
{
    // Only the manifest says that content.xml is encrypted; the part itself is left readable here.
    // The password message must therefore come from the manifest and not from a failure to parse.
    const QByteArray manifest
        = R"(<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0">
      <manifest:file-entry manifest:full-path="content.xml"><manifest:encryption-data manifest:checksum="x"/></manifest:file-entry>
    </manifest:manifest>)";
    // Has a content.xml just as a spreadsheet does, so the presence of that part is not enough to
    // accept a file as ODS.
    const QByteArray text = zipOf({ { QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.text" },
        { QStringLiteral("content.xml"), "<office:document-content/>" } });
    // In the second case 256 blank cells come before the x, which puts it in column 257. Blanks
    // count as soon as a value follows them, unlike the trailing ones dropped in the test above.
    const struct
    {
        const char *what;
        QByteArray bytes;
        QString error;
    } cases[] = {
        { "repeated rows past the cap",
            ods(R"(<table:table><table:table-row table:number-rows-repeated="5001"><table:table-cell><text:p>x</text:p></table:table-cell></table:table-row></table:table>)"),
            kTooBig },
        { "repeated cells past the cap",
            ods(R"(<table:table><table:table-row><table:table-cell table:number-columns-repeated="256"/><table:table-cell><text:p>x</text:p></table:table-cell></table:table-row></table:table>)"),
            kTooBig },
        { "encrypted", ods({}, { { QStringLiteral("META-INF/manifest.xml"), manifest } }), kPassword },
        { "a text document", text, kNotTable },
        { "cut XML", ods(R"(<table:table><table:table-row><table:table-cell><text:p>x</text:)"),
            QStringLiteral("Plik arkusza jest uszkodzony.") },
    };
    for (const auto &c : cases)
        expectRefused(sheetfile::fromBytes(c.bytes), c.error, c.what);
    // Exactly at the caps: 5000 rows, 256 columns.
    const Sheet full = sheetfile::fromBytes(ods(
        R"(<table:table><table:table-row table:number-rows-repeated="5000"><table:table-cell table:number-columns-repeated="256"><text:p>x</text:p></table:table-cell></table:table-row></table:table>)"));
    // Both limits are inclusive: the largest allowed table must load whole, with no error and no
    // row or column lost.
    EXPECT_EQ(full.error, QString());
    ASSERT_EQ(full.rows.size(), 5000u);
    EXPECT_EQ(full.rows.back().size(), 256);
}

// tests/fixtures/sheets/oceny.xls was written by oceny_xls.py beside it
// (python3-xlwt 1.3.0): a second sheet that must not be read, an empty row,
// an empty cell inside a row, a date.
TEST(SheetFile, XlsFirstWorksheetThroughFreeXl)
{
    // The last row is wider than the heading: its fifth cell is empty and the date sits in a sixth
    // column, so rows are not cut to the heading's width. The date comes out in ISO form, as it
    // does from XLSX.
    const Rows rows = { u8({ "Nazwisko", "Imię", "Matematyka", "Język polski", "Zachowanie" }), {},
        u8({ "Żółkiewska", "Łucja", "5", "4.5", "wzorowe" }), u8({ "Nowak", "Jan", "3", "", "dobre" }),
        u8({ "Ślęzak", "Kuba", "6", "3.75", "", "2024-06-21" }) };
    expectRows(sheetfile::fromBytes(fixture("oceny.xls")), "XLS", rows);
    // Reading by path must give the same result as reading the bytes.
    expectRows(sheetfile::read(QStringLiteral(KORDALIVA_FIXTURES "/sheets/oceny.xls")), "XLS", rows);
}

TEST(SheetFile, XlsRefusals)
{
    // Each variant below is its own copy with one spot changed. A BIFF record is a 2-byte id, a
    // 2-byte length and then the body, all little-endian, so the hex patterns searched for are
    // ids, mostly followed by lengths.
    const QByteArray good = fixture("oceny.xls");
    // The sheet's DIMENSIONS record (0x0200, 14 bytes): its row count made huge.
    QByteArray huge = good;
    const qsizetype dimensions = huge.indexOf(QByteArray::fromHex("00020e00"));
    // indexOf gives -1 when the pattern is missing, so this has to stop the test before the patch
    // writes at a wrong offset.
    ASSERT_GT(dimensions, 0);
    // Four bytes of header and four of first row come before the last-row field, hence the offset
    // of 8.
    qToLittleEndian<quint32>(0x7FFFFFFF, huge.data() + dimensions + 8);
    // The workbook's CODEPAGE record (0x0042) turned into FILEPASS (0x002F).
    QByteArray locked = good;
    const qsizetype codepage = locked.indexOf(QByteArray::fromHex("42000200"));
    ASSERT_GT(codepage, 0);
    // Changing the low byte of the id is enough. The record keeps its length of 2, so the records
    // after it still line up.
    locked[codepage] = 0x2F;
    // The second FORMAT record (0x041E) counting far more characters than it holds.
    QByteArray format = good;
    // The inner search finds the first record with this id, and the outer one starts a byte later
    // to find the next.
    const qsizetype formatAt
        = format.indexOf(QByteArray::fromHex("1e04"), format.indexOf(QByteArray::fromHex("1e04")) + 1);
    ASSERT_GT(formatAt, 0);
    // Skips the 4-byte header and the 2-byte format index to reach the character count.
    qToLittleEndian<quint16>(0xFFFC, format.data() + formatAt + 6);
    // A record longer than any BIFF8 record may be.
    QByteArray longRecord = good;
    // Overwrites the length field: 0x2021 is 8225, one more than the 8224 bytes a BIFF8 record
    // body may have.
    qToLittleEndian<quint16>(0x2021, longRecord.data() + formatAt + 2);
    // A password-protected XLSX is not a zip but a compound file wrapping the encrypted package,
    // so it is told from an XLS or a Word document by its stream names alone.
    const struct
    {
        const char *what;
        QByteArray bytes;
        QString error;
    } cases[] = {
        { "declared too big", huge, kTooBig },
        { "a string past its record", format, QStringLiteral("Plik arkusza jest uszkodzony.") },
        { "a record past the largest", longRecord, QStringLiteral("Plik arkusza jest uszkodzony.") },
        { "password", locked, kPassword },
        { "cut in half", good.left(good.size() / 2), QStringLiteral("Plik arkusza jest uszkodzony.") },
        { "header only", good.left(512), QStringLiteral("Plik arkusza jest uszkodzony.") },
        { "password-protected XLSX", oleOf({ QStringLiteral("EncryptionInfo"), QStringLiteral("EncryptedPackage") }),
            kPassword },
        { "a Word document", oleOf({ QStringLiteral("WordDocument") }), kNotTable },
    };
    for (const auto &c : cases)
        expectRefused(sheetfile::fromBytes(c.bytes), c.error, c.what);
}

// The sheet's DIMENSIONS record (0x0200) and its cells made one record of no
// known type, up to the WINDOW2 record (0x023E) after them: a sheet of no
// declared size. Sheet 0 is Oceny, 1 is Inne, in the stream's order.
QByteArray withoutDimensions(QByteArray book, int sheet)
{
    // Starting at -1 makes the first search begin at 0, and each later one begins just past the
    // previous match, so the loop ends on the record of the wanted sheet.
    qsizetype at = -1;
    for (int i = 0; i <= sheet; ++i)
        at = book.indexOf(QByteArray::fromHex("00020e00"), at + 1);
    // Searching from the sheet's own DIMENSIONS record keeps the match from being an earlier
    // sheet's WINDOW2.
    const qsizetype window = book.indexOf(QByteArray::fromHex("3e021200"), at);
    EXPECT_GT(at, 0);
    EXPECT_GT(window, at);
    qToLittleEndian<quint16>(0x0240, book.data() + at);
    // The length leaves out the 4 header bytes, so the merged record ends exactly where WINDOW2
    // begins and the reader finds its place again.
    qToLittleEndian<quint16>(quint16(window - at - 4), book.data() + at + 2);
    return book;
}

TEST(SheetFile, XlsOnlyTheLastSheetMayGoWithoutDimensions)
{
    // Inne, stored last, without them: Oceny reads as ever.
    const Sheet last = sheetfile::fromBytes(withoutDimensions(fixture("oceny.xls"), 1));
    EXPECT_EQ(last.error, QString());
    ASSERT_EQ(last.rows.size(), 5u);
    EXPECT_EQ(last.rows[2], u8({ "Żółkiewska", "Łucja", "5", "4.5", "wzorowe" }));

    // Oceny without them, and the index's two BOUNDSHEET records (0x0085)
    // swapped, so that the first sheet named is Inne, stored last: FreeXL
    // would make Inne's table anew for Oceny and leave Inne empty.
    QByteArray first = withoutDimensions(fixture("oceny.xls"), 0);
    // A BOUNDSHEET body is 8 bytes plus the name, one byte a letter here: 8 + 5 = 13 (0x0D) for
    // Oceny and 8 + 4 = 12 (0x0C) for Inne. The length is thus enough to tell the two records
    // apart.
    const qsizetype oceny = first.indexOf(QByteArray::fromHex("85000d00")),
                    inne = first.indexOf(QByteArray::fromHex("85000c00"));
    ASSERT_GT(oceny, 0);
    ASSERT_GT(inne, 0);
    // The body opens with the sheet's position in the stream. Only these positions are exchanged,
    // and the names stay, so the first index entry still says Oceny but leads to Inne's data. The
    // value is saved first because the next statement overwrites it.
    const quint32 ocenyAt = qFromLittleEndian<quint32>(first.constData() + oceny + 4);
    qToLittleEndian<quint32>(qFromLittleEndian<quint32>(first.constData() + inne + 4), first.data() + oceny + 4);
    qToLittleEndian<quint32>(ocenyAt, first.data() + inne + 4);
    expectRefused(sheetfile::fromBytes(first), QStringLiteral("Plik arkusza jest uszkodzony."), "the sheet before");
}

TEST(SheetFile, CsvAsTheStudentImportReadsIt)
{
    // Blank lines inside the data stay as empty rows, while trailing ones and trailing empty cells
    // go. Text is not turned into numbers, so "4,5" keeps its comma. A "sep=," line sets the
    // separator and gives no row of its own, which leaves "b;c" as one cell.
    const struct
    {
        const char *what;
        QByteArray bytes;
        Rows rows;
    } cases[] = {
        { "semicolons, UTF-8 with BOM",
            "\xEF\xBB\xBFNazwisko;Imię;Ocena\r\nŻółw;Łucja;5\r\n\r\nNowak;\"Jan\nMaria\";4,5;;\r\n",
            { u8({ "Nazwisko", "Imię", "Ocena" }), u8({ "Żółw", "Łucja", "5" }), {},
                u8({ "Nowak", "Jan\nMaria", "4,5" }) } },
        { "tabs, Windows-1250", cp1250::encode(QStringLiteral("Nazwisko\tImię\n Ślęzak \t Kuba\n\n\n")),
            { u8({ "Nazwisko", "Imię" }), u8({ "Ślęzak", "Kuba" }) } },
        { "commas after sep=", "sep=,\na,b;c\n", { u8({ "a", "b;c" }) } },
    };
    for (const auto &c : cases)
        expectRows(sheetfile::fromBytes(c.bytes), "CSV", c.rows);
    // The x stands on row 5002, after 5001 blank ones, so blank rows count towards the limit once
    // something follows them.
    EXPECT_EQ(sheetfile::fromBytes(QByteArray(5001, '\n') + "x").error, kTooBig);
}

TEST(SheetFile, ClipboardBlock)
{
    // A quote opens a quoted cell only at the cell's start, and a doubled quote inside stands for
    // one. If it never closes, it is kept as an ordinary character and the text splits at tabs and
    // line breaks as usual, so one stray quote cannot swallow the rows after it.
    const struct
    {
        const char *what;
        const char *text;
        Rows rows;
    } cases[] = {
        { "CR LF, trailing break", "Nazwisko\tOcena\r\nNowak\t5\r\n",
            { u8({ "Nazwisko", "Ocena" }), u8({ "Nowak", "5" }) } },
        { "LF, empty row kept, trimmed", " a \t b \t\n\nc\n", { u8({ "a", "b" }), {}, u8({ "c" }) } },
        { "a quoted cell with a line break", "\"pierwsza\nlinia \"\"x\"\"\"\t5\nb\n",
            { u8({ "pierwsza\nlinia \"x\"", "5" }), u8({ "b" }) } },
        { "a quote inside a cell", "6\" monitor\tx\ny\n", { u8({ "6\" monitor", "x" }), u8({ "y" }) } },
        { "a quote that never closes", "\"Pan Tadeusz\tx\ny\n", { u8({ "\"Pan Tadeusz", "x" }), u8({ "y" }) } },
        { "nothing", "\n\n", {} },
    };
    for (const auto &c : cases)
        EXPECT_EQ(sheetfile::fromClipboard(QString::fromUtf8(c.text)), c.rows) << c.what;
}

TEST(SheetFile, WhatIsNoTableAtAll)
{
    // A known signature with a broken rest counts as a damaged sheet, while an unknown one, like
    // the picture's, is no table. Data with null bytes needs an explicit length: the UTF-16 case
    // is 2 + 6 = 8 bytes. Its literal is split after \xFE because the following "a" would be read
    // as another hex digit.
    const struct
    {
        const char *what;
        QByteArray bytes;
        QString error;
    } cases[] = {
        { "empty", {}, QStringLiteral("Plik jest pusty.") },
        { "a picture", QByteArray::fromHex("89504e470d0a1a0a0000000d49484452"), kNotTable },
        { "a zip cut short", xlsx(R"(<row r="1"><c r="A1"><v>1</v></c></row>)").left(200),
            QStringLiteral("Plik arkusza jest uszkodzony.") },
        { "zip signature, nothing after", QByteArray("PK\x03\x04", 4) + QByteArray(100, 'x'),
            QStringLiteral("Plik arkusza jest uszkodzony.") },
        { "OLE signature, nothing after", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8),
            QStringLiteral("Plik arkusza jest uszkodzony.") },
        { "UTF-16 text",
            QByteArray("\xFF\xFE"
                       "a\0;\0b\0",
                8),
            QStringLiteral("Plik zapisano w kodowaniu UTF-16, którego program nie czyta.") },
    };
    for (const auto &c : cases)
        expectRefused(sheetfile::fromBytes(c.bytes), c.error, c.what);

    // These errors arise only when reading by path: a folder gets a message of its own, and a
    // missing file is reported as one that can't be opened. The temporary folder is removed when
    // dir goes out of scope.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_TRUE(sheetfile::read(dir.path()).error.contains(QLatin1String("folder"))) << "a folder";
    EXPECT_TRUE(sheetfile::read(dir.filePath(QStringLiteral("brak.xlsx")))
                    .error.startsWith(QStringLiteral("Nie można otworzyć")));
}
