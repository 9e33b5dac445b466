/*
 * Turns painting into lists of texts, lines, rectangles and image frames instead of pixels. play()
 * replays a picture through a QPainter, which reports state changes and primitives to the
 * RecordingEngine; the engine maps each shape by the current transform and appends it to the
 * device's vectors, with the pen's colour for all but images. The device owns the engine, and the
 * engine points back at the device, so neither is used without the other.
 */
#include "recordingdevice.h"

#include <QPainter>
#include <QTextItem>
#include <QPainterPath>
#include <cstdio>

namespace {

class RecordingEngine : public QPaintEngine
{
public:
    // Claiming all features keeps QPainter from emulating them, so that shapes arrive with their
    // transform and pen.
    explicit RecordingEngine(RecordingDevice *device) : QPaintEngine(AllFeatures), m_device(device) {}

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &s) override
    {
        // Only the flagged parts of the state are new. The others keep their stored values, on
        // which the drawing calls below rely.
        if (s.state() & DirtyTransform)
            m_transform = s.transform();
        if (s.state() & DirtyPen)
            m_pen = s.pen();
    }
    Type type() const override { return User; }

    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        const QFont f = item.font();
        // The vertical scale, which fits the text height as long as nothing is rotated or sheared.
        const double scale = m_transform.m22();
        // pixelSize() is -1 for a font set in points, which is then converted at 96 dpi: 12 pt
        // become 16 pixels, and 32 at a scale of 2.
        m_device->texts.push_back({item.text(), m_transform.map(p),
                                   (f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF() * 96 / 72) * scale, f.bold(),
                                   f.italic(), f.underline(), f.strikeOut(), f.family(), m_pen.color(), f});
    }
    void drawLines(const QLineF *lines, int count) override
    {
        for (int i = 0; i < count; ++i)
            m_device->lines.push_back({m_transform.map(lines[i]), m_pen.color()});
    }
    void drawLines(const QLine *lines, int count) override
    {
        for (int i = 0; i < count; ++i)
            m_device->lines.push_back({m_transform.map(QLineF(lines[i])), m_pen.color()});
    }
    void drawRects(const QRectF *rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            m_device->rects.push_back({m_transform.mapRect(rects[i]), m_pen.color(), penWidth()});
    }
    void drawRects(const QRect *rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            m_device->rects.push_back({m_transform.mapRect(QRectF(rects[i])), m_pen.color(), penWidth()});
    }
    void drawPixmap(const QRectF &r, const QPixmap &, const QRectF &) override
    {
        // Only the target frame is kept; the pixels and the source part are ignored.
        m_device->images.push_back(m_transform.mapRect(r));
    }
    void drawImage(const QRectF &r, const QImage &, const QRectF &, Qt::ImageConversionFlags) override
    {
        m_device->images.push_back(m_transform.mapRect(r));
    }
    // QPainter hands wide pens over as polygons and paths: a two-point
    // polyline is a line, a closed five-point path a rectangle.
    void drawPath(const QPainterPath &path) override
    {
        // Any path without exactly two elements, curves included, is recorded as its bounding
        // rectangle.
        const QPainterPath mapped = m_transform.map(path);
        if (mapped.elementCount() == 2)
            m_device->lines.push_back({QLineF(mapped.elementAt(0), mapped.elementAt(1)), m_pen.color()});
        else
            m_device->rects.push_back({mapped.boundingRect(), m_pen.color(), penWidth()});
    }
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
    {
        // Two points in another mode are not taken for a line and end up among the rectangles.
        if (count == 2 && mode == PolylineMode) {
            m_device->lines.push_back({m_transform.map(QLineF(points[0], points[1])), m_pen.color()});
            return;
        }
        QPolygonF polygon;
        for (int i = 0; i < count; ++i)
            polygon << points[i];
        // Mapping comes before the bounding box, so a rotated shape is recorded as the upright box
        // around it.
        m_device->rects.push_back({m_transform.map(polygon).boundingRect(), m_pen.color(), penWidth()});
    }

private:
    // A cosmetic pen does not grow with the transform and counts as 0. Otherwise the horizontal
    // scale applies: width 2 at a scale of 1.5 gives 3.
    double penWidth() const { return m_pen.isCosmetic() ? 0 : m_pen.widthF() * m_transform.m11(); }

    RecordingDevice *m_device;
    QTransform m_transform;
    QPen m_pen;
};

}  // namespace

RecordingDevice::RecordingDevice() : m_engine(std::make_unique<RecordingEngine>(this)) {}

RecordingDevice::~RecordingDevice() = default;

QPaintEngine *RecordingDevice::paintEngine() const
{
    return m_engine.get();
}

int RecordingDevice::metric(PaintDeviceMetric m) const
{
    // The sizes in pixels and millimetres must agree with the 96 dpi below: 885 / 96 * 25.4 is
    // about 234, and 1314 / 96 * 25.4 about 348.
    switch (m) {
    case PdmWidth: return 885;
    case PdmHeight: return 1314;
    case PdmWidthMM: return 234;
    case PdmHeightMM: return 348;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return 96;
    case PdmDepth: return 32;
    case PdmNumColors: return 1 << 24;
    case PdmDevicePixelRatio: return 1;
    // This metric is a fixed-point number, so the factor itself stands for a ratio of 1.
    case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
    default: return 0;
    }
}

std::unique_ptr<RecordingDevice> RecordingDevice::play(const QPicture &picture, const QPen &playerPen)
{
    auto device = std::make_unique<RecordingDevice>();
    QPainter p(device.get());
    // Set before the replay so that the picture starts out with this pen and can still replace it.
    p.setPen(playerPen);
    p.drawPicture(0, 0, picture);
    // Painting ends here, so the caller gets a device without an active painter.
    p.end();
    return device;
}

// The first text item, in drawing order, that equals text exactly, or null. A string drawn as
// several items is not found as a whole. The pointer leads into texts and holds only until that
// vector changes.
const RecordingDevice::Text *RecordingDevice::find(const QString &text) const
{
    for (const Text &t : texts)
        if (t.text == text)
            return &t;
    return nullptr;
}

QStringList RecordingDevice::allTexts() const
{
    QStringList out;
    for (const Text &t : texts)
        out << t.text;
    return out;
}
