// What a preview must show, composed from scratch: the blank decoded, made
// 32-bit at 96 dpi, the page picture laid over it.
#pragma once

#include "core/render/renderer.h"

#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QString>

inline QImage composedFromScratch(const QString &blankPath, const QPicture &page)
{
    QImage image(blankPath);
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRect r = PageRenderer::kPreviewRect;
    PageRenderer::stretchPicture(p, page, QRectF(r.left(), r.top(), r.width(), r.height()));
    return image;
}
