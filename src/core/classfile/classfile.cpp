/*
 * Keeps a class as a file of entries, each running from a header line with the student's key to an
 * end line, and edits it through a working copy in the data folder. Opening inspects the chosen
 * file and copies or converts it; an edit writes a complete scratch file that then takes the
 * working copy's place; saving copies the working copy to its target. An index of entry offsets is
 * cached with the file's stamp and carried along through rewrites. Where callbacks allow it,
 * flushing moves to a background thread, and an older copy is kept until the newer one is on disk.
 */
#include "core/classfile/classfile.h"

#include "core/classfile/backgroundflush.h"
#include "core/classfile/filebytes.h"

#include "core/data/appenv.h"
#include "core/data/codepage.h"
#include "core/data/linecursor.h"
#include "core/data/linefile.h"
#include "core/documents/document.h"
#include "core/people/studentrecord.h"
#include "platform/platform.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QObject>
#include <QUrl>

#include <algorithm>
#include <cstring>

const QString ClassFile::kHeader = QStringLiteral("<DANE SWIADECTW DLA: ");
const QString ClassFile::kEntryEnd = QStringLiteral("</KONIEC DANYCH SWIADECTW>");
const QString ClassFile::kWorkingCopyName = QStringLiteral("data_temp.tmp");

namespace {

const QByteArray kHeaderBytes = "<DANE SWIADECTW DLA: ";
const QByteArray kEntryEndBytes = "</KONIEC DANYCH SWIADECTW>";
// The length of kHeaderBytes, with the space after the colon. HeaderFinder compares this many
// bytes and keyOf() skips them, so the text and the number must change together.
constexpr qsizetype kHeaderLength = 21;
const QByteArray kUtf8Bom = "\xEF\xBB\xBF";

const QString kNotLoaded = QStringLiteral("\nDane świadectw nie zostały wczytane.");
const QString kNotSaved = QStringLiteral("\n\nDane nie zostały zapisane.");

// One line of the raw file: [begin, end) without its line end; next is where
// the following line starts.
struct RawLine
{
    qsizetype begin = 0, end = 0, next = 0;
};

// The line that starts at begin: it ends at LF, a CR before it is dropped.
RawLine lineAt(const char *data, qsizetype size, qsizetype begin)
{
    // For "ab\r\ncd" from 0 the LF is at 3, so end is 2 and next is 4. The line from 4 has no LF,
    // so its end and next are both 6, the size.
    const void *lf = std::memchr(data + begin, '\n', size_t(size - begin));
    const qsizetype stop = lf ? static_cast<const char *>(lf) - data : size;
    return {begin, (stop > begin && data[stop - 1] == '\r') ? stop - 1 : stop, lf ? stop + 1 : size};
}

// Without the first 21 characters and the last one (the ">").
QByteArray keyOf(const char *data, const RawLine &l)
{
    // For "<DANE SWIADECTW DLA: ABC>" at 0, from is 21 and end is 25, which leaves 3 bytes, "ABC".
    // The last byte is dropped whatever it is, and a line no longer than the header text gives an
    // empty key.
    const qsizetype from = l.begin + kHeaderLength;
    return from < l.end ? QByteArray(data + from, l.end - 1 - from) : QByteArray();
}

// Walks the lines one after another. It holds a pointer into the bytes and no copy, so they must
// outlive it and stay unchanged.
class RawLines
{
public:
    explicit RawLines(const QByteArray &bytes, qsizetype from = 0)
        : m_data(bytes.constData()), m_size(bytes.size()), m_pos(from)
    {
    }
    bool next(RawLine *line)
    {
        if (m_pos >= m_size)
            return false;
        *line = lineAt(m_data, m_size, m_pos);
        m_pos = line->next;
        return true;
    }
    bool startsWith(const RawLine &l, const QByteArray &prefix) const
    {
        // The length is tested first so that memcmp() does not read past the end of a short line.
        return l.end - l.begin >= prefix.size() && std::memcmp(m_data + l.begin, prefix.constData(), size_t(prefix.size())) == 0;
    }
    // Structural lines are known by their place: a header or an entry end opens its line.
    bool isHeader(const RawLine &l) const { return startsWith(l, kHeaderBytes); }
    bool isEntryEnd(const RawLine &l) const { return startsWith(l, kEntryEndBytes); }

private:
    const char *m_data;
    qsizetype m_size;
    qsizetype m_pos;
};

// Finds entry headers without walking every line: a header is a line that
// opens with the header text, so it follows a LF or starts the file.
class HeaderFinder
{
public:
    explicit HeaderFinder(const QByteArray &bytes) : m_data(bytes.constData()), m_size(bytes.size()) {}
    // The next header line at or after from; false when there is none.
    bool next(qsizetype from, RawLine *line) const
    {
        // The header's ":" is rare in the rest of a class file, and memchr
        // finds it far faster than any search for the whole header text.
        constexpr qsizetype colon = 19;  // "<DANE SWIADECTW DLA" before it
        // Starts at from + 19 because a header beginning at from has its colon there. A colon at
        // 50 gives at = 31: it is a header if byte 30 is a line feed and the 21 bytes from 31
        // match. After a miss the search goes on right behind that colon.
        for (qsizetype pos = from + colon; pos < m_size;) {
            const void *hit = std::memchr(m_data + pos, ':', size_t(m_size - pos));
            if (!hit)
                return false;
            const qsizetype at = static_cast<const char *>(hit) - m_data - colon;
            pos = at + colon + 1;
            if ((at == 0 || m_data[at - 1] == '\n') && at + kHeaderLength <= m_size &&
                std::memcmp(m_data + at, kHeaderBytes.constData(), size_t(kHeaderLength)) == 0) {
                *line = lineAt(m_data, m_size, at);
                return true;
            }
        }
        return false;
    }
    QByteArray key(const RawLine &l) const { return keyOf(m_data, l); }

private:
    // Points into the caller's bytes, which must outlive the finder.
    const char *m_data;
    qsizetype m_size;
};

char upperAZ(char c)
{
    // The test by range does not depend on the locale, as toupper() would.
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

QByteArray upperAZ(QByteArray bytes)
{
    for (char &c : bytes)
        c = upperAZ(c);
    return bytes;
}

// Keys compared in the file's own bytes: only a to z change case.
QByteArray keyBytes(const QString &key)
{
    // Both sides of a comparison have to pass through here. "ala" and "ALA" become the same key,
    // while "ł" and "Ł" stay two different ones.
    return upperAZ(cp1250::encode(key));
}

// Where the entry whose lines start at begin ends: after its end line, or,
// when that is missing, at the next header, so that an entry never takes
// another student's lines.
qsizetype entryEnd(const QByteArray &bytes, qsizetype begin)
{
    // begin must lie behind the entry's own header line: started at the header itself, the walk
    // would return begin at once. With neither an end line nor another header to come, the entry
    // runs to the end of the bytes.
    RawLines lines(bytes, begin);
    RawLine l;
    while (lines.next(&l)) {
        if (lines.isHeader(l))
            return l.begin;
        if (lines.isEntryEnd(l))
            return l.next;
    }
    return bytes.size();
}

// The parts of a rewritten working copy, written one after another: spans
// of the old file are written straight from it, never copied in memory.
using Parts = std::vector<QByteArrayView>;

// Parts are views, so the old file and the new entries they point to must live until the parts
// have been written. This one points to a literal, which lives as long as the program.
const QByteArrayView kLineEnd("\r\n");

// A last line without its line end gets one, so that an appended entry starts a line.
void endLastLine(const QByteArrayView &bytes, Parts *parts)
{
    // bytes may refer to an element of parts itself, as the callers pass parts.back(), so it must
    // not be used after push_back(), which can move the elements.
    if (!bytes.isEmpty() && !bytes.endsWith('\n'))
        parts->push_back(kLineEnd);
}

// The file without every entry of the key. Kept spans are taken whole, so
// every other line stays byte for byte as it was.
Parts withoutEntries(const QByteArray &bytes, const QByteArray &wanted)
{
    Parts parts;
    HeaderFinder headers(bytes);
    RawLine header;
    qsizetype kept = 0;  // start of the span not yet taken
    qsizetype from = 0;
    // With entries at 0 to 100, 100 to 250 and 250 to 400 and the middle one wanted, the span 0 to
    // 100 is taken when its header is met, kept and from move to 250, and 250 to 400 is taken
    // after the loop. Two wanted entries in a row add no empty span, because header.begin then
    // equals kept.
    while (headers.next(from, &header)) {
        from = header.next;
        if (upperAZ(headers.key(header)) != wanted)
            continue;
        if (header.begin > kept)
            parts.emplace_back(bytes.constData() + kept, header.begin - kept);
        kept = from = entryEnd(bytes, header.next);
    }
    if (bytes.size() > kept)
        parts.emplace_back(bytes.constData() + kept, bytes.size() - kept);
    if (!parts.empty())
        endLastLine(parts.back(), &parts);
    return parts;
}

}  // namespace

namespace {
quint64 newMark()
{
    // A number not given before in this run of the program. An entry that is only moved keeps its
    // mark, and one whose bytes may differ gets a new one. The counter has no lock, so marks must
    // not be made on two threads at once.
    static quint64 last = 0;
    return ++last;
}
}  // namespace

EntryIndex EntryIndex::of(const QByteArray &bytes)
{
    EntryIndex index;
    index.appendFound(bytes, 0);
    return index;
}

void EntryIndex::appendFound(QByteArrayView bytes, qsizetype offset)
{
    // Wraps the bytes without copying them, so raw is good only during this call; the keys stored
    // below are copies.
    const QByteArray raw = QByteArray::fromRawData(bytes.data(), bytes.size());
    HeaderFinder headers(raw);
    RawLine l;
    // bytes must begin at the start of a line, since a header at position 0 is accepted without a
    // line feed before it. The stored offset counts in the whole file: with offset 1000 and a
    // header line whose next is 40, the body is at 1040.
    for (qsizetype from = 0; headers.next(from, &l); from = l.next) {
        QByteArray key = headers.key(l);
        QByteArray upper = upperAZ(key);
        m_entries.push_back({std::move(key), std::move(upper), offset + l.next, newMark()});
    }
}

std::vector<quint64> EntryIndex::marks() const
{
    std::vector<quint64> out;
    out.reserve(m_entries.size());
    for (const Entry &e : m_entries)
        out.push_back(e.mark);
    return out;
}

QStringList EntryIndex::keys() const
{
    QStringList keys;
    keys.reserve(qsizetype(m_entries.size()));
    for (const Entry &e : m_entries)
        keys.append(cp1250::decode(e.key));
    return keys;
}

std::vector<std::pair<QString, qsizetype>> EntryIndex::entries() const
{
    std::vector<std::pair<QString, qsizetype>> out;
    out.reserve(m_entries.size());
    for (const Entry &e : m_entries)
        out.emplace_back(cp1250::decode(e.key), e.body);
    return out;
}

// One pass notes the first entry of each key, so a long list of keys does not walk the index once
// per key. The result runs parallel to keys, with -1 for a key without an entry, and for
// duplicates the first entry wins, as in find().
std::vector<qsizetype> EntryIndex::findAll(const QStringList &keys) const
{
    QHash<QByteArray, qsizetype> first;
    first.reserve(qsizetype(m_entries.size()));
    for (const Entry &e : m_entries) {
        if (!first.contains(e.upperKey))
            first.insert(e.upperKey, e.body);
    }
    std::vector<qsizetype> out;
    out.reserve(size_t(keys.size()));
    for (const QString &key : keys)
        out.push_back(first.value(keyBytes(key), -1));
    return out;
}

qsizetype EntryIndex::find(const QString &key) const
{
    const QByteArray wanted = keyBytes(key);
    for (const Entry &e : m_entries) {
        if (e.upperKey == wanted)
            return e.body;
    }
    return -1;
}

// A line cut by the end of a piece waits in m_partial for its line feed, so that scanLines() gets
// whole lines. The pieces "ab\ncd" and "ef\ngh" lead to scans of "ab\n" and "cdef\n", with "gh"
// left waiting.
void ClassScan::feed(QByteArrayView piece)
{
    m_size += piece.size();
    if (!m_partial.isEmpty()) {
        const qsizetype lf = piece.indexOf('\n');
        if (lf < 0) {
            m_partial.append(piece);
            return;
        }
        m_partial.append(piece.first(lf + 1));
        scanLines(m_partial);
        m_partial.clear();
        piece = piece.sliced(lf + 1);
    }
    // Without a line feed lf is -1: nothing is scanned and sliced(0) keeps the whole piece for
    // later.
    const qsizetype lf = piece.lastIndexOf('\n');
    if (lf >= 0)
        scanLines(piece.first(lf + 1));
    m_partial = piece.sliced(lf + 1).toByteArray();
}

// Has to follow the last feed(). A last line without a line feed is scanned only here, and
// inspection() would miss an end line standing in it.
void ClassScan::finish()
{
    if (!m_partial.isEmpty())
        scanLines(m_partial);
    m_partial.clear();
}

// Can be asked between pieces: the start of the file is enough to tell that it cannot be taken as
// it is. False is no approval, since UTF-8 without a mark or a damaged last entry shows only in
// inspection(), and blanks alone decide nothing.
bool ClassScan::refused() const
{
    return m_started && (!m_startsWithHeader || m_bom);
}

// Whole lines keep every test of inspect() to one piece: neither a header,
// an end line, a byte-order mark nor a UTF-8 sequence spans a line end.
void ClassScan::scanLines(QByteArrayView lines)
{
    static const QByteArray endLine = '\n' + kEntryEndBytes;
    m_index.appendFound(lines, qsizetype(m_scanned));
    if (!m_started)
        findStart(lines);
    // Both flags move one way only: a byte of 0x80 or more sets this one for good, and an invalid
    // piece clears m_validUtf8 for good, so later pieces skip the test.
    if (!m_beyondAscii)
        m_beyondAscii = std::any_of(lines.cbegin(), lines.cend(), [](char c) { return uchar(c) >= 0x80; });
    if (m_validUtf8)
        m_validUtf8 = QUtf8StringView(lines).isValidUtf8();
    // The text searched for begins with a line feed, so the end line itself starts at end + 1. An
    // end line that opens the piece has no line feed before it here and is tested on its own.
    const qsizetype end = lines.lastIndexOf(endLine);
    if (end >= 0)
        m_lastEntryEnd = m_scanned + end + 1;
    else if (lines.startsWith(kEntryEndBytes))
        m_lastEntryEnd = m_scanned;
    // Moved on last, because the offsets above are counted from where this piece starts.
    m_scanned += lines.size();
}

void ClassScan::findStart(QByteArrayView lines)
{
    qsizetype first = 0;
    // A byte-order mark counts only at the very start of the file. A piece of nothing but blanks
    // leaves m_started false, and the search goes on with the next piece.
    if (m_scanned == 0) {
        m_bom = lines.startsWith(kUtf8Bom);
        first = m_bom ? kUtf8Bom.size() : 0;
    }
    while (first < lines.size() &&
           (lines[first] == '\r' || lines[first] == '\n' || lines[first] == ' ' || lines[first] == '\t'))
        ++first;
    if (first == lines.size())
        return;
    m_started = true;
    m_startsWithHeader = lines.sliced(first).startsWith(kHeaderBytes);
    // The first header may stand behind a mark or spaces on its line, where appendFound() does not
    // count it as a header. Its key and body are therefore kept apart, for inspection() to fall
    // back on.
    if (m_startsWithHeader) {
        const RawLine l = lineAt(lines.data(), lines.size(), first);
        m_firstKey = keyOf(lines.data(), l);
        m_firstBody = m_scanned + l.next;
    }
}

ClassFile::Inspection ClassScan::inspection() const
{
    using Kind = ClassFile::Inspection::Kind;
    ClassFile::Inspection result;
    // The kinds are tested in the same order as in ClassFile::inspect(), so a blank file is Empty
    // even when it has a mark.
    if (!m_started)
        result.kind = Kind::Empty;
    else if (!m_startsWithHeader)
        result.kind = Kind::NotAClassFile;
    else if (m_bom || (m_beyondAscii && m_validUtf8))
        result.kind = Kind::Utf8;
    if (result.kind != Kind::Ok)
        return result;
    // The last header opens a line, or is the one the file starts with.
    const bool found = !m_index.m_entries.empty();
    // The last entry is whole when the last end line starts at or after its body. With the body at
    // 900 an end line at 1400 passes, while one at 850 belongs to an earlier entry, and the last
    // one is damaged.
    if (m_lastEntryEnd >= (found ? m_index.m_entries.back().body : m_firstBody))
        return result;
    result.kind = Kind::DamagedLastEntry;
    result.lastKey = cp1250::decode(found ? m_index.m_entries.back().key : m_firstKey);
    return result;
}

// The entry offsets of the working copy with the stamp of the file they were read from; they are
// reused only as long as the file still has that stamp.
struct ClassFile::CachedIndex
{
    platform::FileStamp stamp;
    EntryIndex index;
};

ClassFile::ClassFile(AppEnv &env, StudentRecord &student, DocumentSet &documents)
    : m_env(env), m_student(student), m_documents(documents)
{
}

// Defined here because destroying the pointer to CachedIndex needs the complete type, which this
// file declares.
ClassFile::~ClassFile() = default;

const QString ClassFile::kPreviousCopyName = QStringLiteral("data_temp.poprzednia");
const QString ClassFile::kScratchName = QStringLiteral("temp.kdl");

bool ClassFile::workingCopyPending() const
{
    return m_flush && m_flush->pending();
}

// Settles directly instead of waiting for the queued call from the flushing thread. When that call
// runs later, it finds the result already taken and does nothing.
void ClassFile::waitForWorkingCopy()
{
    if (!m_flush)
        return;
    m_flush->wait();
    settleWorkingCopy();
}

BackgroundFlush &ClassFile::flusher()
{
    if (!m_flush) {
        // The callback runs on the flushing thread and only queues settleWorkingCopy() for the
        // thread this object was made on. Qt drops a queued call whose context object has been
        // destroyed.
        m_flushContext = std::make_unique<QObject>();
        QObject *context = m_flushContext.get();
        m_flush = std::make_unique<BackgroundFlush>(m_env.platform(), [this, context] {
            QMetaObject::invokeMethod(context, [this] { settleWorkingCopy(); }, Qt::QueuedConnection);
        });
    }
    return *m_flush;
}

void ClassFile::settleWorkingCopy()
{
    const std::optional<int> result = m_flush ? m_flush->takeResult() : std::nullopt;
    if (!result)
        return;
    // The error arose on the flushing thread, so its code is set here again as the last error
    // before errorCodeText() words it.
    if (*result != 0) {
        // The copy on disk that the state gives back stays as it is.
        platform::setLastError(*result);
        m_env.vFunZglosBlad(QStringLiteral("Błąd podczas zapisu pliku roboczego na dysk\n") +
                            strFunSciezkaPlikuRoboczego() + AppEnv::errorCodeText() +
                            QStringLiteral("\n\nOstatnie zmiany mogą zostać utracone, jeśli komputer wyłączy się "
                                           "przed zapisaniem klasy."));
        return;
    }
    // The newest copy is on disk now, so the older one is no longer needed to fall back on.
    dropPrevious();
    if (onWorkingCopyOnDisk)
        onWorkingCopyOnDisk();
}

bool ClassFile::keepPrevious(const QString &work)
{
    const QString previous = m_env.dataPath(kPreviousCopyName);
    // One left from before says nothing now.
    removeOffThisThread(previous);
    // The name is in the file system's journal before the replacement
    // that follows, so a crash never keeps the replacement without it.
    if (!platform::linkFile(work, previous))
        return false;
    // While this is set, putInPlace() does not keep another copy: what has to survive is the state
    // before the first unflushed change, not the one before the latest.
    m_previousKept = true;
    return true;
}

void ClassFile::dropPrevious()
{
    removeOffThisThread(m_env.dataPath(kPreviousCopyName));
    m_previousKept = false;
}

void ClassFile::removeOffThisThread(const QString &path)
{
    if (!QFileInfo::exists(path))
        return;
    // Opened before the removal: on a POSIX system the open handle keeps the content after the
    // name is gone, so the work of freeing it falls to the thread that closes it last. If the open
    // fails, letGo() ignores the empty handle and the file is simply removed.
    platform::HeldFile held = platform::HeldFile::open(path);
    m_env.platform().removeFile(path);
    flusher().letGo(std::move(held));
}

bool ClassFile::putInPlace(const QString &scratch, const QString &work)
{
    Platform &platform = m_env.platform();
    // Without this callback nothing is left to the background: the replacement goes through
    // replaceFile() and no older copy is kept.
    if (!workingCopyVouchedFor)
        return platform.replaceFile(scratch, work);
    // A copy on disk that the state gives back, not yet kept: kept now when
    // it is known to be whole, else the change waits for the disk.
    if (workingCopyVouchedFor() && !m_previousKept && (workingCopyPending() || !keepPrevious(work)))
        return platform.replaceFile(scratch, work);
    // Reached when the present copy is not vouched for, or when an older one is already kept or
    // was kept just now. Both files are opened before the names change, so that the flusher holds
    // exactly the new file, and the old content with it, even if a later edit replaces the working
    // copy again.
    platform::HeldFile file = platform::HeldFile::open(scratch);
    if (!file.isOpen())
        return platform.replaceFile(scratch, work);
    platform::HeldFile replaced = platform::HeldFile::open(work);
    if (!platform.replaceFileUnflushed(scratch, work))
        return false;
    flusher().hand(std::move(file), work, std::move(replaced));
    return true;
}

QString ClassFile::strFunSciezkaPlikuRoboczego()
{
    return m_env.dataPath(kWorkingCopyName);
}

bool ClassFile::bFunUsunAtrybutTylkoDoOdczytu(const QString &path)
{
    return m_env.platform().makeWritable(path);
}

bool ClassFile::bFunUsunPlikRoboczy()
{
    const QString path = strFunSciezkaPlikuRoboczego();
    // The copy before goes last: until then it stands for one on its way to the disk.
    if (!QFileInfo::exists(path)) {
        dropPrevious();
        return true;
    }
    // Dropped even if the removal then fails; the next read of the working copy builds it again.
    m_index.reset();
    platform::clearLastError();
    if (m_env.platform().removeFile(path)) {
        dropPrevious();
        return true;
    }
    m_env.vFunZglosBlad(QStringLiteral("Funkcja: WinMain()\n\nBłąd podczas próby kasowania pliku\n") + path +
                        AppEnv::errorCodeText());
    return false;
}

bool FileBytes::open(const QString &path)
{
    platform::clearLastError();
    // Only a regular file: one swapped for a FIFO would hang here.
    if (!platform::openRegular(path, m_file))
        return false;
    const qint64 size = m_file.size();
    // A mapping spares reading a large file into memory. fromRawData() only points into it, so the
    // bytes are good no longer than this object and its open file. An empty file or a failed
    // mapping goes on to readAll(), which holds a copy of its own.
    if (size > 0) {
        if (uchar *data = m_file.map(0, size)) {
            m_bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), size);
            return true;
        }
    }
    m_bytes = m_file.readAll();
    return m_file.error() == QFileDevice::NoError;
}

bool ClassFile::isWorkingCopy(const QString &path)
{
    // Opening the working copy over itself would delete the class first.
    if (!platform::sameFile(path, strFunSciezkaPlikuRoboczego()))
        return false;
    m_env.vFunZglosBlad(QStringLiteral("Wybrany plik jest kopią roboczą otwartej klasy i nie może zostać otwarty:\n") +
                        path + kNotLoaded);
    return true;
}

const QString ClassFile::kSaveBackupName = QStringLiteral("kopia_przed_zapisem.kdl");
const QString ClassFile::kSaveBackupInfo = QStringLiteral("kopia_przed_zapisem.stan");

ClassFile::Inspection ClassFile::inspect(const QByteArray &bytes)
{
    Inspection result;
    // Editors often start a UTF-8 file with a byte-order mark.
    const bool bom = bytes.startsWith(kUtf8Bom);
    qsizetype first = bom ? kUtf8Bom.size() : 0;
    while (first < bytes.size() && (bytes[first] == '\r' || bytes[first] == '\n' || bytes[first] == ' ' ||
                                    bytes[first] == '\t'))
        ++first;
    // A file of blanks alone, or of nothing but the mark, counts as empty and not as a foreign
    // file.
    if (first == bytes.size()) {
        result.kind = Inspection::Kind::Empty;
        return result;
    }
    // Every class file this program writes starts with a student's entry.
    if (!QByteArrayView(bytes).sliced(first).startsWith(kHeaderBytes)) {
        result.kind = Inspection::Kind::NotAClassFile;
        return result;
    }
    // Polish letters in the file's own code page are never valid UTF-8 for
    // long: a whole file that is, with letters beyond ASCII, was written so.
    const bool beyondAscii = std::any_of(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) >= 0x80; });
    // Plain ASCII is the same in both encodings, so such a file is taken for UTF-8 only when it
    // has a mark.
    if (bom || (beyondAscii && QUtf8StringView(bytes).isValidUtf8())) {
        result.kind = Inspection::Kind::Utf8;
        return result;
    }
    // The last entry must reach its end line: a cut file does not.
    qsizetype last = bytes.lastIndexOf("\n" + kHeaderBytes);
    // The search wants a line feed before the header, which a single entry at the start of the
    // file may not have; first then stands in. A hit at 799 means that the header starts at 800.
    last = last < 0 ? first : last + 1;
    const RawLine header = lineAt(bytes.constData(), bytes.size(), last);
    RawLines lines(bytes, header.next);
    RawLine l;
    // One end line anywhere behind the last header is enough; earlier entries are not checked for
    // theirs.
    while (lines.next(&l)) {
        if (lines.isEntryEnd(l))
            return result;
    }
    result.kind = Inspection::Kind::DamagedLastEntry;
    result.lastKey = cp1250::decode(keyOf(bytes.constData(), header));
    return result;
}

QString ClassFile::inspectionText(const Inspection &inspection, const QString &path)
{
    // There is no default label, so a compiler can warn about a new kind without a text. Ok leaves
    // the switch for the empty string at the end.
    switch (inspection.kind) {
    case Inspection::Kind::Ok:
        break;
    case Inspection::Kind::Empty:
        return QStringLiteral("Plik ") + path + QStringLiteral(" jest pusty: nie zawiera danych żadnego ucznia.");
    case Inspection::Kind::NotAClassFile:
        return QStringLiteral("Plik ") + path + QStringLiteral(" nie jest plikiem klasy programu Kordaliva.");
    case Inspection::Kind::Utf8:
        return QStringLiteral("Plik ") + path +
               QStringLiteral(" jest zapisany w kodowaniu UTF-8, a pliki klasy w kodowaniu Windows-1250.");
    case Inspection::Kind::DamagedLastEntry:
        return QStringLiteral("Ostatni wpis pliku ") + path + QStringLiteral(" (uczeń: ") + inspection.lastKey +
               QStringLiteral(") jest niepełny: plik mógł zostać ucięty. Sprawdź dane tego ucznia.");
    }
    return QString();
}

QByteArray ClassFile::fromUtf8(const QByteArray &bytes, bool *ok, QChar *badChar)
{
    const QByteArrayView text = bytes.startsWith(kUtf8Bom) ? QByteArrayView(bytes).sliced(kUtf8Bom.size()) : bytes;
    // fromUtf8() turns invalid sequences, which can stand behind a mark, into U+FFFD. The caller
    // has to look at ok for a character that Windows-1250 does not have.
    return cp1250::encode(QString::fromUtf8(text), ok, badChar);
}

ClassFile::OpenResult ClassFile::open(const QString &path)
{
    const QString work = strFunSciezkaPlikuRoboczego();
    Platform &platform = m_env.platform();
    if (isWorkingCopy(path))
        return OpenResult::Refused;
    // Read before anything is touched: a FIFO or device would hang or never
    // end, and a file that is not a class must leave the open class alone.
    FileBytes file;
    if (!QFileInfo(path).exists() || !platform::isRegularFile(path) || !file.open(path)) {
        const QString why = !QFileInfo(path).exists() ? QStringLiteral("Plik nie istnieje.")
                            : !platform::isRegularFile(path)
                                ? QStringLiteral("To nie jest zwykły plik (folder, potok lub urządzenie).")
                                : QStringLiteral("Nie można go odczytać.") + AppEnv::errorCodeText();
        m_env.vFunZglosBlad(QStringLiteral("Nie można otworzyć pliku\n") + path + u'\n' + why + kNotLoaded);
        return OpenResult::Refused;
    }
    const Inspection inspection = inspect(file.bytes());
    // Also tells further down whether the file was converted: it stays empty for a file taken as
    // it is, while a file found to be UTF-8 has at least a header in it.
    QByteArray converted;
    if (inspection.kind == Inspection::Kind::Utf8) {
        if (!m_env.dialogs().ask(inspectionText(inspection, path) +
                                     QStringLiteral("\nCzy chcesz go otworzyć, przekształcając polskie litery?\n"
                                                    "Przy zapisie plik zostanie zapisany w kodowaniu Windows-1250."),
                                 QStringLiteral("Otwórz plik"), MsgIcon::Question))
            return OpenResult::Refused;
        bool ok = true;
        QChar bad;
        converted = fromUtf8(file.bytes(), &ok, &bad);
        if (!ok) {
            m_env.vFunZglosBlad(linefile::badCharacterMessage(bad) + kNotLoaded);
            return OpenResult::Refused;
        }
    } else if (inspection.refused()) {
        m_env.vFunZglosBlad(inspectionText(inspection, path) + kNotLoaded);
        return OpenResult::Refused;
    }
    platform::FileStamp stamp;
    // Taken before the copying, so a change another program makes meanwhile differs from this
    // stamp and is noticed at the next save.
    const bool stamped = platform::stampOf(path, &stamp);
    // A save cut short by a kill left a copy with students' data beside the file.
    platform::removeStaleScratch(path);

    // Up to here the open class has not been touched and the answer is Refused; from here on a
    // failure returns Failed.
    m_index.reset();
    // A converted class differs from its file: its copy is flushed as any change is.
    const bool vouched = converted.isEmpty() && recordCleanOpen && recordCleanOpen(path);
    if (QFileInfo::exists(work)) {
        bFunUsunAtrybutTylkoDoOdczytu(work);
        platform::clearLastError();
        if (!platform.removeFile(work)) {
            m_env.vFunZglosBlad(QStringLiteral("Błąd kasowania pliku\n") + work + AppEnv::errorCodeText() + kNotLoaded);
            return OpenResult::Failed;
        }
    }
    platform::clearLastError();
    const bool copied = !converted.isEmpty() ? platform::writeFile(work, converted)
                        : vouched            ? platform.copyFileUnflushed(path, work)
                                             : platform.copyFile(path, work, false);
    if (!copied) {
        m_env.vFunZglosBlad(QStringLiteral("Błąd kopiowania pliku\nz :") + path + QStringLiteral("\ndo :") + work +
                            AppEnv::errorCodeText() + kNotLoaded);
        return OpenResult::Failed;
    }
    // What was kept of the class before is no longer given back.
    dropPrevious();
    // Without a stamp the path stays empty, which turns the comparison in
    // changedByAnotherProgram() off.
    m_stampPath = stamped ? path : QString();
    m_stamp = stamp;
    platform::clearLastError();
    // Neither attribute check ends the opening: the working copy is already made, so the user is
    // only told.
    if (!bFunUsunAtrybutTylkoDoOdczytu(path)) {
        m_env.vFunZglosBlad(QStringLiteral("Uwaga\nJeśli plik posiada atrybut \"tylko do odczytu\" zapis danych nie "
                                           "będzie możliwy.\nKod: ") +
                                QString::number(platform::lastErrorCode()),
                            QStringLiteral("Uwaga"), MsgIcon::Warning);
    }
    platform::clearLastError();
    if (!bFunUsunAtrybutTylkoDoOdczytu(work)) {
        m_env.vFunZglosBlad(QStringLiteral("Błąd podczas próby sprawdzenia atrybutów pliku.\n") + work +
                            QStringLiteral("\nJeśli plik posiada atrybut \"tylko do odczytu\" zapis danych nie będzie "
                                           "możliwy.") +
                            AppEnv::errorCodeText());
    }
    bFunWczytajListeUczniow();
    if (inspection.kind == Inspection::Kind::DamagedLastEntry)
        m_env.vFunZglosBlad(inspectionText(inspection, path), QStringLiteral("Uwaga"), MsgIcon::Warning);
    return converted.isEmpty() ? OpenResult::Opened : OpenResult::Converted;
}

QStringList ClassFile::keysOf(const QByteArray &bytes)
{
    return EntryIndex::of(bytes).keys();
}

// Gives the index that fits bytes, reused while the stamp is the same and built anew otherwise.
// Null means that the file could not be stamped or has another size than bytes, and the caller
// must then index the bytes itself. The pointer is good until m_index is next replaced.
const EntryIndex *ClassFile::workingCopyIndex(const QByteArray &bytes)
{
    platform::FileStamp stamp;
    if (!platform::stampOf(strFunSciezkaPlikuRoboczego(), &stamp) || stamp.size != bytes.size()) {
        m_index.reset();
        return nullptr;
    }
    if (!m_index || !(m_index->stamp == stamp))
        m_index.reset(new CachedIndex{stamp, EntryIndex::of(bytes)});
    return &m_index->index;
}

bool ClassFile::bFunWczytajListeUczniow()
{
    FileBytes file;
    if (!file.open(strFunSciezkaPlikuRoboczego())) {
        m_env.vFunZglosBlad(QStringLiteral("Funkcja: bFunWczytajListeUczniow()\n\nBłąd otwarcia pliku do odczytu:\n") +
                            strFunSciezkaPlikuRoboczego() + AppEnv::errorCodeText());
        return false;
    }
    const EntryIndex *index = workingCopyIndex(file.bytes());
    // The bytes may be a mapping that ends with this method, and a fallback index is a temporary,
    // so a receiver must copy what it wants to keep.
    if (onEntries)
        onEntries(file.bytes(), index ? *index : EntryIndex::of(file.bytes()));
    if (onStudentList)
        onStudentList(index ? index->keys() : keysOf(file.bytes()));
    return true;
}

// Fills m_student and m_documents from the key's first entry. An unknown key returns false without
// a message and leaves both as they were; a file that cannot be opened is reported.
bool ClassFile::bFunWczytajDaneUcznia(const QString &key)
{
    FileBytes file;
    if (!file.open(strFunSciezkaPlikuRoboczego())) {
        m_env.vFunZglosBlad(QStringLiteral("Błąd otwarcia pliku do odczytu:\n") + strFunSciezkaPlikuRoboczego() +
                            AppEnv::errorCodeText());
        return false;
    }
    const EntryIndex *index = workingCopyIndex(file.bytes());
    if (!index)
        return readStudent(file.bytes(), key);
    const qsizetype body = index->find(key);
    if (body < 0)
        return false;
    readEntryAt(file.bytes(), body);
    return true;
}

bool ClassFile::readStudent(const QByteArray &bytes, const QString &key)
{
    const qsizetype body = EntryIndex::of(bytes).find(key);
    if (body < 0)
        return false;
    readEntryAt(bytes, body);
    return true;
}

void ClassFile::readEntryAt(const QByteArray &bytes, qsizetype begin)
{
    readEntry(bytes, begin, std::nullopt);
}

void ClassFile::readEntryAt(const QByteArray &bytes, qsizetype begin, DocId only)
{
    readEntry(bytes, begin, only);
}

void ClassFile::readEntry(const QByteArray &bytes, qsizetype begin, std::optional<DocId> only)
{
    // begin is the offset the index stores as body, the line behind the header. From there
    // entryEnd() finds the limit, so a missing end line cannot let the next student's lines in.
    const qsizetype end = entryEnd(bytes, begin);
    const QStringList entry = linefile::split(QByteArray::fromRawData(bytes.constData() + begin, end - begin));
    LineCursor in(entry);
    // Both reads share one cursor, and the student's lines stand before the documents in an entry,
    // so they have to be read in this order.
    m_student.readBlock(in);
    if (only)
        m_documents.readBlock(in, m_student, *only);
    else
        m_documents.readBlocks(in, m_student);
}

QStringList ClassFile::entryLines(const QString &key) const
{
    return entryLinesOf(key, m_student, m_documents);
}

QStringList ClassFile::entryLinesOf(const QString &key, const StudentRecord &student, const DocumentSet &documents)
{
    QStringList lines;
    lines.reserve(2600);
    // The key has to fit on one line: a line break in it would cut the header short, and keyOf()
    // would then drop a letter of the key in place of the ">".
    lines.append(kHeader + taggedline::writtenAsOneLine(key) + u'>');
    student.writeBlock(&lines);
    documents.writeBlocks(&lines);
    lines.append(kEntryEnd);
    return lines;
}

// Gathers in memory what writeNewEntries() would write to a file. When a student cannot be
// encoded, the result still holds the entries made before that one, so ok has to be checked.
QByteArray ClassFile::newEntries(const std::vector<StudentRecord> &students, bool *ok, QChar *badChar)
{
    QByteArray out;
    writeNewEntries(
        students,
        [&out](QByteArrayView piece) {
            out.append(piece);
            return true;
        },
        ok, badChar);
    return out;
}

bool ClassFile::writeNewEntries(const std::vector<StudentRecord> &students, const platform::WritePiece &write,
                                bool *ok, QChar *badChar)
{
    if (ok)
        *ok = true;
    // Empty documents write the same lines for every student: encoded once.
    DocumentSet empty;
    empty.clearAll();
    QStringList tail;
    empty.writeBlocks(&tail);
    tail.append(kEntryEnd);
    const QByteArray documents = linefile::join(tail);
    // Earlier students are already written when a later one fails, so the caller must throw the
    // target away on false. ok tells the two failures apart: it turns false for a character
    // outside the code page and stays true when a write is refused.
    for (const StudentRecord &student : students) {
        // head and documents together have to give the same lines in the same order as
        // entryLinesOf() does for a student whose documents are cleared.
        QStringList head{kHeader + taggedline::writtenAsOneLine(student.key) + u'>'};
        student.writeBlock(&head);
        bool encodable = true;
        const QByteArray bytes = linefile::join(head, &encodable, badChar);
        if (!encodable) {
            if (ok)
                *ok = false;
            return false;
        }
        if (!write(bytes) || !write(documents))
            return false;
    }
    return true;
}

ClassFile::Rewrite ClassFile::replaceWorkingCopy(const std::vector<QByteArrayView> &parts, const QString &scratch,
                                                 const QByteArray &old)
{
    return rewriteWorkingCopy(
        [&parts](const platform::WritePiece &write) {
            // all_of() stops at the first part that the writer refuses.
            return std::all_of(parts.begin(), parts.end(), write);
        },
        scratch, old);
}

// Writes the new content to the scratch file and builds its index along the way. Spans of old
// bring their index entries with them at shifted offsets, and other bytes are searched for
// headers. Where this bookkeeping cannot be kept up, the index is given up and a later read makes
// a new one; the written content does not depend on it.
ClassFile::Rewrite ClassFile::rewriteWorkingCopy(const std::function<bool(const platform::WritePiece &)> &produce,
                                                 const QString &scratch, const QByteArray &old)
{
    const QString work = strFunSciezkaPlikuRoboczego();
    // The old entries, as long as they still describe the old bytes.
    if (!old.isEmpty())
        workingCopyIndex(old);
    // m_index is empty from here on and is filled again only at the end of a successful rewrite,
    // so no failure can leave offsets behind that fit another content.
    const std::unique_ptr<CachedIndex> previous = std::move(m_index);
    const EntryIndex *before = previous ? &previous->index : nullptr;
    std::unique_ptr<CachedIndex> after;
    // With old bytes but no index for them there is nothing to move entries from, so no new index
    // is built either.
    if (before || old.isEmpty())
        after = std::make_unique<CachedIndex>();
    if (before)
        after->index.m_entries.reserve(before->m_entries.size() + 1);
    // The scratch file is complete before it takes the working copy's place
    // in one step.
    QFile f(scratch);
    platform::clearLastError();
    // Unbuffered, so that the result of each write tells of a failure at once. Only the owner may
    // read or write a newly created file, since it holds students' data.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered,
                QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return Rewrite::ScratchFailed;
    qsizetype at = 0;  // where the part goes in the new file
    qsizetype lastMoved = -1;  // the moved entry whose bytes run to the end of the part before
    bool lineOpen = false;     // the part before left its last line open
    bool writeFailed = false;
    const auto write = [&](QByteArrayView part) {
        if (f.write(part.data(), part.size()) != part.size()) {
            writeFailed = true;
            return false;
        }
        // An empty part must not get further: it does not end with a line feed and would mark the
        // line as open. The first part is empty when a class starts from nothing.
        if (!after || part.isEmpty())
            return true;
        // A part that continues an open line joins it: headers can no longer
        // be told from the parts.
        if (lineOpen) {
            after.reset();
            return true;
        }
        lineOpen = !part.endsWith('\n');
        // An entry that ran to the end of its part now runs into this one,
        // unless this one opens with a header.
        if (lastMoved >= 0 && !part.startsWith(kHeaderBytes))
            after->index.m_entries[size_t(lastMoved)].mark = newMark();
        lastMoved = -1;
        const char *const base = old.constData();
        std::vector<EntryIndex::Entry> &entries = after->index.m_entries;
        // The address decides whether a part is a span of old. A copy of the same bytes would be
        // searched like new text, and its entries would get new marks.
        if (before && part.data() >= base && part.data() + part.size() <= base + old.size()) {
            // A span of the old file: its entries come along, moved. An
            // entry's header lies in the span when its lines start within it.
            const qsizetype from = part.data() - base, to = from + part.size();
            // body lies behind the header line, so an entry belongs to the span when from < body
            // <= to. For the span 250 to 400 written at 100, an entry with its body at 280 moves
            // to 280 + 100 - 250 = 130 and keeps its mark.
            const auto &was = before->m_entries;
            auto e = std::upper_bound(was.begin(), was.end(), from,
                                      [](qsizetype pos, const EntryIndex::Entry &x) { return pos < x.body; });
            for (; e != was.end() && e->body <= to; ++e) {
                EntryIndex::Entry moved = *e;
                moved.body += at - from;
                entries.push_back(std::move(moved));
                lastMoved = qsizetype(entries.size()) - 1;
            }
        } else {
            after->index.appendFound(part, at);
        }
        at += part.size();
        return true;
    };
    if (!produce(write)) {
        // The working copy is untouched in both cases. ReplaceFailed covers a failed write as well
        // as a failed replacement, while GaveUp means that the producer stopped by itself.
        if (writeFailed)
            return Rewrite::ReplaceFailed;
        f.remove();
        return Rewrite::GaveUp;
    }
    f.close();
    if (!putInPlace(scratch, work))
        return Rewrite::ReplaceFailed;
    // The new index is kept only when the file can be stamped and is exactly as long as the bytes
    // counted here.
    if (after && platform::stampOf(work, &after->stamp) && after->stamp.size == at)
        m_index = std::move(after);
    return Rewrite::Done;
}

// The callers encode before they open the working copy, so an entry with a character outside the
// code page changes nothing.
bool ClassFile::encodeEntry(const QString &key, QByteArray *entry)
{
    bool encodable = true;
    QChar bad;
    *entry = linefile::join(entryLines(key), &encodable, &bad);
    if (!encodable)
        m_env.vFunZglosBlad(QStringLiteral("Funkcja: bFunDopiszUcznia()\n\n") + linefile::badCharacterMessage(bad) +
                            kNotSaved);
    return encodable;
}

bool ClassFile::bFunDopiszUcznia(const QString &key)
{
    QByteArray entry;
    if (!encodeEntry(key, &entry))
        return false;
    const QString work = strFunSciezkaPlikuRoboczego();
    if (appendToWorkingCopy(work, [&entry](const platform::WritePiece &write) { return write(entry); }) ==
        Rewrite::Done)
        return true;
    reportAppendFailure(work);
    return false;
}

bool ClassFile::bFunDopiszUczniow(const std::vector<StudentRecord> &students)
{
    const QString work = strFunSciezkaPlikuRoboczego();
    bool encodable = true;
    QChar bad;
    // The new entries go to the file as they are made, never all in memory.
    const Rewrite rewrite = appendToWorkingCopy(
        work, [&](const platform::WritePiece &write) { return writeNewEntries(students, write, &encodable, &bad); });
    // Asked before the rewrite result: such a character ends the rewrite as GaveUp, and the user
    // needs to hear which character it was, not that a file failed to open.
    if (!encodable) {
        m_env.vFunZglosBlad(QStringLiteral("Funkcja: bFunDopiszUczniow()\n\n") + linefile::badCharacterMessage(bad) +
                            kNotSaved);
        return false;
    }
    if (rewrite != Rewrite::Done) {
        reportAppendFailure(work);
        return false;
    }
    return true;
}

ClassFile::Rewrite ClassFile::appendToWorkingCopy(const QString &work,
                                                  const std::function<bool(const platform::WritePiece &)> &entries)
{
    FileBytes file;
    // A missing working copy counts as empty, and the new entries then start the file. One that
    // exists but cannot be read ends here, or the rewrite would leave only the new entries of the
    // class.
    if (QFileInfo::exists(work) && !file.open(work))
        return Rewrite::ReplaceFailed;
    // May point into the mapping that file holds, so file has to stay alive until the rewrite is
    // over.
    const QByteArray &bytes = file.bytes();
    return rewriteWorkingCopy(
        [&](const platform::WritePiece &write) {
            // A last line without its line end gets one, so that the first entry starts a line.
            return write(bytes) && (bytes.isEmpty() || bytes.endsWith('\n') || write(kLineEnd)) && entries(write);
        },
        m_env.dataPath(kScratchName), bytes);
}

void ClassFile::reportAppendFailure(const QString &work)
{
    m_env.vFunZglosBlad(QStringLiteral("Błąd podczas próby otwarcia pliku do zapisu\n") + work + AppEnv::errorCodeText());
}

bool ClassFile::bFunUsunUcznia(const QString &key)
{
    const QString work = strFunSciezkaPlikuRoboczego();
    const QString scratch = m_env.dataPath(kScratchName);
    Dialogs &dialogs = m_env.dialogs();
    FileBytes file;
    if (!file.open(work)) {
        dialogs.message(QStringLiteral("Błąd podczas otwarcia pliku do odczytu\n") + work + AppEnv::errorCodeText(),
                        AppEnv::kErrorCaption, MsgIcon::Error);
        return false;
    }
    // Every entry of the key goes, duplicates and spellings that differ only in the case of a to z
    // included. A key without an entry is no failure: the rewrite then just carries the class
    // over.
    switch (replaceWorkingCopy(withoutEntries(file.bytes(), keyBytes(key)), scratch, file.bytes())) {
    case Rewrite::Done:
        return true;
    case Rewrite::ScratchFailed:
        dialogs.message(QStringLiteral("Błąd podczas otwarcia pliku do zapisu\n") + scratch + AppEnv::errorCodeText(),
                        AppEnv::kErrorCaption, MsgIcon::Error);
        return false;
    case Rewrite::ReplaceFailed:
    case Rewrite::GaveUp:
        dialogs.message(QStringLiteral("Błąd podczas próby przeniesienia pliku\nCel: ") + work +
                            QStringLiteral("\nŹródło: ") + scratch + AppEnv::errorCodeText(),
                        AppEnv::kErrorCaption, MsgIcon::Error);
        return false;
    }
    return true;
}

bool ClassFile::vFunZastapUcznia(const QString &previousKey)
{
    const QString work = strFunSciezkaPlikuRoboczego();
    const QString scratch = m_env.dataPath(kScratchName);
    // The new entry is written under the student's present key, while previousKey names the
    // entries to drop, so a renamed student does not leave the old entry behind.
    const QString key = m_student.key;
    Dialogs &dialogs = m_env.dialogs();

    QByteArray entry;
    if (!encodeEntry(key, &entry)) {
        // The list is read again after a failure too, so that what onStudentList receives matches
        // the working copy.
        bFunWczytajListeUczniow();
        return false;
    }
    // Removal and append in one replacement of the working copy: a failure
    // keeps the class as it was.
    FileBytes file;
    // Asked before opening, to tell a missing working copy from an unreadable one. Both are
    // reported, but a missing one is then made anew with this entry alone, while an unreadable one
    // ends the change.
    const bool exists = QFileInfo::exists(work);
    if (!file.open(work)) {
        dialogs.message(QStringLiteral("Błąd podczas otwarcia pliku do odczytu\n") + work + AppEnv::errorCodeText(),
                        AppEnv::kErrorCaption, MsgIcon::Error);
        if (exists) {
            bFunWczytajListeUczniow();
            return false;
        }
    }
    Parts parts = withoutEntries(file.bytes(), keyBytes(previousKey));
    // The entry goes to the end of the file wherever the old one stood; withoutEntries() has
    // already closed the line before it.
    parts.push_back(entry);
    const bool replaced = replaceWorkingCopy(parts, scratch, file.bytes()) == Rewrite::Done;
    if (!replaced) {
        dialogs.message(QStringLiteral("Błąd podczas próby przeniesienia pliku\nCel: ") + work +
                            QStringLiteral("\nŹródło: ") + scratch + AppEnv::errorCodeText(),
                        AppEnv::kErrorCaption, MsgIcon::Error);
    }
    bFunWczytajListeUczniow();
    return replaced;
}

// The view covers the entry's lines with its end line but without its header, and points into
// bytes. A body of -1, which find() gives for an unknown key, yields an empty view.
QByteArrayView ClassFile::entryAt(const QByteArray &bytes, qsizetype body)
{
    if (body < 0 || body > bytes.size())
        return {};
    return QByteArrayView(bytes.constData() + body, entryEnd(bytes, body) - body);
}

namespace {

// The file with each key's first entry in place of the new bytes, later
// entries of the key dropped and keys without an entry at the end.
Parts withEntries(const QByteArray &bytes, const std::vector<std::pair<QString, QByteArray>> &entries)
{
    // wanted, placed and entries are parallel: the same index means the same student in all three.
    std::vector<QByteArray> wanted;
    wanted.reserve(entries.size());
    for (const auto &e : entries)
        wanted.push_back(keyBytes(e.first));
    std::vector<bool> placed(entries.size(), false);

    Parts parts;
    HeaderFinder headers(bytes);
    RawLine header;
    qsizetype kept = 0;
    qsizetype from = 0;
    while (headers.next(from, &header)) {
        from = header.next;
        // Gives the first match, so of two entries passed in with the same folded key the second
        // is never placed here and ends up at the end of the file. Each key should be given once.
        const auto at = std::find(wanted.begin(), wanted.end(), upperAZ(headers.key(header)));
        if (at == wanted.end())
            continue;
        if (header.begin > kept)
            parts.emplace_back(bytes.constData() + kept, header.begin - kept);
        const size_t i = size_t(at - wanted.begin());
        // For a file with the entries A, B, A and a new A, the first A is replaced, B is kept as a
        // span, and the second A is dropped without anything in its place.
        if (!placed[i]) {
            parts.emplace_back(entries[i].second);
            placed[i] = true;
        }
        kept = from = entryEnd(bytes, header.next);
    }
    if (bytes.size() > kept)
        parts.emplace_back(bytes.constData() + kept, bytes.size() - kept);
    if (!parts.empty())
        endLastLine(parts.back(), &parts);
    // Students new to the file are added in the order in which they were given.
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!placed[i])
            parts.emplace_back(entries[i].second);
    }
    return parts;
}

}  // namespace

// Builds in memory, from the same parts, the content that replaceEntries() writes to the working
// copy.
QByteArray ClassFile::withEntriesReplaced(const QByteArray &bytes,
                                          const std::vector<std::pair<QString, QByteArray>> &entries)
{
    QByteArray out;
    for (const QByteArrayView &part : withEntries(bytes, entries))
        out.append(part);
    return out;
}

bool ClassFile::replaceEntries(const std::vector<std::pair<QString, QByteArray>> &entries)
{
    const QString work = strFunSciezkaPlikuRoboczego();
    const QString scratch = m_env.dataPath(kScratchName);
    Dialogs &dialogs = m_env.dialogs();
    FileBytes file;
    // A missing working copy is no error here: the given entries then make up the whole file.
    if (QFileInfo::exists(work) && !file.open(work)) {
        dialogs.message(QStringLiteral("Błąd podczas otwarcia pliku do odczytu\n") + work + AppEnv::errorCodeText(),
                        AppEnv::kErrorCaption, MsgIcon::Error);
        return false;
    }
    if (replaceWorkingCopy(withEntries(file.bytes(), entries), scratch, file.bytes()) != Rewrite::Done) {
        dialogs.message(QStringLiteral("Błąd podczas próby przeniesienia pliku\nCel: ") + work +
                            QStringLiteral("\nŹródło: ") + scratch + AppEnv::errorCodeText(),
                        AppEnv::kErrorCaption, MsgIcon::Error);
        return false;
    }
    return true;
}

// False can mean that there is no such student, that there is no working copy or that it could not
// be read; only the last case shows a message.
bool ClassFile::bFunSprawdzCzyInstnieje(const QString &key)
{
    const QString work = strFunSciezkaPlikuRoboczego();
    if (!QFileInfo::exists(work))
        return false;
    FileBytes file;
    if (!file.open(work)) {
        m_env.dialogs().message(QStringLiteral("Funkcja: bFunSprawdzCzyInstnieje()\n\nBłąd podczas próby otwarcia "
                                               "pliku do odczytu\n") +
                                    work + AppEnv::errorCodeText(),
                                AppEnv::kErrorCaption, MsgIcon::Error);
        return false;
    }
    // Lines of any length count: a long line must not hide a student.
    const QByteArray wanted = keyBytes(key);
    HeaderFinder headers(file.bytes());
    RawLine l;
    for (qsizetype from = 0; headers.next(from, &l); from = l.next) {
        if (upperAZ(headers.key(l)) == wanted)
            return true;
    }
    return false;
}

void ClassFile::makeWritableOrWarn(const QString &path, const QString &functionLine)
{
    platform::clearLastError();
    if (bFunUsunAtrybutTylkoDoOdczytu(path))
        return;
    // The save goes on: the copy reports for itself if the file stays read-only.
    m_env.vFunZglosBlad(functionLine + QStringLiteral("Błąd podczas próby sprawdzenia atrybutów pliku\n") + path +
                            QStringLiteral("\nJeśli plik ma atrybut \"tylko do odczytu\"\nzapis danych nie będzie "
                                           "możliwy.\nKod błędu: ") +
                            QString::number(platform::lastErrorCode()),
                        QStringLiteral("Atrybuty"), MsgIcon::Warning);
}

void ClassFile::rememberStamp(const QString &path)
{
    m_stampPath = platform::stampOf(path, &m_stamp) ? path : QString();
}

bool ClassFile::changedByAnotherProgram(const QString &path)
{
    platform::FileStamp now;
    // Only the file last stamped can be compared, so a save under another name never counts as
    // changed. A file that can no longer be stamped, such as a deleted one, does not count either.
    return !m_stampPath.isEmpty() && platform::sameFile(path, m_stampPath) && platform::stampOf(path, &now) &&
           !(now == m_stamp);
}

bool ClassFile::keepBackupBeforeInPlaceWrite(const QString &target)
{
    const QString backup = m_env.dataPath(kSaveBackupName);
    // Holds the target's path as an encoded URL, which is plain ASCII, so any letter of the path
    // survives being written as a line. offerInterruptedSave() decodes it again.
    const QString info = m_env.dataPath(kSaveBackupInfo);
    platform::clearLastError();
    // The info names the file only once the copy is whole.
    if (!m_env.platform().copyFile(target, backup, true) ||
        !linefile::writeReplacing(info, {QString::fromLatin1(QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath())
                                                                 .toEncoded())})) {
        m_env.vFunZglosBlad(QStringLiteral("Nie można zachować kopii pliku przed zapisem w jego miejscu:\n") +
                            m_env.dataPath(kSaveBackupName) + AppEnv::errorCodeText() + kNotSaved);
        dropSaveBackup();
        return false;
    }
    return true;
}

void ClassFile::dropSaveBackup()
{
    // The info goes first: a crash between the two removals then leaves a copy without its info,
    // which offerInterruptedSave() clears away instead of offering it.
    for (const QString &name : {kSaveBackupInfo, kSaveBackupName}) {
        const QString p = m_env.dataPath(name);
        if (QFileInfo::exists(p))
            m_env.platform().removeFile(p);
    }
}

bool ClassFile::saveTo(const QString &target, const std::function<void(const QString &)> &report)
{
    const QString work = strFunSciezkaPlikuRoboczego();
    // Written in place, the file is half old, half new until the end: its
    // old content waits in the data folder meanwhile.
    const bool inPlace = QFileInfo::exists(target) && m_env.platform().replacesInPlace(target);
    // Without a backup the target is not touched at all; the failure has already been reported.
    if (inPlace && !keepBackupBeforeInPlaceWrite(target))
        return false;
    platform::clearLastError();
    if (!m_env.platform().copyFile(work, target, true)) {
        // Worded at once, because the copying back below can change the last error.
        const QString code = AppEnv::errorCodeText();
        QString kept;
        // A failed write in place may have left the target half written, so its old content is
        // copied back. If that fails too, the backup stays, and the message says where it lies.
        if (inPlace) {
            if (m_env.platform().copyFile(m_env.dataPath(kSaveBackupName), target, true))
                dropSaveBackup();
            else
                kept = QStringLiteral("\n\nPoprzednia zawartość pliku jest zachowana w:\n") +
                       m_env.dataPath(kSaveBackupName);
        }
        report(code + kNotSaved + kept);
        return false;
    }
    if (inPlace)
        dropSaveBackup();
    // Without a fresh stamp the next save would take this program's own write for a change by
    // another one.
    rememberStamp(target);
    return true;
}

bool ClassFile::bFunZapiszIstniejacyPlikSwiadectw()
{
    const QString target = currentFile ? currentFile() : QString();
    // Declining leads to a save under another name, where the file dialog can still be cancelled;
    // the class then stays unsaved and the result is false.
    if (changedByAnotherProgram(target)) {
        if (!m_env.dialogs().ask(QStringLiteral("Plik ") + target +
                                     QStringLiteral(" został zmieniony przez inny program. Nadpisać go?\n\n"
                                                    "Wybierz \u201eNie\u201d, aby zapisać klasę pod inną nazwą."),
                                 QStringLiteral("Zapisz"), MsgIcon::Warning))
            return vFunZapiszNowyPlikSwiadectw();
    }
    makeWritableOrWarn(target, QStringLiteral("Funkcja: bFunZapiszIstniejacyPlikSwiadectw()\n\n"));
    const QString work = strFunSciezkaPlikuRoboczego();
    return saveTo(target, [&](const QString &why) {
        m_env.vFunZglosBlad(QStringLiteral("Funkcja: vFunZapiszIstniejacyPlikSwiadectw()\n\nBłąd kopiowania pliku z\n") +
                            work + QStringLiteral("\ndo:\n") + target + why);
    });
}

bool ClassFile::vFunZapiszNowyPlikSwiadectw()
{
    Dialogs &dialogs = m_env.dialogs();
    const QString proposed = m_lastSaveName.isEmpty() ? QStringLiteral("nowy") : m_lastSaveName;
    const std::optional<QString> chosen = dialogs.saveFileName(QStringLiteral("Zapisz plik świadectw"), proposed,
                                                               QStringLiteral("Kordaliva (*.kdl)"), QStringLiteral("kdl"));
    if (!chosen)
        return false;
    const QString path = *chosen;
    // Remembered before the outcome is known, so after a declined or failed save the next dialog
    // proposes the same name again.
    m_lastSaveName = path;
    const QString attributes = QStringLiteral("Funkcja: vFunZapiszNowyPlikSwiadectw()\n\n");
    if (QFileInfo::exists(path)) {
        if (!dialogs.ask(QStringLiteral("Wybrany plik już istnieje.\nCzy chcesz zastąpić istniejący plik ?"),
                         QStringLiteral("Zapisz"), MsgIcon::Question))
            return false;
        makeWritableOrWarn(path, attributes);
    }
    const QString work = strFunSciezkaPlikuRoboczego();
    const bool saved = saveTo(path, [&](const QString &why) {
        m_env.vFunZglosBlad(attributes + QStringLiteral("Błąd podczas próby kopiowania pliku\nz\n") + work +
                                QStringLiteral("\ndo\n") + path + why,
                            QStringLiteral("Atrybuty"), MsgIcon::Warning);
    });
    if (!saved)
        return false;
    // Done only after a successful save, so a failed one does not move the class to a file that
    // does not hold it.
    if (setCurrentFile)
        setCurrentFile(path);
    return true;
}

void ClassFile::offerInterruptedSave()
{
    const QString backup = m_env.dataPath(kSaveBackupName);
    QStringList info;
    if (!QFileInfo::exists(backup) || !linefile::read(m_env.dataPath(kSaveBackupInfo), &info) || info.isEmpty()) {
        // Without its info the copy may be incomplete: it names nothing to restore.
        dropSaveBackup();
        return;
    }
    const QString target = QUrl::fromEncoded(info.first().toLatin1()).toLocalFile();
    if (target.isEmpty()) {
        dropSaveBackup();
        return;
    }
    if (!m_env.dialogs().ask(QStringLiteral("Zapis pliku ") + target +
                                 QStringLiteral(" został przerwany i plik może być uszkodzony.\n"
                                                "Jego zawartość sprzed zapisu jest zachowana.\n"
                                                "Czy chcesz przywrócić plik sprzed zapisu ?"),
                             QStringLiteral("Przerwany zapis"), MsgIcon::Question))
        return;  // asked again until a save of that file succeeds
    platform::clearLastError();
    // Both the backup and its info stay when the restoring fails, so it can be offered again; they
    // are dropped only after the copy has succeeded.
    if (!m_env.platform().copyFile(backup, target, true)) {
        m_env.vFunZglosBlad(QStringLiteral("Nie można przywrócić pliku\n") + target + AppEnv::errorCodeText() +
                            QStringLiteral("\n\nZawartość sprzed zapisu jest zachowana w:\n") + backup);
        return;
    }
    dropSaveBackup();
}

// Folds keys as the entry search does: two keys that are the same here lead to the same entry.
bool ClassFile::sameKey(const QString &a, const QString &b)
{
    return keyBytes(a) == keyBytes(b);
}

QByteArray ClassFile::sortKey(const QString &key)
{
    QByteArray bytes = cp1250::encode(key);
    for (char &c : bytes) {
        // In byte order the Polish letters would come after Z; mapped to their base letters they
        // sort among them, so "łan" sorts as "LAN". This is for sorting only: "Ł" and "L" give the
        // same bytes here, while sameKey() tells them apart.
        switch (static_cast<unsigned char>(c)) {
        case 0xB9: case 0xA5: c = 'A'; break;  // ą Ą
        case 0xE6: case 0xC6: c = 'C'; break;  // ć Ć
        case 0xEA: case 0xCA: c = 'E'; break;  // ę Ę
        case 0xB3: case 0xA3: c = 'L'; break;  // ł Ł
        case 0xF1: case 0xD1: c = 'N'; break;  // ń Ń
        case 0xF3: case 0xD3: c = 'O'; break;  // ó Ó
        case 0x9C: case 0x8C: c = 'S'; break;  // ś Ś
        case 0xBF: case 0xAF: c = 'Z'; break;  // ż Ż
        case 0x9F: case 0x8F: c = 'Z'; break;  // ź Ź
        default: c = upperAZ(c); break;
        }
    }
    return bytes;
}

QStringList ClassFile::treeOrder(const QStringList &keys)
{
    std::vector<std::pair<QByteArray, qsizetype>> order;
    order.reserve(size_t(keys.size()));
    for (qsizetype i = 0; i < keys.size(); ++i)
        order.emplace_back(sortKey(keys[i]), i);
    // Stable, so keys that sort alike keep their given order. "Zet", "łan", "lis" become ZET, LAN
    // and LIS, which sort as 1, 2, 0, and the indexes bring back the original spelling: "łan",
    // "lis", "Zet".
    std::stable_sort(order.begin(), order.end(), [](const auto &a, const auto &b) {
        // QByteArray compares as unsigned bytes, shorter first on a common start.
        return a.first < b.first;
    });
    QStringList out;
    out.reserve(keys.size());
    for (const auto &o : order)
        out.append(keys[o.second]);
    return out;
}
