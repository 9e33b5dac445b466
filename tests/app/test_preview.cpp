#include "apptest.h"

#include <QDir>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>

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
    int darkRow = -1;
    for (int y = 74 + 200; y < 74 + 300 && darkRow < 0; ++y)
        for (int x = 74 + 100; x < 74 + 300 && darkRow < 0; ++x)
            if (qGray(shown.pixel(x, y)) < 100)
                darkRow = y;
    EXPECT_GT(darkRow, 74 + 230);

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
        ASSERT_TRUE(blank.convertToFormat(QImage::Format_Indexed8).save(a.t.dataFile(QLatin1String(name)), "BMP"));
    }
    TFGlowna &w = app.mainWindow();
    Document &cert = app.documents()[DocId::Klasa1];
    // Each drawing must replace what the one before showed, on both pages.
    for (const QString &text : {QStringLiteral("MMMMMMMMMMMM"), QStringLiteral("iii"), QString()}) {
        cert.setText(QStringLiteral("ZMIENNA_ImieNazwisko_STR1_DATA_EDIT"), text);
        cert.setText(QStringLiteral("ZMIENNA_Szczegolne1_STR2_DATA_EDIT"), text);
        app.renderer().vFunRysujSwiadectwo(cert, false);
        for (int i = 0; i < 2; ++i) {
            const QImage shown = w.pageImage(i)->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
            EXPECT_TRUE(shown == app.renderer().previewImage(i)) << text.toStdString() << ", page " << i + 1;
        }
    }
    // Nothing drawn at last: only the blank shows where the texts were.
    for (int i = 0; i < 2; ++i) {
        const QImage shown = w.pageImage(i)->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
        int marked = 0;
        for (int y = 74 + 200; y < 74 + 300; ++y)
            for (int x = 74 + 100; x < 74 + 800; ++x)
                marked += shown.pixel(x, y) != qRgb(230, 240, 230);
        EXPECT_EQ(marked, 0) << "page " << i + 1;
    }
    EXPECT_TRUE(a.t.dialogs.shown.empty());
}
