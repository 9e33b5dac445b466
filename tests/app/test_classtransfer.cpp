/*
 * Runs the menu command that copies certificates to the grade sheets, on a class of two students.
 * The fixture builds the class with one grade set in the second year of Nowak Anna. Each test
 * queues a click on a dialog button, then triggers the menu entry, which returns when the dialog
 * closes. Copying must mark the class modified, cancelling must not.
 */
#include "apptest.h"
#include "classbuilder.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The grade is put in under this field of Klasa2 and is looked for after the copy in another field
// of ArkuszStr2.
const QString kPolish = QStringLiteral("ZMIENNA_PolskiOcn_STR2_DATA_COMBOBOX");

struct ClassTransferCommandTest : ::testing::Test
{
    AppTest a;
    Application *app = nullptr;
    TFGlowna *w = nullptr;

    void SetUp() override
    {
        a.calibrateEveryDocument();
        ASSERT_TRUE(a.startOnClass(ClassBuilder()
                                       .add(QStringLiteral("Nowak"), QStringLiteral("Anna"), false,
                                            [](DocumentSet &d) { d[DocId::Klasa2].setText(kPolish, QStringLiteral("dobry")); })
                                       .add(QStringLiteral("Kowal"), QStringLiteral("Jan"), true)
                                       .bytes()));
        app = a.app.get();
        w = &app->mainWindow();
    }
    // Finds the entry by its visible text, with the & marks and the ellipsis; a changed caption
    // gives null.
    QAction *entry()
    {
        for (QAction *menu : w->menuBar()->actions()) {
            if (menu->text() != QStringLiteral("Ś&wiadectwa"))
                continue;
            for (QAction *a : menu->menu()->actions()) {
                if (a->text() == QStringLiteral("P&rzepisz świadectwa do arkuszy ocen…"))
                    return a;
            }
        }
        return nullptr;
    }
};

TEST_F(ClassTransferCommandTest, TheMenuEntryOpensOnTheSelectedYearAndACopyMarksTheClassModified)
{
    QAction *command = entry();
    ASSERT_TRUE(command);
    // The dialog takes its starting choice from the tree, so the document is selected before the
    // command runs.
    w->selectDocument(QStringLiteral("Nowak Anna"), QStringLiteral("MEN-I/17/2 klasa II"));
    bool shown = false;
    QTimer::singleShot(0, [&] {
        TFPrzepisanieSwiadectw &t = app->classTransfer();
        shown = t.isVisible();
        EXPECT_EQ(t.SwiadectwoComboBox->currentText(), QStringLiteral("MEN-I/17/2 klasa II (zwykłe i z wyr.)"));
        EXPECT_EQ(t.choice().column, 2);
        // This click also ends the dialog; without it the trigger call below would not return.
        QTest::mouseClick(t.PrzepiszButton, Qt::LeftButton);
    });
    command->trigger();
    EXPECT_TRUE(shown);
    EXPECT_FALSE(app->classTransfer().isVisible());
    EXPECT_TRUE(w->modified());
    // The tree shows the same node, and the documents hold what the copy wrote.
    EXPECT_EQ(w->selectedStudent(), QStringLiteral("Nowak Anna"));
    EXPECT_EQ(w->selectedDocument(), QStringLiteral("MEN-I/17/2 klasa II"));
    EXPECT_EQ(app->documents()[DocId::ArkuszStr2].text(QStringLiteral("ZMIENNA_EduOcn12_DATA_EDIT")),
              QStringLiteral("dobry"));
}

TEST_F(ClassTransferCommandTest, AnulujLeavesTheClassUnmodified)
{
    // Queued before the trigger, so that it fires while the dialog is open.
    QTimer::singleShot(0, [&] { QTest::mouseClick(app->classTransfer().AnulujButton, Qt::LeftButton); });
    entry()->trigger();
    EXPECT_FALSE(app->classTransfer().isVisible());
    EXPECT_FALSE(w->modified());
}

}  // namespace
