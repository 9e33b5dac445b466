#include "apptest.h"
#include "classbuilder.h"

#include "core/grades/certificatepair.h"
#include "ui/grades/gradetablemodel.h"
#include "ui/grades/gradetableview.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

const QString kPolish = QStringLiteral("ZMIENNA_PolskiOcn_STR2_DATA_COMBOBOX");
const QString kBehaviour = QStringLiteral("ZMIENNA_ZachowanieOcnBox_STR2_DATA_COMBOBOX");
const QString kSchool = QStringLiteral("ZMIENNA_SzkolaZawodowa1_STR1_DATA_EDIT");

struct GradeCommandsTest : ::testing::Test
{
    AppTest a;
    Application *app = nullptr;
    TFGlowna *w = nullptr;

    void SetUp() override
    {
        a.calibrateEveryDocument();
        ASSERT_TRUE(a.startOnClass(ClassBuilder()
                                       .add(QStringLiteral("Nowak"), QStringLiteral("Anna"), false,
                                            [](DocumentSet &d) {
                                                d[DocId::Klasa1].setText(kPolish, QStringLiteral("dobry"));
                                                d[DocId::Klasa1].setText(kSchool, QStringLiteral("ZSZ nr 1"));
                                            })
                                       .add(QStringLiteral("Kowal"), QStringLiteral("Jan"), true)
                                       .bytes()));
        app = a.app.get();
        w = &app->mainWindow();
    }
    void select(const QString &student, const QString &label)
    {
        w->selectDocument(student, label);
        ASSERT_EQ(w->selectedStudent(), student);
    }
    QAction *action(const char *name) { return w->findChild<QAction *>(QLatin1String(name)); }
};

TEST_F(GradeCommandsTest, CtrlGOpensTheTableOnTheSelectedCertificateAndZapiszChangesTheClass)
{
    select(QStringLiteral("Kowal Jan"), QStringLiteral("MEN-I/17a/2 klasa I"));
    ASSERT_EQ(action("OcenyKlasy1")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_G));
    bool shown = false;
    QTimer::singleShot(0, [&] {
        TFOcenyKlasy &g = app->gradeTable();
        shown = g.isVisible();
        EXPECT_EQ(g.table().pair().plain, DocId::Klasa1a);
        EXPECT_EQ(g.SwiadectwoComboBox->currentText(), QStringLiteral("MEN-I/17a/2 klasa I (zwykłe i z wyr.)"));
        const int row = g.table().rowOf(QStringLiteral("Kowal Jan"));
        g.OcenyTable->setCurrentIndex(
            g.OcenyTable->model()->index(row, GradeTableModel::viewColumn(g.table().columnOf(kPolish))));
        QTest::keyClick(g.OcenyTable, '6');
        QTest::keyClick(g.OcenyTable, Qt::Key_Return);
        QTest::mouseClick(g.ZapiszButton, Qt::LeftButton);
    });
    action("OcenyKlasy1")->trigger();
    EXPECT_TRUE(shown);
    EXPECT_FALSE(app->gradeTable().isVisible());
    EXPECT_TRUE(w->modified());
    // The tree shows the same node, and its documents hold what the table wrote.
    EXPECT_EQ(w->selectedStudent(), QStringLiteral("Kowal Jan"));
    EXPECT_EQ(w->selectedDocument(), QStringLiteral("MEN-I/17a/2 klasa I"));
    EXPECT_EQ(app->documents()[DocId::Klasa1a].text(kPolish), QStringLiteral("celujący"));
}

TEST_F(GradeCommandsTest, TheTableLeftWithAnulujChangesNothing)
{
    QTimer::singleShot(0, [&] {
        TFOcenyKlasy &g = app->gradeTable();
        g.OcenyTable->setCurrentIndex(g.OcenyTable->model()->index(0, GradeTableModel::viewColumn(0)));
        QTest::keyClick(g.OcenyTable, '5');
        QTest::keyClick(g.OcenyTable, Qt::Key_Return);
        a.t.dialogs.answers = {MsgAnswer::Yes};
        QTest::mouseClick(g.AnulujButton, Qt::LeftButton);
    });
    w->OcenyKlasyClick();
    EXPECT_FALSE(app->gradeTable().isVisible());
    EXPECT_FALSE(w->modified());
}

TEST_F(GradeCommandsTest, SwapMovesTheCertificateToItsTwinAndSelectsIt)
{
    select(QStringLiteral("Nowak Anna"), QStringLiteral("MEN-I/17/2 klasa I"));
    QAction *swap = nullptr;
    for (QAction *entry : w->popupMenu()->actions()) {
        if (entry->text() == QStringLiteral("Zamień na świadectwo z wyróżnieniem / zwykłe"))
            swap = entry;
    }
    ASSERT_TRUE(swap);
    EXPECT_TRUE(swap->isEnabled());
    swap->trigger();
    EXPECT_TRUE(w->modified());
    EXPECT_EQ(w->selectedDocument(), QStringLiteral("MEN-I/17/2-w klasa I z wyr."));
    EXPECT_EQ(app->documents()[DocId::Klasa1wyr].text(kPolish), QStringLiteral("dobry"));
    EXPECT_EQ(app->documents()[DocId::Klasa1wyr].text(kSchool), QStringLiteral("ZSZ nr 1"));
    EXPECT_FALSE(certificatepair::isFilled(app->documents()[DocId::Klasa1]));

    // Back onto a plain certificate that holds grades already: asked first, "Nie" changes nothing.
    app->documents()[DocId::Klasa1].setText(kBehaviour, QStringLiteral("dobre"));
    app->classFile().vFunZastapUcznia(QStringLiteral("Nowak Anna"));
    select(QStringLiteral("Nowak Anna"), QStringLiteral("MEN-I/17/2-w klasa I z wyr."));
    a.t.dialogs.shown.clear();
    a.t.dialogs.answers = {MsgAnswer::No};
    swap->trigger();
    ASSERT_EQ(a.t.dialogs.shown.size(), 1u);
    EXPECT_EQ(a.t.dialogs.shown[0].buttons, MsgButtons::YesNo);
    w->TreeViewClick();
    EXPECT_EQ(app->documents()[DocId::Klasa1wyr].text(kPolish), QStringLiteral("dobry"));
    EXPECT_EQ(app->documents()[DocId::Klasa1].text(kBehaviour), QStringLiteral("dobre"));

    // Not on a certificate: the entry is off.
    select(QStringLiteral("Nowak Anna"), QStringLiteral("wywiadówka"));
    EXPECT_FALSE(swap->isEnabled());
}

}  // namespace
