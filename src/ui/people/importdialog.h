#pragma once

#include "core/people/csvimport.h"

#include <QByteArray>
#include <QDialog>
#include <QString>

#include <functional>
#include <vector>

class AppEnv;
class ClassFile;
class DocumentSet;
class Settings;
class StudentRecord;
class TFDaneUcznia;
class QListWidget;
class QPushButton;

// "Importuj dane uczniów": students taken from a lower-secondary school's
// ".gim" file or from a spreadsheet's CSV list. One student goes through the
// student dialog, shown without waiting so that the next can follow; a CSV
// list can also be added whole.
class TFImport : public QDialog
{
    Q_OBJECT
public:
    static const QString kPathKey;  // "<IMPORT OSTATNI PLIK>": where the file dialog starts
    static constexpr int kWidth = 283;
    static constexpr int kHeight = 346;
    // A CSV list shows each row's problems beside it.
    static constexpr int kCsvWidth = 640;

    TFImport(AppEnv &env, Settings &settings, ClassFile &classFile, StudentRecord &student, DocumentSet &documents,
             TFDaneUcznia &studentDialog, QWidget *parent = nullptr);

    // Runs when an import is about to change the class (the modified mark).
    std::function<void()> onClassChanged;

    // The full path of the file last chosen with "Wczytaj plik".
    QString path() const { return m_path; }
    bool showsCsv() const { return m_csv; }

    QListWidget *ListBox;
    QPushButton *WczytajPlikButton;
    QPushButton *AddButton;
    QPushButton *AddAllButton;
    QPushButton *ZamknijButton;

    void WczytajPlikButtonClick();
    void AddButtonClick();
    void AddAllButtonClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void listGim();
    void listCsv();
    void showCsvRows();
    void setWide(bool wide);
    // The keys of the working copy; false (reported) when it exists but cannot be read.
    bool classKeys(QStringList *keys);
    void rememberPath();

    AppEnv &m_env;
    Settings &m_settings;
    ClassFile &m_classFile;
    StudentRecord &m_student;
    DocumentSet &m_documents;
    TFDaneUcznia &m_studentDialog;
    QString m_path;
    bool m_csv = false;
    QByteArray m_csvBytes;
    csvimport::Import m_import;
    std::vector<bool> m_added;  // by row of m_import: added by "Importuj wszystkich"
};
