#pragma once

#include "core/print/marginfile.h"
#include "core/print/printchoice.h"
#include "core/print/testsheet.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class AppEnv;
struct DocumentType;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class Settings;
class TFArkuszProbny;

// "Drukowanie": printer, paper, orientation, duplex and the margin set that
// places each page picture on the sheet. The dialog prints nothing itself:
// after "Drukuj" the caller prints with choice(). It lives for the whole run
// and keeps its state between showings.
class TFDrukuj : public QDialog
{
    Q_OBJECT
public:
    TFDrukuj(AppEnv &env, Settings &settings, QWidget *parent = nullptr);

    // The last entry of the printer list: a PDF file instead of a queue.
    static const QString kPdfEntry;  // "PDF"

    // The document's pages, paper, orientation and default margin set,
    // applied at the next showing.
    void setPreset(const DocumentType &type);
    // The next showing starts on the PDF file entry (an export), or on the
    // printer as usual.
    void setToPdf(bool toPdf) { m_toPdf = toPdf; }
    // What "Drukuj" accepted: queue or PDF file, paper, orientation, duplex
    // and the eight values as the edits show them.
    PrintChoice choice() const;
    // The choice the dialog would open with for the preset document, without showing it.
    PrintChoice openingChoice();
    // What the PDF's file dialog proposes: this name, in the folder of the last
    // PDF or else in pdfFolder. Without a name, the last file again.
    QString pdfName;
    QString pdfFolder;

    // The settings key remembering the set last chosen for a paper and
    // orientation: "<MARGINESY A4 pionowa>".
    static QString sheetKey(const QString &paper, const QString &orientation);

    // The print jobs of the last test sheet, in order.
    QStringList testSheetJobs() const { return m_testSheetJobs; }

    // Where the print queues come from; tests give their own.
    std::function<QStringList()> installedPrinters;
    std::function<QString()> defaultPrinter;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void fillPrinters();
    // Lists the sets and loads the one the list then selects: prefer, else
    // the set last chosen for this sheet, the preset's set (by its name in
    // the master copy, else by index), the last used set, the first one.
    void reloadSets(const QString &prefer = QString());
    bool MarginesyComboBoxChange(bool usersChoice);
    void sheetChanged();
    void ZapiszButtonClick();
    void BitBtn1Click();
    // Saves the set in place of its old line, as "Zapisz edycje ustawień" does.
    bool saveEdits(const MarginSet &set);
    void BitBtn2Click();
    void ResetButtonClick();
    void DrukujButtonClick();
    void PomocButtonClick();
    void nudge(int button);
    void ArkuszProbnyButtonClick();
    void printTestSheet();
    bool applyTestSheet(const testsheet::PageError errors[2]);
    QStringList testSheetLines(int page, const MarginSet &set) const;

    bool isPdf() const;
    QString currentSheetKey() const;
    QString selectedSet() const;
    MarginSet shownSet() const;
    void showSet(const MarginSet &set);
    // True when every page lies on the sheet or the user prints anyway.
    bool pagesFitOrConfirmed();
    bool askPdfPath();

    AppEnv &m_env;
    Settings &m_settings;
    MarginSetFile m_file;

    QComboBox *m_printers;
    QComboBox *m_paper;
    QComboBox *m_orientation;
    QCheckBox *m_duplex;
    QComboBox *m_sets;
    std::array<QLineEdit *, 8> m_edits{};
    std::array<QToolButton *, 16> m_nudges{};
    QPushButton *m_saveNew;
    QPushButton *m_saveEdits;
    QPushButton *m_delete;
    QPushButton *m_reset;
    QPushButton *m_print;
    QPushButton *m_cancel;
    QPushButton *m_help;
    QPushButton *m_testSheetButton;
    TFArkuszProbny *m_testSheet = nullptr;  // made at its first use
    QStringList m_testSheetJobs;
    QString m_documentLabel;

    int m_pages = 2;
    int m_presetSet = -1;  // none until a preset is given
    // The printer entry the user last had, kept for the next showing.
    QString m_chosenPrinter;
    bool m_chosenPdf = false;
    bool m_printerChosen = false;
    bool m_toPdf = false;
    QString m_pdfPath;
};
