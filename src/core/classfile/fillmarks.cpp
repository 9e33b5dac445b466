#include "core/classfile/fillmarks.h"

#include "core/classfile/classfile.h"
#include "core/data/codepage.h"
#include "core/data/linecursor.h"
#include "core/documents/completeness.h"
#include "core/documents/document.h"
#include "core/people/schooltemplate.h"
#include "core/people/studentrecord.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

int StudentFill::certificates() const
{
    int n = 0;
    for (const DocumentType &t : catalogue::all())
        n += t.isCertificate() && filled(t.id);
    return n;
}

int StudentFill::sheetPages() const
{
    int n = 0;
    for (const DocumentType &t : catalogue::all())
        n += (t.family == Family::SheetFirst || t.family == Family::SheetOther) && filled(t.id);
    return n;
}

namespace {

// One byte is one character in the class file's code page: a table decodes
// a single line far faster than a decoder made for it.
const std::array<char16_t, 256> &characters()
{
    static const std::array<char16_t, 256> table = [] {
        QByteArray all(256, '\0');
        for (int i = 0; i < 256; ++i)
            all[i] = char(i);
        const QString text = cp1250::decode(all);
        std::array<char16_t, 256> out{};
        for (int i = 0; i < 256; ++i)
            out[size_t(i)] = i < text.size() ? text[i].unicode() : char16_t(0xFFFD);
        return out;
    }();
    return table;
}

QString decoded(std::string_view bytes)
{
    const std::array<char16_t, 256> &table = characters();
    QString s(qsizetype(bytes.size()), Qt::Uninitialized);
    QChar *to = s.data();
    for (size_t i = 0; i < bytes.size(); ++i)
        to[i] = QChar(table[static_cast<unsigned char>(bytes[i])]);
    return s;
}

// Blanks only: what trimming the decoded text would leave empty.
bool blank(std::string_view value)
{
    static const std::array<bool, 256> space = [] {
        std::array<bool, 256> out{};
        for (int i = 0; i < 256; ++i)
            out[size_t(i)] = QChar(characters()[size_t(i)]).isSpace();
        return out;
    }();
    for (const char c : value) {
        if (!space[static_cast<unsigned char>(c)])
            return false;
    }
    return true;
}

// A fixed text found fast in long bytes. Given one of its bytes that is rare
// in a class file (the "/" of a closing tag, the ":" of a header), the search
// jumps from one of those to the next.
class Finder
{
public:
    explicit Finder(std::string pattern, char rare = 0)
        : m_pattern(std::move(pattern)), m_rare(m_pattern.find(rare))
    {
    }
    Finder(const Finder &) = delete;
    Finder &operator=(const Finder &) = delete;
    // Where the text is found at or after from; npos when it is not.
    size_t in(std::string_view text, size_t from = 0) const
    {
        if (from > text.size() || text.size() - from < m_pattern.size())
            return std::string_view::npos;
        if (m_rare == std::string::npos) {
            const qsizetype hit = QByteArrayView(text.data(), qsizetype(text.size()))
                                      .indexOf(QByteArrayView(m_pattern.data(), qsizetype(m_pattern.size())), qsizetype(from));
            return hit < 0 ? std::string_view::npos : size_t(hit);
        }
        const char rare = m_pattern[m_rare];
        for (size_t at = from + m_rare; at < text.size();) {
            const void *hit = std::memchr(text.data() + at, rare, text.size() - at);
            if (!hit)
                break;
            at = size_t(static_cast<const char *>(hit) - text.data());
            const size_t begin = at - m_rare;
            if (begin + m_pattern.size() > text.size())
                break;
            if (text.compare(begin, m_pattern.size(), m_pattern) == 0)
                return begin;
            ++at;
        }
        return std::string_view::npos;
    }
    // The start of the first line at or after from, itself a line start, that begins with the text.
    size_t lineIn(std::string_view text, size_t from = 0) const
    {
        for (size_t at = from; (at = in(text, at)) != std::string_view::npos; ++at) {
            if (at == 0 || text[at - 1] == '\n')
                return at;
        }
        return std::string_view::npos;
    }

private:
    std::string m_pattern;
    size_t m_rare;
};

// Lines as the class file reader splits them: at LF, a CR before it dropped.
class Lines
{
public:
    explicit Lines(QByteArrayView bytes) : m_data(bytes.data()), m_size(bytes.size()) {}
    bool next(std::string_view *line)
    {
        if (m_pos >= m_size)
            return false;
        const void *lf = std::memchr(m_data + m_pos, '\n', size_t(m_size - m_pos));
        const qsizetype stop = lf ? static_cast<const char *>(lf) - m_data : m_size;
        const qsizetype end = stop > m_pos && m_data[stop - 1] == '\r' ? stop - 1 : stop;
        *line = std::string_view(m_data + m_pos, size_t(end - m_pos));
        m_pos = lf ? stop + 1 : m_size;
        return true;
    }
    // Where the next line starts.
    qsizetype position() const { return m_pos; }
    void seek(qsizetype position) { m_pos = position; }
    std::string_view rest() const { return std::string_view(m_data + m_pos, size_t(m_size - m_pos)); }
    // The start of the first line from here on that begins with the text; the end when none does.
    qsizetype lineStartingWith(const Finder &text) const
    {
        const size_t at = text.lineIn(rest());
        return at == std::string_view::npos ? m_size : m_pos + qsizetype(at);
    }

private:
    const char *m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
};

// The reader's split of a tagged line ("<" name ">" value), on bytes: the
// name lies between the first "<" and the next ">", the value after the first
// ">". False for a line without ">", which the reader passes over.
bool split(std::string_view line, std::string_view *name, std::string_view *value)
{
    const size_t firstClose = line.find('>');
    if (firstClose == std::string_view::npos)
        return false;
    const size_t open = line.find('<');
    const size_t close = open == std::string_view::npos ? std::string_view::npos : line.find('>', open + 1);
    *name = close == std::string_view::npos ? std::string_view() : line.substr(open + 1, close - open - 1);
    *value = line.substr(firstClose + 1);
    return true;
}

bool isMemo(std::string_view name)
{
    constexpr std::string_view memo("_DATA_MEMO");
    return name.size() >= memo.size() && name.substr(name.size() - memo.size()) == memo;
}

// What judging one document's block needs, made once.
struct BlockReader
{
    std::unique_ptr<Finder> closing;  // "\t</TAG>"
    std::vector<QByteArray> names;    // storage of the views below
    std::unordered_set<std::string_view> deciding;
};

const std::array<BlockReader, kDocumentCount> &blockReaders()
{
    static const std::array<BlockReader, kDocumentCount> all = [] {
        std::array<BlockReader, kDocumentCount> out;
        for (const DocumentType &t : catalogue::all()) {
            BlockReader &r = out[size_t(catalogue::index(t.id))];
            r.closing = std::make_unique<Finder>(t.closingTag().toStdString(), '/');
            const QStringList &fields = completeness::decidingFields(t.id);
            r.names.reserve(size_t(fields.size()));
            for (const QString &name : fields)
                r.names.push_back(name.toLatin1());
            for (const QByteArray &name : r.names)
                r.deciding.insert(std::string_view(name.constData(), size_t(name.size())));
        }
        return out;
    }();
    return all;
}

// The lines of the field in the block's text after the current line, in order:
// lines the reader takes as the field's, whatever else mentions its name.
void appendLinesOf(std::string_view name, std::string_view block, QStringList *out)
{
    std::string needle;
    needle.reserve(name.size() + 2);
    needle.append(1, '<').append(name).append(1, '>');
    const Finder finder(std::move(needle));
    size_t from = 0;
    std::string_view lineName, value;
    while ((from = finder.in(block, from)) != std::string_view::npos) {
        const size_t begin = from == 0 ? 0 : block.rfind('\n', from - 1) + 1;  // npos + 1 is 0
        size_t end = block.find('\n', from);
        if (end == std::string_view::npos)
            end = block.size();
        std::string_view line = block.substr(begin, end - begin);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (split(line, &lineName, &value) && lineName == name)
            out->append(decoded(line));
        from = end;
    }
}

// Where the entry whose lines start at body ends, as the class file reader
// has it: after its end line, or at the next header when that comes first.
QByteArrayView entryFrom(const QByteArray &bytes, qsizetype body)
{
    static const Finder header(ClassFile::kHeader.toStdString(), ':');
    static const Finder end(ClassFile::kEntryEnd.toStdString(), '/');
    const std::string_view text(bytes.constData() + body, size_t(bytes.size() - body));
    size_t limit = text.size();
    if (const size_t at = end.lineIn(text); at != std::string_view::npos) {
        const size_t lf = text.find('\n', at);
        limit = lf == std::string_view::npos ? text.size() : lf + 1;
    }
    if (const size_t at = header.lineIn(text.substr(0, limit)); at != std::string_view::npos)
        limit = at;
    return QByteArrayView(text.data(), qsizetype(limit));
}

// Where the header line whose following line starts at body begins.
qsizetype headerBefore(const QByteArray &bytes, qsizetype body)
{
    const char *data = bytes.constData();
    qsizetype at = std::min(body, bytes.size());
    if (at > 0 && data[at - 1] == '\n')
        --at;
    while (at > 0 && data[at - 1] != '\n')
        --at;
    return at;
}

QString upperAZ(QString key)
{
    for (QChar &c : key) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return key;
}

}  // namespace

StudentFill FillMarks::judge(QByteArrayView entry, const SchoolTemplate *schoolTemplate)
{
    DocumentSet scratch;
    return judge(entry, schoolTemplate, scratch);
}

StudentFill FillMarks::judge(QByteArrayView entry, const SchoolTemplate *schoolTemplate, DocumentSet &scratch)
{
    Lines lines(entry);
    std::string_view line;

    // The student block, read as the class file reader reads it.
    QStringList studentLines;
    while (lines.next(&line)) {
        studentLines.append(decoded(line));
        if (StudentRecord::isClosingLine(studentLines.constLast(), StudentRecord::kClosingTag))
            break;
    }
    StudentRecord student;
    LineCursor studentCursor(studentLines);
    student.readBlock(studentCursor);

    // Each document block up to its own closing line, in catalogue order.
    // Only lines that can decide are read into the document; a line of
    // blanks is passed over unless its field had a value before it in the
    // block (the later line wins) or it is a memo line (it holds its place
    // among the memo's lines).
    StudentFill fill;
    QStringList kept, probe;
    std::unordered_set<std::string_view> valued;
    for (const DocumentType &t : catalogue::all()) {
        const BlockReader &r = blockReaders()[size_t(catalogue::index(t.id))];
        const qsizetype blockStart = lines.position();
        const qsizetype closingAt = lines.lineStartingWith(*r.closing);
        const std::string_view block = lines.rest().substr(0, size_t(closingAt - blockStart));
        kept.clear();
        valued.clear();
        bool probed = false;
        bool filled = false;
        std::string_view name, value;
        while (lines.position() < closingAt && lines.next(&line)) {
            if (!split(line, &name, &value))
                continue;
            const bool memo = isMemo(name);
            if (!memo && blank(value) && (valued.empty() || !valued.count(name)))
                continue;
            if (!r.deciding.count(name))
                continue;
            // A document is filled when one of its fields is on its own: the
            // first field with a value is judged alone, with all its lines of
            // the block. The student's data put into a field depend on that
            // field alone, so it ends as it would in the whole document.
            if (!probed && !valued.count(name)) {
                probed = true;
                probe = {decoded(line)};
                appendLinesOf(name, block.substr(size_t(lines.position() - blockStart)), &probe);
                Document &alone = scratch[t.id];
                LineCursor in(probe);
                alone.vFunWczytajBlok(in, student);
                if (completeness::isFilled(t.id, alone, student, schoolTemplate)) {
                    filled = true;
                    break;
                }
            }
            valued.insert(name);
            kept.append(decoded(line));
        }
        if (!filled) {
            Document &document = scratch[t.id];
            LineCursor in(kept);
            document.vFunWczytajBlok(in, student);
            filled = completeness::isFilled(t.id, document, student, schoolTemplate);
        }
        fill.documents.set(size_t(catalogue::index(t.id)), filled);
        // Past the closing line, which the next block does not see.
        lines.seek(closingAt);
        lines.next(&line);
    }
    return fill;
}

void FillMarks::update(const QByteArray &bytes, const EntryIndex &index, const SchoolTemplate *schoolTemplate)
{
    take(bytes, index, schoolTemplate, nullptr);
}

void FillMarks::updateLazily(const QByteArray &bytes, const EntryIndex &index, const SchoolTemplate *schoolTemplate,
                             Source source)
{
    take(bytes, index, schoolTemplate, std::move(source));
}

void FillMarks::take(const QByteArray &bytes, const EntryIndex &index, const SchoolTemplate *schoolTemplate,
                     Source source)
{
    const QStringList templateLines = schoolTemplate ? schoolTemplate->lines() : QStringList();
    if (templateLines != m_templateLines) {
        m_byBytes.clear();
        m_byMark.clear();
        m_templateLines = templateLines;
    }
    QHash<std::pair<qsizetype, size_t>, StudentFill> judged;
    QHash<quint64, StudentFill> byMark;
    m_byKey.clear();
    m_pending.clear();
    m_source = std::move(source);
    m_template = schoolTemplate;
    const auto entries = index.entries();
    const std::vector<quint64> marks = index.marks();
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto &[key, body] = entries[i];
        // A key's later entries are never read.
        const QString upper = upperAZ(key);
        const bool first = !m_byKey.contains(upper) && !m_pending.contains(upper);
        // Everything up to the next header: the same bytes hold the same entry.
        const qsizetype next = i + 1 < entries.size() ? headerBefore(bytes, entries[i + 1].second) : bytes.size();
        StudentFill fill;
        // An entry the index knows unchanged needs neither judging nor hashing.
        if (const auto known = m_byMark.constFind(marks[i]); known != m_byMark.constEnd()) {
            fill = *known;
        } else if (m_source) {
            if (first)
                m_pending.insert(upper, {marks[i], body, std::max(next, body)});
            continue;
        } else {
            const QByteArrayView span(bytes.constData() + body, std::max<qsizetype>(next - body, 0));
            const std::pair<qsizetype, size_t> id{span.size(), qHash(span)};
            auto it = judged.constFind(id);
            if (it == judged.constEnd()) {
                const auto before = m_byBytes.constFind(id);
                if (before != m_byBytes.constEnd()) {
                    it = judged.insert(id, *before);
                } else {
                    if (!m_scratch)
                        m_scratch = std::make_shared<DocumentSet>();
                    it = judged.insert(id, judge(entryFrom(bytes, body), schoolTemplate, *m_scratch));
                }
            }
            fill = *it;
        }
        byMark.insert(marks[i], fill);
        if (first)
            m_byKey.insert(upper, fill);
    }
    // Entries no longer in the class are forgotten.
    if (!judged.isEmpty() || byMark.isEmpty())
        m_byBytes = std::move(judged);
    m_byMark = std::move(byMark);
}

StudentFill FillMarks::of(const QString &key) const
{
    const QString upper = upperAZ(key);
    if (const auto known = m_byKey.constFind(upper); known != m_byKey.constEnd())
        return *known;
    const auto pending = m_pending.constFind(upper);
    if (pending == m_pending.constEnd())
        return {};
    const Pending p = *pending;
    const QByteArray bytes = m_source ? m_source() : QByteArray();
    if (bytes.size() < p.next)
        return {};  // the class is gone: nothing is shown until it is read again
    const QByteArrayView span(bytes.constData() + p.body, p.next - p.body);
    const std::pair<qsizetype, size_t> id{span.size(), qHash(span)};
    StudentFill fill;
    if (const auto before = m_byBytes.constFind(id); before != m_byBytes.constEnd()) {
        fill = *before;
    } else {
        if (!m_scratch)
            m_scratch = std::make_shared<DocumentSet>();
        fill = judge(entryFrom(bytes, p.body), m_template, *m_scratch);
        m_byBytes.insert(id, fill);
    }
    m_byMark.insert(p.mark, fill);
    m_byKey.insert(upper, fill);
    m_pending.remove(upper);
    return fill;
}

void FillMarks::clear()
{
    m_byBytes.clear();
    m_byMark.clear();
    m_pending.clear();
    m_source = nullptr;
    m_template = nullptr;
    m_byKey.clear();
    m_templateLines.clear();
}
