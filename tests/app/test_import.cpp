#include "apptest.h"

#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

TEST(WholeWindow, TheImportButtonAddsStudentsOneByOneOrAWholeListAtOnce)
{
    AppTest a;
    writeLines(a.t.dataFile(QStringLiteral("lista_miast.txt")), {QStringLiteral("Łódź")});
    writeLines(a.t.dataFile(QStringLiteral("lista_woj.txt")), {QStringLiteral("łódzkie")});
    Application &app = a.make();
    ASSERT_TRUE(app.start(QString()));
    TFGlowna &w = app.mainWindow();
    TFImport &d = app.importDialog();
    const QString fixtures = QStringLiteral(KORDALIVA_FIXTURES "/import/");
    a.t.dialogs.fileAnswers = {fixtures + QStringLiteral("szkola.gim"), fixtures + QStringLiteral("arkusz_1250.csv")};
    bool bothUp = false;
    QStringList afterOne;
    QTimer::singleShot(0, &d, [&] {
        d.WczytajPlikButton->click();
        d.ListBox->setCurrentRow(0);
        d.AddButton->click();
        // The student dialog is up while the import dialog still runs.
        bothUp = app.studentDialog().isVisible() && d.isVisible();
        app.studentDialog().OKButton->click();
        afterOne = treeKeys(w);
        d.WczytajPlikButton->click();
        d.AddAllButton->click();
        d.ZamknijButton->click();
    });
    w.ToolButton14Click();
    EXPECT_TRUE(bothUp);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(afterOne, QStringList{QStringLiteral("Nowak Anna")});
    // The list's own Nowak Anna is in the class already.
    EXPECT_EQ(treeKeys(w), (QStringList{QStringLiteral("Kowalska Ewa"), QStringLiteral("Nowak Anna"),
                                       QStringLiteral("Źrebiec Jędrzej")}));
    EXPECT_TRUE(w.modified());
    ASSERT_EQ(a.t.dialogs.shown.size(), 1u);
    EXPECT_TRUE(a.t.dialogs.shown[0].text.startsWith(QStringLiteral("Dodano uczniów: 2.\nPominięte wiersze (1):\n")));
}
