// XLSX: the first sheet of xl/workbook.xml, its shared strings and the styles
// that tell dates from numbers.
#include "core/grades/sheetzip.h"

#include <QDate>
#include <QDir>
#include <QTime>
#include <QXmlStreamReader>

#include <cmath>
#include <optional>
#include <vector>

namespace sheetfile::detail {

namespace {

// One link from the workbook's .rels part. relations() pairs it with its Id, and readXlsx() looks
// up the first sheet by that Id, but finds strings and styles by the type.
struct Relation
{
    // A namespace URI. readXlsx() matches only its last segment, such as "/worksheet", so the part
    // before it may vary.
    QString type;
    QString target; // the part's name in the zip
};

// "worksheets/sheet1.xml" beside xl/workbook.xml, or "/xl/..." from the root.
QString partName(const QString &target)
{
    // "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml". cleanPath then folds dot
    // segments, so "../x.xml" turns from "xl/../x.xml" into "x.xml", a name the zip can be asked
    // for.
    const QString path = target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
    return QDir::cleanPath(path);
}

// Keeps the links in file order, duplicates included. nullopt means broken XML, while an empty
// list is a valid result that readXlsx() refuses later for want of a sheet.
std::optional<std::vector<std::pair<QString, Relation>>> relations(const QByteArray &xml)
{
    std::vector<std::pair<QString, Relation>> out;
    QXmlStreamReader r(xml);
    while (readsOn(r)) {
        if (r.isStartElement() && r.name() == u"Relationship") {
            const QXmlStreamAttributes a = r.attributes();
            // An external target lies outside the zip, and partName() would make a false part name
            // of it. If the first sheet is external, its Id is then not found and the file fails
            // as corrupt.
            if (attribute(a, u"TargetMode") == u"External")
                continue;
            out.push_back(
                { attribute(a, u"Id"), Relation { attribute(a, u"Type"), partName(attribute(a, u"Target")) } });
        }
    }
    if (r.hasError())
        return std::nullopt;
    return out;
}

// The text of <si> or <is>: plain <t> or rich text runs <r><t>, without the
// phonetic hints <rPh> that only East Asian text carries.
QString runText(QXmlStreamReader &r)
{
    QString text;
    // Counts the open elements other than <t> and <rPh>, which consume their own end tags. In
    // <si><r><t>a</t></r></si> the <r> raises it to 1, </r> brings it back to 0, and </si> then
    // meets 0 and ends the loop. The caller must stand on the start tag, and is left on the
    // matching end tag.
    int depth = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            if (r.name() == u"rPh") {
                r.skipCurrentElement();
            } else if (r.name() == u"t") {
                // With the default behaviour a child element inside <t> would raise a reader error
                // and fail the whole file.
                text += r.readElementText(QXmlStreamReader::IncludeChildElements);
            } else {
                ++depth;
            }
        } else if (r.isEndElement()) {
            if (depth == 0)
                break;
            --depth;
        }
    }
    return text;
}

// Excel writes characters XML cannot hold, and a literal "_x", as _xHHHH_.
QString unescaped(const QString &text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An escape takes seven characters, from i to i + 6. In "a_x000A_b" the match is at 1; the
        // code gives a line feed, i moves to 7 and the loop's own step goes on to "b". The
        // underscore written for _x005F_ is not looked at again, so "_x005F_x000A_" comes out as
        // the literal "_x000A_".
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            bool ok = false;
            const uint code = QStringView(text).mid(i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                out += QChar(char16_t(code));
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Cells name a string by its position here, so each <si> must add one entry, even an empty one;
// leaving one out would shift all that follow. Unescaping comes after the runs are joined.
std::optional<QStringList> sharedStrings(const QByteArray &xml)
{
    QStringList strings;
    QXmlStreamReader r(xml);
    while (readsOn(r)) {
        if (r.isStartElement() && r.name() == u"si")
            strings << unescaped(runText(r));
    }
    if (r.hasError())
        return std::nullopt;
    return strings;
}

enum class Shown { Number, Date, Time, DateTime };

// Whether a number format shows a date or time: its letters outside quotes,
// escapes and brackets ([h] counts: elapsed hours).
Shown shownBy(const QString &code)
{
    // "yyyy-mm-dd hh:mm" sets both flags and gives DateTime. "mm:ss" sets only time, since its "m"
    // stands beside an "s". A code that sets neither, such as "0.00", is a Number.
    bool date = false, time = false;
    bool quoted = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i].toLower();
        if (quoted) {
            quoted = c != u'"';
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            // The character after any of these three is literal, a width or a fill, so it is
            // stepped over: the "d" in "\d" makes no date.
            ++i;
        } else if (c == u'[') {
            // Brackets hold colours, locales and conditions besides elapsed time. Without the jump
            // to the closing bracket, the "d" of "[Red]0.00" would make a date of a plain number.
            // An unclosed bracket ends the scan with what was found so far.
            const qsizetype end = code.indexOf(u']', i);
            if (end < 0)
                break;
            const QString inside = code.mid(i + 1, end - i - 1).toLower();
            if (!inside.isEmpty()
                && (inside.count(u'h') == inside.size() || inside.count(u'm') == inside.size()
                    || inside.count(u's') == inside.size()))
                time = true;
            i = end;
        } else if (c == u'y' || c == u'd') {
            date = true;
        } else if (c == u'h' || c == u's') {
            time = true;
        } else if (c == u'm') {
            // Minutes beside hours or seconds, a month otherwise.
            date = date || !(code.contains(u'h', Qt::CaseInsensitive) || code.contains(u's', Qt::CaseInsensitive));
        }
    }
    if (date && time)
        return Shown::DateTime;
    return date ? Shown::Date : time ? Shown::Time : Shown::Number;
}

// Formats that a file may use by id without defining them. An id outside these ranges counts as a
// number unless cellStyles() finds a <numFmt> for it.
Shown builtinShown(int id)
{
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return Shown::Date;
    if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47))
        return Shown::Time;
    if (id == 22)
        return Shown::DateTime;
    return Shown::Number;
}

// How each cell style (the cell's s="") shows a number.
std::optional<std::vector<Shown>> cellStyles(const QByteArray &xml)
{
    // Filled before it is searched: the standard puts <numFmts> ahead of <cellXfs>, and each <xf>
    // is resolved as soon as it is met.
    std::vector<std::pair<int, Shown>> custom;
    std::vector<Shown> styles;
    QXmlStreamReader r(xml);
    // <cellStyleXfs> holds <xf> elements too. Counting those would shift the positions that a
    // cell's s="" refers to.
    bool inCellXfs = false;
    while (readsOn(r)) {
        if (r.isStartElement()) {
            if (r.name() == u"numFmt") {
                custom.emplace_back(
                    attribute(r.attributes(), u"numFmtId").toInt(), shownBy(attribute(r.attributes(), u"formatCode")));
            } else if (r.name() == u"cellXfs") {
                inCellXfs = true;
            } else if (inCellXfs && r.name() == u"xf") {
                // A missing or unreadable id becomes 0, which builtinShown() takes for a number.
                const int id = attribute(r.attributes(), u"numFmtId").toInt();
                Shown shown = builtinShown(id);
                // The file's own definition overrides the built-in one, and of several with the
                // same id the last wins.
                for (const auto &[customId, customShown] : custom) {
                    if (customId == id)
                        shown = customShown;
                }
                styles.push_back(shown);
                r.skipCurrentElement();
            }
        } else if (r.isEndElement() && r.name() == u"cellXfs") {
            inCellXfs = false;
        }
    }
    if (r.hasError())
        return std::nullopt;
    return styles;
}

// A serial day number as the date FreeXL gives for XLS: Excel's 1900 dates
// count a 29 February 1900 that never was.
QString dateText(double serial, Shown shown, bool from1904)
{
    // 2958465 is 9999-12-31 in the 1900 system. The test is written as a negation so that NaN, for
    // which both comparisons are false, is turned away too, before the conversion to an integer.
    if (!(serial >= 0 && serial < 2958466))
        return numberText(QString::number(serial, 'g', 17));
    qint64 days = qint64(std::floor(serial));
    // 45000.75 splits into day 45000 and 64800 seconds, giving 2023-03-15 and 18:00:00.
    const int seconds = int(std::lround((serial - double(days)) * 86400.0));
    QString date;
    if (from1904) {
        date = QDate(1904, 1, 1).addDays(days).toString(QStringLiteral("yyyy-MM-dd"));
    } else if (days == 60) {
        date = QStringLiteral("1900-02-29");
    } else {
        // Two bases step around the false day 60: 59 from 31 December is 1900-02-28, and 61 from
        // 30 December is 1900-03-01.
        date = QDate(1899, 12, days < 60 ? 31 : 30).addDays(days).toString(QStringLiteral("yyyy-MM-dd"));
    }
    // A fraction just short of a full day may round to 86400, which QTime would wrap to midnight
    // while the date stays on the old day. It is held at 23:59:59 instead.
    const QString time = QTime(0, 0).addSecs(seconds == 86400 ? 86399 : seconds).toString(QStringLiteral("HH:mm:ss"));
    switch (shown) {
    case Shown::Date:
        return date;
    case Shown::Time:
        return time;
    case Shown::DateTime:
        return date + u' ' + time;
    case Shown::Number:
        break;
    }
    return numberText(QString::number(serial, 'g', 17));
}

// "C7" as its column from 0; -1 for no reference at all.
qint64 columnOf(QStringView ref)
{
    // Letters count as digits from 1 to 26: "AB7" gives 1, then 1 * 26 + 2 = 28, and so column 27
    // from 0. Growth stops past a hundred million, so a long run of letters cannot overflow.
    qint64 column = 0;
    qsizetype i = 0;
    for (; i < ref.size(); ++i) {
        const char16_t c = QChar(ref[i]).toUpper().unicode();
        if (c < u'A' || c > u'Z')
            break;
        // Past any real sheet; the grid refuses it if it holds something.
        if (column < 100000000)
            column = column * 26 + (c - u'A' + 1);
    }
    // Letters and digits must both be there: "C", "7" and "$C$7" are all refused. The row digits
    // are only checked for form; readCells() takes the row from the <row> element.
    if (i == 0 || i == ref.size())
        return -1;
    for (qsizetype j = i; j < ref.size(); ++j) {
        if (ref[j] < u'0' || ref[j] > u'9')
            return -1;
    }
    return column - 1;
}

// What readXlsx() gathers before any cell is read. The defaults hold for a workbook without the
// optional parts: no strings, no styles, dates from 1900.
struct Book
{
    QStringList strings;
    std::vector<Shown> styles;
    bool from1904 = false;
};

// The cell's text from its type (t=""), its style and its value.
std::optional<QString> cellText(
    const QString &type, int style, const QString &value, const QString &inline_, const Book &book)
{
    // An empty string means an empty cell, while nullopt means a broken reference, for which
    // readCells() fails the whole file.
    if (type == u"s") {
        bool ok = false;
        const qsizetype index = value.trimmed().toLongLong(&ok);
        // Tested ahead of ok, because an empty value does not parse either: a string cell without
        // <v> is empty, not corrupt.
        if (value.isEmpty())
            return QString();
        if (!ok || index < 0 || index >= book.strings.size())
            return std::nullopt;
        // Already unescaped by sharedStrings(). A second pass would turn a literal "_x000A_" into
        // a line feed.
        return book.strings[index];
    }
    if (type == u"inlineStr")
        return unescaped(inline_);
    if (type == u"b")
        return value.trimmed() == u"1" ? QStringLiteral("PRAWDA")
            : value.trimmed() == u"0"  ? QStringLiteral("FAŁSZ")
                                       : value;
    if (type == u"str" || type == u"e" || type == u"d")
        return unescaped(value);
    // A number; the style may show it as a date.
    if (style >= 0 && size_t(style) < book.styles.size() && book.styles[style] != Shown::Number) {
        // A value that does not parse falls through to numberText() below, as does a style of -1
        // or one past the table.
        bool ok = false;
        const double serial = value.trimmed().toDouble(&ok);
        if (ok)
            return dateText(serial, book.styles[style], book.from1904);
    }
    return numberText(value);
}

Sheet failed(const QString &error)
{
    return Sheet { error, QStringLiteral("XLSX"), {} };
}

// Rows and cells may leave out their references, and then follow on from the one before: a <row>
// after row 5 is row 6, and a <c> after "C7" is in column D. Broken XML anywhere discards the
// cells already placed.
Sheet readCells(const QByteArray &xml, const Book &book)
{
    Grid grid;
    QXmlStreamReader r(xml);
    qint64 row = 0; // from 1, as the file counts
    qint64 next = 0; // the next cell's column without a reference
    bool inData = false;
    while (readsOn(r)) {
        if (r.isEndElement() && r.name() == u"sheetData")
            inData = false;
        if (!r.isStartElement())
            continue;
        if (r.name() == u"sheetData") {
            inData = true;
        } else if (!inData) {
            continue;
        } else if (r.name() == u"row") {
            const QString number = attribute(r.attributes(), u"r");
            if (number.isEmpty()) {
                ++row;
            } else {
                bool ok = false;
                // A stated number may jump ahead. Below 1 it is refused, since the grid is given
                // row - 1.
                row = number.toLongLong(&ok);
                if (!ok || row < 1)
                    return failed(kCorrupt);
            }
            next = 0;
        } else if (r.name() == u"c") {
            if (row == 0)
                row = 1;
            const QXmlStreamAttributes a = r.attributes();
            const QString ref = attribute(a, u"r");
            qint64 column = next;
            if (!ref.isEmpty()) {
                column = columnOf(ref);
                if (column < 0)
                    return failed(kCorrupt);
            }
            next = column + 1;
            const QString type = attribute(a, u"t");
            bool styled = false;
            const int style = attribute(a, u"s").toInt(&styled);
            QString value, inlineText;
            // Each child is consumed whole, so the reader leaves this loop on the cell's own end
            // tag. Input that breaks off here also ends it, and the error check after the outer
            // loop then rejects the sheet.
            while (!r.atEnd()) {
                r.readNext();
                if (r.isEndElement() && r.name() == u"c")
                    break;
                if (!r.isStartElement())
                    continue;
                if (r.name() == u"v")
                    value = r.readElementText(QXmlStreamReader::IncludeChildElements);
                else if (r.name() == u"is")
                    inlineText = runText(r);
                else
                    r.skipCurrentElement(); // a formula: its cached <v> is what shows
            }
            const std::optional<QString> text = cellText(type, styled ? style : -1, value, inlineText, book);
            if (!text)
                return failed(kCorrupt);
            if (!grid.set(row - 1, column, *text))
                return failed(kTooBig);
        }
    }
    if (r.hasError())
        return failed(kCorrupt);
    return Sheet { {}, QStringLiteral("XLSX"), grid.take() };
}

} // namespace

// The parts are read in the order they depend on each other: the workbook names the first sheet's
// Id, the links turn it into a part name, and strings and styles must be in the book before the
// cells that index them.
Sheet readXlsx(ZipParts &zip)
{
    QByteArray bytes;
    ZipParts::Result result = zip.read(QStringLiteral("xl/workbook.xml"), &bytes);
    if (result != ZipParts::Result::Ok)
        return failed(problemOf(result));
    QString firstId;
    Book book;
    {
        QXmlStreamReader r(bytes);
        while (readsOn(r)) {
            if (!r.isStartElement())
                continue;
            if (r.name() == u"workbookPr") {
                const QString v = attribute(r.attributes(), u"date1904");
                book.from1904 = v == u"1" || v == u"true";
            } else if (r.name() == u"sheet" && firstId.isNull()) {
                // Goes through the attributes by hand because the namespace matters here, and
                // attribute() looks at the local name alone.
                for (const QXmlStreamAttribute &a : r.attributes()) {
                    // r:id, whatever prefix the relationships' namespace has
                    if (a.name() == u"id" && !a.namespaceUri().isEmpty())
                        firstId = a.value().toString();
                }
                // A first sheet without an Id fails the file, rather than letting a later sheet
                // pass for the first.
                if (firstId.isNull())
                    return failed(kCorrupt);
            }
        }
        if (r.hasError())
            return failed(kCorrupt);
    }
    if (firstId.isNull())
        return failed(kCorrupt);

    result = zip.read(QStringLiteral("xl/_rels/workbook.xml.rels"), &bytes);
    if (result != ZipParts::Result::Ok)
        return failed(problemOf(result));
    const auto rels = relations(bytes);
    if (!rels)
        return failed(kCorrupt);
    // Stays empty if no link has the first sheet's Id. The two names below are defaults that stand
    // unless a link gives others.
    QString sheetPart;
    QString stringsPart = QStringLiteral("xl/sharedStrings.xml");
    QString stylesPart = QStringLiteral("xl/styles.xml");
    for (const auto &[id, rel] : *rels) {
        if (id == firstId) {
            if (!rel.type.endsWith(QLatin1String("/worksheet")))
                return failed(QStringLiteral("Pierwszy arkusz pliku nie jest tabelą (to np. wykres)."));
            sheetPart = rel.target;
        } else if (rel.type.endsWith(QLatin1String("/sharedStrings"))) {
            stringsPart = rel.target;
        } else if (rel.type.endsWith(QLatin1String("/styles"))) {
            stylesPart = rel.target;
        }
    }
    if (sheetPart.isEmpty())
        return failed(kCorrupt);

    // Both are optional: a sheet of numbers alone has no strings, a plain one no styles.
    result = zip.read(stringsPart, &bytes);
    // If the part is missing, the list stays empty, and a cell that still refers to a shared
    // string makes the file corrupt in cellText().
    if (result == ZipParts::Result::Ok) {
        auto strings = sharedStrings(bytes);
        if (!strings)
            return failed(kCorrupt);
        book.strings = std::move(*strings);
    } else if (result != ZipParts::Result::Missing) {
        return failed(problemOf(result));
    }
    result = zip.read(stylesPart, &bytes);
    // Without styles, numeric cells come out as plain numbers, dates as their serials.
    if (result == ZipParts::Result::Ok) {
        auto styles = cellStyles(bytes);
        if (!styles)
            return failed(kCorrupt);
        book.styles = std::move(*styles);
    } else if (result != ZipParts::Result::Missing) {
        return failed(problemOf(result));
    }

    result = zip.read(sheetPart, &bytes);
    if (result != ZipParts::Result::Ok)
        return failed(problemOf(result));
    return readCells(bytes, book);
}

} // namespace sheetfile::detail
