/*
 * Shows one student record in a modal form and, on OK, writes it into the class file as a new or
 * replaced entry. A showing takes a copy of m_student, puts its fields into the widgets and
 * refills the town and voivodeship lists. Until OK the typed data lives only in the widgets;
 * OKButtonClick() copies it to m_student, checks it, forms the key and hands over to
 * replaceEdited() or addNew(), as m_editMode says. The dialog closes as accepted only when that
 * step returns true. Leaving through reject() puts the copy taken at the showing back into
 * m_student.
 */
#include "ui/people/studentdialog.h"

#include "core/classfile/classfile.h"
#include "core/data/appenv.h"
#include "core/data/linefile.h"
#include "core/people/pesel.h"
#include "core/people/studentrecord.h"
#include "ui/data/typingfilter.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString kMissingCaption = QStringLiteral("Brak danych");
// Serves both as the typing limit of the PESEL edit and as the minimum in checked(), which
// therefore tests only for too few characters.
constexpr int kPeselLength = 11;

// Only a to z change case: Polish letters stay as typed.
QString capitalised(QString text)
{
    // Only the first character is touched, so "anna" gives "Anna" and "nowak-kowalska" gives
    // "Nowak-kowalska". The empty test must come first, as text[0] needs a character to exist.
    if (!text.isEmpty() && text[0] >= u'a' && text[0] <= u'z')
        text[0] = QChar(text[0].unicode() - u'a' + u'A');
    return text;
}

QLineEdit *newEdit(const char *name, int limit, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    limitTyping(edit, limit);
    return edit;
}

QComboBox *newChoice(const char *name, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->setEditable(true);
    // Enter confirms the dialog; it must not grow the list.
    combo->setInsertPolicy(QComboBox::NoInsert);
    limitTyping(combo, 0);
    return combo;
}

// Selects the matching list entry when there is one and shows the text either way. A text that is
// not in the list gives index -1, which empties the edit line, so setEditText() has to come
// second. The match is case sensitive: "kielce" does not select "Kielce" but stays as typed.
void setChoiceText(QComboBox *combo, const QString &text)
{
    combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    combo->setEditText(text);
}

}  // namespace

TFDaneUcznia::TFDaneUcznia(AppEnv &env, ClassFile &classFile, StudentRecord &student, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_env(env), m_classFile(classFile), m_student(student)
{
    setObjectName(QStringLiteral("TFDaneUcznia"));
    setWindowTitle(QStringLiteral("Dane ucznia"));
    setModal(true);

    // Created in the order of the student block and of the keyboard.
    Nazwisko_DATA_EDIT = newEdit("Nazwisko_DATA_EDIT", 48, this);
    Imie_DATA_EDIT = newEdit("Imie_DATA_EDIT", 48, this);
    Plec_DATA_COMBOBOX = new QComboBox(this);
    Plec_DATA_COMBOBOX->setObjectName(QStringLiteral("Plec_DATA_COMBOBOX"));
    // The order matters: showRecord() and fillFromPesel() select by number, 0 for kFemale and 1
    // for kMale.
    Plec_DATA_COMBOBOX->addItems({StudentRecord::kFemale, StudentRecord::kMale});
    // Adding items to an empty combo box selects the first one. Without this reset a new student
    // would start with a sex nobody chose, and checked() could not notice it.
    Plec_DATA_COMBOBOX->setCurrentIndex(-1);
    UrodzonyDnia_DATA_EDIT = newEdit("UrodzonyDnia_DATA_EDIT", 46, this);
    UrodzonyRok_DATA_COMBOBOX = newChoice("UrodzonyRok_DATA_COMBOBOX", this);
    // Offers 1990 to 2000 inclusive; the box is editable, so another year can be typed.
    for (int year = 1990; year <= 2000; ++year)
        UrodzonyRok_DATA_COMBOBOX->addItem(QString::number(year));
    UrodzonyRok_DATA_COMBOBOX->setCurrentIndex(-1);
    UrodzonyMiasto_DATA_COMBOBOX = newChoice("UrodzonyMiasto_DATA_COMBOBOX", this);
    UrodzonyWoj_DATA_COMBOBOX = newChoice("UrodzonyWoj_DATA_COMBOBOX", this);
    NrDziennika_DATA_EDIT = newEdit("NrDziennika_DATA_EDIT", 48, this);
    NrPesel_DATA_EDIT = newEdit("NrPesel_DATA_EDIT", kPeselLength, this);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    AnulujButton = new QPushButton(QStringLiteral("Anuluj"), this);
    AnulujButton->setObjectName(QStringLiteral("AnulujButton"));
    // Push buttons in a dialog are auto-default, so a focused one takes over as the default
    // button. Turning that off here leaves Enter with OK.
    AnulujButton->setAutoDefault(false);
    connect(OKButton, &QPushButton::clicked, this, &TFDaneUcznia::OKButtonClick);
    // Typed or pasted: a right PESEL fills what is still empty at once.
    connect(NrPesel_DATA_EDIT, &QLineEdit::textEdited, this, [this] { fillFromPesel(); });
    connect(AnulujButton, &QPushButton::clicked, this, &TFDaneUcznia::AnulujButtonClick);

    // One table drives the labels, their buddies, the grid rows and the tab order, so moving a row
    // moves all of them together. The labels hold Polish letters and go through fromUtf8() below.
    const struct
    {
        QWidget *control;
        const char *label;
    } rows[] = {
        {Nazwisko_DATA_EDIT, "nazwisko"},
        {Imie_DATA_EDIT, "imię"},
        {Plec_DATA_COMBOBOX, "płeć"},
        {UrodzonyDnia_DATA_EDIT, "urodzony dnia"},
        {UrodzonyRok_DATA_COMBOBOX, "urodzony w roku"},
        {UrodzonyMiasto_DATA_COMBOBOX, "urodzony w (miasto)"},
        {UrodzonyWoj_DATA_COMBOBOX, "urodzony (województwo)"},
        {NrDziennika_DATA_EDIT, "nr ucznia na świadectwie"},
        {NrPesel_DATA_EDIT, "numer PESEL"},
    };
    auto *grid = new QGridLayout;
    int row = 0;
    QWidget *previous = nullptr;
    for (const auto &r : rows) {
        auto *label = new QLabel(QString::fromUtf8(r.label), this);
        label->setBuddy(r.control);
        grid->addWidget(label, row, 0);
        grid->addWidget(r.control, row, 1);
        r.control->setMinimumWidth(260);
        // Tab order is built as a chain of pairs; the first control has no predecessor. After the
        // loop, previous is the last control, from which the chain goes on to the buttons.
        if (previous)
            setTabOrder(previous, r.control);
        previous = r.control;
        ++row;
    }
    setTabOrder(previous, OKButton);
    setTabOrder(OKButton, AnulujButton);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(AnulujButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // The dialog follows the layout's size hint and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// m_editMode must be set before the dialog is shown, because the key that replaceEdited() later
// works with is chosen here.
void TFDaneUcznia::showEvent(QShowEvent *event)
{
    // This is what reject() restores. It has to be taken at every showing, before keepRecord() can
    // overwrite m_student.
    m_shown = m_student;
    showRecord();
    // An edit replaces the entry under the key the record was read with,
    // which a key formed from the names need not match in every letter.
    m_previousKey = m_editMode ? m_student.key : Nazwisko_DATA_EDIT->text() + u' ' + Imie_DATA_EDIT->text();
    vFunWczytajMiasta();
    vFunWczytajWoj();
    Nazwisko_DATA_EDIT->setFocus();
    QDialog::showEvent(event);
}

void TFDaneUcznia::vFunWczytajMiasta()
{
    loadList(UrodzonyMiasto_DATA_COMBOBOX, QStringLiteral("lista_miast.txt"), QStringLiteral("vFunWczytajMiasta"));
}

void TFDaneUcznia::vFunWczytajWoj()
{
    loadList(UrodzonyWoj_DATA_COMBOBOX, QStringLiteral("lista_woj.txt"), QStringLiteral("vFunWczytajWoj"));
}

// Runs at every showing, so changes to the list files appear without rebuilding the dialog. When
// the file cannot be read, the error is reported and the combo keeps its entries and text, so a
// value can still be typed.
void TFDaneUcznia::loadList(QComboBox *combo, const QString &fileName, const QString &function)
{
    const QString path = m_env.dataPath(fileName);
    QStringList lines;
    if (!linefile::read(path, &lines)) {
        m_env.vFunZglosBlad(QStringLiteral("Funkcja: ") + function +
                            QStringLiteral("()\n\nBłąd otwarcia pliku do odczytu\n") + path + AppEnv::errorCodeText());
        return;
    }
    // clear() and addItems() change the edit line too, so the text is saved first and put back
    // afterwards. That is how the value set by showRecord() survives the refill.
    const QString typed = combo->currentText();
    combo->clear();
    combo->addItems(lines);
    setChoiceText(combo, typed);
}

void TFDaneUcznia::showRecord()
{
    Nazwisko_DATA_EDIT->setText(m_student.Nazwisko_DATA_EDIT);
    Imie_DATA_EDIT->setText(m_student.Imie_DATA_EDIT);
    // The block reader leaves only the two choices or nothing.
    const QString &sex = m_student.Plec_DATA_COMBOBOX;
    Plec_DATA_COMBOBOX->setCurrentIndex(sex.isEmpty() ? -1 : sex == StudentRecord::kMale ? 1 : 0);
    UrodzonyDnia_DATA_EDIT->setText(m_student.UrodzonyDnia_DATA_EDIT);
    setChoiceText(UrodzonyRok_DATA_COMBOBOX, m_student.UrodzonyRok_DATA_COMBOBOX);
    setChoiceText(UrodzonyMiasto_DATA_COMBOBOX, m_student.UrodzonyMiasto_DATA_COMBOBOX);
    setChoiceText(UrodzonyWoj_DATA_COMBOBOX, m_student.UrodzonyWoj_DATA_COMBOBOX);
    NrDziennika_DATA_EDIT->setText(m_student.NrDziennika_DATA_EDIT);
    NrPesel_DATA_EDIT->setText(m_student.NrPesel_DATA_EDIT);
    // A PESEL that came with an import fills the rest where the teacher sees it, before saving.
    fillFromPesel();
}

// Works on a scratch record holding just the four fields involved, so m_student stays untouched
// until keepRecord(). When the helper returns false, the widgets are left as they are.
// showRecord() and OKButtonClick() call this directly because textEdited is not emitted for text
// set by setText().
void TFDaneUcznia::fillFromPesel()
{
    StudentRecord typed;
    typed.UrodzonyDnia_DATA_EDIT = UrodzonyDnia_DATA_EDIT->text();
    typed.UrodzonyRok_DATA_COMBOBOX = UrodzonyRok_DATA_COMBOBOX->currentText();
    typed.Plec_DATA_COMBOBOX = Plec_DATA_COMBOBOX->currentIndex() < 0 ? QString() : Plec_DATA_COMBOBOX->currentText();
    typed.NrPesel_DATA_EDIT = NrPesel_DATA_EDIT->text();
    if (!people::fillFromPesel(typed))
        return;
    UrodzonyDnia_DATA_EDIT->setText(typed.UrodzonyDnia_DATA_EDIT);
    setChoiceText(UrodzonyRok_DATA_COMBOBOX, typed.UrodzonyRok_DATA_COMBOBOX);
    // There is no branch for an empty sex: whatever is not kMale selects the first entry, so this
    // relies on a successful fill leaving a sex in the record.
    Plec_DATA_COMBOBOX->setCurrentIndex(typed.Plec_DATA_COMBOBOX == StudentRecord::kMale ? 1 : 0);
}

// The question appears only when peselWarning() returns a text, and the user may save despite it.
// Otherwise the number is selected, so that typing replaces it.
bool TFDaneUcznia::peselAccepted()
{
    const QString warning = people::peselWarning(NrPesel_DATA_EDIT->text());
    if (warning.isEmpty() ||
        m_env.dialogs().choose(warning + QStringLiteral("\n\nSprawdź numer w dokumentach ucznia albo zapisz dane mimo to."),
                               QStringLiteral("Numer PESEL"), MsgIcon::Warning, QStringLiteral("Zapisz mimo to"),
                               QStringLiteral("Popraw")))
        return true;
    NrPesel_DATA_EDIT->setFocus();
    NrPesel_DATA_EDIT->selectAll();
    return false;
}

// The reverse of showRecord(): no selected sex becomes an empty string. The key is not touched
// here; replaceEdited() and addNew() set it.
void TFDaneUcznia::keepRecord()
{
    m_student.Nazwisko_DATA_EDIT = Nazwisko_DATA_EDIT->text();
    m_student.Imie_DATA_EDIT = Imie_DATA_EDIT->text();
    m_student.Plec_DATA_COMBOBOX = Plec_DATA_COMBOBOX->currentIndex() < 0 ? QString() : Plec_DATA_COMBOBOX->currentText();
    m_student.UrodzonyDnia_DATA_EDIT = UrodzonyDnia_DATA_EDIT->text();
    m_student.UrodzonyRok_DATA_COMBOBOX = UrodzonyRok_DATA_COMBOBOX->currentText();
    m_student.UrodzonyMiasto_DATA_COMBOBOX = UrodzonyMiasto_DATA_COMBOBOX->currentText();
    m_student.UrodzonyWoj_DATA_COMBOBOX = UrodzonyWoj_DATA_COMBOBOX->currentText();
    m_student.NrDziennika_DATA_EDIT = NrDziennika_DATA_EDIT->text();
    m_student.NrPesel_DATA_EDIT = NrPesel_DATA_EDIT->text();
}

// Reports only the first failing row, so the table order is the order of the messages, and moves
// the focus to that field. For the PESEL only the length counts here: 10 characters fail, 11 pass
// on to peselAccepted().
bool TFDaneUcznia::checked()
{
    const struct
    {
        bool missing;
        QWidget *field;
        const char *message;
    } checks[] = {
        {Nazwisko_DATA_EDIT->text().isEmpty(), Nazwisko_DATA_EDIT, "Nazwisko ucznia jest wymagane"},
        {Imie_DATA_EDIT->text().isEmpty(), Imie_DATA_EDIT, "Imię ucznia jest wymagane"},
        {Plec_DATA_COMBOBOX->currentIndex() < 0, Plec_DATA_COMBOBOX, "Płeć ucznia jest wymagana"},
        {NrPesel_DATA_EDIT->text().size() < kPeselLength, NrPesel_DATA_EDIT,
         "Brak numeru PESEL lub jego długość jest niewłaściwa"},
    };
    for (const auto &c : checks) {
        if (c.missing) {
            m_env.dialogs().message(QString::fromUtf8(c.message), kMissingCaption, MsgIcon::Warning);
            c.field->setFocus();
            return false;
        }
    }
    return true;
}

bool TFDaneUcznia::askReplace(const QString &key)
{
    return m_env.dialogs().ask(QStringLiteral("Uczeń \"") + key +
                                   QStringLiteral("\" już istnieje.\nCzy chcesz zastąpić istniejącego ucznia ?\n\n"
                                                  "Uwaga wszystkie dane zostaną nadpisane."),
                               QStringLiteral("Edycja"), MsgIcon::Warning);
}

void TFDaneUcznia::OKButtonClick()
{
    // A PESEL put in without typing (pasted by a program, set by a script) fills here too.
    fillFromPesel();
    // Copies before the checks, so m_student may hold refused data while the dialog stays open;
    // reject() undoes that.
    keepRecord();
    if (!checked() || !peselAccepted())
        return;
    Nazwisko_DATA_EDIT->setText(capitalised(Nazwisko_DATA_EDIT->text()));
    Imie_DATA_EDIT->setText(capitalised(Imie_DATA_EDIT->text()));
    // The second copy carries the capitalised names into m_student before formKey() is called on
    // it. With "kowalski" typed, the key would otherwise be formed from the small-letter name.
    keepRecord();
    const QString key = m_student.formKey();
    if (m_editMode ? replaceEdited(key) : addNew(key))
        accept();
}

// An entry read as "NOWAK Anna" and saved as "Nowak Anna" has the same key by sameKey(), so no
// question is asked. Renaming it to another existing student asks first, removes that student and
// then replaces the entry under m_previousKey. That old key is not changed here, so a repeated OK
// after a failed write still addresses the same entry.
bool TFDaneUcznia::replaceEdited(const QString &key)
{
    // Two entries under one key would later be read and deleted as one, so a
    // new name that another student has replaces that student, as an add
    // would. The student's own key, in any a to z case, is no other student.
    if (!ClassFile::sameKey(key, m_previousKey) && m_classFile.bFunSprawdzCzyInstnieje(key)) {
        if (!askReplace(key))
            return false;
        // The removal reports its own failure and leaves the class as it was.
        if (!m_classFile.bFunUsunUcznia(key))
            return false;
    }
    m_student.key = key;
    // When the entry could not be written the dialog stays open with what was typed.
    return m_classFile.vFunZastapUcznia(m_previousKey);
}

// An existing key turns the add into a replacement, if the user agrees. Otherwise the student is
// appended, and a failed append returns false, which keeps the dialog open.
bool TFDaneUcznia::addNew(const QString &key)
{
    if (m_classFile.bFunSprawdzCzyInstnieje(key)) {
        if (!askReplace(key))
            return false;
        m_student.key = key;
        return m_classFile.vFunZastapUcznia(key);
    }
    m_student.key = key;
    if (!m_classFile.bFunDopiszUcznia(key)) {
        m_env.vFunZglosBlad(QStringLiteral("Funkcja: OKButtonClick()\n\nBłąd podczas próby zapisu danych ucznia") +
                            AppEnv::errorCodeText());
        return false;
    }
    // The student is already written at this point, so a failed reload is only passed to the
    // callback, if one is set, and the add still counts as done.
    if (!m_classFile.bFunWczytajListeUczniow() && onListReloadFailed)
        onListReloadFailed();
    return true;
}

void TFDaneUcznia::AnulujButtonClick()
{
    reject();
}

// Escape and the window's close button also end in reject(), so the restoring is done here and not
// in AnulujButtonClick(). m_shown is empty until the first showing.
void TFDaneUcznia::reject()
{
    // Nothing cancelled may reach a file: a document's "OK" writes this record.
    if (m_shown)
        m_student = *m_shown;
    QDialog::reject();
}
