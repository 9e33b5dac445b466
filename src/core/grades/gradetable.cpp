/*
 * Holds the grades of a class as a table: a row for each class file entry and a column for each
 * saved combo box on page two of the plain certificate. The constructor fixes the columns, load()
 * fills the rows, and every later edit becomes a step that goes through record() and apply(),
 * which also back undo() and redo(). Each change of values recomputes the row's average and
 * distinction, from which target() derives the certificate the row goes to. prepare() then turns
 * the changed rows into new entry bytes without altering the table, and reread() takes entries
 * back from the class file while keeping the edits still pending.
 */
#include "core/grades/gradetable.h"

#include "core/documents/transfer.h"

#include "core/classfile/classfile.h"
#include "core/data/linecursor.h"
#include "core/data/linefile.h"
#include "core/documents/classcheck.h"
#include "core/documents/document.h"
#include "core/grades/gradevalue.h"
#include "core/people/schooltemplate.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

// The one name field without a number in its stem, so templateField() compares it whole.
const QString kLanguageName = QStringLiteral("ZMIENNA_JObcyOpis_STR2_DATA_EDIT");

// Gives "DodOcena7" for "ZMIENNA_DodOcena7_STR2_DATA_EDIT". Without "_STR2" in the name indexOf()
// gives -1, and truncate() then leaves an empty string.
QString stemOf(const QString &field)
{
    QString s = field;
    s.remove(QLatin1String("ZMIENNA_"));
    s.truncate(s.indexOf(QLatin1String("_STR2")));
    return s;
}

// The number at the end of a stem: 7 for "DodOcena7".
int numberOf(const QString &stem)
{
    qsizetype i = stem.size();
    while (i > 0 && stem[i - 1].isDigit())
        --i;
    // Without digits at the end the text is empty and toInt() gives 0, which the n >= 1 tests of
    // templateField() turn away.
    return stem.mid(i).toInt();
}

// The school template's name for a named row, as loading the template on a
// certificate copies it.
QString templateField(const QString &nameField)
{
    const QString stem = stemOf(nameField);
    const int n = numberOf(stem);
    if (nameField == kLanguageName)
        return QStringLiteral("ZMIENNA_JObcy_DATA_EDIT");
    // "ZMIENNA_DodOpis3_STR2_DATA_EDIT" becomes "ZMIENNA_ObowiazkoweEdu3_DATA_EDIT"; DodOpis7 is
    // past the range and falls through to the empty result.
    if (stem.startsWith(QLatin1String("DodOpis")) && n >= 1 && n <= 6)
        return QStringLiteral("ZMIENNA_ObowiazkoweEdu%1_DATA_EDIT").arg(n);
    if (stem.startsWith(QLatin1String("Edukacyjne")) && n >= 1 && n <= 3)
        return QStringLiteral("ZMIENNA_DodatkoweEdu%1_DATA_EDIT").arg(n);
    return QString();
}

}  // namespace

GradeTable::GradeTable(const certificatepair::Pair &pair) : m_pair(pair)
{
    buildColumns();
    // With no rows and no template every name is empty, but m_names gets its entry for each
    // column, which header() indexes even before load().
    chooseNames(nullptr);
}

void GradeTable::buildColumns()
{
    // The plain certificate's layout alone decides the columns; readRow() reads the distinction's
    // certificate by the same field names.
    const DocumentLayout &layout = layouts::of(m_pair.plain);
    const Document probe(m_pair.plain);
    QSet<QString> seen;
    for (const LayoutObject &o : layout.objects) {
        // A field name that occurs twice in the layout gives one column, so columnOf() has a
        // single answer.
        if (o.kind() != FieldKind::ComboBox || o.page() != 2 || !probe.isSaved(o.name) || seen.contains(o.name))
            continue;
        seen.insert(o.name);
        Column c;
        c.field = o.name;
        c.list = o.items;
        c.maxLength = o.maxLength;
        const QString stem = stemOf(o.name);
        if (stem == QLatin1String("ObcyOcn")) {
            c.nameField = kLanguageName;
            c.printed = QStringLiteral("język");
            c.unnamed = QStringLiteral("język obcy");
        } else if (stem.startsWith(QLatin1String("DodOcena"))) {
            // The grade field and its name field share the number: "DodOcena7" takes its subject's
            // name from "ZMIENNA_DodOpis7_STR2_DATA_EDIT".
            c.nameField = QStringLiteral("ZMIENNA_DodOpis%1_STR2_DATA_EDIT").arg(numberOf(stem));
            c.unnamed = QStringLiteral("przedmiot %1").arg(numberOf(stem));
        } else if (stem.startsWith(QLatin1String("EdukacyjneOcn"))) {
            c.nameField = QStringLiteral("ZMIENNA_Edukacyjne%1_STR2_DATA_EDIT").arg(numberOf(stem));
            c.unnamed = QStringLiteral("zajęcia dodatkowe %1").arg(numberOf(stem));
        } else {
            // The blank's caption of the row: "Polski" for "PolskiOcn", in one or two lines.
            QString caption = stem;
            // "OcnBox" has to go first: removing "Ocn" from "PolskiOcnBox" first would leave
            // "PolskiBox".
            caption.remove(QLatin1String("OcnBox")).remove(QLatin1String("Ocn"));
            const auto label = [&](const QString &s) {
                const LayoutObject *l = layout.find(QStringLiteral("STALY_%1_STR2_DATA_LABEL").arg(s));
                return l ? l->caption : QString();
            };
            c.printed = label(caption);
            // A caption in two lines has two labels, numbered 1 and 2; trimmed() drops the joining
            // space when one of them is missing.
            if (c.printed.isEmpty())
                c.printed = (label(caption + u'1') + u' ' + label(caption + u'2')).trimmed();
            if (c.printed.isEmpty())
                c.printed = caption;
        }
        m_columns.push_back(c);
    }
}

int GradeTable::columnOf(const QString &field) const
{
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].field == field)
            return int(i);
    }
    return -1;
}

int GradeTable::rowOf(const QString &key) const
{
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (ClassFile::sameKey(m_rows[i].key, key))
            return int(i);
    }
    return -1;
}

// Reads one entry through a single cursor: the student's block first, then the documents from
// where it stopped, so the two reads can't change places. The caller lends docs, so that a whole
// class is read with one set.
GradeTable::Row GradeTable::readRow(const QString &key, const QByteArray &bytes, qsizetype body,
                                    DocumentSet &docs) const
{
    Row row;
    row.key = key;
    const QByteArrayView entry = ClassFile::entryAt(bytes, body);
    // The bytes are kept as read: prepare() compares them with the class file to notice an entry
    // changed since, and reads the documents from them again.
    row.entry = entry.toByteArray();
    const QStringList lines = linefile::split(row.entry);
    LineCursor in(lines);
    row.record.readBlock(in);
    row.record.key = key;
    docs.readBlocks(in, row.record);
    const bool plain = certificatepair::isFilled(docs[m_pair.plain]);
    const bool distinction = certificatepair::isFilled(docs[m_pair.distinction]);
    row.holds = plain && distinction ? Holds::Both
                : plain              ? Holds::Plain
                : distinction        ? Holds::Distinction
                                     : Holds::None;
    // With both certificates filled, or neither, the plain one is shown; automaticTarget() makes
    // the same choice for both filled.
    const Document &shown = docs[row.holds == Holds::Distinction ? m_pair.distinction : m_pair.plain];
    for (const Column &c : m_columns) {
        row.loaded << shown.text(c.field);
        row.names << (c.nameField.isEmpty() ? QString() : shown.text(c.nameField));
    }
    // Equal lists mean unchanged grades for gradesChanged(). They must be set before recompute(),
    // which reads the values.
    row.values = row.loaded;
    recompute(row);
    return row;
}

void GradeTable::load(const QByteArray &classBytes, const SchoolTemplate *schoolTemplate)
{
    m_rows.clear();
    // Steps name rows by index, so none of them may outlive the rows it was made for.
    m_undo.clear();
    m_redo.clear();
    m_lastRows = {-1, -1};
    // The tree's order; a key stored twice shows once, as the tree reads the first.
    std::vector<std::pair<QString, qsizetype>> entries = EntryIndex::of(classBytes).entries();
    // Sorts pairs of sort key and index, leaving the entries in place; the stable sort keeps
    // entries with equal sort keys in the order of the file.
    std::vector<std::pair<QByteArray, size_t>> order;
    order.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        order.emplace_back(ClassFile::sortKey(entries[i].first), i);
    std::stable_sort(order.begin(), order.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QSet<QByteArray> seen;
    DocumentSet docs;
    m_rows.reserve(entries.size());
    for (const auto &o : order) {
        const auto &[key, body] = entries[o.second];
        // Only ASCII letters are folded, byte by byte: "Kowalski" and "KOWALSKI" are one key,
        // while "ł" and "Ł" stay different. Bytes of other UTF-8 letters lie outside a to z and
        // are never touched.
        QByteArray upper = key.toUtf8();
        for (char &ch : upper) {
            if (ch >= 'a' && ch <= 'z')
                ch = char(ch - 'a' + 'A');
        }
        if (seen.contains(upper))
            continue;
        seen.insert(upper);
        m_rows.push_back(readRow(key, classBytes, body, docs));
    }
    // Has to follow the reading of the rows, whose names it counts.
    chooseNames(schoolTemplate);
}

void GradeTable::chooseNames(const SchoolTemplate *schoolTemplate)
{
    m_names.clear();
    for (size_t c = 0; c < m_columns.size(); ++c) {
        QString name;
        if (!m_columns[c].nameField.isEmpty()) {
            // The name most certificates of the class print, the first of equals.
            QHash<QString, int> counts;
            int best = 0;
            for (const Row &r : m_rows) {
                const QString n = r.names[qsizetype(c)].trimmed();
                if (n.isEmpty())
                    continue;
                // Only a higher count replaces the name, so on a tie the one that reached the
                // count first stays: for A, B, B, A the result is B, the first to reach 2.
                const int count = ++counts[n];
                if (count > best) {
                    best = count;
                    name = n;
                }
            }
            // The template is asked only when no certificate of the class gives a name.
            if (name.isEmpty() && schoolTemplate)
                name = schoolTemplate->value(templateField(m_columns[c].nameField)).trimmed();
        }
        m_names << name;
    }
    m_loadedNames = m_names;
}

QString GradeTable::header(int c) const
{
    const Column &col = column(c);
    const QString &name = m_names[c];
    if (col.nameField.isEmpty())
        return col.printed;
    // Until it has a name the column shows its placeholder, such as "przedmiot 7"; a named
    // language column reads "język angielski".
    if (name.isEmpty())
        return col.unnamed;
    return col.printed.isEmpty() ? name : col.printed + u' ' + name;
}

// Checks against the list of the certificate the row goes to now, so a value can go on or off the
// list when the target changes, though its text stays the same.
bool GradeTable::offList(int row, int c) const
{
    const QString &v = value(row, c);
    if (v.trimmed().isEmpty())
        return false;
    const LayoutObject *o = layouts::of(target(row)).find(column(c).field);
    // The column's own list, taken from the plain certificate, serves when the target's layout has
    // no such field.
    return !gradevalue::isListed(v, o ? o->items : column(c).list);
}

// Every text that set() puts into a cell passes through here. It is completed from the column's
// list with the student's gender, and only then cut to the field's length; a maxLength of 0 sets
// no limit.
QString GradeTable::completed(int row, int c, const QString &typed) const
{
    QString value = gradevalue::complete(typed, column(c).list, student(row).isMale());
    if (column(c).maxLength > 0 && value.size() > column(c).maxLength)
        value.truncate(column(c).maxLength);
    return value;
}

// Works on a scratch plain certificate that holds nothing but the row's values, also for a row
// that shows the distinction's. It must run after each change to the values, as average(),
// earnsDistinction() and target() read only the stored results.
void GradeTable::recompute(Row &row) const
{
    Document d(m_pair.plain);
    for (size_t c = 0; c < m_columns.size(); ++c)
        d.setText(m_columns[c].field, row.values[qsizetype(c)]);
    row.average = classcheck::certificateAverage(d, &row.counted);
    row.earns = classcheck::earnsDistinction(d);
}

double GradeTable::average(int row, int *counted) const
{
    const Row &r = m_rows[size_t(row)];
    if (counted)
        *counted = r.counted;
    return r.average;
}

bool GradeTable::earnsDistinction(int row) const
{
    return m_rows[size_t(row)].earns;
}

bool GradeTable::gradesChanged(const Row &row) const
{
    // Compares with the text as loaded, so a grade typed over and then typed back counts as
    // unchanged.
    return row.values != row.loaded;
}

DocId GradeTable::target(int row) const
{
    const Row &r = m_rows[size_t(row)];
    // A certificate chosen by hand wins over the automatic one, whatever the grades say.
    return r.chosen ? *r.chosen : automaticTarget(row);
}

DocId GradeTable::automaticTarget(int row) const
{
    const Row &r = m_rows[size_t(row)];
    // A student keeps the certificate the entry holds until the grades change.
    if (!gradesChanged(r)) {
        if (r.holds == Holds::Distinction)
            return m_pair.distinction;
        if (r.holds == Holds::Plain || r.holds == Holds::Both)
            return m_pair.plain;
    }
    // Reached when the grades changed or neither certificate is filled. A filled plain certificate
    // whose grades earn a distinction thus stays plain until some grade is edited.
    return r.earns ? m_pair.distinction : m_pair.plain;
}

QString GradeTable::certificateName(DocId id) const
{
    return id == m_pair.distinction ? QStringLiteral("z wyróżnieniem") : QStringLiteral("zwykłe");
}

QString GradeTable::certificateText(int row) const
{
    const Row &r = m_rows[size_t(row)];
    const bool empty = std::all_of(r.values.begin(), r.values.end(), [](const QString &v) { return v.trimmed().isEmpty(); });
    // A student with no grades, no certificate and no choice shows nothing, rather than the plain
    // certificate target() would give.
    if (empty && r.holds == Holds::None && !r.chosen)
        return QString();
    if (r.holds == Holds::Both && !r.chosen && !gradesChanged(r))
        return QStringLiteral("oba wypełnione");
    const DocId to = target(row);
    QString text = certificateName(to);
    // A move shows both ends, for example "zwykłe → z wyróżnieniem (ręcznie)" when it was chosen
    // by hand.
    if (r.holds == Holds::Plain && to == m_pair.distinction)
        text = certificateName(m_pair.plain) + QStringLiteral(" → ") + text;
    else if (r.holds == Holds::Distinction && to == m_pair.plain)
        text = certificateName(m_pair.distinction) + QStringLiteral(" → ") + text;
    if (r.chosen)
        text += QStringLiteral(" (ręcznie)");
    return text;
}

bool GradeTable::rowChanged(int row) const
{
    const Row &r = m_rows[size_t(row)];
    if (gradesChanged(r))
        return true;
    for (int c = 0; c < columnCount(); ++c) {
        // A renamed column changes only the rows whose certificate shows another name; those that
        // already have the new one need no writing.
        if (renamed(c) && r.names[c] != m_names[c])
            return true;
    }
    const DocId to = target(row);
    switch (r.holds) {
    // With no certificate filled, a choice alone changes nothing to be written; only grades or a
    // new name do.
    case Holds::None: return false;
    case Holds::Plain: return to != m_pair.plain;
    case Holds::Distinction: return to != m_pair.distinction;
    // With both filled, any explicit choice counts, even of the plain certificate that target()
    // would give anyway.
    case Holds::Both: return r.chosen.has_value();
    }
    return false;
}

bool GradeTable::edited() const
{
    // A rename counts as an edit even when no row needs writing because of it, as in a table
    // without rows.
    for (int c = 0; c < columnCount(); ++c) {
        if (renamed(c))
            return true;
    }
    return changedRows() > 0;
}

int GradeTable::changedRows() const
{
    int n = 0;
    for (int i = 0; i < rowCount(); ++i)
        n += rowChanged(i) ? 1 : 0;
    return n;
}

// Sets every change of the step to its after or before state, then recomputes the rows and notes
// their range in m_lastRows. The changes run in the same order both ways, which works because a
// step never holds two changes of one cell: set() merges them, and choose() and rename() record a
// single change.
void GradeTable::apply(const Step &step, bool forward)
{
    int first = -1, last = -1;
    const auto touch = [&](int row) {
        if (row < 0)
            return;
        first = first < 0 ? row : std::min(first, row);
        last = std::max(last, row);
    };
    for (const Change &ch : step) {
        switch (ch.kind) {
        case Change::Kind::Cell: {
            Row &r = m_rows[size_t(ch.row)];
            r.values[ch.column] = forward ? ch.after : ch.before;
            touch(ch.row);
            break;
        }
        case Change::Kind::Choice:
            m_rows[size_t(ch.row)].chosen = forward ? ch.choiceAfter : ch.choiceBefore;
            touch(ch.row);
            break;
        case Change::Kind::Name:
            m_names[ch.column] = forward ? ch.after : ch.before;
            break;
        }
    }
    // Covers the whole span, rows between the touched ones included. A step of names only leaves
    // first and last at -1, so the loop doesn't run.
    for (int i = std::max(first, 0); i <= last; ++i)
        recompute(m_rows[size_t(i)]);
    m_lastRows = {first, last};
}

void GradeTable::record(Step step)
{
    // Applied before the step is moved onto the undo stack, since it is empty afterwards.
    apply(step, true);
    m_undo.push_back(std::move(step));
    m_redo.clear();
}

bool GradeTable::set(const std::vector<Cell> &cells)
{
    Step step;
    QSet<qint64> done;
    for (const Cell &cell : cells) {
        // Cells outside the table are passed over silently. The check also keeps the ids below
        // unique: with 20 columns, row 0 column 20 would otherwise share id 20 with row 1 column
        // 0.
        if (cell.row < 0 || cell.row >= rowCount() || cell.column < 0 || cell.column >= columnCount())
            continue;
        // The last text given for a cell counts.
        const qint64 id = qint64(cell.row) * columnCount() + cell.column;
        const QString after = completed(cell.row, cell.column, cell.text);
        if (done.contains(id)) {
            for (Change &ch : step) {
                if (ch.row == cell.row && ch.column == cell.column)
                    ch.after = after;
            }
            continue;
        }
        done.insert(id);
        // Nothing is applied yet, so before is the value the table holds now, and it stays so when
        // a later text for the same cell replaces after.
        step.push_back({Change::Kind::Cell, cell.row, cell.column, value(cell.row, cell.column), after, {}, {}});
    }
    // Cells that end as they were are dropped; if none is left, there is no undo step and the redo
    // steps survive.
    step.erase(std::remove_if(step.begin(), step.end(), [](const Change &c) { return c.before == c.after; }),
               step.end());
    if (step.empty())
        return false;
    record(std::move(step));
    return true;
}

// The whole block becomes one undo step. A block of 3 rows by 2 columns pasted at the last row
// sets 2 cells and counts 4 as outside, if both columns fit.
bool GradeTable::paste(int row, int column, const std::vector<QStringList> &block, int *outside)
{
    std::vector<Cell> cells;
    int out = 0;
    for (size_t i = 0; i < block.size(); ++i) {
        for (qsizetype j = 0; j < block[i].size(); ++j) {
            const int r = row + int(i), c = column + int(j);
            if (r >= rowCount() || c >= columnCount())
                ++out;
            else
                cells.push_back({r, c, block[i][j]});
        }
    }
    if (outside)
        *outside = out;
    return set(cells);
}

// An empty certificate takes the manual choice back, so that target() follows the grades again.
bool GradeTable::choose(int row, std::optional<DocId> certificate)
{
    if (row < 0 || row >= rowCount())
        return false;
    if (certificate && *certificate != m_pair.plain && *certificate != m_pair.distinction)
        return false;
    const std::optional<DocId> before = m_rows[size_t(row)].chosen;
    if (before == certificate)
        return false;
    record({{Change::Kind::Choice, row, -1, {}, {}, before, certificate}});
    return true;
}

bool GradeTable::rename(int column, const QString &name)
{
    if (column < 0 || column >= columnCount() || !canRename(column))
        return false;
    // An empty name is accepted; header() then falls back to the column's placeholder.
    const QString after = name.trimmed();
    if (after == m_names[column])
        return false;
    record({{Change::Kind::Name, -1, column, m_names[column], after, {}, {}}});
    return true;
}

bool GradeTable::undo()
{
    if (m_undo.empty())
        return false;
    Step step = std::move(m_undo.back());
    m_undo.pop_back();
    // Goes to apply() directly, because record() would clear the redo stack this step is about to
    // join.
    apply(step, false);
    m_redo.push_back(std::move(step));
    return true;
}

bool GradeTable::redo()
{
    if (m_redo.empty())
        return false;
    Step step = std::move(m_redo.back());
    m_redo.pop_back();
    // Here too record() would be wrong: it would drop the steps still waiting to be redone.
    apply(step, true);
    m_undo.push_back(std::move(step));
    return true;
}

// Builds the new bytes of each changed row from its entry as loaded, laying the table's values
// over it, so that what the table doesn't show comes from the entry. Rows it can't write are
// listed instead of written.
GradeTable::Save GradeTable::prepare(const QByteArray &classBytes) const
{
    Save save;
    const EntryIndex index = EntryIndex::of(classBytes);
    DocumentSet docs;
    StudentRecord record;
    for (int i = 0; i < rowCount(); ++i) {
        if (!rowChanged(i))
            continue;
        const Row &r = m_rows[size_t(i)];
        const qsizetype body = index.find(r.key);
        // An entry that is missing, or differs by any byte from the one loaded, is reported and
        // skipped, so a change made elsewhere isn't overwritten.
        if (body < 0 || ClassFile::entryAt(classBytes, body) != QByteArrayView(r.entry)) {
            save.changedBehind << r.key;
            continue;
        }
        const QStringList lines = linefile::split(r.entry);
        LineCursor in(lines);
        record.readBlock(in);
        record.key = r.key;
        docs.readBlocks(in, record);

        const DocId to = target(i);
        const DocId other = certificatepair::twin(to);
        QStringList kept;
        // A changed row with both certificates filled always goes through the move, whichever is
        // the target, and its key is reported.
        if (r.holds == Holds::Both) {
            kept = certificatepair::move(docs, other, to, false);
            save.bothFilled << r.key;
        } else if ((r.holds == Holds::Plain && to != m_pair.plain) ||
                   (r.holds == Holds::Distinction && to != m_pair.distinction)) {
            kept = certificatepair::move(docs, other, to);
        }
        for (const QString &k : kept)
            save.kept << r.key + QStringLiteral(": ") + k;

        // Taken after the move, so the table's values are set last and win over what was moved.
        Document &d = docs[to];
        for (int c = 0; c < columnCount(); ++c) {
            const Column &col = m_columns[size_t(c)];
            d.setText(col.field, r.values[c]);
            if (col.nameField.isEmpty())
                continue;
            // A grade is never printed without its subject's name.
            if (renamed(c) || (!r.values[c].trimmed().isEmpty() && d.text(col.nameField).trimmed().isEmpty()))
                d.setText(col.nameField, m_names[c]);
        }
        // A certificate being filled reads "otrzymał promocję", not "promocj".
        if (std::any_of(r.values.begin(), r.values.end(), [](const QString &v) { return !v.trimmed().isEmpty(); }))
            transfer::fillPromotionEnding(d);
        bool ok = true;
        QChar bad;
        QByteArray entry = linefile::join(ClassFile::entryLinesOf(r.key, record, docs), &ok, &bad);
        if (!ok) {
            save.error = r.key + QStringLiteral(": ") + linefile::badCharacterMessage(bad);
            // One entry that can't be encoded drops those prepared before it too, so the caller
            // never gets part of the class.
            save.entries.clear();
            return save;
        }
        save.entries.emplace_back(r.key, std::move(entry));
    }
    return save;
}

// Reads the named entries again and lays the pending edits over them. The column names stay as
// they are, since chooseNames() isn't run again.
void GradeTable::reread(const QByteArray &classBytes, const QStringList &keys)
{
    const EntryIndex index = EntryIndex::of(classBytes);
    DocumentSet docs;
    for (const QString &key : keys) {
        // Looked up anew for each key, because an erased row moves those after it.
        const int i = rowOf(key);
        if (i < 0)
            continue;
        Row &old = m_rows[size_t(i)];
        const qsizetype body = index.find(key);
        if (body < 0) {
            // The student is gone: nothing of the row can be written any more.
            m_rows.erase(m_rows.begin() + i);
            continue;
        }
        Row fresh = readRow(old.key, classBytes, body, docs);
        // Only edited cells are carried over. With "4" loaded, "5" typed and "3" now in the file,
        // the cell keeps "5" and its loaded text becomes "3"; an unedited cell shows "3".
        for (int c = 0; c < columnCount(); ++c) {
            if (old.values[c] != old.loaded[c])
                fresh.values[c] = old.values[c];
        }
        fresh.chosen = old.chosen;
        // readRow() worked out the average and distinction from the file's values, before the
        // edits were put back.
        recompute(fresh);
        old = std::move(fresh);
    }
    // Undo steps name rows by their place, which may have moved.
    m_undo.clear();
    m_redo.clear();
    // Reports the whole table as touched; without rows the range is {0, -1}, which is empty.
    m_lastRows = {0, rowCount() - 1};
}
