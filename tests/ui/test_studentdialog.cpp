/*
 * Drives the student form of a class file through its widgets and checks what it shows, asks and
 * stores. A test sets up the shared record and the working copy, shows the dialog, changes
 * controls by program or by key, and presses OK or cancels. It then compares the scripted message
 * boxes, the record and the bytes or key list of the working copy. The fixture gives each test its
 * own environment, record, class file and dialog, all bound to the same record. Order matters:
 * list files, record and edit mode are set before showing, and message box answers are queued
 * before the click that asks for them.
 */
#include "ui/people/studentdialog.h"

#include "core/classfile/classfile.h"
#include "core/documents/document.h"
#include "core/people/studentrecord.h"
#include "testenv.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "keyboard.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

// 1 January 1994, a man.
const QString kPesel = QStringLiteral("94010112354");
// The weights 1 3 7 9 1 3 7 9 1 3 over the first ten digits give 73, so the check digit would be
// 7, not 5. The date, 1 January 1994, is still a real one, which leaves the check digit as the one
// thing wrong. For kPesel the sum is 76 and the last digit 4 fits.
const QString kBadCheckDigit = QStringLiteral("94010112345");


// The members are built in the order they stand and destroyed in reverse. The class file takes the
// environment, record and documents, and the dialog takes the class file and the same record, so
// moving the dialog up would hand it objects that are not built yet.
struct StudentDialogTest : ::testing::Test
{
    TestEnv t;
    StudentRecord student;
    DocumentSet docs;
    ClassFile file{t.env, student, docs};
    // Holds the last key list the class file reported through onStudentList. It is not a live
    // view: it changes only when that callback runs.
    QStringList listed;
    TFDaneUcznia dialog{t.env, file, student};

    void SetUp() override
    {
        // The directory has to exist before the two list files are written into it. The files in
        // turn have to be there before a test shows the dialog, or every showing would add error
        // messages to the ones a test counts.
        QDir().mkpath(t.dataDir);
        file.onStudentList = [this](const QStringList &keys) { listed = keys; };
        writeLines(t.dataFile(QStringLiteral("lista_miast.txt")), {QStringLiteral("Kraków"), QStringLiteral("Łódź")});
        writeLines(t.dataFile(QStringLiteral("lista_woj.txt")), {QStringLiteral("łódzkie"), QStringLiteral("mazowieckie")});
    }
    // Some tests end with the dialog still open on purpose, so it is hidden here while the class
    // file and record it uses are still alive.
    void TearDown() override { dialog.hide(); }

    QString work() const { return t.dataFile(QStringLiteral("data_temp.tmp")); }

    // A student put straight into the working copy, as an earlier add did.
    void seed(const QString &surname, const QString &name, const QString &pesel = kPesel)
    {
        // Works on the shared record, which afterwards holds the student seeded last. The dialog's
        // checks are bypassed, so the sex may contradict the PESEL: kFemale is stored even with
        // the man's number kPesel. Tests use this to tell a seeded entry from one saved through
        // the form.
        student.clear();
        student.Nazwisko_DATA_EDIT = surname;
        student.Imie_DATA_EDIT = name;
        student.Plec_DATA_COMBOBOX = StudentRecord::kFemale;
        student.NrPesel_DATA_EDIT = pesel;
        student.key = student.formKey();
        // A failed ASSERT leaves only this helper and not the calling test, and it needs a
        // function returning void. The same goes for openForEdit.
        ASSERT_TRUE(file.bFunDopiszUcznia(student.key));
    }
    QStringList keys()
    {
        // Reloading makes the class file call onStudentList, which fills the member returned
        // below. The result therefore comes from the working copy on disk, in file order, and not
        // from the dialog.
        EXPECT_TRUE(file.bFunWczytajListeUczniow());
        return listed;
    }
    // What the main window does before it shows the dialog.
    void openForAdd()
    {
        // Showing copies the record into the controls, so the record must be emptied first. A test
        // that wants a prepared record shown in add mode must not call this helper, as it would
        // wipe that record.
        student.clear();
        docs.clearAll();
        dialog.setEditMode(false);
        dialog.show();
    }
    void openForEdit(const QString &key)
    {
        // Loading puts the stored student and its key into the shared record. The dialog later
        // needs that key to know which entry OK replaces.
        ASSERT_TRUE(file.bFunWczytajDaneUcznia(key));
        dialog.setEditMode(true);
        dialog.show();
    }
    void fill(const QString &surname, const QString &name, int sex = 1, const QString &pesel = kPesel)
    {
        // These setters act as the program and not as the user, so no typing limits or reactions
        // to single keystrokes are exercised here. Tests of those send real key events.
        dialog.Nazwisko_DATA_EDIT->setText(surname);
        dialog.Imie_DATA_EDIT->setText(name);
        // Index 0 is "kobieta", 1 is "mężczyzna" and -1 leaves no sex chosen.
        dialog.Plec_DATA_COMBOBOX->setCurrentIndex(sex);
        dialog.NrPesel_DATA_EDIT->setText(pesel);
    }
    QStringList items(const QComboBox *combo) const
    {
        QStringList out;
        for (int i = 0; i < combo->count(); ++i)
            out << combo->itemText(i);
        return out;
    }
};

// Builds the expected question with the key as it will be saved, not as the existing entry spells
// it: typing KOWALSKI JAN over Kowalski Jan asks about "KOWALSKI JAN".
QString replaceQuestion(const QString &key)
{
    return QStringLiteral("Uczeń \"") + key +
           QStringLiteral("\" już istnieje.\nCzy chcesz zastąpić istniejącego ucznia ?\n\nUwaga wszystkie dane "
                          "zostaną nadpisane.");
}

}  // namespace

TEST_F(StudentDialogTest, LabelsKindsAndListsAreThoseOfTheForm)
{
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Dane ucznia"));
    const std::pair<QWidget *, const char *> rows[] = {
        {dialog.Nazwisko_DATA_EDIT, "nazwisko"},
        {dialog.Imie_DATA_EDIT, "imię"},
        {dialog.Plec_DATA_COMBOBOX, "płeć"},
        {dialog.UrodzonyDnia_DATA_EDIT, "urodzony dnia"},
        {dialog.UrodzonyRok_DATA_COMBOBOX, "urodzony w roku"},
        {dialog.UrodzonyMiasto_DATA_COMBOBOX, "urodzony w (miasto)"},
        {dialog.UrodzonyWoj_DATA_COMBOBOX, "urodzony (województwo)"},
        {dialog.NrDziennika_DATA_EDIT, "nr ucznia na świadectwie"},
        {dialog.NrPesel_DATA_EDIT, "numer PESEL"},
    };
    // The label texts are gathered without regard to position, so the loop below proves that each
    // caption exists, not that it stands beside its control.
    QStringList labels;
    for (const QLabel *label : dialog.findChildren<QLabel *>())
        labels << label->text();
    for (const auto &[control, label] : rows) {
        EXPECT_TRUE(labels.contains(QString::fromUtf8(label))) << label;
        // Each control must be found under its own object name. The keyboard tests further down
        // report focus by these names, so renaming a control breaks them as well.
        EXPECT_EQ(dialog.findChild<QWidget *>(control->objectName()), control);
    }
    EXPECT_FALSE(dialog.Plec_DATA_COMBOBOX->isEditable());
    EXPECT_EQ(items(dialog.Plec_DATA_COMBOBOX), (QStringList{QStringLiteral("kobieta"), QStringLiteral("mężczyzna")}));
    EXPECT_TRUE(dialog.UrodzonyRok_DATA_COMBOBOX->isEditable());
    EXPECT_TRUE(dialog.UrodzonyMiasto_DATA_COMBOBOX->isEditable());
    EXPECT_TRUE(dialog.UrodzonyWoj_DATA_COMBOBOX->isEditable());
    // Eleven years, 1990 to 2000. The box is editable, so years outside that range can still be
    // entered or shown.
    QStringList years;
    for (int y = 1990; y <= 2000; ++y)
        years << QString::number(y);
    EXPECT_EQ(items(dialog.UrodzonyRok_DATA_COMBOBOX), years);
    EXPECT_TRUE(dialog.OKButton->isDefault());
    EXPECT_EQ(dialog.AnulujButton->text(), QStringLiteral("Anuluj"));
}

TEST_F(StudentDialogTest, ShowingFillsTheControlsFromTheRecord)
{
    seed(QStringLiteral("Kowalski"), QStringLiteral("Jan"));
    // From here only the record in memory changes; the working copy still has the seeded kFemale.
    // Seeing "mężczyzna" in the dialog later proves that showing reads the record and not the
    // file.
    student.Plec_DATA_COMBOBOX = StudentRecord::kMale;
    student.UrodzonyDnia_DATA_EDIT = QStringLiteral("1 stycznia");
    // This also disagrees with the 1994 in the PESEL. A value already present wins over what the
    // number would give, so 1989 must be shown unchanged.
    student.UrodzonyRok_DATA_COMBOBOX = QStringLiteral("1989");  // not in the list
    student.UrodzonyMiasto_DATA_COMBOBOX = QStringLiteral("Gdańsk");
    student.UrodzonyWoj_DATA_COMBOBOX = QStringLiteral("mazowieckie");
    student.NrDziennika_DATA_EDIT = QStringLiteral("12/2009");
    dialog.setEditMode(true);
    dialog.show();
    EXPECT_EQ(dialog.Nazwisko_DATA_EDIT->text(), QStringLiteral("Kowalski"));
    EXPECT_EQ(dialog.Imie_DATA_EDIT->text(), QStringLiteral("Jan"));
    EXPECT_EQ(dialog.Plec_DATA_COMBOBOX->currentText(), QStringLiteral("mężczyzna"));
    EXPECT_EQ(dialog.UrodzonyDnia_DATA_EDIT->text(), QStringLiteral("1 stycznia"));
    EXPECT_EQ(dialog.UrodzonyRok_DATA_COMBOBOX->currentText(), QStringLiteral("1989"));
    EXPECT_EQ(dialog.UrodzonyMiasto_DATA_COMBOBOX->currentText(), QStringLiteral("Gdańsk"));
    EXPECT_EQ(dialog.UrodzonyWoj_DATA_COMBOBOX->currentText(), QStringLiteral("mazowieckie"));
    EXPECT_EQ(dialog.NrDziennika_DATA_EDIT->text(), QStringLiteral("12/2009"));
    EXPECT_EQ(dialog.NrPesel_DATA_EDIT->text(), kPesel);
    // The key under which the student was stored is remembered at showing, separately from the
    // name fields, which the user may change before OK.
    EXPECT_EQ(dialog.previousKey(), QStringLiteral("Kowalski Jan"));
    // The lists hold the files' lines and the typed town stays.
    EXPECT_EQ(items(dialog.UrodzonyMiasto_DATA_COMBOBOX), (QStringList{QStringLiteral("Kraków"), QStringLiteral("Łódź")}));
    EXPECT_TRUE(t.dialogs.shown.empty());

    // A cleared record shows no sex chosen.
    dialog.hide();
    // The dialog must be hidden and shown again for the emptied record to reach the controls,
    // which still hold Kowalski's values at this point.
    student.clear();
    dialog.show();
    EXPECT_EQ(dialog.Plec_DATA_COMBOBOX->currentIndex(), -1);
    EXPECT_EQ(dialog.Nazwisko_DATA_EDIT->text(), QString());
}

TEST_F(StudentDialogTest, EachCheckWarnsFocusesItsFieldAndWritesNothing)
{
    seed(QStringLiteral("Nowak"), QStringLiteral("Ewa"));
    const QByteArray before = readBytes(work());
    // The rows fix the order of the checks: surname, first name, sex, then PESEL. The second row
    // leaves everything empty and expects only the surname message; the fourth lacks first name,
    // sex and PESEL and expects only the one about the first name. A PESEL of ten characters and
    // an empty one share a message.
    const struct
    {
        QString surname, name;
        int sex;
        QString pesel;
        const char *message;
        QWidget *focus;
    } cases[] = {
        {QString(), QStringLiteral("Jan"), 1, kPesel, "Nazwisko ucznia jest wymagane", dialog.Nazwisko_DATA_EDIT},
        {QString(), QString(), -1, QString(), "Nazwisko ucznia jest wymagane", dialog.Nazwisko_DATA_EDIT},
        {QStringLiteral("Kowalski"), QString(), 1, kPesel, "Imię ucznia jest wymagane", dialog.Imie_DATA_EDIT},
        {QStringLiteral("Kowalski"), QString(), -1, QString(), "Imię ucznia jest wymagane", dialog.Imie_DATA_EDIT},
        // A right PESEL would choose the sex itself.
        {QStringLiteral("Kowalski"), QStringLiteral("Jan"), -1, kBadCheckDigit, "Płeć ucznia jest wymagana",
         dialog.Plec_DATA_COMBOBOX},
        {QStringLiteral("Kowalski"), QStringLiteral("Jan"), 0, QStringLiteral("9401011234"),
         "Brak numeru PESEL lub jego długość jest niewłaściwa", dialog.NrPesel_DATA_EDIT},
        {QStringLiteral("Kowalski"), QStringLiteral("Jan"), 0, QString(),
         "Brak numeru PESEL lub jego długość jest niewłaściwa", dialog.NrPesel_DATA_EDIT},
    };
    for (const bool edit : {false, true}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.message) + (edit ? " (edit)" : " (add)"));
            // The recorded messages pile up over the whole test, so each run starts from an empty
            // list to make the count of one meaningful.
            t.dialogs.shown.clear();
            if (edit)
                openForEdit(QStringLiteral("Nowak Ewa"));
            else
                openForAdd();
            fill(c.surname, c.name, c.sex, c.pesel);
            // Puts the focus somewhere neutral first. Without this, a field that had the focus
            // from the start would pass the focus check even if the dialog never moved it.
            dialog.OKButton->setFocus();
            dialog.OKButton->click();
            // Stops here if the count is off, since the lines below index the first message. The
            // count also proves that checking ends at the first failure.
            ASSERT_EQ(t.dialogs.shown.size(), 1u);
            EXPECT_EQ(t.dialogs.shown[0].text, QString::fromUtf8(c.message));
            EXPECT_EQ(t.dialogs.shown[0].caption, QStringLiteral("Brak danych"));
            EXPECT_EQ(t.dialogs.shown[0].icon, MsgIcon::Warning);
            EXPECT_EQ(t.dialogs.shown[0].buttons, MsgButtons::Ok);
            // Asks the dialog and not the application for its focus widget, which works even when
            // the window is not the active one.
            EXPECT_EQ(dialog.focusWidget(), c.focus);
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(readBytes(work()), before);
            dialog.hide();
        }
    }
}

// Eleven characters pass the checks; a wrong check digit or date is asked about.
TEST_F(StudentDialogTest, AWrongPeselIsSavedOnlyWhenTheUserSaysSo)
{
    seed(QStringLiteral("Nowak"), QStringLiteral("Ewa"));
    const QByteArray before = readBytes(work());
    // Each row fails in one way of its own. The first has a wrong check digit. In the second the
    // check digit 7 is right (the weighted sum is 93) but month 13 does not exist, as the months
    // run 01 to 12 with 20, 40, 60 or 80 added for other centuries. The third is long enough but
    // has no digits.
    const struct
    {
        QString pesel;
        const char *warning;
    } cases[] = {
        {kBadCheckDigit, "Numer PESEL 94010112345 ma błędną cyfrę kontrolną."},
        {QStringLiteral("99130101237"), "Numer PESEL 99130101237 nie zawiera poprawnej daty urodzenia."},
        {QStringLiteral("abcdefghijk"), "Numer PESEL „abcdefghijk” nie składa się z 11 cyfr."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pesel.toStdString());
        t.dialogs.shown.clear();
        openForAdd();
        fill(QStringLiteral("Kowalski"), QStringLiteral("Jan"), 1, c.pesel);
        dialog.UrodzonyDnia_DATA_EDIT->setText(QStringLiteral("1 stycznia"));
        // "Popraw": back to the number, nothing written.
        t.dialogs.answers.push_back(MsgAnswer::No);
        // The question is answered inside this click, so the answer has to be queued already. No
        // stands for "Popraw" and Yes for "Zapisz mimo to".
        dialog.OKButton->click();
        ASSERT_EQ(t.dialogs.shown.size(), 1u);
        const ScriptedDialogs::Shown &shown = t.dialogs.shown[0];
        EXPECT_EQ(shown.text, QString::fromUtf8(c.warning) +
                                  QStringLiteral("\n\nSprawdź numer w dokumentach ucznia albo zapisz dane mimo to."));
        EXPECT_EQ(shown.caption, QStringLiteral("Numer PESEL"));
        EXPECT_EQ(shown.icon, MsgIcon::Warning);
        EXPECT_EQ(shown.buttonTexts, (QStringList{QStringLiteral("Zapisz mimo to"), QStringLiteral("Popraw")}));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.focusWidget(), dialog.NrPesel_DATA_EDIT);
        EXPECT_EQ(readBytes(work()), before);
        // Nothing is filled from a wrong number.
        EXPECT_EQ(dialog.UrodzonyRok_DATA_COMBOBOX->currentText(), QString());
        dialog.hide();
    }
    // "Zapisz mimo to" stores the number as typed.
    t.dialogs.shown.clear();
    openForAdd();
    fill(QStringLiteral("Kowalski"), QStringLiteral("Jan"), 1, kBadCheckDigit);
    t.dialogs.answers.push_back(MsgAnswer::Yes);
    dialog.OKButton->click();
    EXPECT_EQ(t.dialogs.shown.size(), 1u);
    EXPECT_FALSE(dialog.isVisible());
    // Kowalski appears once, after the seeded Nowak: the three refused attempts above left no
    // entry behind, and an added student goes to the end.
    EXPECT_EQ(keys(), (QStringList{QStringLiteral("Nowak Ewa"), QStringLiteral("Kowalski Jan")}));
    // Loading overwrites the record in memory, so the comparison after it sees what was really
    // stored.
    ASSERT_TRUE(file.bFunWczytajDaneUcznia(QStringLiteral("Kowalski Jan")));
    EXPECT_EQ(student.NrPesel_DATA_EDIT, kBadCheckDigit);

    // Edited too: the question comes before anything is replaced.
    t.dialogs.shown.clear();
    // A fresh snapshot is needed, because Kowalski was added since the first one was taken.
    const QByteArray edited = readBytes(work());
    openForEdit(QStringLiteral("Nowak Ewa"));
    dialog.NrPesel_DATA_EDIT->setText(kBadCheckDigit);
    t.dialogs.answers.push_back(MsgAnswer::No);
    dialog.OKButton->click();
    EXPECT_EQ(t.dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(readBytes(work()), edited);
}

// A right PESEL gives what is still empty: typed at once, set by an import at "OK".
TEST_F(StudentDialogTest, ARightPeselFillsAnEmptyBirthDateAndSex)
{
    openForAdd();
    fill(QStringLiteral("Kowalska"), QStringLiteral("Ewa"), -1, QString());
    dialog.NrPesel_DATA_EDIT->setFocus();
    // Sent as keystrokes because the filling reacts to typing. Ten digits must change nothing yet.
    QTest::keyClicks(dialog.NrPesel_DATA_EDIT, QStringLiteral("0825051234"));
    EXPECT_EQ(dialog.UrodzonyDnia_DATA_EDIT->text(), QString());  // not yet a PESEL
    // Completes 08250512342. Month 25 means May with 20 added for the years 2000 to 2099, so the
    // date is 5 May 2008. The tenth digit, 4, is even and stands for a woman.
    QTest::keyClicks(dialog.NrPesel_DATA_EDIT, QStringLiteral("2"));
    EXPECT_EQ(dialog.UrodzonyDnia_DATA_EDIT->text(), QStringLiteral("5 maja"));
    EXPECT_EQ(dialog.UrodzonyRok_DATA_COMBOBOX->currentText(), QStringLiteral("2008"));
    EXPECT_EQ(dialog.Plec_DATA_COMBOBOX->currentText(), StudentRecord::kFemale);
    dialog.hide();

    // What the teacher typed stays.
    openForAdd();
    fill(QStringLiteral("Kowalski"), QStringLiteral("Jan"), 1, QString());
    dialog.UrodzonyDnia_DATA_EDIT->setText(QStringLiteral("4 maja"));
    dialog.NrPesel_DATA_EDIT->setFocus();
    // Month 92 is December with 80 added for the 1800s, so the number says 31 December 1899. The
    // day already typed stays at 4 maja while the empty year becomes 1899: each field is judged on
    // its own, and the year need not be in the list.
    QTest::keyClicks(dialog.NrPesel_DATA_EDIT, QStringLiteral("99923112354"));
    EXPECT_EQ(dialog.UrodzonyDnia_DATA_EDIT->text(), QStringLiteral("4 maja"));
    EXPECT_EQ(dialog.UrodzonyRok_DATA_COMBOBOX->currentText(), QStringLiteral("1899"));
    EXPECT_EQ(dialog.Plec_DATA_COMBOBOX->currentText(), StudentRecord::kMale);
    dialog.hide();

    // A record shown with a PESEL and nothing else (an imported one) is
    // completed as it is shown, so that "OK" saves what the window showed.
    student.clear();
    student.Nazwisko_DATA_EDIT = QStringLiteral("Zięba");
    student.Imie_DATA_EDIT = QStringLiteral("Ola");
    // Month 21 gives January 2000, day 01, and the even tenth digit 2 gives a woman. These are the
    // three values expected in the controls below.
    student.NrPesel_DATA_EDIT = QStringLiteral("00210100127");
    // openForAdd is not used here, since it would clear the record just prepared.
    dialog.setEditMode(false);
    dialog.show();
    EXPECT_EQ(dialog.UrodzonyDnia_DATA_EDIT->text(), QStringLiteral("1 stycznia"));
    EXPECT_EQ(dialog.UrodzonyRok_DATA_COMBOBOX->currentText(), QStringLiteral("2000"));
    EXPECT_EQ(dialog.Plec_DATA_COMBOBOX->currentText(), StudentRecord::kFemale);
    dialog.OKButton->click();
    // The list of messages was never cleared in this test, so this covers the earlier steps too.
    EXPECT_TRUE(t.dialogs.shown.empty());
    ASSERT_FALSE(dialog.isVisible());
    ASSERT_TRUE(file.bFunWczytajDaneUcznia(QStringLiteral("Zięba Ola")));
    EXPECT_EQ(student.UrodzonyDnia_DATA_EDIT, QStringLiteral("1 stycznia"));
    EXPECT_EQ(student.UrodzonyRok_DATA_COMBOBOX, QStringLiteral("2000"));
    EXPECT_EQ(student.Plec_DATA_COMBOBOX, StudentRecord::kFemale);
}

TEST_F(StudentDialogTest, OkCapitalisesOnlyALatinFirstLetter)
{
    // Only a first letter from a to z is raised, and the rest of the word is left alone: eWA
    // becomes EWA, not Ewa. The ł and ś stay small, and a leading space is neither trimmed nor
    // skipped, so " nowak" keeps its small n.
    const struct
    {
        QString surname, name, key;
    } cases[] = {
        {QStringLiteral("kowalski"), QStringLiteral("jan"), QStringLiteral("Kowalski Jan")},
        {QStringLiteral("zieliński"), QStringLiteral("łukasz"), QStringLiteral("Zieliński łukasz")},
        {QStringLiteral("śliwa"), QStringLiteral("o'hara"), QStringLiteral("śliwa O'hara")},
        {QStringLiteral(" nowak"), QStringLiteral("eWA"), QStringLiteral(" nowak EWA")},
    };
    QStringList expected;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        openForAdd();
        // All four students get the same PESEL and none of them causes a question, so a repeated
        // number is accepted. What must differ is the key.
        fill(c.surname, c.name);
        dialog.OKButton->click();
        EXPECT_FALSE(dialog.isVisible());
        // The controls themselves must show the corrected spelling, and the record's key must be
        // built from it: surname, one space, first name.
        EXPECT_EQ(dialog.Nazwisko_DATA_EDIT->text() + u' ' + dialog.Imie_DATA_EDIT->text(), c.key);
        EXPECT_EQ(student.key, c.key);
        EXPECT_EQ(student.formKey(), c.key);
        expected << c.key;
    }
    EXPECT_EQ(keys(), expected);
    EXPECT_TRUE(t.dialogs.shown.empty());
}

TEST_F(StudentDialogTest, AddingAnExistingKeyAsksBeforeReplacing)
{
    seed(QStringLiteral("Kowalski"), QStringLiteral("Jan"), QStringLiteral("11111111116"));
    seed(QStringLiteral("Nowak"), QStringLiteral("Ewa"));
    const QByteArray before = readBytes(work());

    openForAdd();
    // The capitals test that keys are compared without regard to a to z case. The number
    // 22222222222 passes the PESEL check (weighted sum 88, check digit 2, 22 February 2022), so
    // the replacement question is the only message.
    fill(QStringLiteral("KOWALSKI"), QStringLiteral("JAN"), 1, QStringLiteral("22222222222"));
    t.dialogs.answers = {MsgAnswer::No};
    dialog.OKButton->click();
    ASSERT_EQ(t.dialogs.shown.size(), 1u);
    EXPECT_EQ(t.dialogs.shown[0].text, replaceQuestion(QStringLiteral("KOWALSKI JAN")));
    EXPECT_EQ(t.dialogs.shown[0].caption, QStringLiteral("Edycja"));
    EXPECT_EQ(t.dialogs.shown[0].icon, MsgIcon::Warning);
    EXPECT_EQ(t.dialogs.shown[0].buttons, MsgButtons::YesNo);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(readBytes(work()), before);

    // The dialog is still open with what was typed, so a second click repeats the question. The
    // messages are not cleared in between, hence the count of two.
    t.dialogs.answers = {MsgAnswer::Yes};
    dialog.OKButton->click();
    EXPECT_EQ(t.dialogs.shown.size(), 2u);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Replacing removes the old entry and appends the new one under its new spelling, so Nowak
    // moves to the front.
    EXPECT_EQ(keys(), (QStringList{QStringLiteral("Nowak Ewa"), QStringLiteral("KOWALSKI JAN")}));
    // Looked up in the old spelling, which must still find KOWALSKI JAN. The number and sex then
    // show that the data was replaced as well; the chosen kMale stays although the even tenth
    // digit stands for a woman.
    ASSERT_TRUE(file.bFunWczytajDaneUcznia(QStringLiteral("Kowalski Jan")));
    EXPECT_EQ(student.NrPesel_DATA_EDIT, QStringLiteral("22222222222"));
    EXPECT_EQ(student.Plec_DATA_COMBOBOX, StudentRecord::kMale);
}

TEST_F(StudentDialogTest, EditingMovesTheEntryToTheEndUnderItsNewKey)
{
    seed(QStringLiteral("Kowalski"), QStringLiteral("Jan"));
    seed(QStringLiteral("Nowak"), QStringLiteral("Ewa"));
    seed(QStringLiteral("Zieliński"), QStringLiteral("Piotr"));

    // Nothing is changed before OK, yet the entry still moves: saving an edit removes the old
    // entry and appends the student again.
    openForEdit(QStringLiteral("Kowalski Jan"));
    dialog.OKButton->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(keys(), (QStringList{QStringLiteral("Nowak Ewa"), QStringLiteral("Zieliński Piotr"), QStringLiteral("Kowalski Jan")}));

    // The second edit starts from the order left by the first: Nowak, Zieliński, Kowalski. Taking
    // Nowak out and appending Nowicka gives the list expected below, and the old key must be gone.
    openForEdit(QStringLiteral("Nowak Ewa"));
    dialog.Nazwisko_DATA_EDIT->setText(QStringLiteral("nowicka"));
    dialog.UrodzonyDnia_DATA_EDIT->setText(QStringLiteral("3 maja"));
    dialog.OKButton->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(student.key, QStringLiteral("Nowicka Ewa"));
    EXPECT_EQ(keys(), (QStringList{QStringLiteral("Zieliński Piotr"), QStringLiteral("Kowalski Jan"), QStringLiteral("Nowicka Ewa")}));
    ASSERT_TRUE(file.bFunWczytajDaneUcznia(QStringLiteral("Nowicka Ewa")));
    EXPECT_EQ(student.UrodzonyDnia_DATA_EDIT, QStringLiteral("3 maja"));
    EXPECT_FALSE(file.bFunSprawdzCzyInstnieje(QStringLiteral("Nowak Ewa")));
    EXPECT_TRUE(t.dialogs.shown.empty());
}

TEST_F(StudentDialogTest, RenamingToAnotherStudentsKeyAsksBeforeReplacingThatStudent)
{
    // Whether the question comes depends on the new key belonging to a different student. Only the
    // last row does: kowalski JAN is saved as Kowalski JAN and meets the stored Kowalski Jan, so
    // three entries shrink to two.
    const struct
    {
        QString newSurname, newName;
        bool asks;
        QStringList after;  // with the edited student last
    } cases[] = {
        // The student's own key, unchanged or in another a to z case, is no other student.
        {QStringLiteral("Nowak"), QStringLiteral("Ewa"), false,
         {QStringLiteral("Kowalski Jan"), QStringLiteral("Zieliński Piotr"), QStringLiteral("Nowak Ewa")}},
        {QStringLiteral("NOWAK"), QStringLiteral("eWA"), false,
         {QStringLiteral("Kowalski Jan"), QStringLiteral("Zieliński Piotr"), QStringLiteral("NOWAK EWA")}},
        {QStringLiteral("Lis"), QStringLiteral("Ewa"), false,
         {QStringLiteral("Kowalski Jan"), QStringLiteral("Zieliński Piotr"), QStringLiteral("Lis Ewa")}},
        {QStringLiteral("kowalski"), QStringLiteral("JAN"), true,
         {QStringLiteral("Zieliński Piotr"), QStringLiteral("Kowalski JAN")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.newSurname + u' ' + c.newName).toStdString());
        // Each row needs the same three students in the same order, so the working copy left by
        // the previous row is thrown away first.
        QFile::remove(work());
        t.dialogs.shown.clear();
        seed(QStringLiteral("Kowalski"), QStringLiteral("Jan"), QStringLiteral("11111111116"));
        seed(QStringLiteral("Nowak"), QStringLiteral("Ewa"), QStringLiteral("22222222222"));
        // This number would not pass the PESEL check, but seed bypasses the dialog and Zieliński
        // is never opened in it, so no question arises.
        seed(QStringLiteral("Zieliński"), QStringLiteral("Piotr"), QStringLiteral("33333333333"));
        const QByteArray before = readBytes(work());

        openForEdit(QStringLiteral("Nowak Ewa"));
        dialog.Nazwisko_DATA_EDIT->setText(c.newSurname);
        dialog.Imie_DATA_EDIT->setText(c.newName);
        // The asking row is clicked twice: first answered No here, which must change nothing, then
        // answered Yes by the click shared with the other rows.
        if (c.asks) {
            t.dialogs.answers = {MsgAnswer::No};
            dialog.OKButton->click();
            ASSERT_EQ(t.dialogs.shown.size(), 1u);
            EXPECT_EQ(t.dialogs.shown[0].text, replaceQuestion(c.after.back()));
            EXPECT_EQ(t.dialogs.shown[0].caption, QStringLiteral("Edycja"));
            EXPECT_EQ(t.dialogs.shown[0].icon, MsgIcon::Warning);
            EXPECT_EQ(t.dialogs.shown[0].buttons, MsgButtons::YesNo);
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(readBytes(work()), before);
            EXPECT_EQ(student.key, QStringLiteral("Nowak Ewa"));  // nothing written under the other key
            t.dialogs.answers = {MsgAnswer::Yes};
        }
        dialog.OKButton->click();
        EXPECT_EQ(t.dialogs.shown.size(), c.asks ? 2u : 0u);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(keys(), c.after);
        // The one entry under the new key is the edited student's.
        ASSERT_TRUE(file.bFunWczytajDaneUcznia(c.after.back()));
        // Kowalski was seeded with 11111111116, so this number tells which of the two students
        // survived under the shared key.
        EXPECT_EQ(student.NrPesel_DATA_EDIT, QStringLiteral("22222222222"));
    }
}

TEST_F(StudentDialogTest, ListFilesAreReadAtEveryShowingLineForLine)
{
    // Repeated, blank and space-padded lines must all come through as items, since the list is
    // expected to match the file line for line.
    writeLines(t.dataFile(QStringLiteral("lista_miast.txt")),
               {QStringLiteral("Łódź"), QString(), QStringLiteral(" Kraków "), QStringLiteral("Łódź")});
    openForAdd();
    EXPECT_EQ(items(dialog.UrodzonyMiasto_DATA_COMBOBOX),
              (QStringList{QStringLiteral("Łódź"), QString(), QStringLiteral(" Kraków "), QStringLiteral("Łódź")}));
    EXPECT_EQ(items(dialog.UrodzonyWoj_DATA_COMBOBOX), (QStringList{QStringLiteral("łódzkie"), QStringLiteral("mazowieckie")}));
    // The dialog has to be closed before openForAdd can count as a new showing, which is when the
    // files are read again.
    dialog.reject();

    // A list file gone at the next showing: reported, and the list stays as it was.
    QFile::remove(t.dataFile(QStringLiteral("lista_woj.txt")));
    writeLines(t.dataFile(QStringLiteral("lista_miast.txt")), {QStringLiteral("Gniezno")});
    openForAdd();
    EXPECT_EQ(items(dialog.UrodzonyMiasto_DATA_COMBOBOX), QStringList{QStringLiteral("Gniezno")});
    // The towns were renewed although the other file failed: the two lists are loaded
    // independently, and the failed one keeps the items of the last good reading.
    EXPECT_EQ(items(dialog.UrodzonyWoj_DATA_COMBOBOX), (QStringList{QStringLiteral("łódzkie"), QStringLiteral("mazowieckie")}));
    // The report names the function, the path and the system error number; 2 is ENOENT, no such
    // file.
    const QString report = QStringLiteral("Funkcja: vFunWczytajWoj()\n\nBłąd otwarcia pliku do odczytu\n") +
                           t.dataFile(QStringLiteral("lista_woj.txt")) + QStringLiteral("\nKod błędu: 2");
    ASSERT_EQ(t.dialogs.shown.size(), 1u);
    EXPECT_EQ(t.dialogs.shown[0].text, report);
    EXPECT_EQ(t.dialogs.shown[0].caption, QStringLiteral("Błąd"));
    EXPECT_EQ(t.dialogs.shown[0].icon, MsgIcon::Error);
    EXPECT_TRUE(readBytes(t.dataFile(QStringLiteral("logi.txt"))).contains("vFunWczytajWoj()"));
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(StudentDialogTest, WithoutListFilesTheDialogOpensEmptyListsAndTakesTypedPlaces)
{
    // Both files go before the dialog is shown for the first time, so unlike in the test above
    // there are no earlier items to fall back on.
    QFile::remove(t.dataFile(QStringLiteral("lista_miast.txt")));
    QFile::remove(t.dataFile(QStringLiteral("lista_woj.txt")));
    openForAdd();
    // One message per file, towns first. Neither stops the dialog from opening.
    ASSERT_EQ(t.dialogs.shown.size(), 2u);
    EXPECT_TRUE(t.dialogs.shown[0].text.startsWith(QStringLiteral("Funkcja: vFunWczytajMiasta()\n\nBłąd otwarcia pliku do odczytu\n") +
                                                   t.dataFile(QStringLiteral("lista_miast.txt"))));
    EXPECT_TRUE(t.dialogs.shown[1].text.startsWith(QStringLiteral("Funkcja: vFunWczytajWoj()\n\n")));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.UrodzonyWoj_DATA_COMBOBOX->count(), 0);

    fill(QStringLiteral("Kowalski"), QStringLiteral("Jan"));
    typeText(dialog.UrodzonyMiasto_DATA_COMBOBOX->lineEdit(), QStringLiteral("Łomża"));
    typeText(dialog.UrodzonyWoj_DATA_COMBOBOX->lineEdit(), QStringLiteral("podlaskie"));
    dialog.OKButton->click();
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_TRUE(file.bFunWczytajDaneUcznia(QStringLiteral("Kowalski Jan")));
    EXPECT_EQ(student.UrodzonyMiasto_DATA_COMBOBOX, QStringLiteral("Łomża"));
    EXPECT_EQ(student.UrodzonyWoj_DATA_COMBOBOX, QStringLiteral("podlaskie"));
}

// The record holds the student last entered, imported or selected: a new one
// must not start with that student's birth year and place.
TEST_F(StudentDialogTest, ANewStudentStartsWithNothingOfTheStudentBefore)
{
    openForAdd();
    fill(QStringLiteral("Kowalski"), QStringLiteral("Jan"));
    dialog.UrodzonyDnia_DATA_EDIT->setText(QStringLiteral("5 maja"));
    dialog.UrodzonyRok_DATA_COMBOBOX->setEditText(QStringLiteral("1994"));
    dialog.UrodzonyMiasto_DATA_COMBOBOX->setEditText(QStringLiteral("Łódź"));
    dialog.UrodzonyWoj_DATA_COMBOBOX->setEditText(QStringLiteral("łódzkie"));
    dialog.NrDziennika_DATA_EDIT->setText(QStringLiteral("7"));
    dialog.OKButton->click();
    // The dialog has to be closed at this point, or the next show would not be a new showing and
    // the old text would prove nothing.
    ASSERT_FALSE(dialog.isVisible());

    openForAdd();
    // Editable boxes keep their text apart from the selected item, so emptying the selection alone
    // would not be enough. The controls still hold Kowalski's data until the showing overwrites
    // them with the empty record.
    for (const QComboBox *combo :
         {dialog.UrodzonyRok_DATA_COMBOBOX, dialog.UrodzonyMiasto_DATA_COMBOBOX, dialog.UrodzonyWoj_DATA_COMBOBOX})
        EXPECT_EQ(combo->currentText(), QString()) << combo->objectName().toStdString();
    for (const QLineEdit *edit : {dialog.Nazwisko_DATA_EDIT, dialog.Imie_DATA_EDIT, dialog.UrodzonyDnia_DATA_EDIT,
                                  dialog.NrDziennika_DATA_EDIT, dialog.NrPesel_DATA_EDIT})
        EXPECT_EQ(edit->text(), QString()) << edit->objectName().toStdString();
    EXPECT_EQ(dialog.Plec_DATA_COMBOBOX->currentIndex(), -1);
}

// A document's "OK" writes the record: what was cancelled must not be in it.
TEST_F(StudentDialogTest, CancelLeavesTheRecordAsItWasAndWritesNothing)
{
    seed(QStringLiteral("Kowalski"), QStringLiteral("Jan"));
    const QByteArray before = readBytes(work());
    // Runs once with the Anuluj button and once with Escape, as both must end in the same
    // rejection. Opening for edit reloads the record from the file, so the second run does not
    // depend on the first.
    for (const bool escape : {false, true}) {
        openForEdit(QStringLiteral("Kowalski Jan"));
        dialog.Imie_DATA_EDIT->setText(QStringLiteral("Janusz"));
        dialog.UrodzonyMiasto_DATA_COMBOBOX->setEditText(QStringLiteral("Kalisz"));
        if (escape)
            QTest::keyClick(dialog.Imie_DATA_EDIT, Qt::Key_Escape);
        else
            dialog.AnulujButton->click();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(student.Imie_DATA_EDIT, QStringLiteral("Jan"));
        EXPECT_EQ(student.UrodzonyMiasto_DATA_COMBOBOX, QString());
        EXPECT_EQ(student.key, QStringLiteral("Kowalski Jan"));
        EXPECT_EQ(readBytes(work()), before);
    }
    EXPECT_TRUE(t.dialogs.shown.empty());

    // Shown again, it shows the record, and "OK" keeps the one entry.
    dialog.setEditMode(true);
    dialog.show();
    EXPECT_EQ(dialog.Imie_DATA_EDIT->text(), QStringLiteral("Jan"));
    dialog.OKButton->click();
    EXPECT_EQ(keys(), QStringList{QStringLiteral("Kowalski Jan")});
}

TEST_F(StudentDialogTest, AFailedAddIsReportedAndTheDialogStaysWithWhatWasTyped)
{
    // Neither a working copy to reload nor one that can be written.
    t.platform.failReplaceTo[work()] = ENOSPC;
    // Counts calls of onListReloadFailed. It has to stay at 0 both after the failed write and
    // after the successful retry.
    int emptied = 0;
    dialog.onListReloadFailed = [&] { ++emptied; };
    openForAdd();
    fill(QStringLiteral("Kowalski"), QStringLiteral("Jan"));
    dialog.OKButton->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.Nazwisko_DATA_EDIT->text(), QStringLiteral("Kowalski"));
    // One failed write gives two messages: first the one with the path, then the dialog's own,
    // naming its handler. Both carry 28, the value of ENOSPC, so the cause is not lost on the way.
    ASSERT_EQ(t.dialogs.shown.size(), 2u);
    EXPECT_EQ(t.dialogs.shown[0].text,
              QStringLiteral("Błąd podczas próby otwarcia pliku do zapisu\n") + work() + QStringLiteral("\nKod błędu: 28"));
    EXPECT_EQ(t.dialogs.shown[1].text,
              QStringLiteral("Funkcja: OKButtonClick()\n\nBłąd podczas próby zapisu danych ucznia\nKod błędu: 28"));
    EXPECT_EQ(t.dialogs.shown[1].caption, QStringLiteral("Błąd"));
    EXPECT_EQ(t.dialogs.shown[1].icon, MsgIcon::Error);
    EXPECT_EQ(emptied, 0);
    EXPECT_FALSE(QFile::exists(work()));

    // Once the file can be written the same "OK" adds the student.
    t.platform.failReplaceTo.clear();
    t.dialogs.shown.clear();
    // Nothing is typed again: the retry works from what the controls kept.
    dialog.OKButton->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(t.dialogs.shown.empty());
    EXPECT_EQ(emptied, 0);
    // Reads the member directly instead of calling keys(), which would reload the list itself. The
    // list must therefore have been reported as part of OK.
    EXPECT_EQ(listed, QStringList{QStringLiteral("Kowalski Jan")});
}

TEST_F(StudentDialogTest, TypingStopsAtEachFieldsLimitButLongerValuesSetByTheProgramStayWhole)
{
    // QLineEdit::setText cuts text at maxLength, so fixed maxLength values equal to these limits
    // would pass the first half of this test and fail the second, where longer values must
    // survive.
    const struct
    {
        QLineEdit *edit;
        int limit;
    } fields[] = {
        {dialog.Nazwisko_DATA_EDIT, 48},  {dialog.Imie_DATA_EDIT, 48},   {dialog.UrodzonyDnia_DATA_EDIT, 46},
        {dialog.NrDziennika_DATA_EDIT, 48}, {dialog.NrPesel_DATA_EDIT, 11},
    };
    openForAdd();
    // Sixty characters exceed every limit in the table. The letter is one QChar, so left() counts
    // the same way as the limits do.
    const QString typed(60, u'ż');
    for (const auto &f : fields) {
        typeText(f.edit, typed);
        EXPECT_EQ(f.edit->text(), typed.left(f.limit)) << f.edit->objectName().toStdString();
    }
    // Characters the class file cannot hold are refused in the drop-downs too.
    typeText(dialog.UrodzonyMiasto_DATA_COMBOBOX->lineEdit(), QStringLiteral("Ki\u0457v"));
    // The middle letter is dropped and typing goes on after it, rather than the whole input being
    // refused.
    EXPECT_EQ(dialog.UrodzonyMiasto_DATA_COMBOBOX->currentText(), QStringLiteral("Kiv"));
    dialog.reject();

    // An imported name longer than the field is shown and stored whole.
    const QString longName = QString(50, u'a') + QStringLiteral("ński");
    // The name has 54 characters against a typing limit of 48. It is put into the record, as an
    // import would do, and reaches the control by showing.
    student.Nazwisko_DATA_EDIT = longName;
    student.Imie_DATA_EDIT = QStringLiteral("Jan");
    student.Plec_DATA_COMBOBOX = StudentRecord::kFemale;
    // Twelve characters lead to the question about a wrong number, not to the length warning that
    // ten characters get, so the user can still save it.
    student.NrPesel_DATA_EDIT = QStringLiteral("940101123456");
    dialog.setEditMode(false);
    dialog.show();
    EXPECT_EQ(dialog.Nazwisko_DATA_EDIT->text(), longName);
    t.dialogs.answers.push_back(MsgAnswer::Yes);  // "Zapisz mimo to"
    dialog.OKButton->click();
    EXPECT_EQ(t.dialogs.shown.size(), 1u);
    EXPECT_FALSE(dialog.isVisible());
    // OK raises the first a, so the stored key starts with A; the other 53 characters of the
    // surname must follow uncut.
    const QString key = u'A' + longName.mid(1) + QStringLiteral(" Jan");
    EXPECT_EQ(keys(), QStringList{key});
    ASSERT_TRUE(file.bFunWczytajDaneUcznia(key));
    EXPECT_EQ(student.NrPesel_DATA_EDIT, QStringLiteral("940101123456"));
}

TEST_F(StudentDialogTest, TheKeyboardAloneAddsAStudent)
{
    QStringList visited;
    QWidget *focus = nullptr;
    // Notes the name of the control that has the focus, then returns the focus widget itself so
    // that the text goes to the real receiver. The recorded names are compared with the tab order
    // after the dialog closes.
    auto focused = [&] {
        focus = QApplication::focusWidget();
        // An editable drop-down's typing goes to its line edit.
        QWidget *named = focus;
        // Climbs to the nearest parent with a name, so a nameless inner line edit is recorded as
        // the drop-down that contains it.
        while (named && named->objectName().isEmpty())
            named = named->parentWidget();
        visited << (named ? named->objectName() : QString());
        return focus;
    };
    // Types into whatever has the focus and moves on with Tab. No field is addressed directly, so
    // a wrong tab order shows up in the recorded names.
    auto field = [&](const QString &text) {
        typeText(focused(), text);
        QTest::keyClick(focus, Qt::Key_Tab);
    };
    // exec() blocks until the dialog closes, so the typing is scheduled beforehand and runs inside
    // the dialog's own event loop.
    QTimer::singleShot(0, &dialog, [&] {
        if (QTest::qWaitForWindowActive(&dialog)) {
            field(QStringLiteral("nowak"));
            field(QStringLiteral("anna"));
            field(QStringLiteral("k"));  // picks "kobieta"
            field(QStringLiteral("2 lutego"));
            field(QStringLiteral("1995"));
            field(QStringLiteral("Łódź"));
            field(QStringLiteral("łódzkie"));
            field(QStringLiteral("15"));
            typeText(focused(), kPesel);
            QTest::keyClick(focus, Qt::Key_Return);
        }
        // If the window never became active or Enter did not work, the dialog is closed here;
        // otherwise exec() would never return and the test would hang. ADD_FAILURE records the
        // failure without leaving the lambda, so reject() still runs.
        if (dialog.isVisible()) {
            ADD_FAILURE() << "Enter did not close the dialog";
            dialog.reject();
        }
    });
    // The same preparation as openForAdd, but without its show(), because exec() does the showing.
    student.clear();
    docs.clearAll();
    dialog.setEditMode(false);
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(visited, (QStringList{QStringLiteral("Nazwisko_DATA_EDIT"), QStringLiteral("Imie_DATA_EDIT"),
                                    QStringLiteral("Plec_DATA_COMBOBOX"), QStringLiteral("UrodzonyDnia_DATA_EDIT"),
                                    QStringLiteral("UrodzonyRok_DATA_COMBOBOX"), QStringLiteral("UrodzonyMiasto_DATA_COMBOBOX"),
                                    QStringLiteral("UrodzonyWoj_DATA_COMBOBOX"), QStringLiteral("NrDziennika_DATA_EDIT"),
                                    QStringLiteral("NrPesel_DATA_EDIT")}));
    EXPECT_TRUE(t.dialogs.shown.empty());
    EXPECT_EQ(keys(), QStringList{QStringLiteral("Nowak Anna")});
    ASSERT_TRUE(file.bFunWczytajDaneUcznia(QStringLiteral("Nowak Anna")));
    // The typed sex and birth date contradict kPesel, which says a man born on 1 January 1994.
    // They were filled in before the number was typed, so they must be stored as entered and
    // without a question.
    EXPECT_EQ(student.Plec_DATA_COMBOBOX, StudentRecord::kFemale);
    EXPECT_EQ(student.UrodzonyDnia_DATA_EDIT, QStringLiteral("2 lutego"));
    EXPECT_EQ(student.UrodzonyRok_DATA_COMBOBOX, QStringLiteral("1995"));
    EXPECT_EQ(student.UrodzonyMiasto_DATA_COMBOBOX, QStringLiteral("Łódź"));
    EXPECT_EQ(student.UrodzonyWoj_DATA_COMBOBOX, QStringLiteral("łódzkie"));
    EXPECT_EQ(student.NrDziennika_DATA_EDIT, QStringLiteral("15"));
    EXPECT_EQ(student.NrPesel_DATA_EDIT, kPesel);
}

TEST_F(StudentDialogTest, TabGoesThroughTheFieldsInTheFormsOrderThenTheButtons)
{
    // The surname stands at both ends: it must have the focus on opening, and Tab from the last
    // button must lead back to it.
    const QWidget *order[] = {dialog.Nazwisko_DATA_EDIT,           dialog.Imie_DATA_EDIT,
                              dialog.Plec_DATA_COMBOBOX,           dialog.UrodzonyDnia_DATA_EDIT,
                              dialog.UrodzonyRok_DATA_COMBOBOX,    dialog.UrodzonyMiasto_DATA_COMBOBOX,
                              dialog.UrodzonyWoj_DATA_COMBOBOX,    dialog.NrDziennika_DATA_EDIT,
                              dialog.NrPesel_DATA_EDIT,            dialog.OKButton,
                              dialog.AnulujButton,                 dialog.Nazwisko_DATA_EDIT};
    openForAdd();
    // The application reports a focus widget only for an active window, so the loop below cannot
    // start earlier.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    for (const QWidget *expected : order) {
        QWidget *now = QApplication::focusWidget();
        // A drop-down's line edit stands for its drop-down.
        const QWidget *owner = now && now->parentWidget() && now->objectName().isEmpty() ? now->parentWidget() : now;
        EXPECT_EQ(owner, expected) << expected->objectName().toStdString();
        QTest::keyClick(now, Qt::Key_Tab);
    }
}

TEST_F(StudentDialogTest, EnterInADropDownConfirmsAndLeavesItsListAsTheFileHasIt)
{
    openForAdd();
    fill(QStringLiteral("Kowalski"), QStringLiteral("Jan"));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.UrodzonyMiasto_DATA_COMBOBOX->setFocus();
    typeText(QApplication::focusWidget(), QStringLiteral("Gniezno"));
    // An editable QComboBox by default adds the entered text to its items on Return. The checks
    // below require that Enter saves the town but leaves the list as read from the file.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(items(dialog.UrodzonyMiasto_DATA_COMBOBOX), (QStringList{QStringLiteral("Kraków"), QStringLiteral("Łódź")}));
    EXPECT_EQ(student.UrodzonyMiasto_DATA_COMBOBOX, QStringLiteral("Gniezno"));
    EXPECT_EQ(keys(), QStringList{QStringLiteral("Kowalski Jan")});
}

TEST_F(StudentDialogTest, ARenameWhoseReplacementCannotBeWrittenKeepsBothStudentsAndTheDialogOpen)
{
    seed(QStringLiteral("Kowalski"), QStringLiteral("Jan"));
    seed(QStringLiteral("Nowak"), QStringLiteral("Ewa"));
    const QByteArray before = readBytes(work());
    openForEdit(QStringLiteral("Nowak Ewa"));
    dialog.Nazwisko_DATA_EDIT->setText(QStringLiteral("Kowalski"));
    dialog.Imie_DATA_EDIT->setText(QStringLiteral("Jan"));
    // The failure is set up only after seeding and loading, because seeding has to write the same
    // file.
    t.platform.failReplaceTo[work()] = ENOSPC;
    t.dialogs.answers = {MsgAnswer::Yes};
    dialog.OKButton->click();
    // The first message is the replacement question, answered Yes, and the second is the write
    // error. By then the user has agreed to lose the other student, so the unchanged bytes below
    // show that nothing is removed before the new content is in place.
    ASSERT_EQ(t.dialogs.shown.size(), 2u);
    EXPECT_EQ(t.dialogs.shown[1].caption, QStringLiteral("Błąd"));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(readBytes(work()), before);
    // The record must keep the old key, so that the dialog left open still refers to Nowak Ewa and
    // not to the student it failed to replace.
    EXPECT_EQ(student.key, QStringLiteral("Nowak Ewa"));
}
