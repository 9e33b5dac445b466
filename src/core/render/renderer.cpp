#include "core/render/renderer.h"

#include "core/data/appenv.h"
#include "core/data/linefile.h"
#include "core/documents/document.h"
#include "platform/platform.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QSvgRenderer>

#include <cstring>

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

// Into the preview's own pixels when nothing else holds them and they fit;
// a view that still shows the last preview keeps it and gets a new one.
void layBlank(QImage &preview, const QImage &blank)
{
    if (preview.isDetached() && preview.size() == blank.size() && preview.format() == blank.format() &&
        preview.bytesPerLine() == blank.bytesPerLine()) {
        std::memcpy(preview.bits(), blank.constBits(), size_t(blank.sizeInBytes()));
        return;
    }
    preview = blank.copy();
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
    for (size_t i = 0; i < 2; ++i) {
        m_pictures[i] = QPicture();
        m_pictures[i].setBoundingRect(QRect(0, 0, kPageWidth, kPageHeight));
        m_surfaces[i] = std::make_unique<QPainter>(&m_pictures[i]);
        m_surfaces[i]->setBrush(Qt::NoBrush);
        // A pen equal to the painter's default would not be recorded, and the
        // picture would then draw with whatever pen its player holds.
        m_surfaces[i]->setPen(Qt::NoPen);
        m_surfaces[i]->setPen(QPen(Qt::black, 1));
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
    for (size_t i = 0; i < 2; ++i) {
        QImage &image = m_previews[i];
        if (image.isNull()) {
            image = previewReady(QImage(1031, 1462, QImage::Format_RGB32));
            image.fill(Qt::white);
        }
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        stretchPicture(p, m_pictures[i], QRectF(kPreviewRect.left(), kPreviewRect.top(),
                                                kPreviewRect.width(), kPreviewRect.height()));
    }
    if (m_view)
        m_view->showPages(m_previews[0], m_previews[1]);
}

void PageRenderer::blankPreviews()
{
    for (QImage &image : m_previews) {
        if (image.isNull())
            continue;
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
                const double advance = layout.horizontalAdvance(line);
                double x = e.left;
                if (e.alignment == 2)
                    x = e.right - advance;
                else if (e.alignment != 0)
                    x = e.left + (e.right - e.left - advance) / 2;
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

const QImage *PageRenderer::background(const QString &path)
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
    }
    return b.image.isNull() ? nullptr : &b.image;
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
    surface.drawImage(rect, QImage(path));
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
    QSvgRenderer eagle(path);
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
    }
    for (const QString &pattern : d.patterns) {
        if (!m_entry.name.contains(pattern))
            continue;
        const int page = pattern.contains(QLatin1String("_STR2_")) ? 1 : 0;
        QPainter &surface = *m_surfaces[size_t(page)];
        if (pattern.endsWith(QLatin1String("LINIA_Z_KROPEK"))) {
            vFunRysujLinieZKropek(m_entry, surface);
        } else if (pattern.endsWith(QLatin1String("_RAMKA"))) {
            vFunRysujRamke(m_entry, surface);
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
            vFunRysujTekst(m_entry, m_memoLine < lines.size() ? lines[m_memoLine] : QString(), surface);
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
        return true;
    }
    // A blank that cannot be read leaves what the page showed before.
    for (int i = 0; i < type.pages && i < type.backgrounds.size(); ++i) {
        if (const QImage *blank = background(m_env.dataPath(type.backgrounds[i])))
            layBlank(m_previews[size_t(i)], *blank);
    }
    vFunPokazStrony();
    return true;
}
