#pragma once

#include "core/render/renderer.h"

#include <QMainWindow>

#include <functional>

class AppEnv;
class ClassFile;
class DocumentSet;
class Settings;
class StudentRecord;
class QAction;
class QCheckBox;
class QMenu;
class QLabel;
class QScrollArea;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

// The main window: the class tree, the two-page preview and every command.
class TFGlowna : public QMainWindow, public PreviewView
{
    Q_OBJECT
public:
    explicit TFGlowna(AppEnv &env, QWidget *parent = nullptr);

    // What the commands work on; owned by the application.
    struct Services
    {
        Settings *settings = nullptr;
        ClassFile *classFile = nullptr;
        StudentRecord *student = nullptr;
        DocumentSet *documents = nullptr;
        PageRenderer *renderer = nullptr;
    };
    void attach(const Services &services) { m_services = services; }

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
    QLabel *pageImage(int index) const { return m_images[index]; }
    // Sorts the keys into the tree's order and rebuilds the tree; the selection is lost.
    void vFunWypelnijDrzewo(const QStringList &keys);

    // The selection as the commands read it: the student's key and the
    // document node's label (both empty when nothing fits). A student may be
    // selected whose key is empty.
    bool studentSelected() const;
    QString selectedStudent() const;
    static inline const QString kNoNameLabel = QStringLiteral("(bez nazwiska)");
    QString selectedDocument() const;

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
    void Koniec1Click();
    void Logiprogramu1Click();

    QMenu *popupMenu() const { return m_popup; }

    // Shows the log viewer.
    std::function<void()> showLogViewer;
    // Runs after the window has agreed to close (normal end of the program).
    std::function<void()> onNormalEnd;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void askToSaveChanges();
    void openClassFile(const QString &path);
    void buildMenus();
    const QTreeWidgetItem *selectedStudentItem() const;
    static constexpr int kKeyRole = Qt::UserRole;
    void buildToolbar();
    void buildPopup();
    bool saveClass();
    void warnNoStudent();

    AppEnv &m_env;
    Services m_services;
    bool m_modified = false;
    QString m_pendingHandedFile;
    QLabel *m_statusLine = nullptr;
    QMenu *m_popup = nullptr;
    QAction *m_popupDelete = nullptr;
    QScrollArea *m_scrolls[2] = {};
    QLabel *m_images[2] = {};
};
