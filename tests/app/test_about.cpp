/*
 * Opens the about box from its menu action three times and closes it in a different way each
 * round. The checks run from a timer queued before the action is triggered, because triggering
 * returns after the modal box has closed. Each round must leave the box hidden again, since the
 * same dialog object serves the next one.
 */
#include "apptest.h"
#include "modal.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

// "O programie" from the Help menu: a fixed modal box with the version the
// caption shows, the icon at the top right and "Zamknij" at the bottom
// right; the button, Enter and Escape close it.
TEST(AboutBox, ShowsFromTheHelpMenuAndClosesByMouseAndKeyboard)
{
    AppTest a;
    writeBytes(a.t.programFile(QStringLiteral("kordaliva.svg")),
               "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'><rect width='10' height='10'/></svg>");
    Application &app = a.make();
    ASSERT_TRUE(app.start(QString()));
    TFOProgramie &about = app.about();
    QAction *entry = app.mainWindow().findChild<QAction *>(QStringLiteral("Oprogramie1"));
    ASSERT_NE(entry, nullptr);

    // Key 0 stands for a click on the button; the two real keys are sent to the box.
    for (const int key : {0, int(Qt::Key_Return), int(Qt::Key_Escape)}) {
        bool shown = false;
        QTimer::singleShot(0, &about, [&] {
            shown = about.isVisible() && about.isModal();
            EXPECT_EQ(about.windowTitle(), QStringLiteral("O programie"));
            EXPECT_EQ(about.size(), QSize(316, 291));
            QStringList texts;
            for (const QLabel *label : about.findChildren<QLabel *>())
                texts << label->text();
            EXPECT_TRUE(texts.contains(QStringLiteral("Wersja 1.4.6"))) << texts.join(u'|').toStdString();
            EXPECT_TRUE(texts.contains(QStringLiteral("Autor programu:")));
            const QLabel *icon = about.findChild<QLabel *>(QStringLiteral("IkonaLabel"));
            ASSERT_NE(icon, nullptr);
            EXPECT_EQ(icon->size(), QSize(33, 33));
            EXPECT_FALSE(icon->pixmap().isNull());
            // Half of the width of 316 is 158, so the icon must start in the right half.
            EXPECT_GT(icon->x(), 316 / 2);
            auto *close = about.findChild<QPushButton *>(QStringLiteral("ZamknijButton"));
            ASSERT_NE(close, nullptr);
            EXPECT_EQ(close->text(), QStringLiteral("Zamknij"));
            // The button keeps 12 pixels to the right and bottom edges: x is 316 - 12 - 105 = 199,
            // y is 291 - 12 - 25 = 254.
            EXPECT_EQ(close->geometry(), QRect(316 - 12 - 105, 291 - 12 - 25, 105, 25));
            if (key == 0)
                close->click();
            else
                QTest::keyClick(&about, Qt::Key(key));
            // A box that stayed open would keep the trigger call from returning, so the failure is
            // recorded and the box rejected by hand.
            if (about.isVisible()) {
                ADD_FAILURE() << "still open after key " << key;
                about.reject();
            }
        });
        entry->trigger();
        EXPECT_TRUE(shown);
        EXPECT_FALSE(about.isVisible());
    }
}
