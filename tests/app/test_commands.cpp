/*
 * Exercises the main window's commands: selection, editing, printing, class check, formatting,
 * menus, wheel and keyboard. The fixture opens a class of two students and replaces the dialogs by
 * callbacks that write a line to a shared list, so a test can compare which windows were asked
 * for, in which order and in which mode. Tests select a tree node first, as the commands work on
 * the selection, and queue answers for questions before running a command. The last two tests use
 * the real dialogs instead.
 */
#include "apptest.h"
#include "core/data/linefile.h"
#include "recordingdevice.h"

#include <QLabel>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWidgetAction>
#include <QTreeWidget>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// A class of two students, a certificate calibration and a school template
// already made, and the program around them.
struct CommandsTest : ::testing::Test
{
    AppTest a;
    Application *app = nullptr;
    TFGlowna *w = nullptr;
    QStringList windows;  // what the commands asked to show

    void SetUp() override
    {
        // This is the one calibration file, and it places a single field. The first document can
        // therefore be drawn and gives exactly one text, the name; the others have nothing to draw
        // with, which the failing print test relies on.
        writeLines(a.t.dataFile(QStringLiteral("kalibracja/kalibracja_kordaliva_klasaI.set")),
                   {QStringLiteral("<ZMIENNA_ImieNazwisko_STR1_DATA_EDIT>100,0,700,300,Times New Roman,12,0,0,0,0,0")});
        // With the template marked as made, the editing command does not ask about it; the test of
        // that question rewrites this file later.
        writeBytes(a.t.dataFile(QStringLiteral("ustawienia.set")),
                   "<SZABLON DANYCH SZKOLY>TRUE\r\n<USTAW SKOJARZENIE PLIKOW Z PROGRAMEM>FALSE\r\n");
        const QString path = a.t.root.filePath(QStringLiteral("klasa.kdl"));
        // Jan has a record with both names, Anna's entry is empty. A command that worked on the
        // wrong student would show an empty name. Jan stands first in the file but second in the
        // sorted tree.
        writeLines(path, {QStringLiteral("<DANE SWIADECTW DLA: Nowak Jan>"), QStringLiteral("\t<DANE UCZNIA SZKOLY ZAWODOWEJ>"),
                          QStringLiteral("\t\t<Imie_DATA_EDIT>Jan"), QStringLiteral("\t\t<Nazwisko_DATA_EDIT>Nowak"),
                          QStringLiteral("\t</DANE UCZNIA SZKOLY ZAWODOWEJ>"), QStringLiteral("</KONIEC DANYCH SWIADECTW>"),
                          QStringLiteral("<DANE SWIADECTW DLA: Kowalska Anna>"), QStringLiteral("</KONIEC DANYCH SWIADECTW>")});
        app = &a.make();
        ASSERT_TRUE(app->start(path));
        w = &app->mainWindow();
        // The real dialogs would wait for a user. Returning true plays a dialog that was accepted.
        w->showStudentDialog = [this](bool edit) {
            windows << (edit ? QStringLiteral("uczeń: edycja ") + app->student().key : QStringLiteral("uczeń: nowy"));
            return true;
        };
        w->showSchoolTemplate = [this] { windows << QStringLiteral("szablon"); };
        w->showDocumentEditor = [this](DocId id) {
            windows << QStringLiteral("edytor ") + catalogue::type(id).treeLabel;
            // "OK" of an editor rebuilds the tree.
            app->classFile().bFunWczytajListeUczniow();
            return true;
        };
        w->showPrintDialog = [this](const DocumentType &t) {
            // The two flags are noted at the moment of the call, because they are set just while
            // the command runs and read false afterwards.
            windows << QStringLiteral("druk ") + t.treeLabel + (w->printing ? QStringLiteral(" (drukowanie)") : QString()) +
                           (w->exportingPdf ? QStringLiteral(" (pdf)") : QString());
        };
        w->showManyStudents = [this](DocId id, bool toPdf) {
            windows << QStringLiteral("wielu ") + catalogue::type(id).treeLabel + (toPdf ? QStringLiteral(" (pdf)") : QString());
            // Drawing many students leaves another record loaded than the selected one. Clearing
            // the record plays this, so the command has to read the selected student again.
            app->student().clear();
        };
        w->showFormattingDialog = [this](bool advanced) {
            windows << (advanced ? QStringLiteral("formatowanie zaawansowane") : QStringLiteral("formatowanie podstawowe")) +
                           (app->renderer().state.formattingMode ? QStringLiteral(" (tryb)") : QString());
        };
    }

    // Returns the student's own node for a negative child, otherwise the document node at that
    // place. A name that is not in the tree gives null.
    QTreeWidgetItem *node(const QString &student, int child)
    {
        for (int i = 0; i < w->TreeView->topLevelItemCount(); ++i) {
            QTreeWidgetItem *s = w->TreeView->topLevelItem(i);
            if (s->text(0) != student)
                continue;
            // The document nodes may not exist before a student is expanded, so they are made
            // before one is picked by its index.
            w->makeDocumentNodes(s);
            return child < 0 ? s : s->child(child);
        }
        return nullptr;
    }
    // Selects as a click would. Both the current item and the selection are dropped first, so a
    // name that is not in the class, such as "nikt", ends with nothing selected. The click handler
    // is called by hand because setting the selection in code is no mouse click.
    void select(const QString &student, int child = -1)
    {
        w->TreeView->clearSelection();
        w->TreeView->setCurrentItem(nullptr);
        if (QTreeWidgetItem *item = node(student, child)) {
            w->TreeView->setCurrentItem(item);
            item->setSelected(true);
        }
        w->TreeViewClick();
    }
    // A missing entry is recorded as a failure with its text, so the message names the caption
    // that was looked for.
    QAction *popupEntry(const QString &text) const
    {
        for (QAction *action : w->popupMenu()->actions())
            if (action->text() == text)
                return action;
        ADD_FAILURE() << "no pop-up entry " << text.toStdString();
        return nullptr;
    }
};

}  // namespace

TEST_F(CommandsTest, TheSelectionDecidesWhatTheCommandsWorkOnAndThePopUpOffers)
{
    const struct
    {
        QString student;
        int child;  // -1: the student itself; -2: nothing
        QString selectedStudent, selectedDocument;
    } cases[] = {
        {QString(), -2, QString(), QString()},
        {QStringLiteral("Nowak Jan"), -1, QStringLiteral("Nowak Jan"), QString()},
        {QStringLiteral("Nowak Jan"), 0, QStringLiteral("Nowak Jan"), QStringLiteral("MEN-I/17/2 klasa I")},
        {QStringLiteral("Kowalska Anna"), 13, QStringLiteral("Kowalska Anna"), QString()},  // the separator
    };
    for (const auto &c : cases) {
        select(c.child == -2 ? QStringLiteral("nikt") : c.student, c.child);
        EXPECT_EQ(w->selectedStudent(), c.selectedStudent);
        EXPECT_EQ(w->selectedDocument(), c.selectedDocument);
        // The separator at 13 belongs to a student but is no document. With it selected, the
        // entries for the student's data are enabled, while editing, printing and export of a
        // certificate are not.
        const bool student = !c.selectedStudent.isEmpty(), document = !c.selectedDocument.isEmpty();
        EXPECT_TRUE(popupEntry(QStringLiteral("Dodaj ucznia"))->isEnabled());
        EXPECT_EQ(popupEntry(QStringLiteral("Edytuj dane ucznia"))->isEnabled(), student);
        EXPECT_EQ(popupEntry(QStringLiteral("Usuń dane ucznia"))->isEnabled(), student);
        EXPECT_EQ(popupEntry(QStringLiteral("Edytuj wybrane świadectwo"))->isEnabled(), document);
        EXPECT_EQ(popupEntry(QStringLiteral("Drukuj wybrane świadectwo"))->isEnabled(), document);
        EXPECT_EQ(popupEntry(QStringLiteral("Eksportuj do PDF"))->isEnabled(), document);
        EXPECT_TRUE(popupEntry(QStringLiteral("Drukuj dla wielu uczniów"))->isEnabled());
    }
}

TEST_F(CommandsTest, CommandsWithoutTheirSelectionWarnAndChangeNothing)
{
    using Command = void (*)(TFGlowna &);
    // Lambdas without captures turn into plain function pointers, so each row can name its
    // command. Child 13 is tried for both editing and printing, as a separator must count as no
    // document.
    const struct
    {
        Command command;
        int child;
        QString warning;
    } cases[] = {
        {[](TFGlowna &m) { m.EdytujDaneUczniaToolButtonClick(); }, -2, QStringLiteral("Nie wybrano ucznia z listy")},
        {[](TFGlowna &m) { m.UsunUczniaToolButtonClick(); }, -2, QStringLiteral("Nie wybrano ucznia z listy")},
        {[](TFGlowna &m) { m.EdytujSwiadectwoToolButtonClick(); }, -1, QStringLiteral("Nie wybrano świadectwa z listy")},
        {[](TFGlowna &m) { m.EdytujSwiadectwoToolButtonClick(); }, 13, QStringLiteral("Nie wybrano świadectwa z listy")},
        {[](TFGlowna &m) { m.DrukujToolButtonClick(); }, 13, QStringLiteral("Zaznacz świadectwo które chciesz wydrukować")},
        {[](TFGlowna &m) { m.DrukujToolButtonClick(); }, -2, QStringLiteral("Zaznacz świadectwo które chciesz wydrukować")},
    };
    for (const auto &c : cases) {
        // Cleared for every row, so a mark set by one command cannot be taken for the next one's.
        w->setModified(false);
        a.t.dialogs.shown.clear();
        select(c.child == -2 ? QStringLiteral("nikt") : QStringLiteral("Nowak Jan"), c.child);
        c.command(*w);
        ASSERT_EQ(a.t.dialogs.shown.size(), 1u) << c.warning.toStdString();
        EXPECT_EQ(a.t.dialogs.shown[0].text, c.warning);
        EXPECT_EQ(a.t.dialogs.shown[0].caption, QStringLiteral("Brak wyboru"));
        EXPECT_EQ(a.t.dialogs.shown[0].icon, MsgIcon::Warning);
        // Nothing changed, so there is nothing to save at the end.
        EXPECT_FALSE(w->modified()) << c.warning.toStdString();
    }
    EXPECT_TRUE(windows.isEmpty());
}

TEST_F(CommandsTest, EditingADocumentAsksForTheTemplateFirstThenFindsItsNodeAgain)
{
    // Written after the program has started, so the command has to look at the file when it runs
    // and not keep what it read at the start.
    writeBytes(a.t.dataFile(QStringLiteral("ustawienia.set")), "<SZABLON DANYCH SZKOLY>FALSE\r\n");
    select(QStringLiteral("Nowak Jan"), 0);
    a.t.dialogs.answers = {MsgAnswer::Yes};
    w->EdytujSwiadectwoToolButtonClick();
    ASSERT_EQ(a.t.dialogs.shown.size(), 1u);
    EXPECT_EQ(a.t.dialogs.shown[0].text,
              QStringLiteral("Szablon danych szkoły nie został jeszcze utworzony.\nCzy chcesz utworzyć szablon teraz ?"));
    EXPECT_EQ(a.t.dialogs.shown[0].caption, QStringLiteral("Szablon"));
    // The template comes before the editor, so the order in the list matters as much as its
    // content.
    EXPECT_EQ(windows, (QStringList{QStringLiteral("szablon"), QStringLiteral("edytor MEN-I/17/2 klasa I")}));
    EXPECT_TRUE(w->modified());
    // The tree was rebuilt by the editor; the same node is selected and drawn again.
    EXPECT_EQ(w->selectedStudent(), QStringLiteral("Nowak Jan"));
    EXPECT_EQ(w->selectedDocument(), QStringLiteral("MEN-I/17/2 klasa I"));
    EXPECT_EQ(RecordingDevice::play(app->renderer().page(0))->allTexts(), QStringList{QStringLiteral("Jan Nowak")});

    // Enter on a document node in the tree is the same command.
    windows.clear();
    // With No to the template question the editor must open all the same, without "szablon" in
    // front of it.
    a.t.dialogs.answers = {MsgAnswer::No};
    QTest::keyClick(w->TreeView, Qt::Key_Return);
    EXPECT_EQ(windows, QStringList{QStringLiteral("edytor MEN-I/17/2 klasa I")});
}

TEST_F(CommandsTest, ADocumentThatCannotBeDrawnDoesNotReachThePrintDialog)
{
    select(QStringLiteral("Nowak Jan"), 2);  // MEN-I/17/2 klasa II: no calibration file here
    a.t.dialogs.shown.clear();
    w->DrukujToolButtonClick();
    EXPECT_TRUE(windows.isEmpty());
    ASSERT_EQ(a.t.dialogs.shown.size(), 1u);
    EXPECT_EQ(a.t.dialogs.shown[0].caption, QStringLiteral("Błąd"));
    // The flag has to be taken back on the failing path too, or later drawing would still be done
    // for paper.
    EXPECT_FALSE(w->printing);
}

TEST_F(CommandsTest, ManyStudentsStartFromTheSelectedDocumentAndPdfGoesThroughThePrintDialog)
{
    select(QStringLiteral("Nowak Jan"), 0);
    w->DrukujWieluClick();
    w->EksportujPdfClick();
    EXPECT_FALSE(w->exportingPdf);
    // With just the student selected there is no document to start from, and the command is still
    // expected to begin with the first one.
    select(QStringLiteral("Nowak Jan"));
    w->EksportujPdfWieluClick();
    EXPECT_EQ(windows, (QStringList{QStringLiteral("wielu MEN-I/17/2 klasa I"),
                                    QStringLiteral("druk MEN-I/17/2 klasa I (drukowanie) (pdf)"),
                                    QStringLiteral("wielu MEN-I/17/2 klasa I (pdf)")}));
    // The selected student is read again after every student was drawn.
    EXPECT_EQ(app->student().key, QStringLiteral("Nowak Jan"));
}

TEST_F(CommandsTest, TheClassCheckListsFindingsThatLeadToTheirStudent)
{
    // The bytes of the working copy are kept to prove that checking a class only reads it.
    const QByteArray before = readBytes(a.t.dataFile(QStringLiteral("data_temp.tmp")));
    select(QStringLiteral("Nowak Jan"), 0);
    w->SprawdzKlaseClick();
    TFSprawdzenie &check = app->classCheck();
    ASSERT_TRUE(check.isVisible());
    QStringList lines;
    for (int i = 0; i < check.UwagiListBox->count(); ++i)
        lines << check.UwagiListBox->item(i)->text();
    // Nowak Jan's record names no sex: read back, it is "kobieta", as his certificates print it.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Kowalska Anna: dane ucznia: nie wpisano dnia i miesiąca urodzenia "
                                                 "uczennicy"),
                                  QStringLiteral("Kowalska Anna: dane ucznia: nie wpisano roku urodzenia uczennicy"),
                                  QStringLiteral("Kowalska Anna: dane ucznia: brak numeru PESEL"),
                                  QStringLiteral("Kowalska Anna: uczennica nie ma żadnego wypełnionego świadectwa"),
                                  QStringLiteral("Nowak Jan: dane ucznia: nie wpisano dnia i miesiąca urodzenia "
                                                 "uczennicy"),
                                  QStringLiteral("Nowak Jan: dane ucznia: nie wpisano roku urodzenia uczennicy"),
                                  QStringLiteral("Nowak Jan: dane ucznia: brak numeru PESEL"),
                                  QStringLiteral("Nowak Jan: uczennica nie ma żadnego wypełnionego świadectwa")}));
    EXPECT_EQ(check.SummaryLabel->text(), QStringLiteral("&Uwagi (8):"));
    EXPECT_EQ(readBytes(a.t.dataFile(QStringLiteral("data_temp.tmp"))), before);

    // Enter on a finding selects its student in the tree.
    QApplication::setActiveWindow(&check);
    check.UwagiListBox->setFocus();
    check.UwagiListBox->setCurrentRow(0);
    QTest::keyClick(check.UwagiListBox, Qt::Key_Return);
    EXPECT_EQ(w->selectedStudent(), QStringLiteral("Kowalska Anna"));
    // The finding leads to the student and not to a document, so the document selected at the
    // start must be gone.
    EXPECT_TRUE(w->selectedDocument().isEmpty());
    EXPECT_TRUE(check.isVisible());

    const QString saved = a.t.root.filePath(QStringLiteral("uwagi.txt"));
    a.t.dialogs.fileAnswers = {saved};
    check.ZapiszButton->click();
    // The saved file holds the same lines in the same order as the list.
    EXPECT_EQ(readLines(saved), lines);

    // Checked again after the class was emptied: nothing checked is not "no findings".
    w->vFunNowyPlik();
    a.t.dialogs.shown.clear();
    check.PonownieButton->click();
    EXPECT_TRUE(a.t.dialogs.shown.empty());
    EXPECT_EQ(check.UwagiListBox->count(), 0);
    EXPECT_EQ(check.SummaryLabel->text(), QStringLiteral("Klasa nie ma żadnego ucznia: nie ma czego sprawdzać."));
    check.hide();
}

TEST_F(CommandsTest, PrintingDrawsForPaperAndFormattingRereadsTheTree)
{
    select(QStringLiteral("Nowak Jan"), 0);
    w->DrukujToolButtonClick();
    // The list below shows that the flag was set while the print dialog was open; here it must be
    // off again.
    EXPECT_FALSE(w->printing);
    EXPECT_FALSE(w->modified());
    w->Formatowaniewiadectwapodstawowe1Click();
    // The tree was rebuilt; the node is found and read again.
    EXPECT_EQ(w->selectedDocument(), QStringLiteral("MEN-I/17/2 klasa I"));
    w->Ustawieniaczcionki1Click();
    EXPECT_FALSE(app->renderer().state.formattingMode);
    EXPECT_EQ(windows, (QStringList{QStringLiteral("druk MEN-I/17/2 klasa I (drukowanie)"),
                                    QStringLiteral("formatowanie podstawowe (tryb)"),
                                    QStringLiteral("formatowanie zaawansowane (tryb)")}));
}

// However a node became the selected one, its student is what the commands
// work on, and the pop-up offers what fits that node.
TEST_F(CommandsTest, EveryWayOfSelectingReadsTheStudentBeforeACommandUsesIt)
{
    w->show();
    QApplication::setActiveWindow(w);
    // A node under a collapsed student has no rectangle to click on, so everything is opened
    // first.
    w->TreeView->expandAll();
    QWidget *viewport = w->TreeView->viewport();
    // The rectangle is in the coordinates of the viewport, so the mouse events are sent there and
    // not to the tree itself.
    auto at = [&](const QString &student, int child) {
        return w->TreeView->visualItemRect(node(student, child)).center();
    };
    // Jan's entry holds his record; the test starts from Anna's.
    const QString jan = QStringLiteral("Nowak Jan");
    using Way = std::function<void()>;
    const std::pair<const char *, Way> ways[] = {
        {"left click", [&] { QTest::mouseClick(viewport, Qt::LeftButton, {}, at(jan, 0)); }},
        {"right click",
         [&] {
             QTest::mouseClick(viewport, Qt::RightButton, {}, at(jan, 0));
             EXPECT_TRUE(popupEntry(QStringLiteral("Edytuj wybrane świadectwo"))->isEnabled());
             EXPECT_TRUE(popupEntry(QStringLiteral("Edytuj dane ucznia"))->isEnabled());
             // The open pop-up would take the input meant for the window, so it is closed before
             // the command runs.
             w->popupMenu()->hide();
         }},
        {"press on one node, release on another",
         [&] {
             // The press lands on a document of Anna's and the release on Jan's. The node that
             // ends up selected counts, not the one pressed first.
             QTest::mousePress(viewport, Qt::LeftButton, {}, at(QStringLiteral("Kowalska Anna"), 1));
             QTest::mouseMove(viewport, at(jan, 0));
             QTest::mouseRelease(viewport, Qt::LeftButton, {}, at(jan, 0));
         }},
        {"Space on the focused node",
         [&] {
             w->TreeView->clearSelection();
             // NoUpdate moves the focus to the node without selecting it, so the selection has to
             // come from the Space key.
             w->TreeView->selectionModel()->setCurrentIndex(w->TreeView->indexFromItem(node(jan, 0)),
                                                            QItemSelectionModel::NoUpdate);
             QTest::keyClick(w->TreeView, Qt::Key_Space);
         }},
        {"Down from the student above", [&] {
             select(QStringLiteral("Kowalska Anna"));
             w->TreeView->collapseAll();
             w->TreeView->setFocus();
             // From Anna's collapsed node Down goes to Jan, Right opens him and the next Down
             // reaches his first document. Expanding all afterwards puts the tree back for the
             // next round.
             QTest::keyClick(w->TreeView, Qt::Key_Down);
             QTest::keyClick(w->TreeView, Qt::Key_Right);
             QTest::keyClick(w->TreeView, Qt::Key_Down);
             w->TreeView->expandAll();
         }},
    };
    QString seen;
    // False plays a cancelled dialog, so the class stays as it was and each round starts from the
    // same data.
    w->showStudentDialog = [&](bool) {
        seen = app->student().key;
        return false;
    };
    w->showDocumentEditor = [&](DocId) {
        seen = app->student().key;
        return false;
    };
    w->showPrintDialog = [&](const DocumentType &) {
        // Export is judged by the name on the drawn page and not by the key, so a page left over
        // from Anna would be noticed.
        seen = RecordingDevice::play(app->renderer().page(0))->allTexts().join(u',');
    };
    const std::pair<std::function<void()>, QString> commands[] = {
        {[&] { w->EdytujDaneUczniaToolButtonClick(); }, jan},
        {[&] { w->EdytujSwiadectwoToolButtonClick(); }, jan},
        {[&] { w->EksportujPdfClick(); }, QStringLiteral("Jan Nowak")},  // the name drawn on the page
    };
    // Five ways of selecting times three commands give 15 rounds.
    for (const auto &[name, way] : ways) {
        for (const auto &[command, expected] : commands) {
            SCOPED_TRACE(name);
            // Anna is loaded before each round and the next line proves it. Without this, Jan's
            // record left from the round before would hide a way of selecting that does not read
            // the student.
            select(QStringLiteral("Kowalska Anna"), 0);
            ASSERT_NE(app->student().key, jan);
            way();
            ASSERT_EQ(w->selectedStudent(), jan);
            ASSERT_EQ(w->selectedDocument(), QStringLiteral("MEN-I/17/2 klasa I"));
            seen.clear();
            command();
            EXPECT_EQ(seen, expected);
        }
    }
}

// The formatting dialog fills every document with samples: none of them may
// stay in the documents a student's entry is written from.
TEST_F(CommandsTest, AfterFormattingTheSelectedStudentIsReadAgain)
{
    select(QStringLiteral("Nowak Jan"), 0);
    // Filled in the order of the catalogue, so that the catalogue index of a document finds its
    // copy again below.
    std::vector<Document> before;
    for (const DocumentType &t : catalogue::all())
        before.push_back(app->documents()[t.id]);
    const StudentRecord student = app->student();
    // Stands for the real dialog by overwriting every document with sample values.
    w->showFormattingDialog = [&](bool) {
        for (const DocumentType &t : catalogue::all())
            app->documents()[t.id].vFunWstawPrzykladoweDane();
    };
    w->Formatowaniewiadectwapodstawowe1Click();
    for (const DocumentType &t : catalogue::all())
        EXPECT_TRUE(app->documents()[t.id] == before[size_t(catalogue::index(t.id))]) << t.idName.toStdString();
    EXPECT_EQ(app->student().key, student.key);
    EXPECT_EQ(RecordingDevice::play(app->renderer().page(0))->allTexts(), QStringList{QStringLiteral("Jan Nowak")});

    // Nothing selected: the samples are gone all the same.
    select(QStringLiteral("nikt"));
    w->Formatowaniewiadectwapodstawowe1Click();
    // With nobody selected there is no entry to read, so the expected state is a document with its
    // fields cleared.
    Document empty(DocId::Klasa1);
    empty.vFunWyczyscPola();
    EXPECT_TRUE(app->documents()[DocId::Klasa1] == empty);
}

// Nothing was changed, so nothing is reported and nothing is left to save.
TEST_F(CommandsTest, ACancelledFirstStudentOfANewClassIsNoError)
{
    a.t.dialogs.answers = {MsgAnswer::No};
    w->NowyPlikToolButtonClick();
    // Drops what the new-file command may have shown, so that the check below sees just the
    // messages of the add command.
    a.t.dialogs.shown.clear();
    w->showStudentDialog = [](bool) { return false; };
    w->DodajUczniaToolButtonClick();
    EXPECT_TRUE(a.t.dialogs.shown.empty()) << a.t.dialogs.shown.front().text.toStdString();
    // A log that does not exist is fine too; what counts is that no trouble with the working copy
    // was written to it.
    EXPECT_FALSE(QFile::exists(a.t.dataFile(QStringLiteral("logi.txt"))) &&
                 readBytes(a.t.dataFile(QStringLiteral("logi.txt"))).contains("data_temp.tmp"));
    EXPECT_TRUE(treeKeys(*w).isEmpty());
    EXPECT_FALSE(w->modified());
}

TEST_F(CommandsTest, AddingAStudentStartsFromEmptyDocumentsAndEditingNeedsOne)
{
    select(QStringLiteral("Nowak Jan"), 0);
    w->DodajUczniaToolButtonClick();
    EXPECT_TRUE(w->modified());
    // Jan was loaded just before and the replaced dialog fills in nothing, so an empty first name
    // shows that the command cleared the record.
    EXPECT_EQ(app->student().Imie_DATA_EDIT, QString());
    // Adding left the record empty, so Jan has to be selected and read again before he can be
    // edited.
    select(QStringLiteral("Nowak Jan"));
    w->EdytujDaneUczniaToolButtonClick();
    EXPECT_EQ(windows, (QStringList{QStringLiteral("uczeń: nowy"), QStringLiteral("uczeń: edycja Nowak Jan")}));
}

TEST_F(CommandsTest, HelpAndTheMakersPagesOpenWithTheirDefaultHandlers)
{
    w->Instrukcjaobsugi1Click();
    w->KontaktButtonClick();
    // Written between the commands, so the address must be taken from the settings when the last
    // one is called.
    writeBytes(a.t.dataFile(QStringLiteral("ustawienia.set")), "<ADRES INNYCH PROGRAMOW>https://example.org/inne\r\n");
    w->otherProductClick();
    EXPECT_EQ(a.t.platform.opened,
              (QStringList{a.t.programFile(QStringLiteral("Davezurodu.chm")), TFGlowna::kContactAddress,
                           QStringLiteral("https://example.org/inne")}));
    EXPECT_TRUE(a.t.dialogs.shown.empty());
}

TEST_F(CommandsTest, MenusAndToolbarHoldEveryCommandInOrder)
{
    QStringList menus;
    for (QAction *menu : w->menuBar()->actions()) {
        QString line = menu->text() + u':';
        // Each menu becomes one line with "|" for a separator, so a moved, renamed or missing
        // entry shows up in a single comparison.
        for (QAction *entry : menu->menu()->actions())
            line += u' ' + (entry->isSeparator() ? QStringLiteral("|") : entry->text());
        menus << line;
    }
    EXPECT_EQ(menus,
              (QStringList{
                  // The class the test opened is the last one.
                  QStringLiteral("&Plik: &Nowy plik &Otwórz plik | &Zapisz Zapisz &jako | &Szablon danych szkoły | "
                                 "&1 klasa.kdl | &Koniec"),
                  QStringLiteral("&Uczniowie: &Dodaj nowego ucznia &Edytuj dane wybranego ucznia &Usuń wybranego ucznia | "
                                 "&Sprawdź dane klasy"),
                  QStringLiteral("Ś&wiadectwa: &Edytuj wybrane świadectwo / dokument\tEnter &Drukuj wybrane świadectwo "
                                 "Drukuj dla &wielu uczniów | &Oceny całej klasy… &Zamień na świadectwo z wyróżnieniem / zwykłe "
                                 "P&rzepisz świadectwa do arkuszy ocen… | "
                                 "Eksportuj do &PDF Eksportuj do PDF dla wielu &uczniów"),
                  QStringLiteral("U&stawienia: Formatowanie &podstawowe ( tylko zmienne ) Formatowanie &zaawansowane ( "
                                 "wszystkie obiekty ) | &Otwieraj ostatnią klasę przy starcie"),
                  QStringLiteral("Po&moc: &O programie &Sprawdź czy jest nowa wersja | &Instrukcja obsługi | &Wyślij "
                                 "wiadomość | &Logi programu | Inne &programy firmy Kestro")}));
    QStringList hints;
    auto *bar = w->findChild<QToolBar *>(QStringLiteral("ToolBar1"));
    ASSERT_TRUE(bar);
    for (QAction *action : bar->actions()) {
        if (!qobject_cast<QWidgetAction *>(action))
            hints << action->toolTip();
    }
    EXPECT_EQ(hints, (QStringList{QStringLiteral("Nowy plik świadectw"), QStringLiteral("Otwórz plik z świadectwami"),
                                  QStringLiteral("Zapisz"), QStringLiteral("Szablon danych szkoły"),
                                  QStringLiteral("Dodaj nowego ucznia"), QStringLiteral("Edytuj dane wybranego ucznia"),
                                  QStringLiteral("Usuń dane wybranego ucznia"),
                                  QStringLiteral("Edytuj wybrane świadectwo / dokument"),
                                  QStringLiteral("Drukuj świadectwo / dokument"), QStringLiteral("Oceny całej klasy"),
                                  QStringLiteral("Pomoc"),
                                  QStringLiteral("Wyślij wiadomość"), QString()}));
    // Every button has a picture, also on a system without an icon theme.
    for (QAction *action : bar->actions()) {
        // Separators and actions that hold a widget have no picture of their own to check.
        if (!action->isSeparator() && !qobject_cast<QWidgetAction *>(action)) {
            EXPECT_FALSE(action->icon().pixmap(32, 32).isNull()) << action->objectName().toStdString();
        }
    }
}

TEST_F(CommandsTest, TheWheelAnywhereOverTheWindowMovesBothPages)
{
    select(QStringLiteral("Nowak Jan"), 0);
    w->resize(866, 519);
    w->show();
    // Both pages laid out, as after the user has looked at each.
    for (int page : {1, 0}) {
        w->PageControl->setCurrentIndex(page);
        QCoreApplication::processEvents();
    }
    // Both pages start at the same place, away from the top, so that a move of either can be
    // measured.
    for (int i = 0; i < 2; ++i)
        w->pageScroll(i)->verticalScrollBar()->setValue(300);
    const QPointF at(10, 10);
    // The turn of -120 is one notch towards the user and is sent over the tree, not over a page.
    // Both pages must go from 300 to 420, also the one that is not in front.
    QWheelEvent turn(at, w->TreeView->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w->TreeView->viewport(), &turn);
    EXPECT_EQ(w->pageScroll(0)->verticalScrollBar()->value(), 420);
    EXPECT_EQ(w->pageScroll(1)->verticalScrollBar()->value(), 420);
}

TEST_F(CommandsTest, TheKeyboardReachesTheCommands)
{
    w->show();
    QApplication::setActiveWindow(w);
    select(QStringLiteral("Nowak Jan"));
    EXPECT_EQ(QApplication::focusWidget(), w->TreeView);  // the tree has the focus from the start
    QTest::keyClick(w->TreeView, Qt::Key_Insert);
    // The add command emptied the record, so Jan is selected again for the F2 key.
    select(QStringLiteral("Nowak Jan"));
    QTest::keyClick(w->TreeView, Qt::Key_F2);
    // No keeps Jan in the class, as the rest of the test still moves through his documents.
    a.t.dialogs.answers = {MsgAnswer::No};
    QTest::keyClick(w->TreeView, Qt::Key_Delete);
    EXPECT_EQ(windows, (QStringList{QStringLiteral("uczeń: nowy"), QStringLiteral("uczeń: edycja Nowak Jan")}));
    ASSERT_EQ(a.t.dialogs.shown.size(), 1u);
    EXPECT_EQ(a.t.dialogs.shown[0].text, QStringLiteral("Czy na pewno chcesz skasować dane ucznia:\nNowak Jan"));
    // Moving through the tree by keyboard shows each document as a click would.
    select(QStringLiteral("Nowak Jan"));
    w->TreeView->expandItem(node(QStringLiteral("Nowak Jan"), -1));
    QTest::keyClick(w->TreeView, Qt::Key_Down);
    // Work that was queued by the key press is done before the selection and the page are looked
    // at.
    QCoreApplication::processEvents();
    EXPECT_EQ(w->selectedDocument(), QStringLiteral("MEN-I/17/2 klasa I"));
    EXPECT_EQ(RecordingDevice::play(app->renderer().page(0))->allTexts(), QStringList{QStringLiteral("Jan Nowak")});
}

// The whole road of a new student: the add command, the real dialog typed
// into by keyboard, the save, and the saved file read back.
TEST(WholeWindow, AStudentAddedThroughTheDialogIsInTheSavedFile)
{
    AppTest a;
    writeLines(a.t.dataFile(QStringLiteral("lista_miast.txt")), {QStringLiteral("Łódź")});
    writeLines(a.t.dataFile(QStringLiteral("lista_woj.txt")), {QStringLiteral("łódzkie")});
    const QString path = a.t.root.filePath(QStringLiteral("klasa.kdl"));
    writeLines(path, {QStringLiteral("<DANE SWIADECTW DLA: Nowak Jan>"), QStringLiteral("</KONIEC DANYCH SWIADECTW>")});
    Application &app = a.make();
    ASSERT_TRUE(app.start(path));
    TFGlowna &w = app.mainWindow();
    w.show();
    // The timer belongs to the dialog and fires once the add command below is waiting in it.
    QTimer::singleShot(0, &app.studentDialog(), [&] {
        TFDaneUcznia &d = app.studentDialog();
        QApplication::setActiveWindow(&d);
        QTest::keyClicks(d.Nazwisko_DATA_EDIT, QStringLiteral("adamski"));
        QTest::keyClick(d.focusWidget(), Qt::Key_Tab);
        // Keys go to whatever has the focus, so this also checks that Tab leads from the surname
        // to the first name and on to the sex list.
        QTest::keyClicks(d.focusWidget(), QStringLiteral("adam"));
        QTest::keyClick(d.focusWidget(), Qt::Key_Tab);
        QTest::keyClick(d.focusWidget(), Qt::Key_Down);  // the sex list
        d.NrPesel_DATA_EDIT->setFocus();
        QTest::keyClicks(d.NrPesel_DATA_EDIT, QStringLiteral("01230112343"));
        // Return accepts the dialog and lets the add command go on.
        QTest::keyClick(d.NrPesel_DATA_EDIT, Qt::Key_Return);
    });
    w.DodajUczniaToolButtonClick();
    EXPECT_TRUE(a.t.dialogs.shown.empty()) << a.t.dialogs.shown.front().text.toStdString();
    EXPECT_TRUE(w.modified());
    ASSERT_TRUE(w.Zapisz1Click());
    // The names were typed in small letters and come back with capitals. The new student is
    // written after Jan, as the file is not sorted like the tree.
    EXPECT_EQ(ClassFile::keysOf(readBytes(path)), (QStringList{QStringLiteral("Nowak Jan"), QStringLiteral("Adamski Adam")}));
    StudentRecord back;
    DocumentSet docs;
    // A second reader with its own record and documents is used, so that nothing still held by the
    // running program can satisfy the checks.
    ClassFile reader(a.t.env, back, docs);
    ASSERT_TRUE(reader.readStudent(readBytes(path), QStringLiteral("Adamski Adam")));
    EXPECT_EQ(back.NrPesel_DATA_EDIT, QStringLiteral("01230112343"));
    EXPECT_FALSE(back.Plec_DATA_COMBOBOX.isEmpty());
}

TEST(WholeWindow, TheTemplateCommandShowsTheSchoolDialog)
{
    AppTest a;
    Application &app = a.make();
    ASSERT_TRUE(app.start(QString()));
    bool shown = false;
    // Rejects the dialog from inside its own wait, otherwise the command below would not return.
    QTimer::singleShot(0, &app.schoolDialog(), [&] {
        shown = app.schoolDialog().isVisible();
        app.schoolDialog().reject();
    });
    app.mainWindow().Szablondanychszkoy1Click();
    EXPECT_TRUE(shown);
    // Once shown, the template counts as made: editing a document asks no more.
    EXPECT_EQ(app.settings().strFunWczytajDanaZPlikuUstawien(Settings::kSchoolTemplate), QStringLiteral("TRUE"));
}
