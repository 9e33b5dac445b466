/*
 * Runs the real import dialog against fixture files and a scripted environment, and checks the
 * rows it lists, the messages it shows and what reaches the class file. A test queues the answer
 * of the file chooser in t.dialogs, presses a button or key, then reads back widgets, recorded
 * messages and callback results. A single student travels from the list through the student dialog
 * before being saved, while all valid CSV rows go straight to the class file in one write. The
 * queued answers must be in place before the click that uses them, because the chooser takes its
 * answer during that click.
 */
#include "ui/people/importdialog.h"

#include "core/classfile/classfile.h"
#include "core/data/settings.h"
#include "core/documents/document.h"
#include "core/people/studentrecord.h"
#include "testenv.h"
#include "ui/people/studentdialog.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The macro has to expand to a string literal, as it is joined to the literal after it. The
// closing slash lets tests append a bare file name.
const QString kFixtures = QStringLiteral(KORDALIVA_FIXTURES "/import/");
const QString kSelectFirst = QStringLiteral("Zaznacz ucznia którego dane mają zostać importowane");
// A grade field of one class document. It is filled before an import to prove that the documents
// are emptied for the new student.
const QString kGrade = QStringLiteral("ZMIENNA_PolskiOcn_STR2_DATA_COMBOBOX");

// The order of the members matters: they are built from top to bottom and each constructor is
// given objects declared above it. Moving dialog above studentDialog, for example, would pass on a
// dialog that is not constructed yet.
struct ImportDialogTest : ::testing::Test
{
    TestEnv t;
    Settings settings{t.env};
    StudentRecord student;
    DocumentSet docs;
    ClassFile file{t.env, student, docs};
    TFDaneUcznia studentDialog{t.env, file, student};
    TFImport dialog{t.env, settings, file, student, docs, studentDialog};
    // Counts onClassChanged. It goes up when an import of one student opens the student dialog, so
    // an import that is cancelled there counts too.
    int changed = 0;
    // Counts how often the class file hands out its student list, which tells one bulk write from
    // a write per student.
    int reloads = 0;
    QStringList listed;

    // The folder is made first because the files are written into it. The town and province files
    // hold one entry each, so the "Łódź" and "łódzkie" expected later are values outside these
    // lists.
    void SetUp() override
    {
        QDir().mkpath(t.dataDir);
        writeLines(t.dataFile(QStringLiteral("lista_miast.txt")), {QStringLiteral("Kraków")});
        writeLines(t.dataFile(QStringLiteral("lista_woj.txt")), {QStringLiteral("małopolskie")});
        writeLines(t.dataFile(QStringLiteral("ustawienia.set")), {QStringLiteral("<WYKRESKUJ_PUSTE>FALSE")});
        file.onStudentList = [this](const QStringList &keys) {
            listed = keys;
            ++reloads;
        };
        dialog.onClassChanged = [this] { ++changed; };
    }
    // Some tests end with the student dialog still open, so both windows are hidden before the
    // members are destroyed.
    void TearDown() override
    {
        studentDialog.hide();
        dialog.hide();
    }
    // The file whose bytes, replacements and injected failures the tests look at. The same path is
    // the key into the platform's counters, so it must match the path the program writes to.
    QString work() const { return t.dataFile(QStringLiteral("data_temp.tmp")); }

    // A key pressed where the keyboard is, in the window on top.
    void press(QWidget *window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Asks the window for its own focus widget, not the application, so the key goes to the
        // intended window. With nothing focused the window itself gets it.
        QWidget *to = window->focusWidget() ? window->focusWidget() : window;
        QTest::keyClick(to, Qt::Key(key), modifiers);
    }
    void load(const QString &path)
    {
        t.dialogs.fileAnswers.push_back(path);
        dialog.WczytajPlikButton->click();
    }
    QStringList items() const
    {
        QStringList out;
        for (int i = 0; i < dialog.ListBox->count(); ++i)
            out << dialog.ListBox->item(i)->text();
        return out;
    }
    // Puts a student into the class ahead of the test. The key is formed from the names, so they
    // have to be set before formKey is called. A failed ASSERT leaves only this helper, and the
    // calling test goes on.
    void seed(const QString &surname, const QString &name)
    {
        student.clear();
        student.Nazwisko_DATA_EDIT = surname;
        student.Imie_DATA_EDIT = name;
        student.Plec_DATA_COMBOBOX = StudentRecord::kFemale;
        student.NrPesel_DATA_EDIT = QStringLiteral("01250512345");
        student.key = student.formKey();
        ASSERT_TRUE(file.bFunDopiszUcznia(student.key));
    }
    // Reads the widgets and not the student record, so it proves what the user sees. The order is
    // surname, name, sex, day and month, year, town, province, register number, PESEL, and
    // expected lists must follow it.
    QStringList shownRecord() const
    {
        return {studentDialog.Nazwisko_DATA_EDIT->text(),         studentDialog.Imie_DATA_EDIT->text(),
                studentDialog.Plec_DATA_COMBOBOX->currentText(),   studentDialog.UrodzonyDnia_DATA_EDIT->text(),
                studentDialog.UrodzonyRok_DATA_COMBOBOX->currentText(),
                studentDialog.UrodzonyMiasto_DATA_COMBOBOX->currentText(),
                studentDialog.UrodzonyWoj_DATA_COMBOBOX->currentText(), studentDialog.NrDziennika_DATA_EDIT->text(),
                studentDialog.NrPesel_DATA_EDIT->text()};
    }
};

QStringList u8(std::initializer_list<const char *> texts)
{
    QStringList out;
    for (const char *t : texts)
        out << QString::fromUtf8(t);
    return out;
}

}  // namespace

TEST_F(ImportDialogTest, FormIsThatOfTheImportWindow)
{
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Importuj dane uczniów"));
    EXPECT_EQ(dialog.size(), QSize(283, 346));
    // Single flags are tested by mask because windowFlags also carries the window type and other
    // hints.
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowContextHelpButtonHint);
    EXPECT_EQ(dialog.WczytajPlikButton->text(), QStringLiteral("Wczytaj plik"));
    EXPECT_EQ(dialog.AddButton->text(), QStringLiteral("Importuj ucznia"));
    EXPECT_EQ(dialog.AddAllButton->text(), QStringLiteral("Importuj wszystkich"));
    EXPECT_EQ(dialog.ZamknijButton->text(), QStringLiteral("Zamknij"));
    EXPECT_FALSE(dialog.AddAllButton->isEnabled());  // for a CSV list only
}

// Walks through three students in one sitting, one saved as it is, one corrected on saving and one
// cancelled, with the import window open all the time.
TEST_F(ImportDialogTest, ByKeyboardStudentsOfAGimFileAreImportedOneAfterAnother)
{
    const QString gim = kFixtures + QStringLiteral("szkola.gim");
    dialog.show();
    // The list has the focus at the start, so a single Tab reaches the load button below.
    EXPECT_EQ(dialog.focusWidget(), dialog.ListBox);
    t.dialogs.fileAnswers.push_back(gim);
    press(&dialog, Qt::Key_Tab);
    ASSERT_EQ(dialog.focusWidget(), dialog.WczytajPlikButton);
    press(&dialog, Qt::Key_Space);
    // The recorded text is the kind of dialog, its title and the filters. Qt separates filters by
    // two semicolons, and the first one, covering both file types, is the one offered at the
    // start.
    EXPECT_EQ(t.dialogs.fileDialogs, QStringList{QStringLiteral("open:Wczytaj plik|Uczniowie (*.csv *.gim);;CSV (*.csv);;Gimnazjum (*.gim)")});
    // Names are listed as the file spells them; "zieliński marek" stays in small letters until it
    // is saved.
    EXPECT_EQ(items(), u8({"Nowak Anna", "zieliński marek", "Bez Bloku", "Wcięty Adam", "Znak Ewa"}));
    EXPECT_EQ(dialog.path(), gim);
    EXPECT_EQ(dialog.size(), QSize(283, 346));

    // The first student: the student dialog comes up without closing this one.
    docs[DocId::Klasa1].setText(kGrade, QStringLiteral("dobry"));
    press(&dialog, Qt::Key_Backtab);
    ASSERT_EQ(dialog.focusWidget(), dialog.ListBox);
    press(&dialog, Qt::Key_Down);
    press(&dialog, Qt::Key_Return);
    ASSERT_TRUE(studentDialog.isVisible());
    EXPECT_TRUE(dialog.isVisible());
    // The imported student is a new one, so the dialog must be in its adding mode and not editing
    // an existing entry.
    EXPECT_FALSE(studentDialog.editMode());
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(docs[DocId::Klasa1].text(kGrade), QString());  // the documents start empty
    EXPECT_EQ(shownRecord(), u8({"Nowak", "Anna", "kobieta", "3 maja", "2001", "Łódź", "łódzkie", "7", "01250312349"}));
    press(&studentDialog, Qt::Key_Return);
    EXPECT_FALSE(studentDialog.isVisible());
    EXPECT_EQ(listed, QStringList{QStringLiteral("Nowak Anna")});

    // The next, written in small letters; "OK" capitalises it.
    press(&dialog, Qt::Key_Down);
    press(&dialog, Qt::Key_Return);
    ASSERT_TRUE(studentDialog.isVisible());
    EXPECT_EQ(shownRecord(),
              u8({"zieliński", "marek", "mężczyzna", "12 lutego", "2000", "Kraków", "małopolskie", "11", "00221212341"}));
    press(&studentDialog, Qt::Key_Return);
    // The small letters seen in the dialog above are gone from the key, so the names were
    // corrected before the student was stored.
    EXPECT_EQ(listed, u8({"Nowak Anna", "Zieliński Marek"}));

    // One without a block: cleared, nothing of the student before; cancelled.
    const QByteArray before = readBytes(work());
    // The bytes of the working file were kept just before this step, so any write made by the
    // cancelled import would show.
    press(&dialog, Qt::Key_Down);
    press(&dialog, Qt::Key_Return);
    ASSERT_TRUE(studentDialog.isVisible());
    EXPECT_EQ(shownRecord(), u8({"", "", "", "", "", "", "", "", ""}));
    press(&studentDialog, Qt::Key_Escape);
    EXPECT_FALSE(studentDialog.isVisible());
    EXPECT_EQ(readBytes(work()), before);
    // Three imports were begun and two saved: the callback ran for the cancelled one as well.
    EXPECT_EQ(changed, 3);
    EXPECT_TRUE(t.dialogs.shown.empty());

    press(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(ImportDialogTest, WithoutASelectionItAsksForOne)
{
    load(kFixtures + QStringLiteral("szkola.gim"));
    // A cancelled choice empties the list and keeps the path.
    t.dialogs.fileAnswers.push_back(std::nullopt);
    dialog.WczytajPlikButton->click();
    // The list is emptied although no new file was chosen, so the click on "Importuj ucznia" below
    // has no row to take.
    EXPECT_EQ(items(), QStringList());
    EXPECT_EQ(dialog.path(), kFixtures + QStringLiteral("szkola.gim"));
    dialog.AddButton->click();
    // An ASSERT and not an EXPECT, as the lines below index the first message and need it to
    // exist.
    ASSERT_EQ(t.dialogs.shown.size(), 1u);
    EXPECT_EQ(t.dialogs.shown[0].text, kSelectFirst);
    EXPECT_EQ(t.dialogs.shown[0].caption, QStringLiteral("Brak wyboru"));
    EXPECT_EQ(t.dialogs.shown[0].icon, MsgIcon::None);
    EXPECT_EQ(t.dialogs.shown[0].buttons, MsgButtons::Ok);
    EXPECT_FALSE(studentDialog.isVisible());
    EXPECT_EQ(changed, 0);

    // A listed file without students, and a list with nothing selected.
    load(kFixtures + QStringLiteral("bez_uczniow.gim"));
    EXPECT_EQ(items(), QStringList());
    load(kFixtures + QStringLiteral("szkola.gim"));
    // NoUpdate makes row 1 current without selecting it. The button must go by the selection;
    // going by the current row would import a student who is not highlighted.
    dialog.ListBox->setCurrentRow(1, QItemSelectionModel::NoUpdate);
    dialog.AddButton->click();
    // Two messages in all, one for each click without a selection, so loading the file without
    // students showed none.
    EXPECT_EQ(t.dialogs.texts(), (QStringList{kSelectFirst, kSelectFirst}));
}

TEST_F(ImportDialogTest, AFileGoneSinceItWasListedOpensTheDialogCleared)
{
    const QString gim = t.root.filePath(QStringLiteral("szkola.gim"));
    // Works on a copy in the temporary folder because the file is deleted below and the fixture
    // must survive.
    ASSERT_TRUE(QFile::copy(kFixtures + QStringLiteral("szkola.gim"), gim));
    load(gim);
    ASSERT_TRUE(QFile::remove(gim));
    // Left over from an earlier student. It would appear in the dialog if the record were not
    // cleared before the file is read again.
    student.Nazwisko_DATA_EDIT = QStringLiteral("Poprzedni");
    dialog.ListBox->setCurrentRow(0);
    dialog.AddButton->click();
    EXPECT_TRUE(t.dialogs.shown.empty());
    ASSERT_TRUE(studentDialog.isVisible());
    EXPECT_EQ(studentDialog.Nazwisko_DATA_EDIT->text(), QString());
}

TEST_F(ImportDialogTest, TheLastPathIsWhereTheNextRunStarts)
{
    const QString gim = kFixtures + QStringLiteral("szkola.gim");
    load(gim);
    EXPECT_EQ(settings.strFunWczytajDanaZPlikuUstawien(TFImport::kPathKey), gim);
    load(gim);
    // A second dialog over the same settings behaves like the next start of the program: it shares
    // nothing with the first one's path but the stored entry.
    TFImport later(t.env, settings, file, student, docs, studentDialog);
    t.dialogs.fileAnswers.push_back(std::nullopt);
    later.WczytajPlikButton->click();
    // The starting places of the three choosers: nothing stored at first, then the file loaded
    // before, then the same path read from the settings by the new dialog.
    EXPECT_EQ(t.dialogs.fileFolders, (QStringList{QString(), gim, gim}));
    // The stored path only tells the chooser where to start; it does not count as a loaded file.
    EXPECT_EQ(later.path(), QString());
}

TEST_F(ImportDialogTest, CsvRowsShowWhatIsWrongAndAllValidOnesGoInOneWrite)
{
    seed(QStringLiteral("Nowak"), QStringLiteral("Ewa"));
    // Seeding also goes through the class file, so the counter starts again from zero and counts
    // the import alone.
    reloads = 0;
    dialog.show();
    load(kFixtures + QStringLiteral("problemy.csv"));
    EXPECT_EQ(dialog.width(), TFImport::kCsvWidth);
    ASSERT_EQ(dialog.ListBox->count(), 12);
    EXPECT_EQ(items()[0], QStringLiteral("wiersz 2: Anna – brak nazwiska"));
    EXPECT_EQ(items()[5], QStringLiteral("wiersz 7: Nowak Ewa – uczeń „Nowak Ewa” już jest w klasie"));
    EXPECT_EQ(items()[6], QStringLiteral("wiersz 8: Lis Ola"));
    EXPECT_NE(dialog.ListBox->item(0)->foreground(), dialog.ListBox->item(6)->foreground());
    EXPECT_TRUE(dialog.AddAllButton->isEnabled());

    // By keyboard: to "Importuj wszystkich" and press it.
    dialog.ListBox->setFocus();
    // From the list, three presses lead to the button. The focus is set first so that the count
    // has a known start.
    for (int i = 0; i < 3; ++i)
        press(&dialog, Qt::Key_Tab);
    ASSERT_EQ(dialog.focusWidget(), dialog.AddAllButton);
    const int replacements = t.platform.replacesTo[work()];
    press(&dialog, Qt::Key_Space);
    // Measured against the count just before, since seeding may have written as well. Two students
    // are added with one replacement of the file.
    EXPECT_EQ(t.platform.replacesTo[work()], replacements + 1);
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(changed, 1);
    // The new students follow the existing one in the order of the file's rows, not of the
    // alphabet.
    EXPECT_EQ(listed, u8({"Nowak Ewa", "Lis Ola", "Dobra Ola"}));
    ASSERT_EQ(t.dialogs.shown.size(), 1u);
    EXPECT_EQ(t.dialogs.shown[0].caption, QStringLiteral("Import"));
    EXPECT_EQ(t.dialogs.shown[0].icon, MsgIcon::Warning);
    EXPECT_TRUE(t.dialogs.shown[0].text.startsWith(
        QStringLiteral("Dodano uczniów: 2.\nPominięte wiersze (10):\nwiersz 2: Anna – brak nazwiska\n")));
    // Of two equal rows in the file the first is taken and the second refused, naming the line it
    // repeats.
    EXPECT_TRUE(t.dialogs.shown[0].text.contains(QStringLiteral("\nwiersz 9: Lis Ola – ten sam uczeń co w wierszu 8\n")));

    // The rows just added say so, in green; the others keep their reasons, and nothing is offered twice.
    const QColor green(0x10, 0x80, 0x10);
    for (int i = 0; i < dialog.ListBox->count(); ++i) {
        const bool added = i == 6 || i == 10;
        EXPECT_EQ(items()[i].endsWith(QStringLiteral(" – dodano")), added) << items()[i].toStdString();
        EXPECT_EQ(dialog.ListBox->item(i)->foreground().color() == green, added) << items()[i].toStdString();
    }
    EXPECT_EQ(items()[6], QStringLiteral("wiersz 8: Lis Ola – dodano"));
    EXPECT_EQ(items()[5], QStringLiteral("wiersz 7: Nowak Ewa – uczeń „Nowak Ewa” już jest w klasie"));
    EXPECT_FALSE(dialog.AddAllButton->isEnabled());
    // Reads the student back from the class file, which shows that the details were written and
    // not just the name.
    ASSERT_TRUE(file.bFunWczytajDaneUcznia(QStringLiteral("Dobra Ola")));
    EXPECT_EQ(student.UrodzonyDnia_DATA_EDIT, QStringLiteral("5 maja"));
    EXPECT_EQ(student.UrodzonyRok_DATA_COMBOBOX, QStringLiteral("2001"));
    EXPECT_EQ(student.Plec_DATA_COMBOBOX, StudentRecord::kFemale);

    // Back to a ".gim" file: the narrow window again.
    load(kFixtures + QStringLiteral("szkola.gim"));
    EXPECT_EQ(dialog.width(), TFImport::kWidth);
    EXPECT_FALSE(dialog.AddAllButton->isEnabled());
}

TEST_F(ImportDialogTest, EveryRowOfASpreadsheetAddedIsToldAsSuch)
{
    load(kFixtures + QStringLiteral("arkusz_1250.csv"));
    dialog.AddAllButton->click();
    ASSERT_EQ(t.dialogs.shown.size(), 1u);
    // With no row skipped the message has neither a list of rows nor the warning icon.
    EXPECT_EQ(t.dialogs.shown[0].text, QStringLiteral("Dodano uczniów: 3."));
    EXPECT_EQ(t.dialogs.shown[0].icon, MsgIcon::Information);
    EXPECT_EQ(listed, u8({"Nowak Anna", "Źrebiec Jędrzej", "Kowalska Ewa"}));

    // A failed write adds nobody and says so once.
    t.dialogs.shown.clear();
    // The first import has created this file. Unless it is removed, the check below that none
    // exists after the failed write would mean nothing.
    QFile::remove(work());
    t.platform.failReplaceTo[work()] = ENOSPC;
    load(kFixtures + QStringLiteral("arkusz_utf8.csv"));
    dialog.AddAllButton->click();
    EXPECT_FALSE(QFile::exists(work()));
    ASSERT_EQ(t.dialogs.shown.size(), 1u);
    EXPECT_TRUE(t.dialogs.shown[0].text.startsWith(QStringLiteral("Błąd podczas próby otwarcia pliku do zapisu\n")));
    // The rows were not added, so they stay on offer and the import can be tried again.
    EXPECT_TRUE(dialog.AddAllButton->isEnabled());
}

// A row the bulk import refuses can still be taken alone, as the user can correct it in the
// student dialog. Row 1 is such a row: its PESEL has ten digits instead of eleven.
TEST_F(ImportDialogTest, OneCsvRowGoesThroughTheStudentDialog)
{
    student.UrodzonyMiasto_DATA_COMBOBOX = QStringLiteral("Kraków");
    load(kFixtures + QStringLiteral("problemy.csv"));
    dialog.ListBox->setCurrentRow(1);
    dialog.AddButton->click();
    ASSERT_TRUE(studentDialog.isVisible());
    // The file has no town column: the town of the student before is not taken, the rest comes from the row.
    EXPECT_EQ(shownRecord(), u8({"Kowal", "Jan", "mężczyzna", "5 maja", "2001", "", "", "", "0125051234"}));
    // The dialog's own check stops the short PESEL.
    press(&studentDialog, Qt::Key_Return);
    EXPECT_EQ(t.dialogs.texts(), QStringList{QStringLiteral("Brak numeru PESEL lub jego długość jest niewłaściwa")});
    EXPECT_TRUE(studentDialog.isVisible());
}

TEST_F(ImportDialogTest, AFileThatIsNoStudentListIsRefusedWithItsReason)
{
    const QString csv = t.root.filePath(QStringLiteral("lista.csv"));
    // The headings lack the surname column, without which no student can be formed, so the whole
    // file is refused and not each row.
    writeBytes(csv, "imie;pesel\r\nJan;01250512345\r\n");
    load(csv);
    ASSERT_EQ(t.dialogs.shown.size(), 1u);
    EXPECT_TRUE(t.dialogs.shown[0].text.startsWith(QStringLiteral("W pierwszym wierszu pliku nie ma kolumny „nazwisko”.")));
    EXPECT_TRUE(t.dialogs.shown[0].text.endsWith(csv));
    EXPECT_EQ(t.dialogs.shown[0].caption, QStringLiteral("Import"));
    EXPECT_EQ(t.dialogs.shown[0].icon, MsgIcon::Warning);
    EXPECT_EQ(items(), QStringList());
    EXPECT_FALSE(dialog.AddAllButton->isEnabled());

    // A file that cannot be read at all is reported as such.
    t.dialogs.shown.clear();
    load(t.root.filePath(QStringLiteral("brak.gim")));
    ASSERT_EQ(t.dialogs.shown.size(), 1u);
    // The whole text is compared, including the system's error code: 2 is ENOENT, no such file.
    EXPECT_EQ(t.dialogs.shown[0].text, QStringLiteral("Funkcja: WczytajPlikButtonClick()\n\nBłąd otwarcia pliku do "
                                                      "odczytu:\n") +
                                           t.root.filePath(QStringLiteral("brak.gim")) + QStringLiteral("\nKod błędu: 2"));
}
