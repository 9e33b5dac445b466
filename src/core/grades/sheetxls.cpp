// XLS through FreeXL. FreeXL trusts the file: it sizes its cell table by the
// sheet's declared dimensions and reads records as they come. So the
// compound file is walked here first, and only a workbook whose declared
// sizes are sane and whose sheets begin where its index says reaches it.
#include "core/grades/sheetparts.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryFile>
#include <QtEndian>

#include <freexl.h>

#include <cstring>
#include <optional>
#include <vector>

namespace sheetfile::detail {

namespace {

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFreeSector = 0xFFFFFFFF;
// FreeXL keeps 16 bytes for every cell of the declared dimensions.
constexpr qint64 kMaxDeclaredCells = 4 * 1024 * 1024;
constexpr qint64 kMaxDeclaredCellsAll = 8 * 1024 * 1024;

quint16 u16(const QByteArray &b, qint64 at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}
quint32 u32(const QByteArray &b, qint64 at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}

// An OLE compound file: sectors chained by a table (the FAT), small streams
// in a stream of their own with a table of their own.
class Compound
{
public:
    struct Entry
    {
        QString name;
        quint8 type = 0; // 2: a stream, 5: the root
        quint32 start = 0;
        quint64 size = 0;
    };

    bool parse(const QByteArray &file)
    {
        if (file.size() < 512)
            return false;
        const quint16 major = u16(file, 26);
        const quint16 shift = u16(file, 30);
        if (!((major == 3 && shift == 9) || (major == 4 && shift == 12)) || u16(file, 32) != 6)
            return false;
        m_sectorSize = qint64(1) << shift;
        m_data = file;
        if (m_data.size() < m_sectorSize)
            return false;
        // A last sector cut short is read as if zeros followed.
        const qint64 rest = (m_data.size() - m_sectorSize) % m_sectorSize;
        if (rest)
            m_data.append(QByteArray(m_sectorSize - rest, '\0'));
        m_sectors = m_data.size() / m_sectorSize - 1;
        m_miniCutoff = u32(file, 56);

        // The FAT's own sectors: 109 named in the header, the rest in a chain.
        std::vector<quint32> fatSectors;
        const quint32 fatCount = u32(file, 44);
        if (fatCount > m_sectors)
            return false;
        for (int i = 0; i < 109 && fatSectors.size() < fatCount; ++i)
            fatSectors.push_back(u32(file, 76 + 4 * i));
        quint32 difat = u32(file, 68);
        for (qint64 steps = 0; fatSectors.size() < fatCount; ++steps) {
            if (difat >= m_sectors || steps > m_sectors)
                return false;
            const qint64 at = offsetOf(difat);
            const qint64 per = m_sectorSize / 4 - 1;
            for (qint64 i = 0; i < per && fatSectors.size() < fatCount; ++i)
                fatSectors.push_back(u32(m_data, at + 4 * i));
            difat = u32(m_data, at + 4 * per);
        }
        for (quint32 s : fatSectors) {
            if (s >= m_sectors)
                return false;
            const qint64 at = offsetOf(s);
            for (qint64 i = 0; i < m_sectorSize / 4; ++i)
                m_fat.push_back(u32(m_data, at + 4 * i));
        }

        std::vector<quint32> dir;
        if (!chain(u32(file, 48), m_fat, m_sectors, &dir))
            return false;
        for (quint32 s : dir) {
            for (qint64 at = offsetOf(s); at < offsetOf(s) + m_sectorSize; at += 128) {
                Entry e;
                e.type = quint8(m_data[at + 66]);
                const quint16 nameBytes = qMin<quint16>(u16(m_data, at + 64), 64);
                for (int i = 0; i + 1 < nameBytes / 2; ++i)
                    e.name += QChar(char16_t(u16(m_data, at + 2 * i)));
                e.start = u32(m_data, at + 116);
                e.size = major == 3 ? u32(m_data, at + 120) : qFromLittleEndian<quint64>(m_data.constData() + at + 120);
                m_entries.push_back(std::move(e));
            }
        }
        if (m_entries.empty() || m_entries[0].type != 5)
            return false;

        // The small streams live in the root's stream, in 64-byte sectors.
        const Entry &root = m_entries[0];
        if (root.size > 0) {
            std::vector<quint32> miniSectors, miniFatSectors;
            if (root.size > quint64(m_data.size()) || !chain(root.start, m_fat, m_sectors, &miniSectors)
                || quint64(miniSectors.size()) * m_sectorSize < root.size)
                return false;
            for (quint32 s : miniSectors)
                m_mini.append(m_data.constData() + offsetOf(s), m_sectorSize);
            if (!chain(u32(file, 60), m_fat, m_sectors, &miniFatSectors))
                return false;
            for (quint32 s : miniFatSectors) {
                for (qint64 i = 0; i < m_sectorSize / 4; ++i)
                    m_miniFat.push_back(u32(m_data, offsetOf(s) + 4 * i));
            }
        }
        return true;
    }

    const std::vector<Entry> &entries() const { return m_entries; }

    std::optional<QByteArray> stream(const Entry &e) const
    {
        if (e.size > quint64(m_data.size()))
            return std::nullopt;
        const bool small = e.size < m_miniCutoff;
        const qint64 unit = small ? 64 : m_sectorSize;
        const QByteArray &from = small ? m_mini : m_data;
        std::vector<quint32> sectors;
        if (e.size == 0)
            return QByteArray();
        if (!chain(e.start, small ? m_miniFat : m_fat, small ? from.size() / 64 : m_sectors, &sectors)
            || quint64(sectors.size()) * unit < e.size)
            return std::nullopt;
        QByteArray out;
        out.reserve(qsizetype(e.size));
        for (quint32 s : sectors) {
            const qint64 at = small ? qint64(s) * 64 : offsetOf(s);
            out.append(from.constData() + at, qsizetype(qMin<quint64>(unit, e.size - out.size())));
            if (quint64(out.size()) >= e.size)
                break;
        }
        return out;
    }

private:
    qint64 offsetOf(quint32 sector) const { return (qint64(sector) + 1) * m_sectorSize; }

    // The sectors from start on; false for a chain that leaves the file or loops.
    static bool chain(quint32 start, const std::vector<quint32> &table, qint64 units, std::vector<quint32> *out)
    {
        out->clear();
        for (quint32 s = start; s != kEndOfChain;) {
            if (s == kFreeSector && out->empty())
                return true; // nothing there
            if (s >= table.size() || s >= units || qint64(out->size()) >= units)
                return false;
            out->push_back(s);
            s = table[s];
        }
        return true;
    }

    QByteArray m_data;
    QByteArray m_mini;
    qint64 m_sectorSize = 512;
    qint64 m_sectors = 0;
    quint32 m_miniCutoff = 4096;
    std::vector<quint32> m_fat, m_miniFat;
    std::vector<Entry> m_entries;
};

// What the walk through the workbook's records found that FreeXL must not see.
enum class Screen { Fine, Broken, Password, TooBig };

// Whether a BIFF8 string of count characters, its option byte at flagsAt,
// ends within the record: FreeXL copies as many as the count says.
bool stringFits(const QByteArray &book, qint64 flagsAt, qint64 count, qint64 end)
{
    if (flagsAt >= end)
        return count == 0 && flagsAt == end;
    const quint8 flags = quint8(book[flagsAt]);
    const qint64 start = flagsAt + 1 + (flags & 0x08 ? 2 : 0) + (flags & 0x04 ? 4 : 0);
    return start + count * (flags & 0x01 ? 2 : 1) <= end;
}

// The shared strings of a BIFF8 workbook, the SST record at `at` and the
// CONTINUE records after it: every string must end where the data do. A
// string's characters may go on in the next record, which then starts with
// an option byte of its own.
bool sharedStringsFit(const QByteArray &book, qint64 at)
{
    std::vector<std::pair<qint64, qint64>> parts; // from, to
    for (qint64 r = at; r + 4 <= book.size();) {
        const quint16 type = u16(book, r), size = u16(book, r + 2);
        if ((r != at && type != 0x003C) || r + 4 + size > book.size())
            break;
        parts.emplace_back(r + 4, r + 4 + size);
        r += 4 + size;
    }
    if (parts.empty() || parts[0].second - parts[0].first < 8)
        return false;
    const qint64 strings = u32(book, parts[0].first + 4);
    size_t part = 0;
    qint64 pos = parts[0].first + 8;
    const auto nextPart = [&]() {
        if (++part >= parts.size())
            return false;
        pos = parts[part].first;
        return true;
    };
    for (qint64 n = 0; n < strings; ++n) {
        if (pos == parts[part].second && !nextPart())
            return false;
        if (parts[part].second - pos < 3)
            return false;
        qint64 count = u16(book, pos);
        quint8 flags = quint8(book[pos + 2]);
        pos += 3;
        qint64 tail = 0;
        if (flags & 0x08) {
            if (parts[part].second - pos < 2)
                return false;
            tail += 4 * qint64(u16(book, pos));
            pos += 2;
        }
        if (flags & 0x04) {
            if (parts[part].second - pos < 4)
                return false;
            tail += u32(book, pos);
            pos += 4;
        }
        while (count > 0) {
            if (pos == parts[part].second) {
                if (!nextPart() || pos == parts[part].second)
                    return false;
                flags = quint8(book[pos++]);
            }
            const qint64 width = flags & 0x01 ? 2 : 1;
            const qint64 take = qMin(count, (parts[part].second - pos) / width);
            if (take == 0)
                return false;
            pos += take * width;
            count -= take;
        }
        while (tail > 0) {
            if (pos == parts[part].second && !nextPart())
                return false;
            const qint64 take = qMin(tail, parts[part].second - pos);
            pos += take;
            tail -= take;
        }
    }
    return true;
}

Screen screened(const QByteArray &book)
{
    constexpr quint16 kBof = 0x0809, kEof = 0x000A, kFilePass = 0x002F, kDimensions = 0x0200, kBoundSheet = 0x0085,
                      kFormat = 0x041E, kLabel = 0x0204, kXf = 0x00E0, kSst = 0x00FC;
    static const QSet<quint16> cellRecords
        = { 0x0006, 0x00BD, 0x00BE, 0x00D6, 0x00FD, 0x0201, 0x0203, 0x0204, 0x0205, 0x027E };
    qint64 at = 0;
    bool biff8 = true;
    bool first = true, sheet = false, dimensions = false, declared = false;
    int depth = 0; // 1 in a sheet; an embedded chart's substream lies inside its sheet's
    QSet<qint64> starts, seen;
    qint64 cellsAll = 0;
    int xfs = 0;
    bool sst = false;
    while (at + 4 <= book.size()) {
        const qint64 recordAt = at;
        const quint16 type = u16(book, at), size = u16(book, at + 2);
        at += 4;
        // FreeXL reads each record into a buffer of the largest size there is.
        if (size > (biff8 ? 8224 : 2080))
            return Screen::Broken;
        if (at + size > book.size()) {
            if (depth > 0)
                return Screen::Broken;
            break;
        }
        if (depth == 0) {
            if (type == 0 && size == 0) {
                continue; // the zeros that fill the stream up after its last sheet
            }
            if (type != kBof || size < 4)
                return Screen::Broken; // FreeXL would take it for a record of the sheet before
            if (first) {
                biff8 = u16(book, at) == 0x0600;
            } else if (!starts.contains(recordAt) || seen.contains(recordAt)) {
                return Screen::Broken; // a sheet the index does not name: FreeXL would fill the last one again
            }
            // FreeXL sizes a sheet without DIMENSIONS only after the whole
            // stream, and then makes the table anew for the sheet read last,
            // losing the one that sheet had: only the last may go without.
            if (seen.size() > 1 && !declared) // the sheet before, not the globals
                return Screen::Broken;
            seen.insert(recordAt);
            first = false;
            depth = 1;
            sheet = u16(book, at + 2) == 0x0010;
            dimensions = declared = false;
        } else if (type == kBof) {
            if (++depth > 8)
                return Screen::Broken;
        } else if (type == kEof) {
            --depth;
        } else if (type == kFilePass) {
            return Screen::Password;
        } else if (type == kBoundSheet) {
            if (size < 8 || starts.contains(u32(book, at)))
                return Screen::Broken;
            const qint64 chars = quint8(book[at + 6]);
            if (biff8 ? 8 + chars * (book[at + 7] ? 2 : 1) > size : 7 + chars > size)
                return Screen::Broken;
            starts.insert(u32(book, at));
        } else if (type == kFormat || type == kLabel) {
            // A format's code or a cell's text, counted in characters.
            const qint64 countAt = type == kFormat ? 2 : 6;
            if (size < countAt + (biff8 ? 2 : 1))
                return Screen::Broken;
            if (biff8) {
                if (!stringFits(book, at + countAt + 2, u16(book, at + countAt), at + size))
                    return Screen::Broken;
            } else if (type == kFormat ? 3 + qint64(quint8(book[at + 2])) > size
                                       : 8 + qint64(u16(book, at + 6)) > size) {
                return Screen::Broken;
            }
        } else if (type == kXf) {
            if (++xfs > 8192)
                return Screen::Broken; // FreeXL's table of them ends there
        } else if (type == kSst) {
            if (sst || !sharedStringsFit(book, recordAt))
                return Screen::Broken;
            sst = true;
        } else if (type == kDimensions || type == 0x0000) {
            // FreeXL sizes its table anew at each one, an embedded chart's
            // too, and loses the old table. Record 0, BIFF2's DIMENSIONS, is
            // held to the same, though FreeXL sizes nothing by it here.
            if (size < (biff8 ? 14 : 10) || dimensions)
                return Screen::Broken;
            dimensions = true;
            declared = type == kDimensions;
            const qint64 rows = biff8 ? u32(book, at + 4) : u16(book, at + 2);
            const qint64 columns = u16(book, at + (biff8 ? 10 : 6));
            cellsAll += rows * columns;
            if (rows * columns > kMaxDeclaredCells || cellsAll > kMaxDeclaredCellsAll)
                return Screen::TooBig;
        } else if (depth == 1 && sheet && !dimensions && cellRecords.contains(type)) {
            return Screen::Broken; // FreeXL would size the sheet by its cells alone
        }
        at += size;
    }
    // A sheet of the index with no records where it says: FreeXL then loses
    // track of which sheet a table belongs to.
    for (qint64 start : starts) {
        if (!seen.contains(start))
            return Screen::Broken;
    }
    return Screen::Fine;
}

// A new compound file with the one stream: what FreeXL reads is then the
// very bytes walked above, however the original chained its sectors.
QByteArray compoundOf(const QString &name, const QByteArray &stream)
{
    constexpr qint64 kSector = 512, kPerSector = kSector / 4;
    const qint64 streamSectors = (stream.size() + kSector - 1) / kSector;
    qint64 fatSectors = 1, difatSectors = 0;
    for (;;) {
        const qint64 all = streamSectors + fatSectors + difatSectors + 1;
        const qint64 fat = (all + kPerSector - 1) / kPerSector;
        const qint64 difat = fat > 109 ? (fat - 109 + kPerSector - 2) / (kPerSector - 1) : 0;
        if (fat == fatSectors && difat == difatSectors)
            break;
        fatSectors = fat;
        difatSectors = difat;
    }
    const qint64 firstFat = streamSectors, firstDifat = firstFat + fatSectors, dir = firstDifat + difatSectors;
    QByteArray file((dir + 2) * kSector, '\0');
    char *d = file.data();
    auto put16 = [&](qint64 at, quint16 v) { qToLittleEndian<quint16>(v, d + at); };
    auto put32 = [&](qint64 at, quint32 v) { qToLittleEndian<quint32>(v, d + at); };
    auto sectorAt = [&](qint64 sector) { return (sector + 1) * kSector; };

    std::memcpy(d, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    put16(24, 0x3E);
    put16(26, 3);
    put16(28, 0xFFFE);
    put16(30, 9);
    put16(32, 6);
    put32(44, quint32(fatSectors));
    put32(48, quint32(dir));
    put32(56, 4096);
    put32(60, kEndOfChain);
    put32(68, difatSectors ? quint32(firstDifat) : kEndOfChain);
    put32(72, quint32(difatSectors));
    for (qint64 i = 0; i < 109; ++i)
        put32(76 + 4 * i, i < fatSectors ? quint32(firstFat + i) : kFreeSector);
    for (qint64 k = 0; k < difatSectors; ++k) {
        const qint64 at = sectorAt(firstDifat + k);
        for (qint64 i = 0; i < kPerSector - 1; ++i) {
            const qint64 fat = 109 + k * (kPerSector - 1) + i;
            put32(at + 4 * i, fat < fatSectors ? quint32(firstFat + fat) : kFreeSector);
        }
        put32(at + 4 * (kPerSector - 1), k + 1 < difatSectors ? quint32(firstDifat + k + 1) : kEndOfChain);
    }
    for (qint64 i = 0; i < fatSectors * kPerSector; ++i) {
        quint32 next = kFreeSector;
        if (i < streamSectors)
            next = i + 1 < streamSectors ? quint32(i + 1) : kEndOfChain;
        else if (i < firstDifat)
            next = 0xFFFFFFFD; // a sector of the FAT
        else if (i < dir)
            next = 0xFFFFFFFC; // a sector of the DIFAT
        else if (i == dir)
            next = kEndOfChain;
        put32(sectorAt(firstFat) + 4 * i, next);
    }
    std::memcpy(d + kSector, stream.constData(), size_t(stream.size()));
    const qint64 at = sectorAt(dir);
    const QString names[] = { QStringLiteral("Root Entry"), name };
    for (int e = 0; e < 4; ++e) {
        const qint64 entry = at + 128 * e;
        put32(entry + 68, kFreeSector);
        put32(entry + 72, kFreeSector);
        put32(entry + 76, e == 0 ? 1 : kFreeSector);
        if (e > 1)
            continue;
        for (qsizetype i = 0; i < names[e].size(); ++i)
            put16(entry + 2 * i, names[e][i].unicode());
        put16(entry + 64, quint16(2 * (names[e].size() + 1)));
        d[entry + 66] = e == 0 ? 5 : 2;
        d[entry + 67] = 1; // black
        put32(entry + 116, e == 0 ? kEndOfChain : 0);
        put32(entry + 120, e == 0 ? 0 : quint32(stream.size()));
    }
    return file;
}

Sheet failed(const QString &error)
{
    return Sheet { error, QStringLiteral("XLS"), {} };
}

class FreeXl
{
public:
    ~FreeXl()
    {
        if (handle)
            freexl_close(handle);
    }
    const void *handle = nullptr;
};

Sheet readXls(const QByteArray &bytes)
{
    // FreeXL reads only from a path: a private copy that goes with this scope.
    QTemporaryFile copy(QDir::tempPath() + QStringLiteral("/kordaliva-arkusz-XXXXXX.xls"));
    if (!copy.open() || !copy.setPermissions(QFile::ReadOwner | QFile::WriteOwner) || copy.write(bytes) != bytes.size()
        || !copy.flush())
        return failed(QStringLiteral("Nie można zapisać kopii roboczej arkusza w folderze tymczasowym: %1")
                          .arg(copy.errorString()));
    copy.close();
    FreeXl xl;
    // FreeXL may answer a file it cannot read with success and no handle.
    if (freexl_open(QFile::encodeName(copy.fileName()).constData(), &xl.handle) != FREEXL_OK || !xl.handle)
        return failed(kCorrupt);
    unsigned int info = 0;
    if (freexl_get_info(xl.handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        return failed(kPassword);
    if (freexl_get_info(xl.handle, FREEXL_BIFF_SHEET_COUNT, &info) != FREEXL_OK || info == 0)
        return failed(QStringLiteral("W pliku nie ma żadnego arkusza z tabelą."));
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(xl.handle, 0) != FREEXL_OK
        || freexl_worksheet_dimensions(xl.handle, &rows, &columns) != FREEXL_OK)
        return failed(kCorrupt);
    Grid grid;
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(xl.handle, r, c, &cell) != FREEXL_OK)
                return failed(kCorrupt);
            QString text;
            switch (cell.type) {
            case FREEXL_CELL_INT:
                text = QString::number(cell.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                text = numberText(cell.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                if (cell.value.text_value)
                    text = QString::fromUtf8(cell.value.text_value);
                break;
            default:
                continue;
            }
            if (!grid.set(r, c, text))
                return failed(kTooBig);
        }
    }
    return Sheet { {}, QStringLiteral("XLS"), grid.take() };
}

} // namespace

Sheet readOle(const QByteArray &bytes)
{
    Compound file;
    if (!file.parse(bytes))
        return Sheet { kCorrupt, {}, {} };
    // BIFF8 is in "Workbook", BIFF5 in "Book"; a file saved for both has both.
    std::vector<const Compound::Entry *> books[2];
    for (const Compound::Entry &e : file.entries()) {
        if (e.type != 2)
            continue;
        // Office keeps a password-protected XLSX (or DOCX) as these two streams.
        if (e.name == u"EncryptionInfo" || e.name == u"EncryptedPackage")
            return Sheet { kPassword, {}, {} };
        if (e.name.compare(u"Workbook", Qt::CaseInsensitive) == 0)
            books[0].push_back(&e);
        else if (e.name.compare(u"Book", Qt::CaseInsensitive) == 0)
            books[1].push_back(&e);
    }
    const auto &named = books[0].empty() ? books[1] : books[0];
    if (named.empty())
        return Sheet { kNotTable, {}, {} }; // a Word document, an old Outlook message
    if (named.size() > 1)
        return failed(kCorrupt); // which of them FreeXL would take is not told
    std::optional<QByteArray> stream = file.stream(*named.front());
    if (!stream)
        return failed(kCorrupt);
    // Padded past the small streams' cutoff, so that it lies in sectors of its own.
    if (stream->size() < 4096)
        stream->append(QByteArray(4096 - stream->size(), '\0'));
    switch (screened(*stream)) {
    case Screen::Fine:
        break;
    case Screen::Broken:
        return failed(kCorrupt);
    case Screen::Password:
        return failed(kPassword);
    case Screen::TooBig:
        return failed(kTooBig);
    }
    return readXls(compoundOf(named.front()->name, *stream));
}

} // namespace sheetfile::detail
