#include "core/render/renderer.h"

#include "core/data/appenv.h"
#include "core/data/linefile.h"
#include "core/documents/document.h"
#include "platform/platform.h"

#include <QDataStream>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QSvgRenderer>

#include <cstring>
#include <utility>

namespace {

const QString kEagle = QStringLiteral("GRAFIKA: ORZELEK");
const QString kSeal = QStringLiteral("GRAFIKA: PIECZATKA");
const QString kPhotoSeal = QStringLiteral("GRAFIKA: PIECZATKA ZDJECIA");
const QString kFrame = QStringLiteral("GRAFIKA: RAMKA");
const QString kPhotoFrame = QStringLiteral("GRAFIKA: RAMKA ZDJECIA");

// How each family draws: which graphics it knows, its name patterns in the
// order they are tried, and the edit fields that are never struck through.
struct Dispatch
{
    QStringList graphics;
    bool graphicsByName = false;  // grade sheets test the entry's name, certificates the whole line
    QStringList patterns;
    QString editPattern;          // the pattern the exemptions apply to
    QStringList exemptions;
};

const Dispatch &dispatchFor(DocId id)
{
    static const QStringList certificate{
        QStringLiteral("_STR1_DATA_LABEL"),     QStringLiteral("_STR2_DATA_LABEL"),
        QStringLiteral("_STR1_DATA_EDIT"),      QStringLiteral("_STR2_DATA_EDIT"),
        QStringLiteral("_STR1_DATA_COMBOBOX"),  QStringLiteral("_STR2_DATA_COMBOBOX"),
        QStringLiteral("_STR1_LINIA_Z_KROPEK"), QStringLiteral("_STR2_LINIA_Z_KROPEK")};
    static const QStringList certificateWithMemos = [] {
        QStringList p = certificate;
        p.insert(6, QStringLiteral("_STR2_RAMKA"));
        p.insert(6, QStringLiteral("_STR1_RAMKA"));
        p.insert(6, QStringLiteral("_STR2_DATA_MEMO"));
        p.insert(6, QStringLiteral("_STR1_DATA_MEMO"));
        return p;
    }();
    static const QStringList ur{QStringLiteral("ZMIENNA_UrWE"), QStringLiteral("ZMIENNA_SzkolaWE")};
    static const Dispatch classes{{kEagle, kSeal}, false, certificate, QStringLiteral("_STR1_DATA_EDIT"), ur};
    static const Dispatch classTwoDistinction{{kEagle, kSeal}, false, certificateWithMemos,
                                              QStringLiteral("_STR1_DATA_EDIT"), ur};
    static const Dispatch graduation{{kEagle, kSeal, kPhotoFrame, kPhotoSeal},
                                     false,
                                     certificateWithMemos,
                                     QStringLiteral("_STR1_DATA_EDIT"),
                                     {QStringLiteral("ZMIENNA_UrodzonyWE"), QStringLiteral("ZMIENNA_SzkolaWE")}};
    static const Dispatch firstPages{{kFrame},
                                     true,
                                     {QStringLiteral("_DATA_LABEL"), QStringLiteral("_DATA_EDIT"),
                                      QStringLiteral("_DATA_COMBOBOX"), QStringLiteral("_LINIA_Z_KROPEK")},
                                     QStringLiteral("_DATA_EDIT"),
                                     ur};
    static const Dispatch otherPages{{kFrame},
                                     true,
                                     {QStringLiteral("_DATA_LABEL"), QStringLiteral("_DATA_EDIT"),
                                      QStringLiteral("_DATA_COMBOBOX"), QStringLiteral("_DATA_MEMO"),
                                      QStringLiteral("_LINIA_Z_KROPEK")},
                                     QStringLiteral("_DATA_EDIT"),
                                     ur};
    static const Dispatch parentsList{{},
                                      true,
                                      {QStringLiteral("_DATA_LABEL"), QStringLiteral("_DATA_EDIT"),
                                       QStringLiteral("_DATA_COMBOBOX"), QStringLiteral("_LINIA_Z_KROPEK")},
                                      QStringLiteral("_DATA_EDIT"),
                                      {}};
    switch (id) {
    case DocId::Klasa2wyr: return classTwoDistinction;
    case DocId::Koniec:
    case DocId::Konieca:
    case DocId::Koniecwyr:
    case DocId::Koniecawyr: return graduation;
    case DocId::ArkuszStr1:
    case DocId::ArkuszStr1b: return firstPages;
    case DocId::Wywiadowka: return parentsList;
    default: break;
    }
    return catalogue::type(id).isCertificate() ? classes : otherPages;
}

// The form the preview paints on: 32 bits at 96 dpi, whatever the bitmap carried.
QImage previewReady(QImage image)
{
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    return image;
}

// How far antialiasing and rounding reach past what a page unit covers.
constexpr int kBleed = 3;

quint64 nextGeneration()
{
    static quint64 last = 0;
    return ++last;
}

// Draws text with its baseline's left end at the given point. A picture keeps
// only that point and replays the text from a top one whole-unit ascent above
// it, laid out with the font's fractional ascent: recorded as is, the text
// would land up to half a unit off on screen and on paper. Underline and
// strike-out are drawn here, at the baseline the text really gets.
void drawOnBaseline(QPainter &surface, QPointF baseline, const QString &text)
{
    const QFont font = surface.font();
    const QFontMetricsF metrics(font);
    QPointF recorded = baseline;
    if (surface.device() && surface.device()->devType() == QInternal::Picture)
        recorded.ry() += QFontMetrics(font).ascent() - metrics.ascent();
    if (!font.underline() && !font.strikeOut()) {
        surface.drawText(recorded, text);
        return;
    }
    QFont plain = font;
    plain.setUnderline(false);
    plain.setStrikeOut(false);
    surface.setFont(plain);
    surface.drawText(recorded, text);
    surface.setFont(font);
    const QPen pen = surface.pen();
    surface.setPen(QPen(pen.color(), metrics.lineWidth(), Qt::SolidLine, Qt::FlatCap));
    const double width = metrics.horizontalAdvance(text);
    if (font.underline()) {
        const double y = baseline.y() + metrics.underlinePos();
        surface.drawLine(QPointF(baseline.x(), y), QPointF(baseline.x() + width, y));
    }
    if (font.strikeOut()) {
        const double y = baseline.y() - metrics.strikeOutPos();
        surface.drawLine(QPointF(baseline.x(), y), QPointF(baseline.x() + width, y));
    }
    surface.setPen(pen);
}

}  // namespace

PageRenderer::PageRenderer(AppEnv &env) : m_env(env) {}

PageRenderer::~PageRenderer()
{
    finishPictures();
}

QFont PageRenderer::entryFont(const CalibrationEntry &e)
{
    QFont font(e.fontName);
    // Points on the 96-dpi reference page, as whole pixels of that page.
    font.setPixelSize(qMax(1, qRound(e.fontSize * 96.0 / 72.0)));
    font.setBold(e.bold != 0);
    font.setItalic(e.italic != 0);
    font.setUnderline(e.underline != 0);
    font.setStrikeOut(e.strikeOut != 0);
    font.setKerning(false);
    return font;
}

void PageRenderer::stretchPicture(QPainter &painter, const QPicture &picture, const QRectF &target)
{
    // Playing a picture scales it by the device's dpi / 96 of its own; undo
    // that so that the page fills exactly the target.
    const QPaintDevice *device = painter.device();
    const double kx = 96.0 / qMax(1, device->logicalDpiX());
    const double ky = 96.0 / qMax(1, device->logicalDpiY());
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / kPageWidth * kx, target.height() / kPageHeight * ky);
    painter.drawPicture(0, 0, picture);
    painter.restore();
}

void PageRenderer::vFunPrzygotujStrony()
{
    finishPictures();
    for (auto &touched : m_touched)
        touched.clear();
    for (auto &layers : m_layers)
        layers.layers.clear();
    for (size_t i = 0; i < 2; ++i)
        startPicture(i, QPen(Qt::black, 1));
}

void PageRenderer::startPicture(size_t i, const QPen &pen)
{
    m_pictures[i] = QPicture();
    m_pictures[i].setBoundingRect(QRect(0, 0, kPageWidth, kPageHeight));
    if (!m_surfaces[i])
        m_surfaces[i] = std::make_unique<QPainter>();
    m_surfaces[i]->begin(&m_pictures[i]);
    m_surfaces[i]->setBrush(Qt::NoBrush);
    // A pen equal to the painter's default would not be recorded, and the
    // picture would then draw with whatever pen its player holds.
    m_surfaces[i]->setPen(Qt::NoPen);
    m_surfaces[i]->setPen(pen);
}

void PageRenderer::layImage(QPainter &surface, const QRect &rect, const QImage &image)
{
    for (size_t i = 0; i < 2; ++i) {
        if (m_surfaces[i].get() != &surface)
            continue;
        // The same painter goes on in a new picture: callers hold it.
        const QPen pen = surface.pen();
        const QFont font = surface.font();
        surface.end();
        m_layers[i].layers.push_back(PageLayers::Layer{std::move(m_pictures[i]), image, QRectF(rect)});
        startPicture(i, pen);
        surface.setFont(font);
    }
}

void PageLayers::play(QPainter &painter, const QRectF &target) const
{
    for (const Layer &layer : layers) {
        PageRenderer::stretchPicture(painter, layer.picture, target);
        if (layer.image.isNull())
            continue;
        painter.save();
        painter.translate(target.topLeft());
        painter.scale(target.width() / PageRenderer::kPageWidth, target.height() / PageRenderer::kPageHeight);
        painter.drawImage(layer.rect, layer.image, QRectF(layer.image.rect()));
        painter.restore();
    }
}

void PageRenderer::finishPictures()
{
    for (auto &surface : m_surfaces) {
        if (surface) {
            surface->end();
            surface.reset();
        }
    }
}

void PageRenderer::vFunPokazStrony()
{
    finishPictures();
    const QRectF target(kPreviewRect.left(), kPreviewRect.top(), kPreviewRect.width(), kPreviewRect.height());
    for (size_t i = 0; i < 2; ++i) {
        QImage &image = m_previews[i];
        if (image.isNull()) {
            image = previewReady(QImage(1031, 1462, QImage::Format_RGB32));
            image.fill(Qt::white);
            m_composed[i] = Composed();
        }
        // A page that drew nothing leaves its image, and the view's copy, as they are.
        if (m_touched[i].empty())
            continue;
        const double sx = target.width() / kPageWidth;
        const double sy = target.height() / kPageHeight;
        for (const QRectF &r : m_touched[i]) {
            const QRectF mapped(target.left() + r.left() * sx, target.top() + r.top() * sy, r.width() * sx,
                                r.height() * sy);
            const QRect pixels = mapped.toAlignedRect().adjusted(-kBleed, -kBleed, kBleed, kBleed) & image.rect();
            if (!pixels.isEmpty())
                m_composed[i].drawn.push_back(pixels);
        }
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        stretchPicture(p, m_pictures[i], target);
    }
    if (m_view)
        m_view->showPages(m_previews[0], m_previews[1]);
}

void PageRenderer::layBlank(int page, const QString &path, const Background &blank)
{
    const size_t i = size_t(page);
    QImage next = std::move(m_spares[i]);
    const Composed &was = m_spareComposed[i];
    const QImage &b = blank.image;
    if (!next.isNull() && next.isDetached() && was.known && was.blank == path && was.generation == blank.generation &&
        next.size() == b.size() && next.format() == b.format() && next.bytesPerLine() == b.bytesPerLine()) {
        // Only where the page drew, the rest is the blank still: per row the
        // span from the leftmost to the rightmost pixel drawn, each copied once.
        std::vector<std::pair<int, int>> spans(size_t(b.height()), {b.width(), -1});
        for (const QRect &r : was.drawn) {
            for (int y = r.top(); y <= r.bottom(); ++y) {
                auto &span = spans[size_t(y)];
                span.first = qMin(span.first, r.left());
                span.second = qMax(span.second, r.right());
            }
        }
        for (int y = 0; y < b.height(); ++y) {
            const auto [left, right] = spans[size_t(y)];
            if (right >= left)
                std::memcpy(next.scanLine(y) + size_t(left) * 4, b.constScanLine(y) + size_t(left) * 4,
                            size_t(right - left + 1) * 4);
        }
    } else {
        next = b.copy();
    }
    m_spares[i] = std::move(m_previews[i]);
    m_spareComposed[i] = std::move(m_composed[i]);
    m_previews[i] = std::move(next);
    m_composed[i] = Composed{true, path, blank.generation, {}};
}

void PageRenderer::touched(QPainter &surface, const QRectF &pageUnits)
{
    for (size_t i = 0; i < 2; ++i) {
        if (m_surfaces[i].get() == &surface)
            m_touched[i].push_back(pageUnits.normalized());
    }
}

void PageRenderer::blankPreviews()
{
    for (size_t i = 0; i < 2; ++i) {
        QImage &image = m_previews[i];
        if (image.isNull())
            continue;
        m_composed[i] = Composed();
        QPainter p(&image);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRect(0, 0, image.width() - 1, image.height() - 1));
    }
    if (m_view)
        m_view->showPages(m_previews[0], m_previews[1]);
}

bool PageRenderer::highlighted(const CalibrationEntry &e) const
{
    return state.formattingMode && e.name == state.selectedName;
}

void PageRenderer::scrollTo(const CalibrationEntry &e, int vertical, bool horizontal)
{
    if (!m_view)
        return;
    m_view->selectPage(e.name.contains(QLatin1String("STR2")) ? 1 : 0);
    m_view->setVerticalScroll(vertical, false);
    if (horizontal)
        m_view->setHorizontalScroll(e.left > 500 ? e.left : 0);
}

void PageRenderer::vFunRysujTekst(CalibrationEntry &e, const QString &text, QPainter &surface)
{
    const bool hasText = !text.isEmpty();
    if (hasText) {
        const QFont font = entryFont(e);
        surface.setFont(font);
        const QFontMetrics metrics(font, surface.device());
        // Only left, right and bottom place a text: its top follows from the
        // font's cell in whole units, as the calibrations were measured.
        e.top = e.bottom - metrics.height() - e.fontSize / 4;
        if (e.alignment == 3) {
            vFunRysujTekstJustowany(surface, QRect(QPoint(e.left, e.top), QPoint(e.right - 1, e.bottom - 1)), text);
        } else {
            // Each line sits one ascent below its top, lines one cell height
            // apart; what falls outside the box is clipped away.
            surface.save();
            surface.setClipRect(QRectF(QPointF(e.left, e.top), QPointF(e.right, e.bottom)), Qt::IntersectClip);
            const QStringList lines = text.split(u'\n');
            // Widths as the text is laid out on every device, not rounded to
            // screen pixels, so that a line ends exactly at its right edge.
            const QFontMetricsF layout(font, surface.device());
            for (qsizetype i = 0; i < lines.size(); ++i) {
                const QString &line = lines[i];
                // Measuring shapes the line once more: only where it places it.
                double x = e.left;
                if (e.alignment == 2)
                    x = e.right - layout.horizontalAdvance(line);
                else if (e.alignment != 0)
                    x = e.left + (e.right - e.left - layout.horizontalAdvance(line)) / 2;
                drawOnBaseline(surface, QPointF(x, e.top + metrics.ascent() + i * metrics.height()), line);
            }
            surface.restore();
        }
    } else if (state.strikeEmpty) {
        surface.drawLine(e.left, e.bottom - 10, e.right, e.bottom - 10);
    }
    if (!highlighted(e))
        return;
    const QPen pen = surface.pen();
    surface.setPen(QPen(Qt::red, pen.widthF()));
    if (e.bottom - e.top <= 100) {
        surface.drawRect(QRectF(QPointF(e.left, e.top), QPointF(e.right, e.bottom)));
        scrollTo(e, e.bottom * 2 / 3, true);
    } else {
        surface.drawRect(QRectF(QPointF(e.left, e.bottom - 20), QPointF(e.right, e.bottom)));
        scrollTo(e, e.bottom / 2, true);
    }
    surface.setPen(QPen(Qt::black, pen.widthF()));
}

void PageRenderer::vFunRysujTekstJustowany(QPainter &surface, const QRect &rect, QString text)
{
    const double baseline = rect.top() + QFontMetrics(surface.font(), surface.device()).ascent();
    const QFontMetricsF metrics(surface.font(), surface.device());
    auto put = [&](double x, const QString &piece) { drawOnBaseline(surface, QPointF(x, baseline), piece); };
    const int gaps = int(text.count(u' '));
    if (gaps < 5) {
        put(rect.left(), text);
        return;
    }
    QString words = text;
    words.remove(u' ');
    const int right = rect.right() + 1;
    const int g = int((right - rect.left() - metrics.horizontalAdvance(words)) / gaps);
    double cursor = rect.left();
    for (int i = 0; i < gaps; ++i) {
        const qsizetype space = text.indexOf(u' ');
        const QString word = text.left(space);
        text.remove(0, space + 1);
        put(cursor, word);
        cursor += metrics.horizontalAdvance(word);
        put(cursor, QStringLiteral(" "));
        cursor += g;
    }
    put(right - metrics.horizontalAdvance(text), text);
}

void PageRenderer::vFunRysujLinieZKropek(CalibrationEntry &e, QPainter &surface)
{
    if (highlighted(e)) {
        const QPen pen = surface.pen();
        surface.setPen(QPen(Qt::red, pen.widthF()));
        surface.drawRect(QRectF(QPointF(e.left, e.bottom - 4), QPointF(e.right, e.bottom + 4)));
        surface.setPen(QPen(Qt::black, pen.widthF()));
        scrollTo(e, e.bottom * 2 / 3, false);
    }
    if (e.right <= e.left)
        return;
    const QFont previous = surface.font();
    QFont dots(previous.family());
    dots.setPixelSize(qRound(14 * 96.0 / 72.0));
    dots.setKerning(false);
    // One run of dots, spaced so that each starts six units after the one
    // before: the same places as dot by dot, at a fraction of the cost.
    const int count = (e.right - e.left + 5) / 6;
    const double advance = QFontMetricsF(dots, surface.device()).horizontalAdvance(u'.');
    dots.setLetterSpacing(QFont::AbsoluteSpacing, 6.0 - advance);
    surface.setFont(dots);
    const QFontMetrics metrics(dots, surface.device());
    drawOnBaseline(surface, QPointF(e.left, e.bottom - 14 + metrics.ascent()), QString(count, u'.'));
    surface.setFont(previous);
}

const PageRenderer::Background *PageRenderer::background(const QString &path)
{
    const QFileInfo file(path);
    if (!file.exists()) {
        m_backgrounds.erase(path);
        return nullptr;
    }
    // Decoding a blank costs more than drawing the page, but one replaced
    // on disk must show at the next click.
    Background &b = m_backgrounds[path];
    if (b.size != file.size() || b.modified != file.lastModified()) {
        b.size = file.size();
        b.modified = file.lastModified();
        QImage image;
        b.image = image.load(path) ? previewReady(std::move(image)) : QImage();
        b.generation = nextGeneration();
    }
    return b.image.isNull() ? nullptr : &b;
}

PageRenderer::Graphic &PageRenderer::graphic(const QString &path, bool vector)
{
    const QFileInfo file(path);
    Graphic &g = m_graphics[path];
    if (g.size != file.size() || g.modified != file.lastModified() || (vector && !g.vector)) {
        g.size = file.size();
        g.modified = file.lastModified();
        g.image = vector ? QImage() : QImage(path);
        // A picture keeps an image as PNG and plays back what that decodes to.
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << g.image;
        QDataStream in(bytes);
        in >> g.played;
        g.vector = vector ? std::make_unique<QSvgRenderer>(path) : nullptr;
    }
    return g;
}

bool PageRenderer::graphicFileMissing(const QString &path)
{
    if (QFileInfo::exists(path))
        return false;
    platform::setLastError(ENOENT);
    m_env.vFunZglosBlad(QStringLiteral("Plik nie istnieje\n") + path + AppEnv::errorCodeText(), QStringLiteral("Bład"));
    return true;
}

void PageRenderer::markGraphic(const CalibrationEntry &e, QPainter &surface)
{
    if (!highlighted(e))
        return;
    const QPen pen = surface.pen();
    surface.setPen(QPen(Qt::red, pen.widthF()));
    surface.drawRect(QRectF(QPointF(e.left, e.top), QPointF(e.right, e.bottom)));
    surface.setPen(QPen(Qt::black, pen.widthF()));
    if (m_view) {
        m_view->selectPage(0);
        m_view->setVerticalScroll(e.bottom / 2, true);
    }
}

void PageRenderer::vFunRysujPieczatke(CalibrationEntry &e, QPainter &surface)
{
    const QRect rect(QPoint(e.left, e.top), QPoint(e.right - 1, e.bottom - 1));
    markGraphic(e, surface);
    if (!m_forPrinter)
        return;
    const QString path = m_env.dataPath(QStringLiteral("grafika\\m_p.bmp"));
    if (graphicFileMissing(path))
        return;
    if (m_layered)
        layImage(surface, rect, graphic(path, false).played);
    else
        surface.drawImage(rect, graphic(path, false).image);
    const QFont previous = surface.font();
    QFont font(previous.family());
    font.setPixelSize(16);
    surface.setFont(font);
    // Centred on one line as a text box would centre it.
    const QString mp = QStringLiteral("m.p.");
    const QFontMetricsF metrics(font, surface.device());
    const QRectF box(QPointF(e.left, e.top), QPointF(e.right, e.bottom));
    drawOnBaseline(surface,
                   QPointF(box.center().x() - metrics.horizontalAdvance(mp) / 2,
                           box.center().y() - metrics.height() / 2 + metrics.ascent()),
                   mp);
    surface.setFont(previous);
}

void PageRenderer::vFunRysujOrzelka(CalibrationEntry &e, QPainter &surface)
{
    markGraphic(e, surface);
    if (!m_forPrinter)
        return;
    // A vector eagle: this platform draws SVG where the blanks had a metafile.
    const QString path = m_env.dataPath(QStringLiteral("grafika\\orzel.svg"));
    if (graphicFileMissing(path))
        return;
    QSvgRenderer &eagle = *graphic(path, true).vector;
    // A drawing may reach past its view box; on paper it keeps to its box.
    const QRectF box(QPointF(e.left, e.top), QPointF(e.right, e.bottom));
    surface.save();
    surface.setClipRect(box, Qt::IntersectClip);
    eagle.render(&surface, box);
    surface.restore();
}

void PageRenderer::vFunRysujRamke(CalibrationEntry &e, QPainter &surface)
{
    const QPen previous = surface.pen();
    // Neighbouring cells share an edge: right and bottom are where the next
    // cell begins, so both draw the same line, not two lines a unit apart.
    const QRectF rect(QPointF(e.left, e.top), QPointF(e.right, e.bottom));
    if (highlighted(e)) {
        surface.setPen(QPen(Qt::red, 1));
        surface.drawRect(rect);
        surface.setPen(QPen(Qt::black, previous.widthF()));
        return;
    }
    surface.setPen(QPen(previous.color(), 1));
    surface.drawRect(rect);
    surface.setPen(previous);
}

void PageRenderer::touchedByText(QPainter &surface, bool hadText)
{
    const CalibrationEntry &e = m_entry;
    // The box clips the text, its marks and the stroke of an empty one.
    QRectF box = QRectF(QPointF(e.left, e.top), QPointF(e.right, e.bottom)).normalized();
    box |= QRectF(QPointF(e.left, e.bottom - 12), QPointF(e.right, e.bottom - 8)).normalized();
    if (hadText && e.alignment == 3) {
        // Justified words are not clipped and may run out on either side.
        const double cell = 2.0 * entryFont(e).pixelSize();
        box = QRectF(QPointF(-kPageWidth, box.top() - cell), QPointF(2 * kPageWidth, box.bottom() + cell));
    }
    touched(surface, box.adjusted(-2, -2, 2, 2));
}

bool PageRenderer::drawLine(const Document &document, const QString &line)
{
    if (!calibration::vFunWczytajWpisKalibracji(line, m_entry))
        return false;
    const Dispatch &d = dispatchFor(document.id());
    QPainter &first = *m_surfaces[0];
    for (const QString &graphic : d.graphics) {
        const bool hit = d.graphicsByName ? m_entry.name.contains(graphic) : line.contains(graphic);
        if (!hit)
            continue;
        if (graphic == kEagle)
            vFunRysujOrzelka(m_entry, first);
        else if (graphic == kSeal || graphic == kPhotoSeal)
            vFunRysujPieczatke(m_entry, first);
        else
            vFunRysujRamke(m_entry, first);
        // "m.p." is centred in the box, which a small box does not hold.
        touched(first, QRectF(QPointF(m_entry.left, m_entry.top), QPointF(m_entry.right, m_entry.bottom))
                           .normalized()
                           .adjusted(-20, -20, 20, 20));
    }
    for (const QString &pattern : d.patterns) {
        if (!m_entry.name.contains(pattern))
            continue;
        const int page = pattern.contains(QLatin1String("_STR2_")) ? 1 : 0;
        QPainter &surface = *m_surfaces[size_t(page)];
        const CalibrationEntry &e = m_entry;
        if (pattern.endsWith(QLatin1String("LINIA_Z_KROPEK"))) {
            vFunRysujLinieZKropek(m_entry, surface);
            // The run of dots may end a few units past the right edge.
            touched(surface, QRectF(QPointF(qMin(e.left, e.right) - 2, e.bottom - 24),
                                    QPointF(qMax(e.left, e.right) + 8, e.bottom + 24)));
        } else if (pattern.endsWith(QLatin1String("_RAMKA"))) {
            vFunRysujRamke(m_entry, surface);
            touched(surface, QRectF(QPointF(e.left, e.top), QPointF(e.right, e.bottom)).normalized().adjusted(-2, -2, 2, 2));
        } else if (pattern == QLatin1String("_DATA_MEMO")) {
            // One entry per printed line: the memo's name plus one character.
            const QString memo = m_entry.name.chopped(1);
            if (memo == m_previousMemo) {
                ++m_memoLine;
            } else {
                m_memoLine = 0;
                m_previousMemo = memo;
            }
            if (!document.layout().find(memo))
                break;
            const QStringList lines = document.memoLines(memo);
            const QString text = m_memoLine < lines.size() ? lines[m_memoLine] : QString();
            vFunRysujTekst(m_entry, text, surface);
            touchedByText(surface, !text.isEmpty());
        } else {
            // An entry that names no object of the document draws nothing.
            if (!document.layout().find(m_entry.name))
                break;
            const QString text = document.text(m_entry.name);
            if (pattern == d.editPattern && text.isEmpty()) {
                bool exempt = false;
                for (const QString &e : d.exemptions)
                    exempt = exempt || m_entry.name.contains(e);
                if (exempt)
                    break;
            }
            vFunRysujTekst(m_entry, text, surface);
            touchedByText(surface, !text.isEmpty());
        }
        break;
    }
    return true;
}

bool PageRenderer::vFunRysujSwiadectwo(const Document &document, bool forPrinter)
{
    m_forPrinter = forPrinter;
    m_previousMemo.clear();
    m_memoLine = 0;
    vFunPrzygotujStrony();
    const DocumentType &type = document.type();
    const QString path = m_env.dataPath(type.calibrationFile);
    QStringList lines;
    if (!linefile::read(path, &lines)) {
        m_env.vFunZglosBlad(QStringLiteral("Funkcja: vFunRysujSwiadectwo()\n\nBłąd podczas próby otwarcia pliku do "
                                           "odczytu\n") +
                            path + QStringLiteral("\nKod błędu :") + QString::number(platform::lastErrorCode()));
        finishPictures();
        return false;
    }
    int placed = 0;
    for (const QString &line : lines)
        placed += drawLine(document, line) ? 1 : 0;
    if (placed == 0) {
        // Blank pages would waste numbered forms.
        m_env.vFunZglosBlad(QStringLiteral("Plik kalibracji\n") + path +
                            QStringLiteral("\njest pusty lub uszkodzony: nie podaje położenia żadnego pola.\n"
                                           "Przywróć oryginalne ustawienia formatowania tego dokumentu."));
        finishPictures();
        return false;
    }
    if (m_view)
        m_view->setSecondPageVisible(type.pages == 2);
    if (forPrinter) {
        finishPictures();
        if (m_layered) {
            for (size_t i = 0; i < 2; ++i) {
                m_layers[i].layers.push_back(PageLayers::Layer{std::move(m_pictures[i]), QImage(), QRectF()});
                m_pictures[i] = QPicture();
            }
        }
        return true;
    }
    // A blank that cannot be read leaves what the page showed before.
    for (int i = 0; i < type.pages && i < type.backgrounds.size(); ++i) {
        const QString blankPath = m_env.dataPath(type.backgrounds[i]);
        if (const Background *blank = background(blankPath))
            layBlank(i, blankPath, *blank);
        else
            m_composed[size_t(i)].known = false;
    }
    vFunPokazStrony();
    return true;
}
