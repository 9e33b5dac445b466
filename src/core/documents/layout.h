#pragma once

#include "core/documents/catalogue.h"

#include <QHash>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVector>

// What an object is, read from its name alone.
enum class FieldKind {
    Edit,        // ..._DATA_EDIT
    ComboBox,    // ..._DATA_COMBOBOX
    Memo,        // ..._DATA_MEMO
    Label,       // ..._DATA_LABEL
    DottedLine,  // ...LINIA_Z_KROPEK
    Frame,       // ...RAMKA (not a graphic)
    Graphic,     // "GRAFIKA: ..."
    Other,
};

namespace fieldname {
FieldKind kind(const QString &name);
// 2 for "_STR2_" names, otherwise 1.
int page(const QString &name);
bool isVariable(const QString &name);  // "ZMIENNA" prefix
// PREFIX "_" Stem [ "_STR1" | "_STR2" ] "_DATA_" KIND for fields; dotted
// lines, frames and graphics by their own forms.
bool isWellFormed(const QString &name);
}  // namespace fieldname

enum Align { AlignLeft = 0, AlignCenter = 1, AlignRight = 2, AlignJustify = 3 };

// A typeface as the calibration files name it: points on the 96-dpi page.
struct LayoutFont
{
    QString family = QStringLiteral("Times New Roman");
    int size = 11;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
};

// One object of a document's layout. Positions are page units of the printed
// page (885 x 1314); the editor's positions follow from them.
struct LayoutObject
{
    QString name;
    QString caption;         // text of a constant object
    int left = 0, top = 0, right = 0, bottom = 0;
    LayoutFont font;
    int align = AlignLeft;
    int maxLength = 0;       // typing limit of edit and selection fields; 0: none
    ItemList items = ItemList::None;
    int memoLines = 0;       // line limit of a memo
    bool memoWraps = false;  // the memo wraps long lines on screen

    FieldKind kind() const { return fieldname::kind(name); }
    int page() const { return fieldname::page(name); }
    QRect rect() const { return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)); }
};

// The calibration entry of one printed memo line: the memo's name plus one character.
struct MemoLineEntry
{
    QString name;
    int left, top, right, bottom;
};

struct DocumentLayout
{
    static constexpr int kPageWidth = 885;
    static constexpr int kPageHeight = 1314;

    DocId id = DocId::Klasa1;
    // Size of the editor's page picture in screen pixels; the editor scales
    // page units by editorPage / page size on each axis.
    QSize editorPage{715, 1062};
    QVector<LayoutObject> objects;  // layout order
    QHash<QString, int> index;      // name -> position in objects

    const LayoutObject *find(const QString &name) const;
    // zoom: the editor's scale of its own page size.
    QRect editorRect(const LayoutObject &object, double zoom = 1.0) const;
    // The print entries of a memo: one per line of its limit, evenly spaced.
    static QVector<MemoLineEntry> memoLineEntries(const LayoutObject &memo);
    static QChar memoLineSuffix(int line);  // '1'...'9', then 'A'...
};

namespace layouts {
const DocumentLayout &of(DocId id);
}

// Builds a layout: repeated rows and columns are loops over these calls.
class LayoutBuilder
{
public:
    explicit LayoutBuilder(DocId id, QSize editorPage = {715, 1062});

    // Font and alignment used by the calls that do not name their own.
    LayoutFont font;
    int align = AlignLeft;

    LayoutObject &label(const QString &name, const QString &caption, int left, int top, int right, int bottom);
    LayoutObject &edit(const QString &name, int left, int top, int right, int bottom, int maxLength = 0);
    LayoutObject &combo(const QString &name, int left, int top, int right, int bottom, ItemList list,
                        int maxLength);
    LayoutObject &memo(const QString &name, int left, int top, int right, int bottom, int lines,
                       bool wraps = false);
    LayoutObject &dots(const QString &name, int left, int top, int right, int bottom);
    LayoutObject &frame(const QString &name, int left, int top, int right, int bottom);
    LayoutObject &graphic(const QString &name, int left, int top, int right, int bottom);

    DocumentLayout build() &&;

private:
    LayoutObject &add(const QString &name, int left, int top, int right, int bottom);
    DocumentLayout m_layout;
};

// Implemented by the layout data of each family.
namespace layoutdata {
DocumentLayout certificate(DocId id);
DocumentLayout gradeSheet(DocId id);
DocumentLayout parentsList();
}  // namespace layoutdata
