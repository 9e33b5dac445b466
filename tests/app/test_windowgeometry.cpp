/*
 * Starts and ends the program repeatedly to test how the main window's geometry passes through the
 * settings file from one run to the next. A round places the window, ends normally so that the
 * geometry is stored, and compares the window of the next start.
 */
#include "apptest.h"
#include "ui/app/windowgeometry.h"

#include <QApplication>
#include <QRegularExpression>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

// The geometry's line as the settings file holds it, bytes and all.
QByteArray storedLine(AppTest &a)
{
    const QByteArray key = windowgeometry::kKey.toLatin1();
    // Split at LF only, so the CR stays on the line for the caller's pattern to check.
    for (const QByteArray &line : readBytes(a.t.dataFile(QStringLiteral("ustawienia.set"))).split('\n')) {
        if (line.startsWith(key))
            return line;
    }
    return {};
}

}  // namespace

TEST(WindowGeometry, TheFirstStartIsMaximisedAndEveryLaterOneAsTheWindowWasLeft)
{
    AppTest a;
    EXPECT_TRUE(startShown(a).mainWindow().isMaximized());
    endNormally(a);

    const QRect left(60, 50, 640, 420);
    a.t.dialogs.shown.clear();
    // The third round shows that a maximised state stored by the second does not stick.
    for (const bool maximised : {false, true, false}) {
        SCOPED_TRACE(maximised);
        TFGlowna &w = startShown(a).mainWindow();
        // The window may have opened maximised. Its normal geometry is set first and maximising
        // comes last, so that normalGeometry() should still give left after the restart.
        w.showNormal();
        w.setGeometry(left);
        if (maximised)
            w.showMaximized();
        QCoreApplication::processEvents();
        endNormally(a);

        // Plain base64 in a code-page file, ended by CR LF.
        const QByteArray line = storedLine(a);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^<POLOZENIE OKNA GLOWNEGO>[A-Za-z0-9+/]+=*\r$"))
                        .match(QString::fromLatin1(line))
                        .hasMatch())
            << line.toStdString();

        TFGlowna &again = startShown(a).mainWindow();
        EXPECT_EQ(again.isMaximized(), maximised);
        EXPECT_EQ(again.normalGeometry(), left);
        endNormally(a);
    }
    // Nothing but the questions at the end: every write went through.
    for (const auto &shown : a.t.dialogs.shown)
        EXPECT_EQ(shown.text, QStringLiteral("Czy na pewno chcesz zakończyć pracę ?"));
}

TEST(WindowGeometry, AStoredValueThatIsNoGeometryGivesAMaximisedWindow)
{
    for (const char *value : {"", "abc", "!!!!", "aGVsbG8=", "AdnQywADAAA=", "żółw"}) {
        SCOPED_TRACE(value);
        AppTest a;
        writeLines(a.t.programFile(QStringLiteral("ustawienia.set")),
                   {windowgeometry::kKey + QString::fromUtf8(value)});
        TFGlowna &w = startShown(a).mainWindow();
        EXPECT_TRUE(w.isMaximized());
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(a.t.dialogs.shown.empty()) << (a.t.dialogs.shown.empty() ? "" : a.t.dialogs.shown[0].text.toStdString());
    }
}

TEST(WindowGeometry, AWindowLeftLargerThanTheScreenOpensOnItAndFitsIt)
{
    AppTest a;
    TFGlowna &w = startShown(a).mainWindow();
    w.showNormal();
    const QRect screen = w.screen()->availableGeometry();
    // Wholly off the screen and twice its size. With 800 by 600 available at 0,0, right() is 799,
    // so the window starts at 1299,300 and measures 1600 by 1200.
    w.setGeometry(QRect(screen.right() + 500, screen.top() + 300, screen.width() * 2, screen.height() * 2));
    endNormally(a);
    TFGlowna &again = startShown(a).mainWindow();
    EXPECT_FALSE(again.isMaximized());
    EXPECT_TRUE(screen.contains(again.frameGeometry()));
    // Fitting must not shrink the window to a sliver either.
    EXPECT_GT(again.width(), screen.width() / 2);
}
