#include "apptest.h"
#include "core/data/linefile.h"
#include "core/data/settings.h"
#include "recordingdevice.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

QByteArray classWith(const QStringList &students)
{
    QStringList lines;
    for (const QString &s : students) {
        const QStringList parts = s.split(u' ');
        lines << QStringLiteral("<DANE SWIADECTW DLA: ") + s + u'>' << QStringLiteral("\t<DANE UCZNIA SZKOLY ZAWODOWEJ>")
              << QStringLiteral("\t\t<Imie_DATA_EDIT>") + parts[1] << QStringLiteral("\t\t<Nazwisko_DATA_EDIT>") + parts[0]
              << QStringLiteral("\t</DANE UCZNIA SZKOLY ZAWODOWEJ>") << QStringLiteral("</KONIEC DANYCH SWIADECTW>");
    }
    return linefile::join(lines);
}

struct MainWindowTest : ::testing::Test
{
    AppTest a;
    Application *app = nullptr;
    TFGlowna *w = nullptr;
    QString classPath;

    void SetUp() override
    {
        QDir().mkpath(a.t.dataFile(QStringLiteral("kalibracja")));
        writeLines(a.t.dataFile(QStringLiteral("kalibracja/kalibracja_kordaliva_klasaI.set")),
                   {QStringLiteral("<ZMIENNA_ImieNazwisko_STR1_DATA_EDIT>100,0,700,300,Times New Roman,12,0,0,0,0,0"),
                    QStringLiteral("<ZMIENNA_Klasa_STR1_DATA_EDIT>100,0,700,400,Times New Roman,12,0,0,0,0,0")});
        classPath = a.t.root.filePath(QStringLiteral("klasa.kdl"));
        writeBytes(classPath, classWith({QStringLiteral("Kowalska Anna"), QStringLiteral("Nowak Jan")}));
        app = &a.make();
        ASSERT_TRUE(app->start(classPath));
        w = &app->mainWindow();
    }
    void select(const QString &student, int child = -1)
    {
        for (int i = 0; i < w->TreeView->topLevelItemCount(); ++i) {
            QTreeWidgetItem *s = w->TreeView->topLevelItem(i);
            if (s->text(0) == student) {
                w->makeDocumentNodes(s);
                QTreeWidgetItem *item = child < 0 ? s : s->child(child);
                w->TreeView->setCurrentItem(item);
                item->setSelected(true);
            }
        }
        w->TreeViewClick();
    }
    QStringList treeKeys() const { return ::treeKeys(*w); }
    QAction *popupEntry(const QString &text) const
    {
        for (QAction *a : w->popupMenu()->actions())
            if (a->text() == text)
                return a;
        ADD_FAILURE() << "no pop-up entry " << text.toStdString();
        return w->popupMenu()->actions().first();
    }
    QStringList drawn() { return RecordingDevice::play(app->renderer().page(0))->allTexts(); }
};

}  // namespace

TEST_F(MainWindowTest, ClickingADocumentLoadsTheStudentAndDrawsIt)
{
    select(QStringLiteral("Nowak Jan"), 0);
    EXPECT_EQ(w->selectedStudent(), QStringLiteral("Nowak Jan"));
    EXPECT_EQ(w->selectedDocument(), QStringLiteral("MEN-I/17/2 klasa I"));
    EXPECT_EQ(app->student().key, QStringLiteral("Nowak Jan"));
    EXPECT_EQ(drawn(), QStringList{QStringLiteral("Jan Nowak")});
    EXPECT_EQ(app->settings().strFunWczytajDanaZPlikuUstawien(Settings::kStrikeEmpty), QStringLiteral("FALSE"));

    // The separator loads the student but leaves the preview as it was.
    select(QStringLiteral("Kowalska Anna"), 13);
    EXPECT_EQ(w->selectedDocument(), QString());
    EXPECT_EQ(app->student().key, QStringLiteral("Kowalska Anna"));
    EXPECT_EQ(drawn(), QStringList{QStringLiteral("Jan Nowak")});

    // The check box redraws at once with empty fields struck through, and is stored.
    select(QStringLiteral("Kowalska Anna"), 0);
    w->WykreskujPusteCheckBox->click();
    EXPECT_EQ(RecordingDevice::play(app->renderer().page(0))->lines.size(), 1u);
    EXPECT_EQ(app->settings().strFunWczytajDanaZPlikuUstawien(Settings::kStrikeEmpty), QStringLiteral("TRUE"));
    EXPECT_TRUE(a.t.dialogs.shown.empty());
}

TEST_F(MainWindowTest, DeletingAStudentAsksAndNeedsASelection)
{
    EXPECT_FALSE(popupEntry(QStringLiteral("Usuń dane ucznia"))->isEnabled());
    w->UsunUczniaToolButtonClick();
    EXPECT_FALSE(w->modified());
    ASSERT_EQ(a.t.dialogs.shown.size(), 1u);
    EXPECT_EQ(a.t.dialogs.shown[0].text, QStringLiteral("Nie wybrano ucznia z listy"));
    EXPECT_EQ(a.t.dialogs.shown[0].caption, QStringLiteral("Brak wyboru"));
    EXPECT_EQ(a.t.dialogs.shown[0].icon, MsgIcon::Warning);

    for (const MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
        select(QStringLiteral("Kowalska Anna"));
        EXPECT_TRUE(popupEntry(QStringLiteral("Usuń dane ucznia"))->isEnabled());
        a.t.dialogs.answers = {answer};
        w->UsunUczniaToolButtonClick();
        EXPECT_EQ(a.t.dialogs.shown.back().text, QStringLiteral("Czy na pewno chcesz skasować dane ucznia:\nKowalska Anna"));
        EXPECT_EQ(a.t.dialogs.shown.back().caption, QStringLiteral("Usuń"));
        EXPECT_EQ(a.t.dialogs.shown.back().icon, MsgIcon::Warning);
        EXPECT_EQ(treeKeys().size(), answer == MsgAnswer::Yes ? 1 : 2);
        EXPECT_EQ(w->modified(), answer == MsgAnswer::Yes);
    }
    EXPECT_EQ(treeKeys(), QStringList{QStringLiteral("Nowak Jan")});
    // The user's file keeps both until saved.
    EXPECT_EQ(ClassFile::keysOf(readBytes(classPath)).size(), 2);
    EXPECT_TRUE(w->Zapisz1Click());
    EXPECT_FALSE(w->modified());
    EXPECT_EQ(ClassFile::keysOf(readBytes(classPath)), QStringList{QStringLiteral("Nowak Jan")});
}

TEST_F(MainWindowTest, NewAsksToSaveUnsavedChangesAndOnlyThenEmptiesEverything)
{
    w->setModified(true);
    // Yes, then a cancelled save dialog: nothing changes.
    a.t.dialogs.answers = {MsgAnswer::Yes};
    w->setCurrentFile(QString());
    a.t.dialogs.fileAnswers = {std::nullopt};
    w->NowyPlikToolButtonClick();
    EXPECT_EQ(a.t.dialogs.shown.back().text, QStringLiteral("Czy chcesz zapisać zmiany ?"));
    EXPECT_EQ(a.t.dialogs.shown.back().caption, QStringLiteral("Edycja"));
    EXPECT_EQ(a.t.dialogs.shown.back().icon, MsgIcon::Question);
    EXPECT_EQ(treeKeys().size(), 2);

    a.t.dialogs.answers = {MsgAnswer::No};
    w->NowyPlikToolButtonClick();
    EXPECT_TRUE(treeKeys().isEmpty());
    EXPECT_EQ(w->currentFile(), QString());
    EXPECT_FALSE(QFile::exists(a.t.dataFile(QStringLiteral("data_temp.tmp"))));
    // The user let the changes go: the end of the program has nothing to ask.
    EXPECT_FALSE(w->modified());
    EXPECT_TRUE(w->PageControl->isTabVisible(1));  // the empty first certificate is shown
}

// A class that should have been saved first is never replaced unsaved.
TEST_F(MainWindowTest, OpenStopsWhenTheOfferedSaveFailsOrIsCancelled)
{
    const QString other = a.t.root.filePath(QStringLiteral("inna.kdl"));
    writeBytes(other, classWith({QStringLiteral("Zieliński Piotr")}));
    const QByteArray work = readBytes(a.t.dataFile(QStringLiteral("data_temp.tmp")));
    const std::function<void()> opens[] = {
        [&] {
            a.t.dialogs.fileAnswers = {std::nullopt, other};
            w->OtworzPlikToolButtonClick();
        },
        [&] {
            a.t.dialogs.fileAnswers = {std::nullopt};
            w->openHandedFile(other);
        },
    };
    for (const auto &open : opens) {
        w->setModified(true);
        // Without a file of its own the save asks for a name, and the user cancels.
        w->setCurrentFile(QString());
        a.t.dialogs.answers = {MsgAnswer::Yes};
        open();
        EXPECT_EQ(a.t.dialogs.shown.back().text, QStringLiteral("Czy chcesz zapisać zmiany ?"));
        EXPECT_EQ(treeKeys(), (QStringList{QStringLiteral("Kowalska Anna"), QStringLiteral("Nowak Jan")}));
        EXPECT_EQ(readBytes(a.t.dataFile(QStringLiteral("data_temp.tmp"))), work);
        EXPECT_TRUE(w->modified());
        EXPECT_EQ(w->currentFile(), QString());
    }
}

TEST_F(MainWindowTest, OpenReplacesTheClassOrLeavesNoneOpenOnFailure)
{
    const QString other = a.t.root.filePath(QStringLiteral("inna.kdl"));
    writeBytes(other, classWith({QStringLiteral("Zieliński Piotr")}));
    a.t.dialogs.fileAnswers = {std::nullopt};
    w->OtworzPlikToolButtonClick();
    EXPECT_EQ(w->currentFile(), classPath);

    // No to saving: the new file opens and the mark stays set.
    w->setModified(true);
    a.t.dialogs.answers = {MsgAnswer::No};
    a.t.dialogs.fileAnswers = {other};
    w->OtworzPlikToolButtonClick();
    EXPECT_EQ(w->currentFile(), other);
    EXPECT_EQ(treeKeys(), QStringList{QStringLiteral("Zieliński Piotr")});
    EXPECT_TRUE(w->modified());
    EXPECT_TRUE(a.t.dialogs.fileDialogs.last().endsWith(QStringLiteral("|Kordaliva (*.kdl)")));

    // A file that is not there leaves the open class as it was.
    w->setModified(false);
    const QString missing = a.t.root.filePath(QStringLiteral("brak.kdl"));
    a.t.dialogs.fileAnswers = {missing};
    w->OtworzPlikToolButtonClick();
    EXPECT_EQ(w->currentFile(), other);
    EXPECT_EQ(treeKeys(), QStringList{QStringLiteral("Zieliński Piotr")});
    EXPECT_EQ(a.t.dialogs.shown.back().text, QStringLiteral("Nie można otworzyć pliku\n") + missing +
                                                 QStringLiteral("\nPlik nie istnieje.\nDane świadectw nie zostały wczytane."));

    // A copy that fails after the old class went leaves none open.
    a.t.platform.failCopyTo[a.t.dataFile(QStringLiteral("data_temp.tmp"))] = EIO;
    a.t.dialogs.fileAnswers = {classPath};
    w->OtworzPlikToolButtonClick();
    EXPECT_EQ(w->currentFile(), QString());
    EXPECT_TRUE(treeKeys().isEmpty());
    EXPECT_FALSE(QFile::exists(a.t.dataFile(QStringLiteral("data_temp.tmp"))));
    EXPECT_TRUE(a.t.dialogs.shown.back().text.startsWith(QStringLiteral("Błąd kopiowania pliku\nz :")));
}

TEST_F(MainWindowTest, SaveAsKeepsTheModifiedMark)
{
    w->setModified(true);
    const QString copy = a.t.root.filePath(QStringLiteral("kopia.kdl"));
    a.t.dialogs.fileAnswers = {copy};
    w->Zapiszjako1Click();
    EXPECT_EQ(w->currentFile(), copy);
    EXPECT_TRUE(w->modified());
    EXPECT_EQ(readBytes(copy), readBytes(classPath));
}

TEST_F(MainWindowTest, AStudentWithoutANameCanBeSelectedAndDeleted)
{
    QByteArray bytes = readBytes(classPath);
    bytes += "<DANE SWIADECTW DLA: >\r\n\t<DANE UCZNIA SZKOLY ZAWODOWEJ>\r\n\t\t<NrPesel_DATA_EDIT>01234567890\r\n"
             "\t</DANE UCZNIA SZKOLY ZAWODOWEJ>\r\n</KONIEC DANYCH SWIADECTW>\r\n";
    writeBytes(classPath, bytes);
    a.t.dialogs.answers = {MsgAnswer::No};
    w->openHandedFile(classPath);
    EXPECT_EQ(treeKeys(), (QStringList{QStringLiteral("(bez nazwiska)"), QStringLiteral("Kowalska Anna"),
                                       QStringLiteral("Nowak Jan")}));
    select(QStringLiteral("(bez nazwiska)"), 0);
    EXPECT_TRUE(w->studentSelected());
    EXPECT_EQ(w->selectedStudent(), QString());
    EXPECT_EQ(app->student().NrPesel_DATA_EDIT, QStringLiteral("01234567890"));
    EXPECT_TRUE(popupEntry(QStringLiteral("Usuń dane ucznia"))->isEnabled());

    a.t.dialogs.answers = {MsgAnswer::Yes};
    w->UsunUczniaToolButtonClick();
    EXPECT_EQ(a.t.dialogs.shown.back().text, QStringLiteral("Czy na pewno chcesz skasować dane ucznia:\n(bez nazwiska)"));
    EXPECT_EQ(treeKeys(), (QStringList{QStringLiteral("Kowalska Anna"), QStringLiteral("Nowak Jan")}));
}

TEST(MainWindowSettings, TheStrikeOutSettingIsWrittenOnlyWhenTheFileHoldsAnotherValue)
{
    const struct
    {
        QByteArray settings;
        int firstClickWrites;  // the first click compares with what the start read
    } cases[] = {
        {"<WYKRESKUJ_PUSTE>TRUE\r\n", 0},
        {"<WYKRESKUJ_PUSTE>FALSE\r\n", 0},
        {"<WYKRESKUJ_PUSTE>TRUE \r\n", 1},  // not ticked at start, stored as FALSE
        {"<MARGINESY>A4\r\n", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.settings.toStdString());
        AppTest a;
        const QString setFile = a.t.dataFile(QStringLiteral("ustawienia.set"));
        writeBytes(setFile, c.settings);
        Application &app = a.make();
        ASSERT_TRUE(app.start(QString()));
        TFGlowna &w = app.mainWindow();
        const int atStart = a.t.platform.copiesTo[setFile];
        auto writes = [&] { return a.t.platform.copiesTo[setFile] - atStart; };
        const QString ticked = w.WykreskujPusteCheckBox->isChecked() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");

        w.TreeViewClick();
        w.TreeViewClick();
        EXPECT_EQ(writes(), c.firstClickWrites);
        EXPECT_EQ(app.settings().strFunWczytajDanaZPlikuUstawien(Settings::kStrikeEmpty), ticked);

        // Every toggle of the check box is stored once, however many clicks follow.
        for (int toggle = 1; toggle <= 2; ++toggle) {
            w.WykreskujPusteCheckBox->click();
            w.TreeViewClick();
            EXPECT_EQ(writes(), c.firstClickWrites + toggle);
            EXPECT_EQ(app.settings().strFunWczytajDanaZPlikuUstawien(Settings::kStrikeEmpty),
                      w.WykreskujPusteCheckBox->isChecked() ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
        }
        EXPECT_TRUE(a.t.dialogs.shown.empty());
    }
}

// A full data disk: the failed write of the check box is shown once, and
// clicks that change nothing try nothing.
TEST(MainWindowSettings, WithTheDataDiskFullAFailedWriteIsShownOnceNotOnEveryClick)
{
    AppTest a;
    const QString setFile = a.t.dataFile(QStringLiteral("ustawienia.set"));
    const QByteArray settings = "<WYKRESKUJ_PUSTE>FALSE\r\n<USTAW SKOJARZENIE PLIKOW Z PROGRAMEM>FALSE\r\n";
    writeBytes(setFile, settings);
    Application &app = a.make();
    ASSERT_TRUE(app.start(QString()));
    TFGlowna &w = app.mainWindow();
    a.t.platform.failCopyTo[setFile] = ENOSPC;
    auto tries = [&] {
        QFile log(a.t.dataFile(QStringLiteral("logi.txt")));
        return log.open(QIODevice::ReadOnly) ? int(log.readAll().count("kopiowania pliku")) : 0;
    };
    const struct
    {
        const char *what;
        bool toggle;
        int tries;
    } steps[] = {
        {"clicks before any change", false, 0},
        {"ticked", true, 1},
        {"clicks after the failure", false, 1},
        {"unticked", true, 2},
        {"ticked again", true, 3},
        {"clicks after that", false, 3},
    };
    for (const auto &s : steps) {
        if (s.toggle)
            w.WykreskujPusteCheckBox->click();
        for (int i = 0; i < 3; ++i)
            w.TreeViewClick();
        EXPECT_EQ(tries(), s.tries) << s.what;
        EXPECT_EQ(a.t.dialogs.shown.size(), s.tries > 0 ? 1u : 0u) << s.what;
    }
    EXPECT_EQ(readBytes(setFile), settings);
    // The choice holds for this run.
    EXPECT_TRUE(w.WykreskujPusteCheckBox->isChecked());
}

TEST_F(MainWindowTest, OpenStartsBesideTheOpenClassOrTheLastOne)
{
    const QString school = a.t.root.filePath(QStringLiteral("szkoła"));
    QDir().mkpath(school);
    const QString other = school + QStringLiteral("/2b.kdl");
    writeBytes(other, classWith({QStringLiteral("Zieliński Piotr")}));
    a.t.dialogs.fileAnswers = {other};
    w->OtworzPlikToolButtonClick();
    ASSERT_EQ(w->currentFile(), other);
    EXPECT_EQ(a.t.dialogs.fileFolders.last(), a.t.root.path());

    a.t.dialogs.fileAnswers = {std::nullopt};
    w->OtworzPlikToolButtonClick();
    EXPECT_EQ(a.t.dialogs.fileFolders.last(), school);

    // With no class open, the folder of the last one, kept in the settings file.
    w->NowyPlikToolButtonClick();
    ASSERT_TRUE(w->currentFile().isEmpty());
    a.t.dialogs.fileAnswers = {std::nullopt};
    w->OtworzPlikToolButtonClick();
    EXPECT_EQ(a.t.dialogs.fileFolders.last(), school);
    QStringList settings;
    ASSERT_TRUE(linefile::read(a.t.dataFile(QStringLiteral("ustawienia.set")), &settings));
    EXPECT_EQ(Settings::valueIn(settings, TFGlowna::kClassFolderKey), school);
}
