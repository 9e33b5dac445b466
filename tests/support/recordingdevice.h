#pragma once

#include <QPaintDevice>
#include <QFont>
#include <QPen>
#include <QPaintEngine>
#include <QPicture>
#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

// A paint device that keeps what is drawn on it, in page units, so that
// tests can check where a page picture puts its texts, lines and frames.
class RecordingDevice : public QPaintDevice
{
public:
    struct Text
    {
        QString text;
        QPointF baseline;  // left end of the baseline
        double pixelSize;
        bool bold, italic, underline, strikeOut;
        QString family;
        QColor color;
        QFont font;
    };
    struct Line
    {
        QLineF line;
        QColor color;
    };
    struct Rect
    {
        QRectF rect;
        QColor color;
        double penWidth = 1;  // in page units; 0 for a hairline
    };

    RecordingDevice();
    ~RecordingDevice() override;
    QPaintEngine *paintEngine() const override;

    // Plays a page picture 1:1 and records it. The player's own pen is the
    // one a picture gets for whatever it does not state itself.
    static std::unique_ptr<RecordingDevice> play(const QPicture &picture, const QPen &playerPen = QPen());

    std::vector<Text> texts;
    std::vector<Line> lines;
    std::vector<Rect> rects;
    std::vector<QRectF> images;

    const Text *find(const QString &text) const;
    QStringList allTexts() const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    std::unique_ptr<QPaintEngine> m_engine;
};
