#include "core/grades/sheetfile.h"

#include "core/data/appenv.h"
#include "core/grades/sheetparts.h"
#include "core/people/csvimport.h"
#include "platform/platform.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <cerrno>
#include <cmath>
#include <cstring>

namespace sheetfile {

namespace detail {

const QString kNotTable = QStringLiteral("Plik nie jest arkuszem ani tabelą CSV.");
const QString kCorrupt
    = QStringLiteral("Plik arkusza jest uszkodzony.\nOtwórz go w arkuszu, zapisz ponownie i wczytaj jeszcze raz.");
const QString kPassword
    = QStringLiteral("Plik jest chroniony hasłem. Zapisz go w arkuszu bez hasła i wczytaj ponownie.");
const QString kTooBig = QStringLiteral("Arkusz ma za dużo wierszy lub kolumn.");
const QString kUnpackedTooBig
    = QStringLiteral("Arkusz w pliku jest za duży: po rozpakowaniu miałby ponad %1 MB.").arg(kMaxUnpacked >> 20);

bool Grid::set(qint64 row, qint64 column, const QString &text)
{
    if (m_tooBig)
        return false;
    const QString cell = text.trimmed();
    if (cell.isEmpty())
        return true;
    if (row < 0 || column < 0 || row >= kMaxRows || column >= kMaxColumns) {
        m_tooBig = true;
        m_rows.clear();
        return false;
    }
    if (qint64(m_rows.size()) <= row)
        m_rows.resize(size_t(row) + 1);
    QStringList &cells = m_rows[size_t(row)];
    while (cells.size() <= column)
        cells.append(QString());
    cells[column] = cell;
    return true;
}

std::vector<QStringList> Grid::take()
{
    std::vector<QStringList> rows = std::move(m_rows);
    m_rows.clear();
    for (QStringList &cells : rows) {
        while (!cells.isEmpty() && cells.last().isEmpty())
            cells.removeLast();
    }
    while (!rows.empty() && rows.back().isEmpty())
        rows.pop_back();
    return rows;
}

QString numberText(double value)
{
    if (value == 0)
        return QStringLiteral("0"); // and never "-0"
    return QString::number(value, 'g', 15);
}

QString numberText(const QString &value)
{
    bool ok = false;
    const double v = value.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return value;
    return numberText(v);
}

bool readsOn(QXmlStreamReader &reader)
{
    if (reader.atEnd())
        return false;
    reader.readNext();
    if (reader.tokenType() == QXmlStreamReader::DTD) {
        reader.raiseError(QStringLiteral("DTD"));
        return false;
    }
    return !reader.atEnd();
}

QString attribute(const QXmlStreamAttributes &attributes, QStringView name)
{
    for (const QXmlStreamAttribute &a : attributes) {
        if (a.name() == name)
            return a.value().toString();
    }
    return QString();
}

} // namespace detail

using namespace detail;

namespace {

// The whole of a file a class sheet could be: a FIFO or device is refused
// before it could hang, a huge file before it fills the memory.
constexpr qint64 kMaxFile = 64 * 1024 * 1024;

// CSV: every field as the text it is; nothing is taken for a number or date.
Sheet readCsv(const QByteArray &bytes)
{
    Sheet sheet;
    sheet.format = QStringLiteral("CSV");
    const csvimport::Text text = csvimport::decode(bytes);
    if (!text.error.isEmpty()) {
        sheet.error = text.error;
        return sheet;
    }
    qsizetype start = 0;
    const QChar separator = csvimport::separatorOf(text.text, &start);
    // Each separator and line becomes a cell before the caps are seen:
    // a file of nothing but separators must not get that far.
    if (text.text.count(separator) + text.text.count(u'\n') > 4 * qsizetype(kMaxRows) * kMaxColumns) {
        sheet.error = kTooBig;
        return sheet;
    }
    const std::vector<csvimport::Record> records = csvimport::parse(text.text, separator, start);
    Grid grid;
    for (size_t r = 0; r < records.size(); ++r) {
        const QStringList &cells = records[r].cells;
        for (qsizetype c = 0; c < cells.size(); ++c) {
            if (!grid.set(qint64(r), c, cells[c])) {
                sheet.error = kTooBig;
                return sheet;
            }
        }
    }
    sheet.rows = grid.take();
    return sheet;
}

bool startsWith(const QByteArray &bytes, const char *prefix, qsizetype size)
{
    return bytes.size() >= size && std::memcmp(bytes.constData(), prefix, size_t(size)) == 0;
}

} // namespace

Sheet read(const QString &path)
{
    Sheet sheet;
    QFile file;
    if (!platform::openRegular(path, file)) {
        const QString why = AppEnv::notOpenedReason(errno);
        sheet.error = QStringLiteral("Nie można otworzyć pliku %1 (%2).").arg(path, why);
        return sheet;
    }
    if (file.size() > kMaxFile) {
        sheet.error = QStringLiteral("Plik jest za duży jak na arkusz ocen (ponad %1 MB).").arg(kMaxFile >> 20);
        return sheet;
    }
    // A file that grows while it is read stops at the cap all the same.
    QByteArray bytes;
    while (bytes.size() <= kMaxFile) {
        const QByteArray chunk = file.read(1024 * 1024);
        if (chunk.isEmpty())
            break;
        bytes += chunk;
    }
    if (file.error() != QFileDevice::NoError) {
        sheet.error = QStringLiteral("Nie można odczytać pliku %1 (%2).").arg(path, file.errorString());
        return sheet;
    }
    if (bytes.size() > kMaxFile) {
        sheet.error = QStringLiteral("Plik jest za duży jak na arkusz ocen (ponad %1 MB).").arg(kMaxFile >> 20);
        return sheet;
    }
    return fromBytes(bytes);
}

Sheet fromBytes(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return Sheet { QStringLiteral("Plik jest pusty."), {}, {} };
    if (startsWith(bytes, "PK\x03\x04", 4))
        return readZip(bytes);
    if (startsWith(bytes, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
        return readOle(bytes);
    // No text file holds a zero byte; a UTF-16 one is told by its mark below.
    if (bytes.contains('\0') && !startsWith(bytes, "\xFF\xFE", 2) && !startsWith(bytes, "\xFE\xFF", 2))
        return Sheet { kNotTable, {}, {} };
    return readCsv(bytes);
}

std::vector<QStringList> fromClipboard(const QString &text)
{
    // Spreadsheets quote a cell that holds a line break or a quote; a web
    // page's text may have a lone quote, which is then only a character.
    std::vector<csvimport::Record> records = csvimport::parse(text, u'\t');
    for (const csvimport::Record &r : records) {
        if (r.unclosedQuote) {
            records.clear();
            for (const QString &line : text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
                csvimport::Record plain;
                plain.cells = line.split(u'\t');
                records.push_back(std::move(plain));
            }
            if (text.endsWith(u'\n') || text.endsWith(u'\r'))
                records.pop_back();
            break;
        }
    }
    std::vector<QStringList> rows;
    rows.reserve(records.size());
    for (csvimport::Record &r : records) {
        QStringList cells;
        for (const QString &cell : r.cells)
            cells << cell.trimmed();
        while (!cells.isEmpty() && cells.last().isEmpty())
            cells.removeLast();
        rows.push_back(std::move(cells));
    }
    while (!rows.empty() && rows.back().isEmpty())
        rows.pop_back();
    return rows;
}

} // namespace sheetfile
