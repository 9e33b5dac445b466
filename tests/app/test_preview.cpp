/*
 * Tests the preview in the main window: the blank and the text drawn on it, the visibility of the
 * second tab, and the zoom with its stored setting. The tests start an application, write
 * calibration lines and blank bitmaps to its data folder, draw a document through the renderer,
 * then read pixels, widget sizes and scroll bars. The fixture does all this in its SetUp, so its
 * tests begin with a page already drawn. Files have to be in place before the drawing that uses
 * them, and a window has to be shown and its events processed before its layout can be measured.
 */
#include "apptest.h"
#include "ui/render/pagezoom.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

TEST(Preview, ShowsTheBlankWithTheDrawingAndTheSecondTabForTwoPages)
{
    AppTest a;
    Application &app = a.make();
    ASSERT_TRUE(app.start(QString()));
    QDir().mkpath(a.t.dataFile(QStringLiteral("kalibracja")));
    QDir().mkpath(a.t.dataFile(QStringLiteral("grafika")));
    writeLines(a.t.dataFile(QStringLiteral("kalibracja/kalibracja_kordaliva_klasaI.set")),
               {QStringLiteral("<ZMIENNA_ImieNazwisko_STR1_DATA_EDIT>100,0,800,300,Times New Roman,40,0,1,0,0,0")});
    writeLines(a.t.dataFile(QStringLiteral("kalibracja/kalibracja_kordaliva_wywiadowka.set")),
               {QStringLiteral("<ZMIENNA_ImieNazwisko_DATA_EDIT>198,88,805,110,Times New Roman,12,0,1,0,0,0")});
    // The preview takes its size from the blank: 1100 by 1500 here is expected back unchanged,
    // both as the picture and as the widget.
    QImage blank(1100, 1500, QImage::Format_RGB32);
    blank.fill(QColor(230, 240, 230));
    ASSERT_TRUE(blank.save(a.t.dataFile(QStringLiteral("grafika/sw_str1_prw.bmp"))));

    TFGlowna &w = app.mainWindow();
    Document &cert = app.documents()[DocId::Klasa1];
    cert.setText(QStringLiteral("ZMIENNA_ImieNazwisko_STR1_DATA_EDIT"), QStringLiteral("MMMMMMMMMMMM"));
    app.renderer().vFunRysujSwiadectwo(cert, false);
    EXPECT_TRUE(w.PageControl->isTabVisible(1));
    const QImage shown = w.pageImage(0)->pixmap().toImage();
    ASSERT_EQ(shown.size(), QSize(1100, 1500));
    EXPECT_EQ(w.pageImage(0)->size(), QSize(1100, 1500));
    // The blank shows through where nothing was drawn; the text lies at 74 + its place.
    EXPECT_EQ(QColor(shown.pixel(20, 20)), QColor(230, 240, 230));
    // Looks for the topmost dark row in the text's area. The blank has a gray value of 235, so
    // anything below 100 can only be text. Both loops stop at the first hit, and if there is none,
    // -1 fails the comparison below.
    int darkRow = -1;
    for (int y = 74 + 200; y < 74 + 300 && darkRow < 0; ++y)
        for (int x = 74 + 100; x < 74 + 300 && darkRow < 0; ++x)
            if (qGray(shown.pixel(x, y)) < 100)
                darkRow = y;
    EXPECT_GT(darkRow, 74 + 230);

    // Drawing a one-page document hides the second tab and drawing the certificate again brings it
    // back, so the tab follows the latest drawing and not the first.
    app.renderer().vFunRysujSwiadectwo(app.documents()[DocId::Wywiadowka], false);
    EXPECT_FALSE(w.PageControl->isTabVisible(1));
    app.renderer().vFunRysujSwiadectwo(cert, false);
    EXPECT_TRUE(w.PageControl->isTabVisible(1));
    EXPECT_TRUE(a.t.dialogs.shown.empty());
}

TEST(Preview, ThePagesShownAreTheLatestPreviewsPixelForPixel)
{
    AppTest a;
    Application &app = a.make();
    ASSERT_TRUE(app.start(QString()));
    QDir().mkpath(a.t.dataFile(QStringLiteral("kalibracja")));
    QDir().mkpath(a.t.dataFile(QStringLiteral("grafika")));
    writeLines(a.t.dataFile(QStringLiteral("kalibracja/kalibracja_kordaliva_klasaI.set")),
               {QStringLiteral("<ZMIENNA_ImieNazwisko_STR1_DATA_EDIT>100,0,800,300,Times New Roman,40,0,1,0,0,0"),
                QStringLiteral("<ZMIENNA_Szczegolne1_STR2_DATA_EDIT>100,0,800,300,Times New Roman,40,0,1,0,0,0")});
    for (const char *name : {"grafika/sw_str1_prw.bmp", "grafika/sw_str2_prw.bmp"}) {
        QImage blank(1031, 1462, QImage::Format_RGB32);
        blank.fill(QColor(230, 240, 230));
        // Stored with 8 bits a pixel, unlike the 32-bit blank of the test above. The odd width
        // matters too: BMP rows are padded to a multiple of 4 bytes, so 1031 pixels take 1032
        // bytes.
        ASSERT_TRUE(blank.convertToFormat(QImage::Format_Indexed8).save(a.t.dataFile(QLatin1String(name)), "BMP"));
    }
    TFGlowna &w = app.mainWindow();
    Document &cert = app.documents()[DocId::Klasa1];
    // Each drawing must replace what the one before showed, on both pages.
    for (const QString &text : {QStringLiteral("MMMMMMMMMMMM"), QStringLiteral("iii"), QString()}) {
        // The texts go from wide to narrow to empty, so anything left over from the drawing before
        // would stick out beyond the new text.
        cert.setText(QStringLiteral("ZMIENNA_ImieNazwisko_STR1_DATA_EDIT"), text);
        cert.setText(QStringLiteral("ZMIENNA_Szczegolne1_STR2_DATA_EDIT"), text);
        app.renderer().vFunRysujSwiadectwo(cert, false);
        for (int i = 0; i < 2; ++i) {
            // QImage counts pictures of different formats as unequal, so the pixmap's image is
            // brought to RGB32 before it is compared.
            const QImage shown = w.pageImage(i)->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
            EXPECT_TRUE(shown == app.renderer().previewImage(i)) << text.toStdString() << ", page " << i + 1;
        }
    }
    // Nothing drawn at last: only the blank shows where the texts were.
    for (int i = 0; i < 2; ++i) {
        const QImage shown = w.pageImage(i)->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
        int marked = 0;
        // Each differing pixel adds one. The area is 100 rows by 700 columns, wider than the
        // search in the first test, so that the far end of the long text is covered as well.
        for (int y = 74 + 200; y < 74 + 300; ++y)
            for (int x = 74 + 100; x < 74 + 800; ++x)
                marked += shown.pixel(x, y) != qRgb(230, 240, 230);
        EXPECT_EQ(marked, 0) << "page " << i + 1;
    }
    EXPECT_TRUE(a.t.dialogs.shown.empty());
}

namespace {

// A blank of its own for page 1 of the first certificate, and a big text on it.
void installPage(AppTest &a)
{
    // Callers run this after start() and before they draw, since the drawing needs both the
    // calibration and the blank.
    QDir().mkpath(a.t.dataFile(QStringLiteral("kalibracja")));
    QDir().mkpath(a.t.dataFile(QStringLiteral("grafika")));
    writeLines(a.t.dataFile(QStringLiteral("kalibracja/kalibracja_kordaliva_klasaI.set")),
               {QStringLiteral("<ZMIENNA_ImieNazwisko_STR1_DATA_EDIT>100,0,800,300,Times New Roman,40,0,1,0,0,0")});
    QImage blank(1031, 1462, QImage::Format_RGB32);
    blank.fill(QColor(230, 240, 230));
    ASSERT_TRUE(blank.save(a.t.dataFile(QStringLiteral("grafika/sw_str1_prw.bmp"))));
}

// The program with that page drawn.
struct PreviewZoomTest : ::testing::Test
{
    AppTest a;
    // Both pointers are null until SetUp() has made and started the application.
    Application *app = nullptr;
    TFGlowna *w = nullptr;
    // Timestamp of the last wheel event sent; wheel() raises it before each one, so no two turns
    // carry the same time.
    quint64 turns = 0;

    void SetUp() override
    {
        app = &a.make();
        ASSERT_TRUE(app->start(QString()));
        installPage(a);
        w = &app->mainWindow();
        Document &cert = app->documents()[DocId::Klasa1];
        cert.setText(QStringLiteral("ZMIENNA_ImieNazwisko_STR1_DATA_EDIT"), QStringLiteral("MMMMMMMMMMMM"));
        app->renderer().vFunRysujSwiadectwo(cert, false);
    }
    void showWindow()
    {
        w->resize(900, 700);
        w->show();
        // Keyboard shortcuts reach only an active window, and the layout is settled only once the
        // pending events are processed.
        QApplication::setActiveWindow(w);
        QCoreApplication::processEvents();
    }
    // The zoom as a later start reads it.
    QString stored()
    {
        // A new Settings object on the same environment, so the answer does not come from the one
        // the running program holds.
        Settings fresh(a.t.env);
        return fresh.strFunWczytajDanaZPlikuUstawien(PageZoom::kPreviewKey);
    }
    void startAt(const QString &value)
    {
        // The value is stored first and load() then makes the running zoom take it up, so a test
        // can begin at any scale without stepping there.
        ASSERT_TRUE(app->settings().bFunZapiszDanaDoPlikuUstawien(PageZoom::kPreviewKey, value));
        w->previewZoom().load();
    }
    double scale() const { return w->previewZoom().scale(); }
    // The first row, from the top, with a dark pixel in the text's columns.
    static int firstDarkRow(const QImage &image, int left, int right)
    {
        for (int y = 0; y < image.height(); ++y)
            for (int x = left; x < right; ++x)
                if (qGray(image.pixel(x, y)) < 100)
                    return y;
        // No dark pixel in the columns from left up to, but not including, right.
        return -1;
    }
    void wheel(QWidget *over, QPoint at, int delta, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        // The delta is an angle in eighths of a degree, 120 to a notch and negative towards the
        // user. The pixel delta stays null, as with a plain mouse wheel.
        QWheelEvent turn(at, over->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                         Qt::NoScrollPhase, false);
        // Each turn a moment after the one before, as from a real wheel.
        turn.setTimestamp(++turns);
        QApplication::sendEvent(over, &turn);
    }
};

}  // namespace

TEST_F(PreviewZoomTest, ZoomKeysStepTheScaleOfBothPagesAndTheStoredValue)
{
    showWindow();
    // Size of the picture itself, which zooming leaves alone; the widgets are measured against it
    // in every case.
    const QSize actual = w->pageImage(0)->pixmap().size();
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char *from;
        int percent;
    } cases[] = {
        {Qt::Key_Plus, Qt::ControlModifier, "100", 110},
        {Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier, "100", 110},
        {Qt::Key_Equal, Qt::ControlModifier, "100", 110},
        {Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, "100", 110},
        {Qt::Key_Minus, Qt::ControlModifier, "100", 90},
        {Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier, "100", 90},
        {Qt::Key_0, Qt::ControlModifier, "150", 100},
        {Qt::Key_0, Qt::ControlModifier | Qt::KeypadModifier, "150", 100},
        {Qt::Key_Plus, Qt::ControlModifier, "33", 50},
        {Qt::Key_Minus, Qt::ControlModifier, "33", 25},
        // A hand-made scale between two steps goes to the next one.
        {Qt::Key_Plus, Qt::ControlModifier, "120", 125},
        {Qt::Key_Minus, Qt::ControlModifier, "120", 110},
        // The ends hold.
        {Qt::Key_Plus, Qt::ControlModifier, "400", 400},
        {Qt::Key_Minus, Qt::ControlModifier, "25", 25},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.from) + " key " + std::to_string(c.key));
        startAt(QLatin1String(c.from));
        // The key goes to the tree and not to a page, so the zoom keys have to work without the
        // preview having the focus.
        QTest::keyClick(w->TreeView, c.key, c.modifiers);
        EXPECT_DOUBLE_EQ(scale(), c.percent / 100.0);
        EXPECT_EQ(stored(), QString::number(c.percent));
        // Both pages follow the one scale, also the page whose tab is not in front.
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(w->pageImage(i)->size(), (actual * (c.percent / 100.0)));
    }
    EXPECT_TRUE(a.t.dialogs.shown.empty());
}

TEST_F(PreviewZoomTest, CtrlWithTheWheelZoomsANotchAStepAroundTheMouse)
{
    showWindow();
    QScrollArea *view = w->pageScroll(0);
    ZoomedPage *page = w->pageImage(0);
    view->verticalScrollBar()->setValue(300);
    const QPoint mouse(200, 100);
    // With 300 scrolled off, the mouse at (200, 100) is over the page's point (200, 400). At scale
    // 1.1 that point lies at (220, 440), so the view has to scroll to about 20 and 340 to keep it
    // under the mouse. Scroll bars hold whole pixels, hence the tolerance of 1 below.
    wheel(page, page->mapFrom(view->viewport(), mouse), 120);
    EXPECT_DOUBLE_EQ(scale(), 1.1);
    EXPECT_EQ(stored(), QStringLiteral("110"));
    // The spot of the page under the mouse stays under it.
    const QPointF spot = QPointF(page->mapFrom(view->viewport(), mouse)) / scale();
    EXPECT_NEAR(spot.x(), 200, 1);
    EXPECT_NEAR(spot.y(), 400, 1);

    // Half notches make a step together; a turn back starts afresh.
    wheel(view->viewport(), mouse, 60);
    // Half a notch alone changes nothing yet; the next 60 completes the 120 and gives one step.
    EXPECT_DOUBLE_EQ(scale(), 1.1);
    wheel(view->viewport(), mouse, 60);
    EXPECT_DOUBLE_EQ(scale(), 1.25);
    // Two notches in a single event make two steps: 1.25 to 1.1 to 1.0.
    wheel(view->viewport(), mouse, -240);
    EXPECT_DOUBLE_EQ(scale(), 1.0);
    // Anywhere over the window, as the wheel alone scrolls from anywhere.
    wheel(w->TreeView->viewport(), QPoint(10, 10), -120);
    EXPECT_DOUBLE_EQ(scale(), 0.9);
    EXPECT_EQ(stored(), QStringLiteral("90"));

    const int before = view->verticalScrollBar()->value();
    // Without Ctrl the same notch leaves the scale alone and scrolls down, by 120 pixels here.
    wheel(page, QPoint(10, 10), -120, Qt::NoModifier);
    EXPECT_DOUBLE_EQ(scale(), 0.9);
    EXPECT_EQ(view->verticalScrollBar()->value(), before + 120);
}

TEST_F(PreviewZoomTest, FitMakesThePageAsWideAsTheViewWhateverItsSize)
{
    showWindow();
    QScrollArea *view = w->pageScroll(0);
    w->previewZoom().fitAction()->trigger();
    EXPECT_TRUE(w->previewZoom().fitsWidth());
    // While the page is fitted the setting holds a word and not a percentage, so a later start
    // fits the page to its own window.
    EXPECT_EQ(stored(), PageZoom::kFitValue);
    for (const QSize size : {QSize(900, 700), QSize(1300, 900), QSize(700, 1400)}) {
        SCOPED_TRACE(size.width());
        w->resize(size);
        QCoreApplication::processEvents();
        EXPECT_EQ(w->pageImage(0)->width(), view->viewport()->width());
        EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
        // A vertical bar narrows the viewport and with it the page, whose height in turn decides
        // whether the bar is needed. The two must settle so that the bar shows exactly when the
        // page is taller than the view.
        EXPECT_EQ(view->verticalScrollBar()->isVisible(), w->pageImage(0)->height() > view->viewport()->height());
    }
    // A blank of another size is fitted again.
    QImage wide(1500, 1000, QImage::Format_RGB32);
    wide.fill(Qt::white);
    ASSERT_TRUE(wide.save(a.t.dataFile(QStringLiteral("grafika/sw_str1_prw.bmp"))));
    // The new blank differs in width and proportions, so a scale kept from the old page would miss
    // the view's width.
    app->renderer().vFunRysujSwiadectwo(app->documents()[DocId::Klasa1], false);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->pageImage(0)->width(), view->viewport()->width());

    // Any other zoom ends the fit, from the fitted scale on.
    const double fitted = scale();
    QTest::keyClick(w->TreeView, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_FALSE(w->previewZoom().fitsWidth());
    EXPECT_FALSE(w->previewZoom().fitAction()->isChecked());
    // nextStep() takes a scale and gives back a percentage, hence the division. The fitted scale
    // depends on the window, so the expected step is worked out and not written as a number.
    EXPECT_EQ(scale(), PageZoom::nextStep(fitted, 1) / 100.0);
    EXPECT_EQ(stored(), QString::number(PageZoom::nextStep(fitted, 1)));
}

TEST_F(PreviewZoomTest, AtActualSizeThePageIsThePreviewPixelForPixelAsTheLabelShowedIt)
{
    showWindow();
    // How the window showed the preview until its pages could zoom.
    QScrollArea scroll;
    auto *label = new QLabel;
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The scroll area takes ownership of the label.
    scroll.setWidget(label);
    label->setPixmap(QPixmap::fromImage(app->renderer().previewImage(0)));
    // The label got its picture after it was put into the scroll area, which does not resize it by
    // itself, so it must be given the picture's size before the grab.
    label->adjustSize();
    const QImage before = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Grabs anew at each call, so the same lambda serves every zoom below.
    auto shown = [&] { return w->pageImage(0)->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    ASSERT_EQ(before.size(), QSize(1031, 1462));
    EXPECT_TRUE(shown() == before);
    EXPECT_TRUE(shown() == app->renderer().previewImage(0));

    // Zoomed, the same picture: the text lies at its place times the scale.
    const int row = firstDarkRow(before, 74 + 100, 74 + 300);
    ASSERT_GT(row, 74 + 200);
    for (const char *zoom : {"50", "200"}) {
        SCOPED_TRACE(zoom);
        startAt(QLatin1String(zoom));
        const QImage zoomed = shown();
        // QSize rounds when multiplied: at 50 percent, 1031 by 1462 becomes 516 by 731.
        EXPECT_EQ(zoomed.size(), before.size() * scale());
        EXPECT_EQ(QColor(zoomed.pixel(20, 20)), QColor(230, 240, 230));
        // The searched columns scale with the page, 87 to 187 at 50 percent and 348 to 748 at 200.
        // The tolerance is two pixels of the unzoomed picture, so 1 and 4 pixels here, as
        // smoothing can shift the first dark row.
        EXPECT_NEAR(firstDarkRow(zoomed, int((74 + 100) * scale()), int((74 + 300) * scale())), row * scale(),
                    2 * scale());
    }
    // Back at 100 percent the page must match exactly, so zooming may not have altered the picture
    // it keeps.
    QTest::keyClick(w->TreeView, Qt::Key_0, Qt::ControlModifier);
    EXPECT_TRUE(shown() == before);
}

TEST_F(PreviewZoomTest, DrawingScrollsToItsPlaceOnTheZoomedPage)
{
    showWindow();
    startAt(QStringLiteral("200"));
    // Both pages laid out, as after the user has looked at each.
    for (int i : {1, 0}) {
        // A tab's contents are laid out when the tab is shown, and until then its scroll bars have
        // no proper range. Page 1 comes first so that page 0 ends up in front.
        w->PageControl->setCurrentIndex(i);
        QCoreApplication::processEvents();
    }
    // Positions are given in pixels of the unzoomed page: at 200 percent, 300 becomes 600 and 501
    // becomes 1002, on both pages at once.
    w->setVerticalScroll(300, false);
    w->setHorizontalScroll(501);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(w->pageScroll(i)->verticalScrollBar()->value(), 600);
        EXPECT_EQ(w->pageScroll(i)->horizontalScrollBar()->value(), 1002);
    }
}

TEST(PreviewZoomSetting, WhatTheSettingsFileHoldsDecidesTheFirstZoomAndNonsenseIsActualSize)
{
    // Accepted are plain whole numbers from 25 to 400, ends included, and the exact word for
    // fitting. Values just outside, 24 and 401, fall back to 1.0 and are not moved to the nearest
    // end. The same goes for signs, spaces, a percent sign, a decimal comma, lower case and a
    // number too big for 32 bits. The scale of 0 in the fit case is not compared.
    const struct
    {
        const char *value;
        double scale;
        bool fit;
    } cases[] = {
        {"150", 1.5, false},      {"25", 0.25, false},     {"400", 4.0, false},      {"DOPASUJ", 0, true},
        {"", 1.0, false},         {"abc", 1.0, false},     {"0", 1.0, false},        {"24", 1.0, false},
        {"401", 1.0, false},      {"99999999999", 1.0, false}, {" 150", 1.0, false}, {"+150", 1.0, false},
        {"150%", 1.0, false},     {"1,5", 1.0, false},     {"-50", 1.0, false},      {"DOPASUJ ", 1.0, false},
        {"dopasuj", 1.0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        AppTest a;
        // Written before make(), so the value is already there when the application starts; the
        // fixture's startAt() changes it in a running one.
        writeLines(a.t.programFile(QStringLiteral("ustawienia.set")),
                   {PageZoom::kPreviewKey + QLatin1String(c.value)});
        Application &app = a.make();
        ASSERT_TRUE(app.start(QString()));
        installPage(a);
        TFGlowna &w = app.mainWindow();
        w.resize(900, 700);
        w.show();
        app.renderer().vFunRysujSwiadectwo(app.documents()[DocId::Klasa1], false);
        QCoreApplication::processEvents();
        EXPECT_EQ(w.previewZoom().fitsWidth(), c.fit);
        // A fitted scale depends on the window, so the page's width is compared with the view's
        // and not with a number.
        if (c.fit) {
            EXPECT_EQ(w.pageImage(0)->width(), w.pageScroll(0)->viewport()->width());
        } else {
            EXPECT_DOUBLE_EQ(w.previewZoom().scale(), c.scale);
            EXPECT_EQ(w.pageImage(0)->size(), w.pageImage(0)->pixmap().size() * c.scale);
        }
        EXPECT_TRUE(a.t.dialogs.shown.empty());
    }
}
