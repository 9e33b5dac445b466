#pragma once

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPicture>
#include <QRectF>
#include <QSaveFile>
#include <QString>

#include <functional>
#include <memory>

class QPainter;
class QPdfWriter;

// A sheet of paper and where a page picture lies on it.
struct SheetGeometry
{
    QPageSize::PageSizeId paper = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QRectF pageRectMm;  // the rectangle the whole page picture is stretched into
    // A one-page document: on paper its rectangle loses kShortenRight device
    // pixels on the right and kShortenBottom at the bottom.
    bool onePage = false;
    static constexpr int kShortenRight = 200;
    static constexpr int kShortenBottom = 20;

    static QPageSize::PageSizeId paperOf(const QString &item);             // "A3", "A4"
    static QPageLayout::Orientation orientationOf(const QString &item);    // "pionowa", "pozioma"
    // Millimetres to device pixels as the printer does it: trunc(mm * dpi / 25.4),
    // the right and bottom edges exclusive (QRect's right() is one less).
    static QRect toPixels(const QRectF &mm, int dpiX, int dpiY);
    // The rectangle the picture fills on a device of that resolution whose
    // drawing origin lies offset pixels from the paper's corner, shortened for one page.
    QRect deviceRect(int dpiX, int dpiY, QPoint offset = QPoint()) const;
    // The sheet in millimetres, turned for landscape.
    QSizeF paperSizeMm() const;
};

// Plays the whole picture into a device rectangle whose right() and bottom()
// are the last pixels covered.
void stretchIntoDeviceRect(QPainter &painter, const QPicture &picture, const QRect &rect);

// Writes page pictures, one per sheet, into a PDF file. The file appears
// only when finish() succeeds: until then an older one stays as it was.
class PdfPageWriter
{
public:
    static constexpr int kResolution = 1200;

    explicit PdfPageWriter(const QString &path);
    ~PdfPageWriter();

    // Draws a side: the painter's origin is the paper's corner, rect where
    // the sheet's page lies on it in device pixels.
    using SideDrawer = std::function<void(QPainter &painter, const QRect &rect)>;

    // False when the file cannot be written; error() says why.
    bool addPage(const QPicture &picture, const SheetGeometry &sheet);
    bool addPage(const SheetGeometry &sheet, const SideDrawer &draw);
    bool finish();
    QString error() const { return m_error; }

private:
    QSaveFile m_file;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
    QString m_error;
    bool m_first = true;
};

// One sheet as a picture, for checking what paper would show.
QImage renderSheet(const QPicture &picture, const SheetGeometry &sheet, int dpi);
