#pragma once

#include "core/people/studentrecord.h"

#include <QDialog>

#include <functional>
#include <optional>

class AppEnv;
class ClassFile;
class QComboBox;
class QLineEdit;
class QPushButton;

// "Dane ucznia": the current student's record, edited for adding a student
// or for changing the selected one. The record is the one copy of the data:
// the controls are filled from it at each showing; "OK" puts them back into
// it and writes the student, "Anuluj" leaves it as it was shown.
class TFDaneUcznia : public QDialog
{
    Q_OBJECT
public:
    TFDaneUcznia(AppEnv &env, ClassFile &classFile, StudentRecord &student, QWidget *parent = nullptr);

    // Add (false) or edit (true); set before the dialog is shown.
    void setEditMode(bool edit) { m_editMode = edit; }
    bool editMode() const { return m_editMode; }

    // The key as it stood when the dialog was last shown.
    QString previousKey() const { return m_previousKey; }

    // Runs when the student list cannot be read again after an add.
    std::function<void()> onListReloadFailed;

    QLineEdit *Nazwisko_DATA_EDIT;
    QLineEdit *Imie_DATA_EDIT;
    QComboBox *Plec_DATA_COMBOBOX;
    QLineEdit *UrodzonyDnia_DATA_EDIT;
    QComboBox *UrodzonyRok_DATA_COMBOBOX;
    QComboBox *UrodzonyMiasto_DATA_COMBOBOX;
    QComboBox *UrodzonyWoj_DATA_COMBOBOX;
    QLineEdit *NrDziennika_DATA_EDIT;
    QLineEdit *NrPesel_DATA_EDIT;
    QPushButton *OKButton;
    QPushButton *AnulujButton;

    void OKButtonClick();
    void AnulujButtonClick();

    // Escape and the window's close button end like "Anuluj".
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void vFunWczytajMiasta();
    void vFunWczytajWoj();
    void loadList(QComboBox *combo, const QString &fileName, const QString &function);
    void showRecord();
    void keepRecord();
    // The first failing check's warning, with the focus on its field.
    bool checked();
    // Empty birth day, year and sex from a right PESEL.
    void fillFromPesel();
    // A PESEL whose check digit or date is wrong is saved only when the user says so.
    bool peselAccepted();
    // Edit mode; false when the dialog stays open.
    bool replaceEdited(const QString &key);
    bool addNew(const QString &key);
    bool askReplace(const QString &key);

    AppEnv &m_env;
    ClassFile &m_classFile;
    StudentRecord &m_student;
    bool m_editMode = false;
    QString m_previousKey;
    // The record as the dialog was shown: a cancel leaves it so.
    std::optional<StudentRecord> m_shown;
};
