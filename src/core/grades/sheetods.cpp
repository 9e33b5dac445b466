// ODS: the first table of content.xml. LibreOffice ends every sheet with a
// million repeated empty rows of a thousand repeated empty cells, so repeats
// cost nothing until they hold text.
#include "core/grades/sheetzip.h"

#include <QXmlStreamReader>

#include <utility>
#include <vector>

namespace sheetfile::detail {

namespace {

Sheet failed(const QString &error)
{
    return Sheet { error, QStringLiteral("ODS"), {} };
}

// A repeat count; anything unreadable counts once, as LibreOffice reads it.
qint64 repeatOf(QStringView value)
{
    bool ok = false;
    const qint64 n = value.toLongLong(&ok);
    return ok && n >= 1 ? n : 1;
}

// The text of <text:p> or <text:h>: spans and links as their text, <text:s>
// as its spaces; blanks in the XML itself collapse, as ODF has them.
QString paragraphText(QXmlStreamReader &r)
{
    QString text;
    int depth = 0;
    bool blank = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isCharacters()) {
            for (QChar c : r.text()) {
                if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r') {
                    if (!blank)
                        text += u' ';
                    blank = true;
                } else {
                    text += c;
                    blank = false;
                }
            }
        } else if (r.isStartElement()) {
            const QStringView name = r.name();
            if (name == u"s") {
                const qint64 n = qMin<qint64>(repeatOf(attribute(r.attributes(), u"c")), 1000);
                text += QString(qsizetype(n), u' ');
                r.skipCurrentElement();
            } else if (name == u"tab") {
                text += u'\t';
                r.skipCurrentElement();
            } else if (name == u"line-break") {
                text += u'\n';
                r.skipCurrentElement();
            } else if (name == u"note" || name == u"annotation" || name == u"ruby-text") {
                r.skipCurrentElement();
            } else {
                ++depth;
                continue;
            }
            blank = false;
        } else if (r.isEndElement()) {
            if (depth == 0)
                break;
            --depth;
        }
    }
    return text;
}

// The cell's text: a float as its value, anything else as it is shown.
QString cellText(QXmlStreamReader &r)
{
    const QXmlStreamAttributes a = r.attributes();
    const QString type = attribute(a, u"value-type");
    const QString value = attribute(a, u"value");
    const QString stringValue = attribute(a, u"string-value");
    QStringList paragraphs;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isEndElement())
            break;
        if (!r.isStartElement())
            continue;
        if (r.name() == u"p" || r.name() == u"h")
            paragraphs << paragraphText(r);
        else
            r.skipCurrentElement(); // comments, pictures
    }
    if (type == u"float" && !value.isEmpty())
        return numberText(value);
    if (paragraphs.isEmpty())
        return stringValue;
    return paragraphs.join(u'\n');
}

} // namespace

Sheet readOds(ZipParts &zip)
{
    QByteArray bytes;
    // A password-protected ODS is a zip still, with its parts encrypted.
    ZipParts::Result result = zip.read(QStringLiteral("META-INF/manifest.xml"), &bytes, 4 * 1024 * 1024);
    if (result == ZipParts::Result::Ok && bytes.contains("encryption-data"))
        return failed(kPassword);
    result = zip.read(QStringLiteral("content.xml"), &bytes);
    if (result != ZipParts::Result::Ok)
        return failed(problemOf(result));

    Grid grid;
    QXmlStreamReader r(bytes);
    qint64 row = 0;
    int tables = 0;
    int tableDepth = 0; // within the first table: how deep
    while (readsOn(r)) {
        if (r.isEndElement() && tables == 1) {
            if (--tableDepth == 0)
                break;
            continue;
        }
        if (!r.isStartElement())
            continue;
        if (tables == 0) {
            if (r.name() == u"table") {
                tables = 1;
                tableDepth = 1;
            }
            continue;
        }
        if (r.name() != u"table-row") {
            ++tableDepth; // columns, row groups, header rows
            continue;
        }
        const qint64 rowRepeat = repeatOf(attribute(r.attributes(), u"number-rows-repeated"));
        std::vector<std::pair<qint64, QString>> cells;
        qint64 column = 0;
        while (!r.atEnd()) {
            r.readNext();
            if (r.isEndElement())
                break;
            if (!r.isStartElement())
                continue;
            if (r.name() != u"table-cell" && r.name() != u"covered-table-cell") {
                r.skipCurrentElement();
                continue;
            }
            const qint64 columnRepeat = repeatOf(attribute(r.attributes(), u"number-columns-repeated"));
            const QString text = cellText(r).trimmed();
            if (!text.isEmpty()) {
                if (column + columnRepeat > kMaxColumns)
                    return failed(kTooBig);
                for (qint64 k = 0; k < columnRepeat; ++k)
                    cells.emplace_back(column + k, text);
            }
            column = qMin<qint64>(column + columnRepeat, qint64(1) << 40);
        }
        if (!cells.empty()) {
            if (row + rowRepeat > kMaxRows)
                return failed(kTooBig);
            for (qint64 k = 0; k < rowRepeat; ++k) {
                for (const auto &[c, text] : cells)
                    grid.set(row + k, c, text);
            }
        }
        row = qMin<qint64>(row + rowRepeat, qint64(1) << 40);
    }
    if (r.hasError())
        return failed(kCorrupt);
    if (tables == 0)
        return failed(QStringLiteral("W pliku nie ma żadnego arkusza z tabelą."));
    return Sheet { {}, QStringLiteral("ODS"), grid.take() };
}

} // namespace sheetfile::detail
