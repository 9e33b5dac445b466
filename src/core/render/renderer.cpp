#include "core/render/renderer.h"

#include "core/data/appenv.h"
#include "core/data/linefile.h"
#include "core/documents/document.h"
#include "platform/platform.h"

#include <QDataStream>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>
#include <QTextLayout>

#include <algorithm>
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
}  // namespace

// Texts laid out as playing a page picture lays them out, with the advances
// of the device pictures are measured on. The same texts come back on every
// student's page (labels, runs of dots): each is shaped once.
struct PageRenderer::TextLayouts
{
    using Key = std::pair<QString, QString>;  // font, text
    QPicture device;
    // Only a text seen before is kept: one student's own texts come once.
    std::map<Key, std::unique_ptr<QTextLayout>> laidOut;
    QSet<Key> seen;
    std::unique_ptr<QTextLayout> once;

    static void layOut(QTextLayout &layout)
    {
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        option.setTextDirection(Qt::LeftToRight);
        layout.setTextOption(option);
        layout.beginLayout();
        layout.createLine().setLineWidth(1);
        layout.endLayout();
    }

    const QTextLayout &of(const QString &text, const QFont &font)
    {
        Key key{font.key() + u'|' + QString::number(font.letterSpacing()) + u'|' +
                    QString::number(int(font.letterSpacingType())) + u'|' + QString::number(font.kerning()),
                text};
        if (const auto kept = laidOut.find(key); kept != laidOut.end())
            return *kept->second;
        // Bounded, whatever the class holds.
        if (seen.size() > 4000)
            seen.clear();
        if (laidOut.size() > 400)
            laidOut.clear();
        if (!seen.contains(key)) {
            seen.insert(key);
            once = std::make_unique<QTextLayout>(text, font, &device);
            layOut(*once);
            return *once;
        }
        auto layout = std::make_unique<QTextLayout>(text, font, &device);
        layOut(*layout);
        return *laidOut.emplace(std::move(key), std::move(layout)).first->second;
    }
};

namespace {

// With layouts, the text is laid out as a page picture would play it,
// wherever it is drawn.
void drawOnBaseline(QPainter &surface, QPointF baseline, const QString &text,
                    PageRenderer::TextLayouts *layouts = nullptr)
{
    const QFont font = surface.font();
    const QFontMetricsF metrics(font);
    QPointF recorded = baseline;
    if (surface.device() && surface.device()->devType() == QInternal::Picture)
        recorded.ry() += QFontMetrics(font).ascent() - metrics.ascent();
    const auto put = [&](const QFont &f) {
        if (!layouts) {
            surface.drawText(recorded, text);
            return;
        }
        const QTextLayout &layout = layouts->of(text, f);
        layout.draw(&surface, QPointF(recorded.x(), recorded.y() - layout.lineAt(0).ascent()));
    };
    if (!font.underline() && !font.strikeOut()) {
        put(font);
        return;
    }
    QFont plain = font;
    plain.setUnderline(false);
    plain.setStrikeOut(false);
    surface.setFont(plain);
    put(plain);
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

namespace {

// The preview pixels a rectangle of page units may reach.
QRect previewPixels(const QRectF &units, int margin)
{
    const QRect r = PageRenderer::kPreviewRect;
    const double sx = double(r.width()) / PageRenderer::kPageWidth;
    const double sy = double(r.height()) / PageRenderer::kPageHeight;
    const QRectF mapped(r.left() + units.left() * sx, r.top() + units.top() * sy, units.width() * sx,
                        units.height() * sy);
    return mapped.toAlignedRect().adjusted(-margin, -margin, margin, margin);
}

// A line that gives every field itself: what it draws does not depend on
// the lines before it, nor on what they drew.
bool completeLine(const QString &line)
{
    CalibrationEntry a, b;
    b.left = b.top = b.right = b.bottom = b.fontSize = b.alignment = b.bold = b.italic = b.underline = b.strikeOut = -7;
    b.fontName = QStringLiteral("\x01");
    if (!calibration::vFunWczytajWpisKalibracji(line, a) || !calibration::vFunWczytajWpisKalibracji(line, b))
        return false;
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom &&
           a.fontName == b.fontName && a.fontSize == b.fontSize && a.alignment == b.alignment && a.bold == b.bold &&
           a.italic == b.italic && a.underline == b.underline && a.strikeOut == b.strikeOut;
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

PageRenderer::FontCell PageRenderer::fontCell(const CalibrationEntry &e, const QPaintDevice *device) const
{
    const int dpiX = device ? device->logicalDpiX() : 0, dpiY = device ? device->logicalDpiY() : 0;
    FontKey key{e.fontName, e.fontSize, e.bold, e.italic, e.underline, e.strikeOut, dpiX, dpiY};
    if (const auto kept = m_fontCells.find(key); kept != m_fontCells.end())
        return kept->second;
    // A calibration names a handful of fonts; a bound for any file.
    if (m_fontCells.size() > 256)
        m_fontCells.clear();
    FontCell cell;
    cell.font = entryFont(e);
    const QFontMetrics metrics(cell.font, device);
    cell.height = metrics.height();
    cell.ascent = metrics.ascent();
    m_fontCells.emplace(std::move(key), cell);
    return cell;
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
    m_direct = false;
    m_picturesCurrent = true;
    m_drawnDocument.reset();
    for (size_t i = 0; i < 2; ++i)
        startPicture(i, QPen(Qt::black, 1));
}

const QPicture &PageRenderer::page(int index) const
{
    if (!m_picturesCurrent)
        const_cast<PageRenderer *>(this)->recordPictures();
    return m_pictures[size_t(index)];
}

void PageRenderer::recordPictures()
{
    // Drawn again as the preview was drawn, into pictures: nothing shown,
    // scrolled or touched on the way.
    std::optional<Document> document = std::move(m_drawnDocument);
    const QStringList lines = m_drawnLines;
    const DrawState now = state;
    PreviewView *const view = m_view;
    const CalibrationEntry entry = m_entry;
    m_view = nullptr;
    const auto bases = m_pageBase;
    m_pageBase = {};
    m_logging = false;
    vFunPrzygotujStrony();
    if (document) {
        state = m_drawnState;
        m_forPrinter = false;
        drawLines(*document, lines);
        state = now;
    }
    finishPictures();
    m_pageBase = bases;
    m_view = view;
    m_entry = entry;
}

QPainter &PageRenderer::surface(size_t page)
{
    if (m_paper)
        return *m_paperSurfaces[page];
    QPainter &painter = *m_surfaces[page];
    if (!m_direct || painter.isActive())
        return painter;
    preparePreview(page);
    painter.begin(&m_previews[page]);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Where and at what scale the page picture would be played.
    const QRect r = kPreviewRect;
    const double kx = 96.0 / qMax(1, m_previews[page].logicalDpiX());
    const double ky = 96.0 / qMax(1, m_previews[page].logicalDpiY());
    painter.translate(r.left(), r.top());
    painter.scale(double(r.width()) / kPageWidth * kx, double(r.height()) / kPageHeight * ky);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 1));
    return painter;
}

void PageRenderer::preparePreview(size_t i)
{
    if (m_prepared[i])
        return;
    m_prepared[i] = true;
    const DocumentType &type = *m_drawnType;
    // A blank that cannot be read leaves what the page showed before.
    if (int(i) < type.pages && int(i) < type.backgrounds.size()) {
        if (const Background *blank = m_blanks[i]) {
            layBlank(int(i), m_blankPaths[i], m_pageBase[i] ? m_pageBase[i]->layer : *blank);
            return;
        }
        m_composed[i].known = false;
    }
    QImage &image = m_previews[i];
    if (image.isNull()) {
        image = previewReady(QImage(1031, 1462, QImage::Format_RGB32));
        image.fill(Qt::white);
        m_composed[i] = Composed();
    }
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

void PageRenderer::finishPictures()
{
    for (auto &surface : m_surfaces) {
        if (surface && surface->isActive())
            surface->end();
        surface.reset();
    }
}

void PageRenderer::vFunPokazStrony()
{
    for (size_t i = 0; i < 2; ++i) {
        preparePreview(i);
        if (m_surfaces[i] && m_surfaces[i]->isActive())
            m_surfaces[i]->end();
        const QImage &image = m_previews[i];
        for (const QRect &r : m_drawnPixels[i]) {
            const QRect pixels = r & image.rect();
            if (!pixels.isEmpty())
                m_composed[i].drawn.push_back(pixels);
        }
    }
    m_direct = false;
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
        // Only where the page drew, the rest is the blank still.
        for (const QRect &r : was.drawn) {
            const size_t offset = size_t(r.left()) * 4, bytes = size_t(r.width()) * 4;
            for (int y = r.top(); y <= r.bottom(); ++y)
                std::memcpy(next.scanLine(y) + offset, b.constScanLine(y) + offset, bytes);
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
            touchedPixels(int(i), previewPixels(pageUnits.normalized(), kBleed));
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
    // What the other page's texts leave behind matters only to lines that
    // take a field from the line before.
    if (&surface == m_mute && m_paperLinesComplete)
        return;
    const bool hasText = !text.isEmpty();
    if (hasText) {
        const auto [font, height, ascent] = fontCell(e, metricsDevice(surface));
        surface.setFont(font);
        // Only left, right and bottom place a text: its top follows from the
        // font's cell in whole units, as the calibrations were measured.
        e.top = e.bottom - height - e.fontSize / 4;
        if (&surface == m_mute)
            return;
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
            const QFontMetricsF layout(font, metricsDevice(surface));
            for (qsizetype i = 0; i < lines.size(); ++i) {
                const QString &line = lines[i];
                // Measuring shapes the line once more: only where it places it.
                double x = e.left;
                if (e.alignment == 2)
                    x = e.right - layout.horizontalAdvance(line);
                else if (e.alignment != 0)
                    x = e.left + (e.right - e.left - layout.horizontalAdvance(line)) / 2;
                drawOnBaseline(surface, QPointF(x, e.top + ascent + i * height), line, layouts());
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
    const double baseline = rect.top() + QFontMetrics(surface.font(), metricsDevice(surface)).ascent();
    const QFontMetricsF metrics(surface.font(), metricsDevice(surface));
    auto put = [&](double x, const QString &piece) {
        drawOnBaseline(surface, QPointF(x, baseline), piece, layouts());
    };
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
    if (&surface == m_mute)
        return;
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
    const double advance = QFontMetricsF(dots, metricsDevice(surface)).horizontalAdvance(u'.');
    dots.setLetterSpacing(QFont::AbsoluteSpacing, 6.0 - advance);
    surface.setFont(dots);
    const QFontMetrics metrics(dots, metricsDevice(surface));
    drawOnBaseline(surface, QPointF(e.left, e.bottom - 14 + metrics.ascent()), QString(count, u'.'), layouts());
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
    if (!m_forPrinter || &surface == m_mute)
        return;
    const QString path = m_env.dataPath(QStringLiteral("grafika\\m_p.bmp"));
    if (graphicFileMissing(path))
        return;
    if (m_paper)
        // As a picture holding it would play it, one image for every page of the file.
        surface.drawImage(QRectF(rect), graphic(path, false).played, QRectF(graphic(path, false).played.rect()));
    else
        surface.drawImage(rect, graphic(path, false).image);
    const QFont previous = surface.font();
    QFont font(previous.family());
    font.setPixelSize(16);
    surface.setFont(font);
    // Centred on one line as a text box would centre it.
    const QString mp = QStringLiteral("m.p.");
    const QFontMetricsF metrics(font, metricsDevice(surface));
    const QRectF box(QPointF(e.left, e.top), QPointF(e.right, e.bottom));
    drawOnBaseline(surface,
                   QPointF(box.center().x() - metrics.horizontalAdvance(mp) / 2,
                           box.center().y() - metrics.height() / 2 + metrics.ascent()),
                   mp, layouts());
    surface.setFont(previous);
}

void PageRenderer::vFunRysujOrzelka(CalibrationEntry &e, QPainter &surface)
{
    markGraphic(e, surface);
    if (!m_forPrinter || &surface == m_mute)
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
    if (&surface == m_mute)
        return;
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

void PageRenderer::touchedByText(int page, QPainter &surface, bool hadText)
{
    // Only a preview keeps what it drew.
    if (!m_direct)
        return;
    const CalibrationEntry &e = m_entry;
    if (state.formattingMode) {
        // The red mark of a selected field lies round its box.
        const QRectF box = QRectF(QPointF(e.left, e.top), QPointF(e.right, e.bottom)).normalized();
        touched(surface, box.adjusted(-2, -2, 2, 2));
    }
    if (hadText) {
        touchedPixels(page, textPixels(surface, e));
    } else if (state.strikeEmpty) {
        touchedPixels(page, strikePixels(e));
    }
}

QRect PageRenderer::textPixels(QPainter &surface, const CalibrationEntry &e) const
{
    const FontCell cell = fontCell(e, surface.device());
    const int top = e.bottom - cell.height - e.fontSize / 4;
    if (e.alignment == 3) {
        // Justified words are not clipped: they may run out on either side,
        // on the line's baseline.
        const double baseline = top + cell.ascent;
        const double reach = cell.height;
        return previewPixels(QRectF(QPointF(-kPageWidth, baseline - reach), QPointF(2 * kPageWidth, baseline + reach)), 1);
    }
    // Anything else is clipped to its box.
    return previewPixels(QRectF(QPointF(e.left, top), QPointF(e.right, e.bottom)).normalized(), 0);
}

QRect PageRenderer::strikePixels(const CalibrationEntry &e)
{
    // The stroke of an empty field, one unit wide with square ends.
    return previewPixels(
        QRectF(QPointF(e.left, e.bottom - 10), QPointF(e.right, e.bottom - 10)).normalized().adjusted(-0.5, -0.5, 0.5, 0.5),
        0);
}

void PageRenderer::touchedPixels(int page, const QRect &pixels)
{
    if (m_direct)
        m_drawnPixels[size_t(page)].push_back(pixels);
}

bool PageRenderer::drawLine(const Document &document, const QString &line)
{
    if (!calibration::vFunWczytajWpisKalibracji(line, m_entry))
        return false;
    const Dispatch &d = dispatchFor(document.id());
    for (const QString &graphic : d.graphics) {
        const bool hit = d.graphicsByName ? m_entry.name.contains(graphic) : line.contains(graphic);
        if (!hit)
            continue;
        const bool frame = graphic != kEagle && graphic != kSeal && graphic != kPhotoSeal;
        const QRectF box = QRectF(QPointF(m_entry.left, m_entry.top), QPointF(m_entry.right, m_entry.bottom)).normalized();
        if (frame && inBase(0))
            continue;
        QPainter &first = surface(0);
        if (graphic == kEagle)
            vFunRysujOrzelka(m_entry, first);
        else if (graphic == kSeal || graphic == kPhotoSeal)
            vFunRysujPieczatke(m_entry, first);
        else
            vFunRysujRamke(m_entry, first);
        if (frame) {
            const QRect pixels = previewPixels(box.adjusted(-0.5, -0.5, 0.5, 0.5), 0);
            touchedPixels(0, pixels);
            if (m_logging)
                logPainted(0, true, pixels);
        } else if (state.formattingMode) {
            // On the preview only its mark: "m.p." is printed only.
            touched(first, box.adjusted(-20, -20, 20, 20));
        }
    }
    for (const QString &pattern : d.patterns) {
        if (!m_entry.name.contains(pattern))
            continue;
        const int page = pattern.contains(QLatin1String("_STR2_")) ? 1 : 0;
        QPainter &surface = this->surface(size_t(page));
        const CalibrationEntry &e = m_entry;
        if (pattern.endsWith(QLatin1String("LINIA_Z_KROPEK"))) {
            vFunRysujLinieZKropek(m_entry, surface);
            if (state.formattingMode)
                touched(surface, QRectF(QPointF(e.left, e.bottom - 4), QPointF(e.right, e.bottom + 4)).normalized().adjusted(-2, -2, 2, 2));
            if (m_direct && e.right > e.left) {
                const QRect pixels = dotsPixels(surface, e);
                touchedPixels(page, pixels);
                if (m_logging)
                    logPainted(page, false, pixels);
            }
        } else if (pattern.endsWith(QLatin1String("_RAMKA"))) {
            const QRectF box = QRectF(QPointF(e.left, e.top), QPointF(e.right, e.bottom)).normalized();
            if (inBase(page))
                break;
            vFunRysujRamke(m_entry, surface);
            const QRect pixels = previewPixels(box.adjusted(-0.5, -0.5, 0.5, 0.5), 0);
            touchedPixels(page, pixels);
            if (m_logging)
                logPainted(page, true, pixels);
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
            touchedByText(page, surface, !text.isEmpty());
            logText(page, surface);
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
            touchedByText(page, surface, !text.isEmpty());
            logText(page, surface);
        }
        break;
    }
    return true;
}


bool PageRenderer::inBase(int page) const
{
    const BaseLayer *base = m_pageBase[size_t(page)];
    return base && m_lineIndex < qsizetype(base->inBase.size()) && base->inBase[size_t(m_lineIndex)];
}

void PageRenderer::logPainted(int page, bool frame, const QRect &pixels)
{
    const bool movable = frame && completeLine(m_line);
    m_painted.push_back(Painted{m_lineIndex, page, movable, pixels});
}

void PageRenderer::logText(int page, QPainter &surface)
{
    if (!m_logging)
        return;
    // What the field may draw with any text, or with none.
    const CalibrationEntry &e = m_entry;
    logPainted(page, false, textPixels(surface, e));
    if (state.strikeEmpty)
        logPainted(page, false, strikePixels(e));
}

QRect PageRenderer::dotsPixels(QPainter &surface, const CalibrationEntry &e) const
{
    // The run of dots as it was drawn: dot i starts 6 units after dot i - 1
    // on the baseline, each with the ink of one dot.
    QFont dots(surface.font().family());
    dots.setPixelSize(qRound(14 * 96.0 / 72.0));
    dots.setKerning(false);
    const QRectF ink = QFontMetricsF(dots, surface.device()).boundingRect(u'.');
    const double baseline = e.bottom - 14 + QFontMetrics(dots, surface.device()).ascent();
    const int count = (e.right - e.left + 5) / 6;
    const QRectF run(QPointF(e.left + ink.left() - 1, baseline + ink.top() - 1),
                     QPointF(e.left + 6.0 * (count - 1) + ink.right() + 1, baseline + ink.bottom() + 1));
    return previewPixels(run, 1);
}

const PageRenderer::BaseLayer *PageRenderer::findBase(int page, const QString &blankPath, const Background &blank)
{
    const DocId id = m_drawnType->id;
    for (auto b = m_bases.begin(); b != m_bases.end(); ++b) {
        if (b->id == id && b->page == page && b->blankPath == blankPath && b->blankGeneration == blank.generation &&
            b->strikeEmpty == state.strikeEmpty && b->lines == m_drawnLines) {
            m_bases.splice(m_bases.begin(), m_bases, b);
            return &m_bases.front();
        }
    }
    return nullptr;
}

void PageRenderer::buildBase(int page, const QString &blankPath, const Background &blank)
{
    BaseLayer base;
    base.id = m_drawnType->id;
    base.page = page;
    base.lines = m_drawnLines;
    base.blankPath = blankPath;
    base.blankGeneration = blank.generation;
    base.strikeEmpty = state.strikeEmpty;
    base.inBase.assign(size_t(m_drawnLines.size()), false);
    // A frame goes under everything only where nothing drawn before it
    // (that stays on top) can reach: the pixels are then the same in
    // either order.
    std::vector<QRect> above;
    bool any = false;
    for (const Painted &p : m_painted) {
        if (p.page != page)
            continue;
        const bool reached = std::any_of(above.begin(), above.end(), [&](const QRect &r) { return r.intersects(p.pixels); });
        if (p.movable && !reached) {
            base.inBase[size_t(p.line)] = true;
            any = true;
        } else {
            above.push_back(p.pixels);
        }
    }
    base.layer.size = blank.size;
    base.layer.modified = blank.modified;
    base.layer.generation = nextGeneration();
    base.layer.image = blank.image;
    if (any) {
        base.layer.image = blank.image.copy();
        QPainter painter(&base.layer.image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const QRect r = kPreviewRect;
        const double kx = 96.0 / qMax(1, base.layer.image.logicalDpiX());
        const double ky = 96.0 / qMax(1, base.layer.image.logicalDpiY());
        painter.translate(r.left(), r.top());
        painter.scale(double(r.width()) / kPageWidth * kx, double(r.height()) / kPageHeight * ky);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::black, 1));
        for (qsizetype i = 0; i < m_drawnLines.size(); ++i) {
            CalibrationEntry e;
            if (base.inBase[size_t(i)] && calibration::vFunWczytajWpisKalibracji(m_drawnLines[i], e))
                vFunRysujRamke(e, painter);
        }
    }
    m_bases.push_front(std::move(base));
    // Each kept base holds a whole page image.
    while (m_bases.size() > 4)
        m_bases.pop_back();
}

bool PageRenderer::drawLines(const Document &document, const QStringList &lines)
{
    m_previousMemo.clear();
    m_memoLine = 0;
    int placed = 0;
    for (m_lineIndex = 0; m_lineIndex < lines.size(); ++m_lineIndex) {
        m_line = lines[m_lineIndex];
        placed += drawLine(document, m_line) ? 1 : 0;
    }
    m_line.clear();
    if (placed > 0)
        return true;
    // Blank pages would waste numbered forms.
    m_env.vFunZglosBlad(QStringLiteral("Plik kalibracji\n") + m_env.dataPath(document.type().calibrationFile) +
                        QStringLiteral("\njest pusty lub uszkodzony: nie podaje położenia żadnego pola.\n"
                                       "Przywróć oryginalne ustawienia formatowania tego dokumentu."));
    return false;
}

PageRenderer::TextLayouts *PageRenderer::layouts() const
{
    return m_paper ? m_paperLayouts.get() : nullptr;
}

QPaintDevice *PageRenderer::metricsDevice(QPainter &surface) const
{
    return m_paper ? &m_paperLayouts->device : surface.device();
}

bool PageRenderer::beginPaper(const Document &document)
{
    m_paperDocument = &document;
    const QString path = m_env.dataPath(document.type().calibrationFile);
    const QStringList before = m_paperLines;
    if (linefile::read(path, &m_paperLines)) {
        if (m_paperLines != before || m_paperLines.isEmpty()) {
            m_paperLinesComplete = std::all_of(m_paperLines.begin(), m_paperLines.end(), [](const QString &line) {
                CalibrationEntry e;
                return !calibration::vFunWczytajWpisKalibracji(line, e) || completeLine(line);
            });
        }
        return true;
    }
    m_paperDocument = nullptr;
    m_env.vFunZglosBlad(QStringLiteral("Funkcja: vFunRysujSwiadectwo()\n\nBłąd podczas próby otwarcia pliku do "
                                       "odczytu\n") +
                        path + QStringLiteral("\nKod błędu :") + QString::number(platform::lastErrorCode()));
    return false;
}

bool PageRenderer::drawPaperPage(int page, QPainter &painter, const QRectF &target)
{
    if (!m_paperDocument)
        return false;
    finishPictures();
    // Text is measured as in a page picture, so that it lands where the
    // picture would put it; the other page's entries are read, not drawn.
    if (!m_paperLayouts)
        m_paperLayouts = std::make_unique<TextLayouts>();
    QImage nowhere(1, 1, QImage::Format_RGB32);
    QPainter mute(&nowhere);
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / kPageWidth, target.height() / kPageHeight);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 1));
    painter.setFont(QFont());
    m_paperSurfaces[size_t(page)] = &painter;
    m_paperSurfaces[size_t(1 - page)] = &mute;
    m_mute = &mute;
    m_paper = true;
    m_forPrinter = true;
    const bool placed = drawLines(*m_paperDocument, m_paperLines);
    m_paper = false;
    m_mute = nullptr;
    m_paperSurfaces = {};
    painter.restore();
    return placed;
}

bool PageRenderer::vFunRysujSwiadectwo(const Document &document, bool forPrinter)
{
    m_forPrinter = forPrinter;
    const DocumentType &type = document.type();
    const QString path = m_env.dataPath(type.calibrationFile);
    QStringList lines;
    if (!linefile::read(path, &lines)) {
        vFunPrzygotujStrony();
        m_env.vFunZglosBlad(QStringLiteral("Funkcja: vFunRysujSwiadectwo()\n\nBłąd podczas próby otwarcia pliku do "
                                           "odczytu\n") +
                            path + QStringLiteral("\nKod błędu :") + QString::number(platform::lastErrorCode()));
        finishPictures();
        return false;
    }
    if (forPrinter) {
        vFunPrzygotujStrony();
        if (!drawLines(document, lines)) {
            finishPictures();
            return false;
        }
        if (m_view)
            m_view->setSecondPageVisible(type.pages == 2);
        finishPictures();
        return true;
    }
    // The preview is painted straight onto its images; the pictures for
    // paper are drawn only if asked for.
    finishPictures();
    for (auto &pixels : m_drawnPixels)
        pixels.clear();
    for (auto &surface : m_surfaces) {
        if (!surface)
            surface = std::make_unique<QPainter>();
    }
    m_direct = true;
    m_prepared = {};
    m_drawnType = &type;
    m_drawnDocument.reset();
    m_picturesCurrent = false;
    m_pageBase = {};
    m_painted.clear();
    m_logging = false;
    m_drawnLines = lines;
    m_blanks = {};
    for (int i = 0; i < type.pages && i < type.backgrounds.size(); ++i) {
        const size_t p = size_t(i);
        m_blankPaths[p] = m_env.dataPath(type.backgrounds[i]);
        m_blanks[p] = background(m_blankPaths[p]);
        // The selected object is marked in red over and under its
        // neighbours: the formatting dialog draws every object in its place.
        if (!m_blanks[p] || state.formattingMode)
            continue;
        m_pageBase[p] = findBase(i, m_blankPaths[p], *m_blanks[p]);
        m_logging = m_logging || !m_pageBase[p];
    }
    const bool logged = m_logging;
    const bool drawn = drawLines(document, lines);
    m_logging = false;
    if (!drawn) {
        m_direct = false;
        m_pageBase = {};
        return false;
    }
    for (size_t i = 0; i < 2 && logged; ++i) {
        if (m_blanks[i] && !m_pageBase[i])
            buildBase(int(i), m_blankPaths[i], *m_blanks[i]);
    }
    m_painted.clear();
    if (m_view)
        m_view->setSecondPageVisible(type.pages == 2);
    m_drawnDocument.emplace(document);
    m_drawnState = state;
    vFunPokazStrony();
    m_pageBase = {};
    return true;
}
