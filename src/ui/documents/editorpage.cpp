/*
 * Paints one page of a document's blank and keeps the input fields laid over it aligned as the
 * zoom changes. place() registers a field with its layout object, and setZoom() works out font and
 * rectangle again from that object rather than from the previous size, so rounding doesn't build
 * up. paintBlank() renders into the m_blank pixmap, from which paintEvent() copies the exposed
 * part until setZoom() discards it.
 */
#include "ui/documents/editorpage.h"

#include "core/documents/layout.h"
#include "ui/documents/memoedit.h"

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>

namespace {

// Where the page lies on the preview pictures of the blanks.
const QRect kPageOnPicture(74, 74, 883, 1314);
constexpr int kSmallestPixels = 10;

// Decides what paintBlank() draws. Graphics are settled first, so one that isn't a frame is
// skipped even if it has a caption.
bool drawnOnScreen(const LayoutObject &o)
{
    // The emblem and the seal places are printed only.
    if (o.kind() == FieldKind::Graphic)
        return o.name.startsWith(QLatin1String("GRAFIKA: RAMKA"));
    if (o.kind() == FieldKind::Label || o.kind() == FieldKind::DottedLine || o.kind() == FieldKind::Frame)
        return true;
    // Constant texts that are saved like fields ("(data i podpis)") read as captions.
    return !fieldname::isVariable(o.name) && !o.caption.isEmpty();
}

}  // namespace

EditorPage::EditorPage(const DocumentLayout &layout, int page, const QString &picture, QWidget *parent)
    : QWidget(parent), m_layout(layout), m_page(page), m_picture(picture)
{
    setFixedSize(layout.editorPage);
    setAutoFillBackground(false);
}

double EditorPage::scale() const
{
    // Zoom is left out on purpose: screenFont() multiplies by it separately, and including it here
    // would count it twice.
    return double(m_layout.editorPage.height()) / DocumentLayout::kPageHeight;
}

QFont EditorPage::screenFont(const LayoutFont &f, double scale, double zoom)
{
    QFont font(f.family);
    // The minimum applies before the zoom. A size that scales to 6 becomes 10, then 15 at zoom 1.5
    // or 5 at zoom 0.5. The outer qMax keeps the pixel size above zero, as setPixelSize()
    // requires.
    font.setPixelSize(qMax(1, qRound(qMax(kSmallestPixels, qRound(f.size * scale)) * zoom)));
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setStrikeOut(f.strikeOut);
    return font;
}

void EditorPage::place(QWidget *field, const LayoutObject &object)
{
    // The object's address is kept, so a temporary copy passed here would dangle at the next
    // setZoom().
    m_fields.push_back({field, &object});
    // The font goes first because fieldRect() measures the field's current font.
    field->setFont(screenFont(object.font, scale(), m_zoom));
    field->setGeometry(fieldRect(field, object));
}

namespace {

// What the style takes of a single-line edit's height for its frame.
int lineEditFrame(const QLineEdit *edit)
{
    // Measures the frame on a probe 100 pixels high: if the style leaves 94 for the contents and
    // the text margins are 1 and 1, the result is 6 + 2 = 8.
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = QRect(0, 0, 100, 100);
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const QMargins text = edit->textMargins();
    return option.rect.height() - contents.height() + text.top() + text.bottom();
}

}  // namespace

int EditorPage::textHeight(const QWidget *field)
{
    // A memo without a line limit has 0 here and is measured as one line.
    if (const auto *memo = qobject_cast<const MemoEdit *>(field))
        return memo->heightFor(qMax(1, memo->lineLimit()));
    const int line = QFontMetrics(field->font()).height();
    if (const auto *combo = qobject_cast<const QComboBox *>(field)) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        option.frame = combo->hasFrame();
        option.rect = QRect(0, 0, qMax(100, combo->width()), 100);
        const QRect text =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        // Only an editable combo has an inner line edit, whose own frame adds to the combo's.
        const int inner = combo->lineEdit() ? lineEditFrame(combo->lineEdit()) : 0;
        return line + inner + option.rect.height() - text.height();
    }
    if (const auto *edit = qobject_cast<const QLineEdit *>(field))
        return line + lineEditFrame(edit);
    // Zero makes fieldRect() keep the layout's rectangle for other widgets.
    return 0;
}

QRect EditorPage::fieldRect(const QWidget *field, const LayoutObject &object) const
{
    QRect r = m_layout.editorRect(object, m_zoom);
    const int need = textHeight(field);
    if (need <= r.height())
        return r;
    if (qobject_cast<const MemoEdit *>(field)) {
        // Its first line stays on the first printed line.
        r.setHeight(need);
    } else {
        // A line of text keeps its middle on the printed line.
        r.setTop(r.top() - (need - r.height()) / 2);
        // setTop() holds the bottom edge and changes the height, so the height is set after it.
        // With top 100, height 14 and need 20, the top moves to 97 and the field ends 3 pixels
        // lower than before.
        r.setHeight(need);
    }
    const QRect page(QPoint(0, 0), m_layout.editorPage * m_zoom);
    if (r.bottom() > page.bottom())
        r.moveBottom(page.bottom());
    // Checked after the bottom, so a field taller than the page shows its beginning.
    if (r.top() < 0)
        r.moveTop(0);
    return r;
}

void EditorPage::setZoom(double zoom)
{
    if (zoom == m_zoom)
        return;
    m_zoom = zoom;
    setFixedSize(m_layout.editorPage * zoom);
    for (const Placed &p : m_fields) {
        p.field->setFont(screenFont(p.object->font, scale(), zoom));
        p.field->setGeometry(fieldRect(p.field, *p.object));
    }
    m_blank = QPixmap();
    update();
}

void EditorPage::paintEvent(QPaintEvent *event)
{
    if (m_blank.isNull()) {
        // The pixmap is sized in device pixels, while its ratio lets paintBlank() draw in widget
        // coordinates.
        m_blank = QPixmap(size() * devicePixelRatioF());
        m_blank.setDevicePixelRatio(devicePixelRatioF());
        QPainter painter(&m_blank);
        paintBlank(painter);
    }
    QPainter p(this);
    // The target is in widget coordinates, the source in device pixels: at ratio 2, an exposed
    // corner at (10, 20) is read from (20, 40).
    p.drawPixmap(event->rect(), m_blank, QRectF(QPointF(event->rect().topLeft()) * devicePixelRatioF(),
                                               QSizeF(event->rect().size()) * devicePixelRatioF()));
}

void EditorPage::paintBlank(QPainter &p) const
{
    const QImage picture(m_picture);
    if (picture.isNull())
        p.fillRect(rect(), Qt::white);
    else
        p.drawImage(QRect(QPoint(0, 0), size()), picture, kPageOnPicture.intersected(picture.rect()));
    p.setRenderHint(QPainter::TextAntialiasing);
    const double s = scale();
    for (const LayoutObject &o : m_layout.objects) {
        if (o.page() != m_page || !drawnOnScreen(o))
            continue;
        const QRect r = m_layout.editorRect(o, m_zoom);
        switch (o.kind()) {
        case FieldKind::DottedLine:
            p.setPen(QPen(Qt::darkGray, 1, Qt::DotLine));
            p.drawLine(r.bottomLeft(), r.bottomRight());
            break;
        case FieldKind::Graphic:
        case FieldKind::Frame:
            p.setPen(QPen(Qt::black, 1));
            p.setBrush(Qt::NoBrush);
            // A one-pixel outline extends one pixel past the rectangle's size, hence the
            // reduction.
            p.drawRect(r.adjusted(0, 0, -1, -1));
            break;
        default: {
            p.setPen(Qt::black);
            p.setFont(screenFont(o.font, s, m_zoom));
            const Qt::Alignment h = o.align == AlignCenter  ? Qt::AlignHCenter
                                    : o.align == AlignRight ? Qt::AlignRight
                                                            : Qt::AlignLeft;
            // Without clipping, a caption enlarged by the minimum font size still shows whole.
            p.drawText(r, int(h | Qt::AlignVCenter | Qt::TextDontClip), o.caption);
            break;
        }
        }
    }
}
