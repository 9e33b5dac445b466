/*
 * Shows a page picture in a widget whose size is kept at the picture's logical size times the
 * scale. A new picture or scale drops the shrunk copy, resizes the widget and asks for a repaint;
 * the next paint below 100 % builds the copy again.
 */
#include "ui/render/zoomedpage.h"

#include <QPaintEvent>
#include <QPainter>

ZoomedPage::ZoomedPage(QWidget *parent) : QWidget(parent)
{
    // The page covers all of the widget: what lies beneath is not painted first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize ZoomedPage::sizeHint() const
{
    const QSizeF size = m_pixmap.deviceIndependentSize();
    return QSize(qRound(size.width() * m_scale), qRound(size.height() * m_scale));
}

void ZoomedPage::setPixmap(const QPixmap &pixmap)
{
    m_pixmap = pixmap;
    m_shrunk = QPixmap();
    resize(sizeHint());
    update();
}

void ZoomedPage::setScale(double scale)
{
    if (scale == m_scale)
        return;
    m_scale = scale;
    m_shrunk = QPixmap();
    resize(sizeHint());
    update();
}

void ZoomedPage::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    // The widget is declared opaque, so it must fill the background itself wherever the picture is
    // absent or may be transparent.
    if (m_pixmap.isNull() || m_pixmap.hasAlphaChannel())
        p.fillRect(event->rect(), palette().window());
    if (m_pixmap.isNull())
        return;
    if (m_scale == 1.0) {
        p.drawPixmap(event->rect(), m_pixmap, event->rect());
        return;
    }
    if (m_scale < 1.0) {
        if (m_shrunk.isNull()) {
            const qreal ratio = devicePixelRatioF();
            // Scaled in device pixels to stay sharp: a 400 x 600 widget at ratio 2 gets an 800 x
            // 1200 copy, which the ratio set below draws at 400 x 600.
            m_shrunk = m_pixmap.scaled(size() * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            m_shrunk.setDevicePixelRatio(ratio);
        }
        p.drawPixmap(0, 0, m_shrunk);
        return;
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(rect(), m_pixmap);
}
