#include "apptest.h"
#include "core/data/linefile.h"
#include "keyboard.h"
#include "recordingdevice.h"
#include "ui/documents/documenteditor.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// The edit command with the real editors: what the teacher types and
// confirms lands in the working copy and on the preview.
struct EditingTest : ::testing::Test
{
    AppTest a;
    Application *app = nullptr;
    TFGlowna *w = nullptr;

    void SetUp() override
    {
        writeLines(a.t.dataFile(QStringLiteral("kalibracja/kalibracja_kordaliva_klasaI.set")),
                   {QStringLiteral("<ZMIENNA_SzkolaMiasto_STR1_DATA_EDIT>100,0,700,300,Times New Roman,12,0,0,0,0,0")});
        writeBytes(a.t.dataFile(QStringLiteral("ustawienia.set")),
                   "<SZABLON DANYCH SZKOLY>TRUE\r\n<USTAW SKOJARZENIE PLIKOW Z PROGRAMEM>FALSE\r\n");
        const QString path = a.t.root.filePath(QStringLiteral("klasa.kdl"));
        writeLines(path, {QStringLiteral("<DANE SWIADECTW DLA: Nowak Jan>"), QStringLiteral("\t<DANE UCZNIA SZKOLY ZAWODOWEJ>"),
                          QStringLiteral("\t\t<Imie_DATA_EDIT>Jan"), QStringLiteral("\t\t<Nazwisko_DATA_EDIT>Nowak"),
                          QStringLiteral("\t</DANE UCZNIA SZKOLY ZAWODOWEJ>"), QStringLiteral("</KONIEC DANYCH SWIADECTW>")});
        app = &a.make();
        ASSERT_TRUE(app->start(path));
        w = &app->mainWindow();
        QTreeWidgetItem *student = w->TreeView->topLevelItem(0);
        w->makeDocumentNodes(student);
        w->TreeView->setCurrentItem(student->child(0));
        student->child(0)->setSelected(true);
        w->TreeViewClick();
    }

    // Runs the edit command; `user` acts in the editor while it is up.
    void edit(const std::function<void(TFDokument &)> &user)
    {
        QTimer::singleShot(0, [this, user] {
            auto *editor = qobject_cast<TFDokument *>(QApplication::activeModalWidget());
            ASSERT_TRUE(editor);
            QApplication::setActiveWindow(editor);
            user(*editor);
            if (editor->isVisible()) {
                ADD_FAILURE() << "the editor is still open";
                editor->done(QDialog::Rejected);
            }
        });
        w->EdytujSwiadectwoToolButtonClick();
    }
};

TEST_F(EditingTest, EnterSavesTheStudentAndThePreviewShowsIt)
{
    edit([](TFDokument &e) {
        EXPECT_EQ(e.objectName(), QStringLiteral("TFKlasa1"));
        auto *town = qobject_cast<QLineEdit *>(e.field(QStringLiteral("ZMIENNA_SzkolaMiasto_STR1_DATA_EDIT")));
        ASSERT_TRUE(town);
        town->setFocus();
        typeText(town, QStringLiteral("Łodzi"));
        QTest::keyClick(town, Qt::Key_Return);
    });
    EXPECT_EQ(w->selectedDocument(), catalogue::type(DocId::Klasa1).treeLabel);
    EXPECT_EQ(RecordingDevice::play(app->renderer().page(0))->allTexts(), QStringList{QStringLiteral("Łodzi")});
    EXPECT_TRUE(readLines(a.t.dataFile(QStringLiteral("data_temp.tmp")))
                    .contains(QStringLiteral("\t\t<ZMIENNA_SzkolaMiasto_STR1_DATA_EDIT>Łodzi")));
    EXPECT_TRUE(w->modified());
}

TEST_F(EditingTest, EscapeLeavesTheClassAsItWas)
{
    const QByteArray before = readBytes(a.t.dataFile(QStringLiteral("data_temp.tmp")));
    edit([this](TFDokument &e) {
        auto *town = qobject_cast<QLineEdit *>(e.field(QStringLiteral("ZMIENNA_SzkolaMiasto_STR1_DATA_EDIT")));
        town->setFocus();
        typeText(town, QStringLiteral("Łodzi"));
        a.t.dialogs.answers = {MsgAnswer::Yes};
        QTest::keyClick(town, Qt::Key_Escape);
    });
    EXPECT_EQ(readBytes(a.t.dataFile(QStringLiteral("data_temp.tmp"))), before);
    EXPECT_TRUE(RecordingDevice::play(app->renderer().page(0))->allTexts().isEmpty());
    // Nothing changed: the end of the program asks nothing.
    EXPECT_FALSE(w->modified());
}

// F2, a changed surname and PESEL, "Anuluj": a document's "OK" later writes
// the student as he was, under his one entry.
TEST_F(EditingTest, ACancelledStudentDialogNeverReachesTheFile)
{
    QTimer::singleShot(0, [this] {
        auto *dialog = qobject_cast<TFDaneUcznia *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        dialog->Nazwisko_DATA_EDIT->setText(QStringLiteral("Kowalski"));
        dialog->NrPesel_DATA_EDIT->setText(QStringLiteral("01234567890"));
        dialog->AnulujButton->click();
    });
    w->EdytujDaneUczniaToolButtonClick();
    EXPECT_FALSE(w->modified());
    EXPECT_EQ(app->student().Nazwisko_DATA_EDIT, QStringLiteral("Nowak"));

    for (int i = 0; i < 2; ++i) {
        edit([](TFDokument &e) {
            auto *town = qobject_cast<QLineEdit *>(e.field(QStringLiteral("ZMIENNA_SzkolaMiasto_STR1_DATA_EDIT")));
            town->setFocus();
            typeText(town, QStringLiteral("x"));
            e.OKButton->click();
        });
    }
    const QStringList lines = readLines(a.t.dataFile(QStringLiteral("data_temp.tmp")));
    EXPECT_EQ(lines.filter(QStringLiteral("<DANE SWIADECTW DLA: ")), QStringList{QStringLiteral("<DANE SWIADECTW DLA: Nowak Jan>")});
    EXPECT_TRUE(lines.contains(QStringLiteral("\t\t<Nazwisko_DATA_EDIT>Nowak")));
    EXPECT_TRUE(lines.filter(QStringLiteral("01234567890")).isEmpty());
    EXPECT_TRUE(lines.filter(QStringLiteral("Kowalski")).isEmpty());
    EXPECT_TRUE(lines.contains(QStringLiteral("\t\t<ZMIENNA_SzkolaMiasto_STR1_DATA_EDIT>xx")));
}

}  // namespace
