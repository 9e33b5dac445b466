/*
 * Places page pictures on sheets of paper and puts them out as a PDF file or an image.
 * SheetGeometry converts millimetres into a device rectangle, and both outputs draw into that
 * rectangle. For a PDF, call addPage() once per side and then finish(), which alone commits the
 * file; after an error the writer refuses further pages.
 */
#include "core/print/pageoutput.h"

#include "core/render/renderer.h"

#include <QPainter>
#include <QPdfWriter>

#include <cmath>

// Any text other than exactly "A3" means A4.
QPageSize::PageSizeId SheetGeometry::paperOf(const QString &item)
{
    return item == QLatin1String("A3") ? QPageSize::A3 : QPageSize::A4;
}

QPageLayout::Orientation SheetGeometry::orientationOf(const QString &item)
{
    return item == QLatin1String("pozioma") ? QPageLayout::Landscape : QPageLayout::Portrait;
}

QRect SheetGeometry::toPixels(const QRectF &mm, int dpiX, int dpiY)
{
    // At 1200 dpi, edges at 10 and 200 mm become 472 and 9448; right() is then 9447 and width()
    // 8976, the difference of the two edges.
    auto px = [](double v, int dpi) { return int(std::trunc(v * dpi / 25.4)); };
    return QRect(QPoint(px(mm.left(), dpiX), px(mm.top(), dpiY)),
                 QPoint(px(mm.right(), dpiX) - 1, px(mm.bottom(), dpiY) - 1));
}

QRect SheetGeometry::deviceRect(int dpiX, int dpiY, QPoint offset) const
{
    QRect r = toPixels(pageRectMm, dpiX, dpiY).translated(-offset);
    // The cut is in device pixels, so its size on paper depends on the resolution: 200 pixels are
    // about 4.2 mm at 1200 dpi but 16.9 mm at 300.
    if (onePage)
        r.adjust(0, 0, -kShortenRight, -kShortenBottom);
    return r;
}

QSizeF SheetGeometry::paperSizeMm() const
{
    const QSizeF size = QPageSize(paper).size(QPageSize::Millimeter);
    return orientation == QPageLayout::Landscape ? size.transposed() : size;
}

void stretchIntoDeviceRect(QPainter &painter, const QPicture &picture, const QRect &rect)
{
    // QRect's width() already counts from left() to the exclusive right edge.
    PageRenderer::stretchPicture(painter, picture, QRectF(rect.left(), rect.top(), rect.width(), rect.height()));
}

PdfPageWriter::PdfPageWriter(const QString &path) : m_file(path) {}

// Without finish() nothing is committed: the half-written file is dropped.
PdfPageWriter::~PdfPageWriter() = default;

bool PdfPageWriter::addPage(const QPicture &picture, const SheetGeometry &sheet)
{
    return addPage(sheet, [&picture](QPainter &painter, const QRect &rect) {
        stretchIntoDeviceRect(painter, picture, rect);
    });
}

bool PdfPageWriter::addPage(const SheetGeometry &sheet, const SideDrawer &draw)
{
    if (!m_error.isEmpty())
        return false;
    const QPageLayout layout(QPageSize(sheet.paper), sheet.orientation, QMarginsF(0, 0, 0, 0));
    // The file is opened with the first page, whose layout must be set before the painter begins.
    // For later pages the layout is set before newPage(), so that the new page takes it.
    if (!m_writer) {
        if (!m_file.open(QIODevice::WriteOnly)) {
            m_error = m_file.errorString();
            return false;
        }
        m_writer = std::make_unique<QPdfWriter>(&m_file);
        m_writer->setResolution(kResolution);
        m_writer->setCreator(QStringLiteral("Kordaliva"));
        m_writer->setPageLayout(layout);
        m_painter = std::make_unique<QPainter>();
        if (!m_painter->begin(m_writer.get())) {
            m_error = QStringLiteral("nie można rozpocząć zapisu PDF");
            return false;
        }
    } else {
        m_writer->setPageLayout(layout);
        m_writer->newPage();
    }
    draw(*m_painter, sheet.deviceRect(kResolution, kResolution));
    return true;
}

bool PdfPageWriter::finish()
{
    // With no page added this returns false and error() stays empty.
    if (!m_error.isEmpty() || !m_writer)
        return false;
    if (m_painter->isActive() && !m_painter->end()) {
        m_error = QStringLiteral("nie można zakończyć zapisu PDF");
        return false;
    }
    // The painter draws on the writer and the writer writes into the file, so they are released in
    // that order before the commit.
    m_painter.reset();
    m_writer.reset();
    // A failed write anywhere in the file (a full disk) fails the commit,
    // except in the last flush, which commit() does not check: done here.
    if (!m_file.flush() || !m_file.commit()) {
        m_error = m_file.errorString();
        return false;
    }
    return true;
}

QImage renderSheet(const QPicture &picture, const SheetGeometry &sheet, int dpi)
{
    const QPageLayout layout(QPageSize(sheet.paper), sheet.orientation, QMarginsF(0, 0, 0, 0));
    const QSizeF mm = layout.fullRect(QPageLayout::Millimeter).size();
    // A4 upright at 100 dpi gives 827 by 1169 pixels.
    QImage image(int(std::lround(mm.width() * dpi / 25.4)), int(std::lround(mm.height() * dpi / 25.4)),
                 QImage::Format_RGB32);
    // The resolution is set before the painter begins, so that it draws at dpi and not at the
    // image's default.
    image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    image.fill(Qt::white);
    QPainter p(&image);
    stretchIntoDeviceRect(p, picture, sheet.deviceRect(dpi, dpi));
    p.end();
    return image;
}
