/*
 * Holds the texts of one document as lists of lines, one list per saved field, and carries them to
 * and from the tagged blocks of a student's file. The saved fields are worked out once per
 * document type from the layout; a slot number then leads from a name to its value and its layout
 * object. Blocks are written in slot order, which lets the reader guess the next field. A
 * DocumentSet handles the blocks in catalogue order, so reading relies on the order used for
 * writing.
 */
#include "core/documents/document.h"

#include "core/data/linecursor.h"
#include "core/people/studentrecord.h"

#include <QHash>

// The vectors run in parallel with each other and with a Document's m_values: entry s of each
// belongs to the same field.
struct Document::Schema
{
    std::vector<int> objects;    // layout index of each saved field, in layout order
    QHash<QString, int> slotOf;   // name -> slot
    std::vector<bool> memo;      // per slot
    std::vector<int> memoLimit;  // per slot; 0 for no limit
    std::vector<bool> variable;  // per slot
    QString closingLine;         // "\t</TAG>"
};

// A certificate field needs its page marker right before "_DATA_": "ZMIENNA_X_STR2_DATA_EDIT"
// passes, "ZMIENNA_X_DATA_EDIT" does not.
bool Document::passesSaveTest(Family family, const QString &name)
{
    switch (family) {
    case Family::Certificate:
        return name.contains(QLatin1String("_STR1_DATA_EDIT")) || name.contains(QLatin1String("_STR2_DATA_EDIT")) ||
               name.contains(QLatin1String("_STR1_DATA_COMBOBOX")) ||
               name.contains(QLatin1String("_STR2_DATA_COMBOBOX"));
    case Family::SheetFirst:
    case Family::ParentsList:
        return name.contains(QLatin1String("_DATA_EDIT")) || name.contains(QLatin1String("_DATA_COMBOBOX"));
    // Memos are saved in this family only; in the others they get no slot, so setMemoLines refuses
    // them.
    case Family::SheetOther:
        return name.contains(QLatin1String("_DATA_EDIT")) || name.contains(QLatin1String("_DATA_COMBOBOX")) ||
               name.contains(QLatin1String("_DATA_MEMO"));
    }
    return false;
}

// Built for all types on the first call and not changed afterwards, so the pointer each Document
// keeps stays valid.
const Document::Schema &Document::schema(DocId id)
{
    static const std::array<Schema, kDocumentCount> all = [] {
        std::array<Schema, kDocumentCount> out;
        for (const DocumentType &t : catalogue::all()) {
            Schema &s = out[size_t(catalogue::index(t.id))];
            const DocumentLayout &layout = layouts::of(t.id);
            for (int i = 0; i < layout.objects.size(); ++i) {
                const LayoutObject &o = layout.objects[i];
                // A name the layout repeats gets one slot, tied to its first object.
                if (!passesSaveTest(t.family, o.name) || s.slotOf.contains(o.name))
                    continue;
                // The slot number is the size before the append, so this must precede the
                // push_back calls.
                s.slotOf.insert(o.name, int(s.objects.size()));
                s.objects.push_back(i);
                s.memo.push_back(o.kind() == FieldKind::Memo);
                s.memoLimit.push_back(o.memoLines);
                s.variable.push_back(fieldname::isVariable(o.name));
            }
            s.closingLine = t.closingTag();
        }
        return out;
    }();
    return all[size_t(catalogue::index(id))];
}

Document::Document(DocId id) : m_id(id), m_layout(&layouts::of(id)), m_schema(&schema(id))
{
    m_values.resize(m_schema->objects.size());
    // Constants start with their caption and keep it.
    for (size_t i = 0; i < m_values.size(); ++i) {
        const LayoutObject &o = m_layout->objects[m_schema->objects[i]];
        if (!m_schema->variable[i] && !m_schema->memo[i])
            m_values[i] = QStringList{o.caption};
    }
}

int Document::slot(const QString &name) const
{
    return m_schema->slotOf.value(name, -1);
}

bool Document::isSaved(const QString &name) const
{
    return slot(name) >= 0;
}

QString Document::text(const QString &name) const
{
    const int s = slot(name);
    if (s < 0) {
        const LayoutObject *o = m_layout->find(name);
        return o && o->kind() == FieldKind::Label ? o->caption : QString();
    }
    if (m_schema->memo[size_t(s)])
        return m_values[size_t(s)].join(u'\n');
    // A new document's variable fields have no entry yet; value(0) then gives an empty text.
    return m_values[size_t(s)].value(0);
}

QStringList Document::memoLines(const QString &name) const
{
    const int s = slot(name);
    return s < 0 ? QStringList() : m_values[size_t(s)];
}

// Lines are lost from the end: with a limit of 3, five lines keep the first three.
void Document::cut(int s)
{
    const int limit = m_schema->memoLimit[size_t(s)];
    QStringList &lines = m_values[size_t(s)];
    if (limit > 0 && lines.size() > limit)
        lines.resize(limit);
}

bool Document::setText(const QString &name, const QString &value)
{
    const int s = slot(name);
    if (s < 0)
        return false;
    if (m_schema->memo[size_t(s)]) {
        // Any line end, however typed or pasted, starts a memo line.
        QString text = value;
        // The pair goes first: were "\r" replaced before it, "a\r\nb" would become "a\n\nb" and
        // gain an empty line.
        text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
        // Splitting an empty text would give one empty line, so it is stored as no lines; "a\n"
        // still gives two, the second empty.
        return setMemoLines(name, text.isEmpty() ? QStringList() : text.split(u'\n'));
    }
    m_values[size_t(s)] = QStringList{taggedline::oneLine(value)};
    return true;
}

bool Document::setMemoLines(const QString &name, QStringList lines)
{
    const int s = slot(name);
    if (s < 0 || !m_schema->memo[size_t(s)])
        return false;
    for (QString &line : lines)
        line = taggedline::oneLine(std::move(line));
    m_values[size_t(s)] = std::move(lines);
    cut(s);
    return true;
}

// On a full memo the new line is cut off again at once, and the result is still true.
bool Document::appendMemoLine(const QString &name, const QString &line)
{
    const int s = slot(name);
    if (s < 0 || !m_schema->memo[size_t(s)])
        return false;
    m_values[size_t(s)].append(taggedline::oneLine(line));
    cut(s);
    return true;
}

void Document::vFunWyczyscPola()
{
    // Every emptied edit field shares one empty line: clearing all 24
    // documents on each reading allocates nothing.
    static const QStringList emptyLine{QString()};
    for (size_t i = 0; i < m_values.size(); ++i) {
        if (!m_schema->variable[i])
            continue;
        if (m_schema->memo[i])
            m_values[i].clear();
        else
            m_values[i] = emptyLine;
    }
}

// A memo writes one tagged line per line of text and nothing when it has none; other fields write
// a line even when empty.
void Document::vFunZapiszBlok(QStringList *out) const
{
    const DocumentType &t = type();
    out->append(t.blockTag);
    for (size_t i = 0; i < m_values.size(); ++i) {
        const QString &name = m_layout->objects[m_schema->objects[i]].name;
        if (m_schema->memo[i]) {
            for (const QString &line : m_values[i])
                out->append(taggedline::valueLine(name, line));
        } else {
            out->append(taggedline::valueLine(name, m_values[i].value(0)));
        }
    }
    out->append(m_schema->closingLine);
}

// The cursor must stand at this document's block: the opening tag is not checked, and reading runs
// to the closing line or the end of input.
void Document::vFunWczytajBlok(LineCursor &in, const StudentRecord &student)
{
    // Memo lines are appended below, so the previous student's lines would otherwise stay, as
    // would fields the block leaves out.
    vFunWyczyscPola();
    QString name, value;
    const int fields = int(m_values.size());
    int last = 0;
    while (!in.atEnd()) {
        const QString &line = in.next();
        // Only the document's own closing line ends the block: a value that
        // holds the tag cannot cut it short.
        if (line.startsWith(m_schema->closingLine))
            break;
        // Blocks are written field after field, as "\t\t<name>value": the
        // field after the last one (or the same memo again) is tried first,
        // read as the general split below would read it.
        int s = -1;
        // With a name of 5 characters, the name takes positions 3 to 7, ">" stands at 8 and the
        // value starts at 9. The size test keeps line.at(n + 3) in range and still lets an empty
        // value through.
        for (const int candidate : {last, last + 1}) {
            if (candidate >= fields)
                break;
            const QString &own = m_layout->objects[m_schema->objects[size_t(candidate)]].name;
            const qsizetype n = own.size();
            if (line.size() > n + 3 && line.startsWith(QLatin1String("\t\t<")) && line.at(n + 3) == u'>' &&
                QStringView(line).sliced(3, n) == own && !own.contains(u'>')) {
                s = candidate;
                value = line.sliced(n + 4);
                break;
            }
        }
        // A memo without lines leaves no trace in the block, so the next field can lie beyond last
        // + 1. The lookup by name finds it, whatever the order of lines.
        if (s < 0) {
            if (!taggedline::split(line, &name, &value))
                continue;
            s = slot(name);
            if (s < 0)
                continue;
        }
        last = s;
        if (m_schema->memo[size_t(s)]) {
            m_values[size_t(s)].append(value);
            cut(s);
        } else {
            // When a field comes twice, the later value wins.
            m_values[size_t(s)] = QStringList{value};
        }
    }
    // Must follow the loop, so that the student's own data replaces what the block held in those
    // fields.
    applyStudent(student);
}

DocumentSet::DocumentSet()
{
    for (const DocumentType &t : catalogue::all())
        m_docs[size_t(catalogue::index(t.id))] = std::make_unique<Document>(t.id);
}

void DocumentSet::clearAll()
{
    for (auto &d : m_docs)
        d->vFunWyczyscPola();
}

void DocumentSet::writeBlocks(QStringList *out) const
{
    for (const auto &d : m_docs)
        d->vFunZapiszBlok(out);
}

// Blocks are matched by position alone: each document takes up the cursor where the one before it
// stopped.
void DocumentSet::readBlocks(LineCursor &in, const StudentRecord &student)
{
    for (auto &d : m_docs)
        d->vFunWczytajBlok(in, student);
}

// Blocks after the wanted one are passed over too, so the cursor ends where readBlocks would leave
// it.
void DocumentSet::readBlock(LineCursor &in, const StudentRecord &student, DocId only)
{
    for (auto &d : m_docs) {
        if (d->id() == only) {
            d->vFunWczytajBlok(in, student);
        } else {
            d->skipBlock(in);
            d->vFunWyczyscPola();
        }
    }
}

// Stops by the same test as vFunWczytajBlok; if the two differed, the following documents would
// start at the wrong line.
void Document::skipBlock(LineCursor &in)
{
    while (!in.atEnd()) {
        if (in.next().startsWith(m_schema->closingLine))
            break;
    }
}
