#pragma once

#include "core/documents/catalogue.h"
#include "core/render/renderer.h"
#include "ui/render/zoomedpage.h"

#include <QKeySequence>
#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>

class AppEnv;
class ClassFile;
class EntryIndex;
class TreeMarks;
class DocumentSet;
class PageZoom;
class RecentClassesMenu;
class Settings;
class StudentRecord;
class QAction;
class QCheckBox;
class QSplitter;
class QMenu;
class QLabel;
class QScrollArea;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class QTimer;
class QWheelEvent;

// The main window: the class tree, the two-page preview and every command.
class TFGlowna : public QMainWindow, public PreviewView
{
    Q_OBJECT
public:
    explicit TFGlowna(AppEnv &env, QWidget *parent = nullptr);
    // Where the folder of the class last open is kept, for the open dialog.
    static const QString kClassFolderKey;  // "<FOLDER OSTATNIEJ KLASY>"
    ~TFGlowna() override;

    // What the commands work on; owned by the application.
    struct Services
    {
        Settings *settings = nullptr;
        ClassFile *classFile = nullptr;
        StudentRecord *student = nullptr;
        DocumentSet *documents = nullptr;
        PageRenderer *renderer = nullptr;
    };
    void attach(const Services &services);
    // The last classes and the choice to reopen them, once the settings file is in place.
    void readStoredChoices();

    static QString caption();  // "Drukowanie świadectw ..., wersja: 1.4.6"

    // Close without questions (failed start, hand-over to an installer).
    bool quietClose = false;
    // The class has changes not saved to the user's file.
    bool modified() const { return m_modified; }
    void setModified(bool modified);

    QString currentFile() const;
    void setCurrentFile(const QString &path);
    // Runs whenever the modified mark or the current file changes.
    std::function<void()> onClassStateChanged;

    QCheckBox *WykreskujPusteCheckBox = nullptr;
    QTreeWidget *TreeView = nullptr;
    QTabWidget *PageControl = nullptr;

    void vFunUstawTytul();

    // The preview of the page pictures.
    void setSecondPageVisible(bool visible) override;
    void selectPage(int index) override;
    void setVerticalScroll(int value, bool firstPageOnly) override;
    void setHorizontalScroll(int value) override;
    void showPages(const QImage &page1, const QImage &page2) override;
    QScrollArea *pageScroll(int index) const { return m_scrolls[index]; }
    ZoomedPage *pageImage(int index) const { return m_images[index]; }
    // The scale of both pages, kept in the settings file.
    PageZoom &previewZoom() const { return *m_zoom; }
    // Sorts the keys into the tree's order and rebuilds the tree; the selection is lost.
    void vFunWypelnijDrzewo(const QStringList &keys);
    // A student's document nodes are made when first needed: expanded,
    // selected, or asked for here. A class of thousands then starts without
    // a hundred thousand nodes nobody looks at.
    void makeDocumentNodes(QTreeWidgetItem *student);
    // The class's entries, whose filled documents the next tree shows.
    void markEntries(const QByteArray &bytes, const EntryIndex &index);
    TreeMarks &treeMarks() { return *m_treeMarks; }

    // The selection as the commands read it: the student's key and the
    // document node's label (both empty when nothing fits). A student may be
    // selected whose key is empty.
    bool studentSelected() const;
    QString selectedStudent() const;
    static inline const QString kNoNameLabel = QStringLiteral("(bez nazwiska)");
    QString selectedDocument() const;
    // Every student's key, in the tree's order.
    QStringList studentKeys() const;

    // Drawing for paper is in progress.
    bool printing = false;
    // The print command writes a PDF file instead of paper.
    bool exportingPdf = false;
    QTimer *AktualizacjaTimer = nullptr;

    // Commands
    void TreeViewClick();
    void vFunUstawMenu();
    void vFunNowyPlik();
    void NowyPlikToolButtonClick();
    void OtworzPlikToolButtonClick();
    // The open command for a file chosen elsewhere (another start of the program).
    void openHandedFile(const QString &path);
    bool Zapisz1Click();
    void Zapiszjako1Click();
    void UsunUczniaToolButtonClick();
    void SprawdzKlaseClick();
    // "Oceny całej klasy": the grades of one certificate for every student.
    void OcenyKlasyClick();
    // One year's certificates onto the grade sheets of every student.
    void PrzepiszSwiadectwaClick();
    // The selected certificate's contents onto its distinction (or plain) twin.
    void ZamienSwiadectwoClick();
    // Selects the student's node, or its document with that tree label, and reads it.
    void selectDocument(const QString &student, const QString &treeLabel);
    void Koniec1Click();
    void Logiprogramu1Click();
    void saveCommand();
    void Szablondanychszkoy1Click();
    void DodajUczniaToolButtonClick();
    void EdytujDaneUczniaToolButtonClick();
    void EdytujSwiadectwoToolButtonClick();
    void DrukujToolButtonClick();
    void DrukujWieluClick();
    void EksportujPdfClick();
    void EksportujPdfWieluClick();
    void Formatowaniewiadectwapodstawowe1Click();
    void Ustawieniaczcionki1Click();
    void Oprogramie1Click();
    void Sprawdczyjestnowawersja1Click();
    void Instrukcjaobsugi1Click();
    void KontaktButtonClick();
    void otherProductClick();
    void ToolButton14Click();
    void AktualizacjaTimerTimer();

    // Web pages of the maker: a setting, or these.
    static inline const QString kContactAddressKey = QStringLiteral("<ADRES STRONY KONTAKTOWEJ>");
    static inline const QString kContactAddress = QStringLiteral("https://www.kestro.pl/index.php?strona=kestro/kontakt.php");
    static inline const QString kOtherProductAddressKey = QStringLiteral("<ADRES INNYCH PROGRAMOW>");
    static inline const QString kOtherProductAddress = QStringLiteral("https://www.kestro.pl/");

    QMenu *popupMenu() const { return m_popup; }
    QSplitter *splitter() const { return m_splitter; }
    RecentClassesMenu &recentClasses() const { return *m_recent; }
    QAction *reopenLastAction() const { return m_reopenLast; }
    // Opens a class from the list of the last ones, after the question about unsaved changes.
    void openRecentClass(const QString &path);

    // The windows behind the commands, each shown modally; a command whose
    // window is not set does nothing more than its own part.
    std::function<void()> showLogViewer;
    // True when the dialog or editor changed the class.
    std::function<bool(bool editMode)> showStudentDialog;
    std::function<void()> showSchoolTemplate;
    std::function<bool(DocId)> showDocumentEditor;
    std::function<void(const DocumentType &)> showPrintDialog;
    // One document for many students; the document preselected.
    std::function<void(DocId document, bool toPdf)> showManyStudents;
    std::function<void(bool advanced)> showFormattingDialog;
    std::function<void()> showAbout;
    std::function<void(bool manual)> startUpdateCheck;
    std::function<void()> showUpdateWindow;
    std::function<void()> showImport;
    std::function<void()> showClassCheck;
    // The class's grade table, on the pair of the certificate given; true when it wrote the class.
    std::function<bool(std::optional<DocId> certificate)> showGradeTable;
    // The copy of certificates onto the grade sheets, on the pair of the certificate given; true when it wrote.
    std::function<bool(std::optional<DocId> certificate)> showClassTransfer;
    // Runs after the window has agreed to close (normal end of the program).
    std::function<void()> onNormalEnd;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // False when the user wanted the changes saved and they were not.
    bool askToSaveChanges();
    // Reads the selected node's student, unless its entry is what the
    // documents hold already.
    void readSelection();
    void selectItem(QTreeWidgetItem *item);
    // The student list again; a class without a working copy has no students.
    void reloadStudentList();
    QAction *command(const char *name, const char *text, void (TFGlowna::*handler)(),
                     const QKeySequence &keys = QKeySequence());
    void reselectCurrentDocument();
    // The student's node of that document (its nodes made first); null when none.
    QTreeWidgetItem *documentNode(QTreeWidgetItem *student, const QString &treeLabel);
    void showFormatting(bool advanced);
    QString webAddress(const QString &key, const QString &fallback) const;
    bool FormMouseWheel(QWheelEvent *event, QWidget *over);
    void openClassFile(const QString &path);
    void buildMenus();
    const QTreeWidgetItem *selectedStudentItem() const;
    static constexpr int kKeyRole = Qt::UserRole;
    void buildToolbar();
    void buildPopup();
    bool saveClass();
    void warnNoStudent();
    // Shows a window on the whole class, on the pair of the selected certificate; show returns true when it wrote.
    void wholeClassCommand(const std::function<bool(std::optional<DocId>)> &show);
    void manyStudents(bool toPdf);

    AppEnv &m_env;
    Services m_services;
    bool m_modified = false;
    QString m_pendingHandedFile;
    // The node whose student entry the documents hold; cleared whenever
    // anything else is put into them.
    struct Read
    {
        bool student = false;
        QString key;
        QString document;
        bool operator==(const Read &) const = default;
    };
    Read selectionNow() const;
    std::optional<Read> m_read;
    bool m_readThisPress = false;
    QLabel *m_statusLine = nullptr;
    QMenu *m_popup = nullptr;
    QAction *m_popupEditStudent = nullptr;
    QAction *m_popupDelete = nullptr;
    QAction *m_popupEditDocument = nullptr;
    QAction *m_popupPrint = nullptr;
    QAction *m_popupExport = nullptr;
    QAction *m_popupSwap = nullptr;
    // The edit-document command's student and document.
    bool m_currentStudentSelected = false;
    QString m_currentStudent;
    QString m_currentDocument;
    const QWheelEvent *m_lastWheel = nullptr;
    quint64 m_lastWheelTime = 0;
    std::unique_ptr<TreeMarks> m_treeMarks;
    QScrollArea *m_scrolls[2] = {};
    ZoomedPage *m_images[2] = {};
    PageZoom *m_zoom = nullptr;
    QSplitter *m_splitter = nullptr;
    RecentClassesMenu *m_recent = nullptr;
    QAction *m_reopenLast = nullptr;
    // Wide enough for the longest document label, marked as filled.
    int treeWidthForLabels() const;
};
