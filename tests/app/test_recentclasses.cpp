/*
 * Checks what the program carries from one run to the next through ustawienia.set: the list of
 * classes opened last, whether the newest is opened again at the start, and the width of the tree.
 * A test acts on a running window, ends it with endNormally() and starts another Application on
 * the same AppTest, whose folders stay. Between runs the settings file is edited as raw bytes, so
 * an edit belongs after endNormally() and before the next start().
 */
#include "apptest.h"
#include "core/classfile/recentclasses.h"
#include "ui/app/recentmenu.h"
#include "ui/app/windowgeometry.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QByteArray kClass = "<DANE SWIADECTW DLA: Nowak Ewa>\r\n</KONIEC DANYCH SWIADECTW>\r\n";

QStringList recentTexts(TFGlowna &w)
{
    QStringList texts;
    // Text and shortcut are joined so that one comparison covers both: "&1 a.kdl" with Alt+1 gives
    // "&1 a.kdl Alt+1".
    for (QAction *action : w.recentClasses().actions())
        texts << action->text() + u' ' + action->shortcut().toString();
    return texts;
}

}  // namespace

TEST(RecentClasses, PlikListsTheLastClassesAndAltNumberOpensOne)
{
    AppTest a;
    const QString first = a.t.root.filePath(QStringLiteral("Klasa 1a.kdl"));
    const QString second = a.t.root.filePath(QStringLiteral("Klasa 2b & 2c.kdl"));
    writeBytes(first, kClass);
    writeBytes(second, kClass);
    TFGlowna &w = startShown(a).mainWindow();
    EXPECT_TRUE(w.recentClasses().actions().isEmpty());
    w.openHandedFile(first);
    w.openHandedFile(second);
    // The class opened last comes first. The "&" of the second file name is doubled, since a
    // single one would be taken as the mark of a menu mnemonic and vanish from the text.
    EXPECT_EQ(recentTexts(w),
              (QStringList{QStringLiteral("&1 Klasa 2b && 2c.kdl Alt+1"), QStringLiteral("&2 Klasa 1a.kdl Alt+2")}));

    // Alt+2 with the tree in focus, the menu closed.
    w.activateWindow();
    w.TreeView->setFocus();
    QTest::keyClick(w.TreeView, Qt::Key_2, Qt::AltModifier);
    // Alt+2 stood for the older class. Opening it moves it to the front, so the order is now
    // first, second, and the next start must find it that way.
    EXPECT_EQ(w.currentFile(), first);
    EXPECT_EQ(w.recentClasses().files().first(), first);

    // Kept for the next start, in the settings file.
    endNormally(a);
    Application &again = a.make();
    // With FALSE in the file the last class would stay closed. A missing key counts as on, so
    // cutting the entry out is enough.
    writeBytes(a.t.dataFile(QStringLiteral("ustawienia.set")),
               readBytes(a.t.dataFile(QStringLiteral("ustawienia.set"))).replace("<OTWIERAJ OSTATNIA KLASE>FALSE", ""));
    ASSERT_TRUE(again.start(QString()));
    EXPECT_EQ(again.mainWindow().recentClasses().files(), (QStringList{first, second}));
    // The newest one is open again, as the teacher left it.
    EXPECT_EQ(again.mainWindow().currentFile(), first);
    EXPECT_TRUE(again.mainWindow().reopenLastAction()->isChecked());
}

TEST(RecentClasses, AClassThatIsGoneIsReportedAndLeavesTheList)
{
    AppTest a;
    const QString gone = a.t.root.filePath(QStringLiteral("stara.kdl"));
    writeBytes(gone, kClass);
    TFGlowna &w = startShown(a).mainWindow();
    w.openHandedFile(gone);
    ASSERT_EQ(w.recentClasses().files(), QStringList{gone});
    w.vFunNowyPlik();
    QFile::remove(gone);
    // Cleared so that the count below covers what the menu entry shows and nothing from before.
    a.t.dialogs.shown.clear();
    w.recentClasses().actions().first()->trigger();
    ASSERT_EQ(a.t.dialogs.shown.size(), 1u);
    EXPECT_EQ(a.t.dialogs.shown[0].text, QStringLiteral("Plik ") + gone + QStringLiteral(" nie istnieje."));
    EXPECT_TRUE(w.recentClasses().files().isEmpty());
    EXPECT_TRUE(w.recentClasses().actions().isEmpty());
    // The program is still running here: the entry leaves the settings file at once, not at the
    // end of the run.
    EXPECT_FALSE(readBytes(a.t.dataFile(QStringLiteral("ustawienia.set"))).contains("stara.kdl"));
}

// The setting is on unless the teacher turns it off, and a class that is gone opens nothing.
TEST(RecentClasses, TheStartReopensTheLastClassUnlessTurnedOff)
{
    AppTest a;
    // An empty installed file says nothing about reopening, so the first run works with the
    // default.
    writeBytes(a.t.programFile(QStringLiteral("ustawienia.set")), "");
    const QString path = a.t.root.filePath(QStringLiteral("2b.kdl"));
    writeBytes(path, kClass);
    TFGlowna &w = startShown(a).mainWindow();
    EXPECT_TRUE(w.currentFile().isEmpty());
    w.openHandedFile(path);
    endNormally(a);

    EXPECT_EQ(startShown(a).mainWindow().currentFile(), path);
    EXPECT_EQ(treeKeys(a.app->mainWindow()), QStringList{QStringLiteral("Nowak Ewa")});
    // The action is a toggle: on by default, this turns it off, and the choice is in the file
    // before the program ends.
    a.app->mainWindow().reopenLastAction()->trigger();
    EXPECT_TRUE(readBytes(a.t.dataFile(QStringLiteral("ustawienia.set"))).contains("<OTWIERAJ OSTATNIA KLASE>FALSE"));
    endNormally(a);

    EXPECT_TRUE(startShown(a).mainWindow().currentFile().isEmpty());
    EXPECT_FALSE(a.app->mainWindow().reopenLastAction()->isChecked());
    // Turned on again, so that in the last start the missing file is the reason nothing opens, not
    // the setting.
    a.app->mainWindow().reopenLastAction()->trigger();
    endNormally(a);
    QFile::remove(path);
    a.t.dialogs.shown.clear();
    EXPECT_TRUE(startShown(a).mainWindow().currentFile().isEmpty());
    // A class missing at the start is passed over silently, unlike one picked from the menu, which
    // is reported.
    EXPECT_TRUE(a.t.dialogs.shown.empty());
}

TEST(TreeWidth, TheLongestLabelFitsAtFirstAndTheTreeKeepsTheWidthItWasLeftAt)
{
    AppTest a;
    TFGlowna &w = startShown(a).mainWindow();
    // Measured in bold and with the dot, as a filled document is drawn; that is the widest form a
    // label takes.
    QFont bold = w.TreeView->font();
    bold.setBold(true);
    int widest = 0;
    for (const DocumentType &t : catalogue::all())
        widest = std::max(widest, QFontMetrics(bold).horizontalAdvance(t.treeLabel + QStringLiteral(" •")));
    // What is left for a label of the second level: the pane less two steps of indentation, the
    // vertical scroll bar and the frame on both sides.
    const int room = w.splitter()->sizes().first() - 2 * w.TreeView->indentation() -
                     w.TreeView->style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 2 * w.TreeView->frameWidth();
    EXPECT_GE(room, widest);

    w.splitter()->setSizes({room + 140, w.splitter()->width() - room - 140});
    // Read back instead of taken from the request, because a splitter fits the sizes it is given
    // to its handle and to the limits of its panes.
    const int left = w.splitter()->sizes().first();
    endNormally(a);
    EXPECT_EQ(startShown(a).mainWindow().splitter()->sizes().first(), left);
    endNormally(a);

    // Nothing usable stored: the tree as at the first start, never hidden.
    for (const char *value : {"abc", "AAAA", "AAAA/wAAAAEAAAACAAAAAAAAAAAAAAAAAf////8BAAAAAQA="}) {
        SCOPED_TRACE(value);
        const QByteArray settings = readBytes(a.t.dataFile(QStringLiteral("ustawienia.set")));
        QByteArray changed;
        // Splitting at "\n" leaves the "\r" on the lines, so adding "\n" restores their endings.
        // The old splitter line is dropped, which makes the value added below the one in the file.
        for (const QByteArray &line : settings.split('\n'))
            if (!line.isEmpty() && !line.startsWith(windowgeometry::kSplitterKey.toLatin1()))
                changed += line + '\n';
        changed += windowgeometry::kSplitterKey.toLatin1() + value + "\r\n";
        writeBytes(a.t.dataFile(QStringLiteral("ustawienia.set")), changed);
        EXPECT_GT(startShown(a).mainWindow().splitter()->sizes().first(), 0);
        endNormally(a);
    }
}
