#pragma once

#include "core/documents/document.h"
#include "core/render/calibration.h"

#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QPicture>
#include <QString>

#include <array>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

class AppEnv;
class QPainter;
class QSvgRenderer;

// What the main window shows besides the pictures themselves; drawing tells
// it which tab and scroll positions to show.
class PreviewView
{
public:
    virtual ~PreviewView() = default;
    virtual void setSecondPageVisible(bool visible) = 0;
    virtual void selectPage(int index) = 0;  // 0 or 1
    // Scroll both pages, or page 1 only.
    virtual void setVerticalScroll(int value, bool firstPageOnly) = 0;
    virtual void setHorizontalScroll(int value) = 0;
    // The composed preview images of both pages.
    virtual void showPages(const QImage &page1, const QImage &page2) = 0;
};

// Main-window state that drawing reads.
struct DrawState
{
    bool strikeEmpty = false;      // "Wykreskuj puste pola"
    bool formattingMode = false;   // the formatting dialog is open
    QString selectedName;          // object selected in the formatting dialog
};

// Draws documents into the two page pictures (885 x 1314 page units each)
// from their calibration files.
class PageRenderer
{
public:
    static constexpr int kPageWidth = 885;
    static constexpr int kPageHeight = 1314;
    // Where the page picture lies on the preview image of the blank.
    static constexpr QRect kPreviewRect{QPoint(74, 74), QPoint(956, 1387)};

    explicit PageRenderer(AppEnv &env);
    ~PageRenderer();

    void setView(PreviewView *view) { m_view = view; }
    PreviewView *view() const { return m_view; }
    DrawState state;

    // Draws the document for the preview (forPrinter false) or for paper.
    // False (reported) when its calibration file cannot be read: the pages are empty.
    bool vFunRysujSwiadectwo(const Document &document, bool forPrinter);
    void vFunPrzygotujStrony();
    void vFunPokazStrony();
    // Paints each preview image over, as the image's own pen and brush do
    // (a black outline round white), and shows them: blank until the next drawing.
    void blankPreviews();

    // The page as a picture for paper; after a preview drawing it is recorded
    // only when asked for.
    const QPicture &page(int index) const;
    const QImage &previewImage(int index) const { return m_previews[size_t(index)]; }
    // The current entry, shared with the formatting dialog.
    CalibrationEntry &currentEntry() { return m_entry; }

    // Drawing for paper straight onto a painter (a PDF's), without pictures:
    // the document's calibration is read once, then each page drawn as its
    // picture would play into target (the painter's coordinates). False
    // (reported) when the calibration cannot be read or places nothing.
    bool beginPaper(const Document &document);
    bool drawPaperPage(int page, QPainter &painter, const QRectF &target);

    // Texts laid out for paper, each shaped once.
    struct TextLayouts;

    // Plays a page picture so that it fills target (in the painter's device pixels).
    static void stretchPicture(QPainter &painter, const QPicture &picture, const QRectF &target);
    // The font of an entry on the 96-dpi page: points as pixels of that page.
    static QFont entryFont(const CalibrationEntry &entry);

    // Primitives, public for the formatting dialog and for tests.
    void vFunRysujTekst(CalibrationEntry &entry, const QString &text, QPainter &surface);
    void vFunRysujTekstJustowany(QPainter &surface, const QRect &rect, QString text);
    void vFunRysujLinieZKropek(CalibrationEntry &entry, QPainter &surface);
    void vFunRysujOrzelka(CalibrationEntry &entry, QPainter &surface);
    void vFunRysujPieczatke(CalibrationEntry &entry, QPainter &surface);
    void vFunRysujRamke(CalibrationEntry &entry, QPainter &surface);

private:
    void finishPictures();
    bool highlighted(const CalibrationEntry &entry) const;
    void markGraphic(const CalibrationEntry &entry, QPainter &surface);
    void scrollTo(const CalibrationEntry &entry, int vertical, bool horizontal);
    // False when the line is no calibration entry.
    bool drawLine(const Document &document, const QString &line);
    bool graphicFileMissing(const QString &path);
    struct Background;
    const Background *background(const QString &path);
    // What the entry just drawn may have touched on its page, for the preview.
    void touched(QPainter &surface, const QRectF &pageUnits);
    void touchedByText(int page, QPainter &surface, bool hadText);
    // Preview pixels the entry just drawn painted on, exactly.
    void touchedPixels(int page, const QRect &pixels);
    QRect textPixels(QPainter &surface, const CalibrationEntry &e) const;
    QRect dotsPixels(QPainter &surface, const CalibrationEntry &e) const;
    static QRect strikePixels(const CalibrationEntry &e);
    void layBlank(int page, const QString &path, const Background &blank);
    void startPicture(size_t page, const QPen &pen);
    // The painter of a page: for the preview it paints straight onto the
    // page's image, which gets its blank when first painted on.
    QPainter &surface(size_t page);
    void preparePreview(size_t page);
    void recordPictures();
    bool drawLines(const Document &document, const QStringList &lines);

    // A blank decoded for the preview, and the file it came from as it was then.
    struct Background
    {
        qint64 size = -1;
        QDateTime modified;
        QImage image;  // null when the file could not be decoded
        quint64 generation = 0;
    };

    // What a preview image holds: its blank with the page drawn over the
    // rectangles listed, or anything when not known.
    struct Composed
    {
        bool known = false;
        QString blank;
        quint64 generation = 0;
        std::vector<QRect> drawn;  // in the image's pixels
    };

    QPaintDevice *metricsDevice(QPainter &surface) const;
    // An entry's font and the metrics that place its text on a device of
    // that dpi, made once: a font made anew for each field is looked up in
    // the font database again.
    struct FontCell
    {
        QFont font;
        int height = 0;
        int ascent = 0;
    };
    FontCell fontCell(const CalibrationEntry &e, const QPaintDevice *device) const;
    using FontKey = std::tuple<QString, int, int, int, int, int, int, int>;
    mutable std::map<FontKey, FontCell> m_fontCells;
    const Document *m_paperDocument = nullptr;
    QStringList m_paperLines;
    bool m_paperLinesComplete = false;  // every line gives all its fields
    bool m_paper = false;
    std::array<QPainter *, 2> m_paperSurfaces{};
    QPainter *m_mute = nullptr;              // receives what another page draws
    std::unique_ptr<TextLayouts> m_paperLayouts;
    // While drawing for paper: texts are measured on its device and laid out there.
    TextLayouts *layouts() const;

    AppEnv &m_env;
    PreviewView *m_view = nullptr;
    bool m_forPrinter = false;
    CalibrationEntry m_entry;
    std::array<QPicture, 2> m_pictures;
    // A page's blank with the frames already on it that no earlier text can
    // touch: a click then wipes and draws only the rest. Kept for the last
    // few pages shown, rebuilt when the calibration or the blank changes.
    struct BaseLayer
    {
        DocId id{};
        int page = 0;
        QStringList lines;
        QString blankPath;
        quint64 blankGeneration = 0;
        bool strikeEmpty = false;  // empty fields' strokes may reach frames
        std::vector<bool> inBase;  // per calibration line
        Background layer;
    };
    // What a drawing may paint, as the base layer judges it.
    struct Painted
    {
        qsizetype line = 0;
        int page = 0;
        bool movable = false;  // a frame whose line sets every field itself
        QRect pixels;          // preview pixels it may reach
    };
    void logPainted(int page, bool frame, const QRect &pixels);
    void logText(int page, QPainter &surface);
    bool inBase(int page) const;
    void buildBase(int page, const QString &blankPath, const Background &blank);
    const BaseLayer *findBase(int page, const QString &blankPath, const Background &blank);
    std::list<BaseLayer> m_bases;  // newest first
    std::array<const BaseLayer *, 2> m_pageBase{};
    std::vector<Painted> m_painted;
    bool m_logging = false;
    qsizetype m_lineIndex = 0;
    QString m_line;

    // What the last preview drew, to record its pictures from when asked.
    std::optional<Document> m_drawnDocument;
    QStringList m_drawnLines;
    DrawState m_drawnState;
    bool m_picturesCurrent = true;
    bool m_direct = false;  // the surfaces paint the preview images
    const DocumentType *m_drawnType = nullptr;
    std::array<bool, 2> m_prepared{};
    // The blanks of the preview being drawn, looked up once per drawing.
    std::array<const Background *, 2> m_blanks{};
    std::array<QString, 2> m_blankPaths;
    std::array<std::unique_ptr<QPainter>, 2> m_surfaces;
    std::array<QImage, 2> m_previews;
    std::array<Composed, 2> m_composed;
    // The image shown before the current one: the view has let go of it, so
    // the next drawing only wipes what the page drew there instead of
    // copying a whole blank.
    std::array<QImage, 2> m_spares;
    std::array<Composed, 2> m_spareComposed;
    std::array<std::vector<QRect>, 2> m_drawnPixels;  // preview pixels, this drawing
    std::map<QString, Background> m_backgrounds;  // by path
    // The seal and the eagle, decoded once for every page that prints them
    // and again only when the file changes.
    struct Graphic
    {
        qint64 size = -1;
        QDateTime modified;
        QImage image;
        QImage played;  // the image as a picture holding it plays it back
        std::unique_ptr<QSvgRenderer> vector;
    };
    Graphic &graphic(const QString &path, bool vector);
    std::map<QString, Graphic> m_graphics;  // by path
    QString m_previousMemo;
    int m_memoLine = 0;
};
