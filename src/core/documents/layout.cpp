/*
 * Tells from an object's name what it is, and builds and serves the layouts that documents rest
 * on. A LayoutBuilder collects objects in the order they are added, and build() indexes them by
 * name and hands the layout over. layouts::of keeps one finished layout per document for the whole
 * run, and the geometry methods turn its page units into editor rectangles and memo lines.
 */
#include "core/documents/layout.h"

#include <QRegularExpression>

namespace fieldname {

// The order of tests matters: the graphic prefix beats any ending, and a field's "_DATA_" ending
// beats "RAMKA" or "LINIA_Z_KROPEK", which may stand anywhere in the name.
FieldKind kind(const QString &name)
{
    if (name.startsWith(QLatin1String("GRAFIKA: ")))
        return FieldKind::Graphic;
    if (name.endsWith(QLatin1String("_DATA_EDIT")))
        return FieldKind::Edit;
    if (name.endsWith(QLatin1String("_DATA_COMBOBOX")))
        return FieldKind::ComboBox;
    if (name.endsWith(QLatin1String("_DATA_MEMO")))
        return FieldKind::Memo;
    if (name.endsWith(QLatin1String("_DATA_LABEL")))
        return FieldKind::Label;
    if (name.contains(QLatin1String("LINIA_Z_KROPEK")))
        return FieldKind::DottedLine;
    if (name.contains(QLatin1String("RAMKA")))
        return FieldKind::Frame;
    return FieldKind::Other;
}

// A name without a page marker counts as page 1.
int page(const QString &name)
{
    return name.contains(QLatin1String("_STR2_")) ? 2 : 1;
}

// Whatever lacks the prefix counts as constant, and Document does not clear it.
bool isVariable(const QString &name)
{
    return name.startsWith(QLatin1String("ZMIENNA_"));
}

// The whole name must fit one of the three patterns. A field's middle part takes no underscore, so
// "ZMIENNA_A_B_DATA_EDIT" fails.
bool isWellFormed(const QString &name)
{
    static const QRegularExpression field(
        QStringLiteral("^(STALY|ZMIENNA)_[A-Za-z0-9]+(_STR[12])?_DATA_(EDIT|COMBOBOX|MEMO|LABEL)$"));
    static const QRegularExpression decoration(
        QStringLiteral("^[A-Za-z0-9]+(_[A-Za-z0-9]+)*?(_STR[12])?_(LINIA_Z_KROPEK|RAMKA)$"));
    static const QRegularExpression graphic(QStringLiteral("^GRAFIKA: [A-Z]+( [A-Za-z0-9]+)*$"));
    return field.match(name).hasMatch() || decoration.match(name).hasMatch() || graphic.match(name).hasMatch();
}

}  // namespace fieldname

// The pointer leads into objects, so it holds only while the layout lives and its objects are left
// unchanged.
const LayoutObject *DocumentLayout::find(const QString &name) const
{
    const auto it = index.constFind(name);
    return it == index.constEnd() ? nullptr : &objects[*it];
}

QRect DocumentLayout::editorRect(const LayoutObject &o, double zoom) const
{
    const double sx = double(editorPage.width()) / kPageWidth * zoom;
    const double sy = double(editorPage.height()) / kPageHeight * zoom;
    // Edges are rounded, not widths, so objects that share an edge on the page share it in the
    // editor too. At a scale of 0.3, edges 10 and 11 both become 3, and the width is then raised
    // to 1.
    const int l = qRound(o.left * sx), t = qRound(o.top * sy);
    const int r = qRound(o.right * sx), b = qRound(o.bottom * sy);
    return QRect(l, t, qMax(1, r - l), qMax(1, b - t));
}

QChar DocumentLayout::memoLineSuffix(int line)
{
    return line < 9 ? QChar(u'1' + line) : QChar(u'A' + (line - 9));
}

QVector<MemoLineEntry> DocumentLayout::memoLineEntries(const LayoutObject &memo)
{
    QVector<MemoLineEntry> out;
    // Keeps the division below from meeting zero; a memo with no line count still gets no entries.
    const int lines = qMax(1, memo.memoLines);
    const double step = double(memo.bottom - memo.top) / lines;
    for (int i = 0; i < memo.memoLines; ++i) {
        // Each edge is rounded from the memo's top, so errors do not add up and entries meet
        // without gaps. A height of 100 in 3 lines gives edges at 0, 33, 67 and 100.
        const int top = memo.top + qRound(i * step);
        const int bottom = memo.top + qRound((i + 1) * step);
        out.append({memo.name + memoLineSuffix(i), memo.left, top, memo.right, bottom});
    }
    return out;
}

LayoutBuilder::LayoutBuilder(DocId id, QSize editorPage)
{
    m_layout.id = id;
    m_layout.editorPage = editorPage;
}

// Font and alignment are the builder's current ones, so changing them affects later objects only.
// Use the returned reference before the next add, which may move the objects in memory.
LayoutObject &LayoutBuilder::add(const QString &name, int left, int top, int right, int bottom)
{
    LayoutObject o;
    o.name = name;
    o.left = left;
    o.top = top;
    o.right = right;
    o.bottom = bottom;
    o.font = font;
    o.align = align;
    m_layout.objects.append(o);
    return m_layout.objects.last();
}

LayoutObject &LayoutBuilder::label(const QString &name, const QString &caption, int left, int top, int right,
                                   int bottom)
{
    LayoutObject &o = add(name, left, top, right, bottom);
    o.caption = caption;
    return o;
}

LayoutObject &LayoutBuilder::edit(const QString &name, int left, int top, int right, int bottom, int maxLength)
{
    LayoutObject &o = add(name, left, top, right, bottom);
    o.maxLength = maxLength;
    return o;
}

LayoutObject &LayoutBuilder::combo(const QString &name, int left, int top, int right, int bottom, ItemList list,
                                   int maxLength)
{
    LayoutObject &o = add(name, left, top, right, bottom);
    o.items = list;
    o.maxLength = maxLength;
    return o;
}

LayoutObject &LayoutBuilder::memo(const QString &name, int left, int top, int right, int bottom, int lines,
                                  bool wraps)
{
    LayoutObject &o = add(name, left, top, right, bottom);
    o.memoLines = lines;
    o.memoWraps = wraps;
    return o;
}

// Like frame and graphic, sets no more than the rectangle; fieldname::kind tells the three apart
// by name.
LayoutObject &LayoutBuilder::dots(const QString &name, int left, int top, int right, int bottom)
{
    return add(name, left, top, right, bottom);
}

LayoutObject &LayoutBuilder::frame(const QString &name, int left, int top, int right, int bottom)
{
    return add(name, left, top, right, bottom);
}

LayoutObject &LayoutBuilder::graphic(const QString &name, int left, int top, int right, int bottom)
{
    return add(name, left, top, right, bottom);
}

// Callable on an expiring builder only, because the layout is moved out of it. The index is made
// here, so find() works only on a built layout.
DocumentLayout LayoutBuilder::build() &&
{
    m_layout.index.reserve(m_layout.objects.size());
    // For a repeated name the index keeps the last object. It stores positions, not pointers, and
    // so survives the move.
    for (int i = 0; i < m_layout.objects.size(); ++i)
        m_layout.index.insert(m_layout.objects[i].name, i);
    return std::move(m_layout);
}

namespace layouts {

// All layouts are made on the first call and stay in place, which lets each Document keep a plain
// pointer to its own.
const DocumentLayout &of(DocId id)
{
    static const std::array<DocumentLayout, kDocumentCount> all = [] {
        std::array<DocumentLayout, kDocumentCount> out;
        for (const DocumentType &t : catalogue::all()) {
            switch (t.family) {
            case Family::Certificate: out[size_t(catalogue::index(t.id))] = layoutdata::certificate(t.id); break;
            case Family::ParentsList: out[size_t(catalogue::index(t.id))] = layoutdata::parentsList(); break;
            default: out[size_t(catalogue::index(t.id))] = layoutdata::gradeSheet(t.id); break;
            }
        }
        return out;
    }();
    return all[size_t(catalogue::index(id))];
}

}  // namespace layouts
