#include "pictures.h"

#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QSvgRenderer>
#include <QVector>

#include <algorithm>
#include <cmath>

// The crowned white eagle as line art for the certificates: white areas with
// a dark outline, the head turned to the viewer's left. Drawn on a 400 x 440
// canvas, near the shape of the certificate's box; the wing, thigh and foot
// of the viewer's right are mirrored about x = 200.

namespace datagen {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kAxis = 200;

QPointF polar(QPointF centre, double degrees, double radius)
{
    const double a = degrees * kPi / 180;
    return centre + QPointF(radius * std::cos(a), radius * std::sin(a));
}

class Path
{
public:
    Path &move(QPointF p) { return add('M', {p}); }
    Path &line(QPointF p) { return add('L', {p}); }
    Path &quad(QPointF c, QPointF p) { return add('Q', {c, p}); }
    Path &cubic(QPointF c1, QPointF c2, QPointF p) { return add('C', {c1, c2, p}); }
    Path &close() { return add('Z', {}); }

    Path mirrored() const
    {
        Path m = *this;
        for (Step &s : m.m_steps)
            for (QPointF &p : s.points)
                p.setX(2 * kAxis - p.x());
        return m;
    }

    QString data() const
    {
        QString d;
        for (const Step &s : m_steps) {
            if (!d.isEmpty())
                d += u' ';
            d += QChar::fromLatin1(s.op);
            for (const QPointF &p : s.points)
                d += u' ' + number(p.x()) + u' ' + number(p.y());
        }
        return d;
    }

private:
    struct Step
    {
        char op;
        QVector<QPointF> points;
    };
    static QString number(double v) { return QString::number(std::round(v * 10) / 10, 'f', 1); }
    Path &add(char op, QVector<QPointF> points)
    {
        m_steps.append({op, std::move(points)});
        return *this;
    }
    QVector<Step> m_steps;
};

const char kInk[] = "#1e1e1e";

QString shape(const Path &p, double width = 3.5)
{
    return QStringLiteral("<path d=\"%1\" fill=\"#ffffff\" stroke=\"%2\" stroke-width=\"%3\" "
                          "stroke-linejoin=\"round\"/>\n")
        .arg(p.data(), QLatin1String(kInk), QString::number(width));
}

QString lines(const Path &p, double width = 2.0)
{
    return QStringLiteral("<path d=\"%1\" fill=\"none\" stroke=\"%2\" stroke-width=\"%3\" "
                          "stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n")
        .arg(p.data(), QLatin1String(kInk), QString::number(width));
}

QString solid(const Path &p)
{
    return QStringLiteral("<path d=\"%1\" fill=\"%2\" stroke=\"none\"/>\n").arg(p.data(), QLatin1String(kInk));
}

// A fan of feathers around centre: a tip at each angle, a notch half way to
// the next, every tip swept a little in the direction of the fan. The path
// must stand at the notch before the first tip.
void feathers(Path &p, QPointF centre, const QVector<double> &angles, const QVector<double> &radii,
              double notchDepth, double sweep)
{
    for (int i = 0; i < angles.size(); ++i) {
        const double a = angles[i], r = radii[i];
        const bool last = i + 1 == angles.size();
        const double step = last ? angles[i] - angles[i - 1] : angles[i + 1] - angles[i];
        const double next = a + step / 2;
        const double nextR = (last ? r : (r + radii[i + 1]) / 2) - notchDepth;
        p.quad(polar(centre, a - step / 2 + sweep, r - 6), polar(centre, a + sweep, r));
        p.quad(polar(centre, next + sweep / 2, (r + nextR) / 2 + 4), polar(centre, next, nextR));
    }
}

QPointF firstNotch(QPointF centre, const QVector<double> &angles, const QVector<double> &radii, double notchDepth)
{
    return polar(centre, angles[0] - (angles[1] - angles[0]) / 2, radii[0] - notchDepth);
}

struct Part
{
    Path outline;
    Path detail;
};

// The viewer's right wing: a raised arm with long feathers hanging from it.
Part wing()
{
    const QPointF c(258, 130);
    const QVector<double> angles{-30, -10, 10, 30, 50, 70, 90, 110};
    const QVector<double> radii{128, 146, 156, 160, 160, 156, 146, 132};
    constexpr double depth = 36;
    Part w;
    w.outline.move({218, 134});
    w.outline.cubic({220, 80}, {262, 30}, {314, 30});
    w.outline.quad({362, 30}, firstNotch(c, angles, radii, depth));
    feathers(w.outline, c, angles, radii, depth, 4);
    w.outline.quad({206, 176}, {218, 134});
    w.outline.close();

    // Long feathers apart, then a row of coverts under the arm.
    for (int i = 0; i + 1 < angles.size(); ++i) {
        const double a = (angles[i] + angles[i + 1]) / 2;
        w.detail.move(polar(c, a, 66)).line(polar(c, a, (radii[i] + radii[i + 1]) / 2 - depth - 4));
    }
    for (double a = -50; a < 120; a += 20)
        w.detail.move(polar(c, a, 62)).quad(polar(c, a + 10, 80), polar(c, a + 20, 62));
    w.detail.move({230, 120}).cubic({236, 84}, {270, 52}, {312, 50});
    return w;
}

Part tail()
{
    const QPointF c(200, 276);
    const QVector<double> angles{130, 110, 90, 70, 50};
    const QVector<double> radii{96, 116, 126, 116, 96};
    constexpr double depth = 26;
    Part t;
    t.outline.move({186, 272});
    t.outline.line(firstNotch(c, angles, radii, depth));
    feathers(t.outline, c, angles, radii, depth, 0);
    t.outline.line({214, 272});
    t.outline.close();
    for (int i = 0; i + 1 < angles.size(); ++i) {
        const double a = (angles[i] + angles[i + 1]) / 2;
        t.detail.move(polar(c, a, 30)).line(polar(c, a, (radii[i] + radii[i + 1]) / 2 - depth - 2));
    }
    return t;
}

// The feathered thigh of the viewer's right leg.
Part leg()
{
    Part l;
    l.outline.move({208, 222});
    l.outline.quad({262, 226}, {286, 290});
    l.outline.quad({284, 304}, {274, 302});
    l.outline.quad({272, 314}, {260, 310});
    l.outline.quad({256, 320}, {246, 312});
    l.outline.quad({240, 320}, {232, 308});
    l.outline.quad({222, 276}, {202, 266});
    l.outline.close();
    l.detail.move({222, 242}).quad({252, 250}, {266, 290});
    l.detail.move({216, 256}).quad({238, 266}, {248, 296});
    return l;
}

// Toes spread as on the coat of arms, each ending in a hooked talon.
Path toes()
{
    Path t;
    const QPointF ankle(276, 306);
    for (const QPointF toe : {QPointF(314, 302), QPointF(318, 326), QPointF(302, 346), QPointF(260, 338)})
        t.move(ankle).quad((ankle + toe) / 2 + QPointF(2, -5), toe);
    return t;
}

Path talons()
{
    Path c;
    c.move({312, 298}).quad({324, 298}, {326, 312}).quad({320, 306}, {314, 306}).close();
    c.move({316, 322}).quad({328, 326}, {324, 340}).quad({320, 332}, {316, 330}).close();
    c.move({299, 343}).quad({306, 354}, {296, 362}).quad({298, 352}, {293, 348}).close();
    c.move({263, 335}).quad({258, 346}, {246, 346}).quad({254, 342}, {256, 336}).close();
    return c;
}

Path body()
{
    Path b;
    b.move({212, 106});
    b.cubic({252, 128}, {248, 230}, {216, 282});
    b.line({184, 282});
    b.cubic({152, 230}, {148, 128}, {188, 106});
    b.close();
    return b;
}

// Rows of small feathers on the breast.
Path breast()
{
    Path d;
    for (int row = 0; row < 5; ++row) {
        const double y = 136 + row * 26;
        const int count = row % 2 || row == 4 ? 2 : 3;
        const double first = kAxis - (count - 1) * 10.0;
        for (int i = 0; i < count; ++i) {
            const double x = first + i * 20;
            d.move({x - 9, y}).quad({x, y + 15}, {x + 9, y});
        }
    }
    return d;
}

Path head()
{
    Path h;
    h.move({216, 118});
    h.cubic({222, 92}, {214, 68}, {200, 62});
    h.line({172, 62});
    h.quad({162, 66}, {158, 76});
    // The hooked beak.
    h.quad({142, 72}, {134, 84});
    h.quad({128, 96}, {138, 106});
    h.quad({138, 97}, {146, 94});
    h.quad({152, 99}, {162, 96});
    h.cubic({168, 106}, {178, 112}, {186, 120});
    h.close();
    return h;
}

Path headDetail()
{
    Path d;
    d.move({158, 84}).quad({148, 84}, {136, 92});  // the line of the bill
    d.move({196, 100}).quad({204, 108}, {206, 118});
    d.move({206, 88}).quad({214, 98}, {214, 110});
    return d;
}

// An open crown: a band and three leaves, each with a pearl.
Path crown()
{
    Path c;
    c.move({164, 66});
    c.line({166, 44});
    c.quad({176, 50}, {179, 54});
    c.line({189, 30});
    c.line({199, 54});
    c.quad({202, 50}, {212, 44});
    c.line({214, 66});
    c.close();
    c.move({165, 57}).line({213, 57});
    return c;
}

QString pearl(QPointF p, double r)
{
    return QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"#ffffff\" stroke=\"%4\" stroke-width=\"2\"/>\n")
        .arg(p.x())
        .arg(p.y())
        .arg(r)
        .arg(QLatin1String(kInk));
}

constexpr double kWidth = 400, kHeight = 440;

QString svgHeader()
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.2\" baseProfile=\"tiny\" "
                          "width=\"400\" height=\"440\" viewBox=\"0 0 400 440\">\n"
                          "<title>Orzeł w koronie</title>\n");
}

// Where the drawing leaves ink, in canvas units, strokes included: drawn at
// four pixels a unit with room all round for ink outside the canvas.
QRectF inkBounds(const QString &drawing)
{
    constexpr int scale = 4;
    QSvgRenderer renderer(QString(svgHeader() + drawing + QStringLiteral("</svg>\n")).toUtf8());
    const QRectF canvas(kWidth * scale, kHeight * scale, kWidth * scale, kHeight * scale);
    QImage img(int(kWidth) * scale * 3, int(kHeight) * scale * 3, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        renderer.render(&p, canvas);
    }
    QRect ink;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if ((row[x] & 0xffffff) != 0xffffff)
                ink |= QRect(x, y, 1, 1);
    }
    const QRectF r = QRectF(ink).translated(-canvas.topLeft());
    return QRectF(r.topLeft() / scale, r.size() / scale);
}

}  // namespace

QByteArray eagleSvg()
{
    QString svg;
    const Part w = wing(), t = tail(), l = leg();
    for (const Path &p : {w.outline, w.outline.mirrored()})
        svg += shape(p);
    for (const Path &p : {w.detail, w.detail.mirrored()})
        svg += lines(p, 1.8);
    svg += shape(t.outline);
    svg += lines(t.detail, 1.8);
    for (const Path &p : {toes(), toes().mirrored()})
        svg += lines(p, 5.5);
    for (const Path &p : {talons(), talons().mirrored()})
        svg += solid(p);
    for (const Path &p : {l.outline, l.outline.mirrored()})
        svg += shape(p);
    for (const Path &p : {l.detail, l.detail.mirrored()})
        svg += lines(p, 1.8);
    svg += shape(body());
    svg += lines(breast(), 1.8);
    svg += shape(head());
    svg += lines(headDetail(), 1.8);
    svg += QStringLiteral("<circle cx=\"176\" cy=\"80\" r=\"3.5\" fill=\"%1\"/>\n").arg(QLatin1String(kInk));
    svg += shape(crown(), 3.0);
    for (const QPointF p : {QPointF(166, 41), QPointF(189, 27), QPointF(212, 41)})
        svg += pearl(p, 4);

    // The outer feathers and their outline reach past the canvas, and the
    // picture is stretched into its box on the certificate: shrink the
    // drawing about the canvas centre until its ink keeps a margin inside.
    constexpr double margin = 4;
    const QRectF ink = inkBounds(svg);
    const double k = std::min({1.0, (kWidth - 2 * margin) / ink.width(), (kHeight - 2 * margin) / ink.height()});
    const QPointF centre = ink.center();
    const QString group = QStringLiteral("<g transform=\"translate(%1 %2) scale(%3) translate(%4 %5)\">\n")
                              .arg(kWidth / 2)
                              .arg(kHeight / 2)
                              .arg(k, 0, 'f', 4)
                              .arg(-centre.x(), 0, 'f', 2)
                              .arg(-centre.y(), 0, 'f', 2);
    return QString(svgHeader() + group + svg + QStringLiteral("</g>\n</svg>\n")).toUtf8();
}

}  // namespace datagen
