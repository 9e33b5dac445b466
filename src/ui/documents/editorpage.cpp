#include "ui/documents/editorpage.h"

#include "core/documents/layout.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>

namespace {

// Where the page lies on the preview pictures of the blanks.
const QRect kPageOnPicture(74, 74, 883, 1314);
constexpr int kSmallestPixels = 10;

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
    return double(m_layout.editorPage.height()) / DocumentLayout::kPageHeight;
}

QFont EditorPage::screenFont(const LayoutFont &f, double scale, double zoom)
{
    QFont font(f.family);
    font.setPixelSize(qMax(1, qRound(qMax(kSmallestPixels, qRound(f.size * scale)) * zoom)));
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setStrikeOut(f.strikeOut);
    return font;
}

void EditorPage::place(QWidget *field, const LayoutObject &object)
{
    m_fields.push_back({field, &object});
    field->setFont(screenFont(object.font, scale(), m_zoom));
    field->setGeometry(m_layout.editorRect(object, m_zoom));
}

void EditorPage::setZoom(double zoom)
{
    if (zoom == m_zoom)
        return;
    m_zoom = zoom;
    setFixedSize(m_layout.editorPage * zoom);
    for (const Placed &p : m_fields) {
        p.field->setFont(screenFont(p.object->font, scale(), zoom));
        p.field->setGeometry(m_layout.editorRect(*p.object, zoom));
    }
    m_blank = QPixmap();
    update();
}

void EditorPage::paintEvent(QPaintEvent *event)
{
    if (m_blank.isNull()) {
        m_blank = QPixmap(size() * devicePixelRatioF());
        m_blank.setDevicePixelRatio(devicePixelRatioF());
        QPainter painter(&m_blank);
        paintBlank(painter);
    }
    QPainter p(this);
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
            p.drawRect(r.adjusted(0, 0, -1, -1));
            break;
        default: {
            p.setPen(Qt::black);
            p.setFont(screenFont(o.font, s, m_zoom));
            const Qt::Alignment h = o.align == AlignCenter  ? Qt::AlignHCenter
                                    : o.align == AlignRight ? Qt::AlignRight
                                                            : Qt::AlignLeft;
            p.drawText(r, int(h | Qt::AlignVCenter | Qt::TextDontClip), o.caption);
            break;
        }
        }
    }
}
