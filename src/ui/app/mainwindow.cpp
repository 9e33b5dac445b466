#include "ui/app/mainwindow.h"

#include "core/data/appenv.h"
#include "core/classfile/classfile.h"
#include "core/data/settings.h"
#include "core/documents/document.h"
#include "core/people/studentrecord.h"
#include "core/data/version.h"

#include <QApplication>
#include <QCheckBox>
#include <QTimer>
#include <QFileInfo>
#include <QStyle>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

TFGlowna::TFGlowna(AppEnv &env, QWidget *parent) : QMainWindow(parent), m_env(env)
{
    setObjectName(QStringLiteral("TFGlowna"));
    resize(866, 519);
    buildMenus();
    buildToolbar();

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_statusLine = new QLabel(central);
    m_statusLine->setObjectName(QStringLiteral("StatusLine"));
    m_statusLine->setFixedHeight(25);
    m_statusLine->setFrameShape(QFrame::StyledPanel);
    m_statusLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_statusLine);

    auto *splitter = new QSplitter(Qt::Horizontal, central);
    TreeView = new QTreeWidget(splitter);
    TreeView->setObjectName(QStringLiteral("TreeView"));
    TreeView->setHeaderHidden(true);
    TreeView->setContextMenuPolicy(Qt::CustomContextMenu);
    TreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(TreeView, &QTreeWidget::itemClicked, this, [this] { TreeViewClick(); });
    connect(TreeView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_popup->popup(TreeView->viewport()->mapToGlobal(at)); });
    PageControl = new QTabWidget(splitter);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    for (int i = 0; i < 2; ++i) {
        auto *scroll = new QScrollArea(PageControl);
        scroll->setWidgetResizable(false);
        m_images[i] = new QLabel;
        m_images[i]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        scroll->setWidget(m_images[i]);
        m_scrolls[i] = scroll;
        PageControl->addTab(scroll, i == 0 ? QStringLiteral("Strona 1") : QStringLiteral("Strona 2"));
    }
    buildPopup();
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({217, 649});
    layout->addWidget(splitter, 1);
    setCentralWidget(central);
}

QString TFGlowna::caption()
{
    return QStringLiteral("Drukowanie świadectw dla Zasadniczej Szkoły Zawodowej, wersja: ") + version::text();
}

void TFGlowna::buildMenus()
{
    auto add = [this](QMenu *menu, const char *text, const char *name, auto handler) {
        QAction *action = menu->addAction(QString::fromUtf8(text));
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    QMenu *file = menuBar()->addMenu(QStringLiteral("Plik"));
    add(file, "Nowy plik", "Nowyplik1", &TFGlowna::NowyPlikToolButtonClick);
    add(file, "Otwórz plik", "Otworzplik1", &TFGlowna::OtworzPlikToolButtonClick);
    file->addSeparator();
    add(file, "Zapisz", "Zapisz1", [this] { Zapisz1Click(); });
    add(file, "Zapisz jako", "Zapiszjako1", &TFGlowna::Zapiszjako1Click);
    file->addSeparator();
    add(file, "Koniec", "Koniec1", &TFGlowna::Koniec1Click);

    QMenu *students = menuBar()->addMenu(QStringLiteral("Uczniowie"));
    add(students, "Usuń wybranego ucznia", "Usunucznia1", &TFGlowna::UsunUczniaToolButtonClick);

    QMenu *help = menuBar()->addMenu(QStringLiteral("Pomoc"));
    add(help, "Logi programu", "Logiprogramu1", &TFGlowna::Logiprogramu1Click);
}

void TFGlowna::buildToolbar()
{
    QToolBar *bar = addToolBar(QStringLiteral("Narzędzia"));
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setMovable(false);
    bar->setFixedHeight(48);
    bar->setIconSize(QSize(32, 32));
    auto add = [this, bar](QStyle::StandardPixmap icon, const char *hint, auto handler) {
        QAction *action = bar->addAction(style()->standardIcon(icon), QString::fromUtf8(hint));
        action->setToolTip(QString::fromUtf8(hint));
        connect(action, &QAction::triggered, this, handler);
    };
    add(QStyle::SP_FileIcon, "Nowy plik świadectw", &TFGlowna::NowyPlikToolButtonClick);
    add(QStyle::SP_DialogOpenButton, "Otwórz plik z świadectwami", &TFGlowna::OtworzPlikToolButtonClick);
    add(QStyle::SP_DialogSaveButton, "Zapisz", [this] { Zapisz1Click(); });
    bar->addSeparator();
    add(QStyle::SP_TrashIcon, "Usuń dane wybranego ucznia", &TFGlowna::UsunUczniaToolButtonClick);
    bar->addSeparator();
    WykreskujPusteCheckBox = new QCheckBox(QStringLiteral("Wykreskuj puste pola"), bar);
    WykreskujPusteCheckBox->setObjectName(QStringLiteral("WykreskujPusteCheckBox"));
    // The check box redraws like a click in the tree and stores its state.
    connect(WykreskujPusteCheckBox, &QCheckBox::clicked, this, [this] { TreeViewClick(); });
    bar->addWidget(WykreskujPusteCheckBox);
}

void TFGlowna::buildPopup()
{
    m_popup = new QMenu(TreeView);
    m_popupDelete = m_popup->addAction(QStringLiteral("Usuń dane ucznia"));
    connect(m_popupDelete, &QAction::triggered, this, &TFGlowna::UsunUczniaToolButtonClick);
    vFunUstawMenu();
}

const QTreeWidgetItem *TFGlowna::selectedStudentItem() const
{
    const QTreeWidgetItem *item = TreeView->currentItem();
    if (!item || !item->isSelected())
        return nullptr;
    return item->parent() ? item->parent() : item;
}

bool TFGlowna::studentSelected() const
{
    return selectedStudentItem() != nullptr;
}

QString TFGlowna::selectedStudent() const
{
    const QTreeWidgetItem *item = selectedStudentItem();
    return item ? item->data(0, kKeyRole).toString() : QString();
}

QString TFGlowna::selectedDocument() const
{
    const QTreeWidgetItem *item = TreeView->currentItem();
    if (!item || !item->isSelected() || !item->parent())
        return {};
    return item->text(0);
}

void TFGlowna::vFunUstawMenu()
{
    m_popupDelete->setEnabled(studentSelected());
}

void TFGlowna::TreeViewClick()
{
    // Every click reads the entry again, so the documents hold what the class file holds.
    if (studentSelected() && m_services.classFile)
        m_services.classFile->bFunWczytajDaneUcznia(selectedStudent());
    if (const DocumentType *type = catalogue::byTreeLabel(selectedDocument()); type && m_services.renderer) {
        m_services.renderer->state.strikeEmpty = WykreskujPusteCheckBox->isChecked();
        m_services.renderer->vFunRysujSwiadectwo((*m_services.documents)[type->id], false);
    }
    vFunUstawMenu();
    if (m_services.settings)
        m_services.settings->bFunZapiszDanaJesliZmieniona(
            Settings::kStrikeEmpty,
            WykreskujPusteCheckBox->isChecked() ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
}

void TFGlowna::vFunNowyPlik()
{
    TreeView->clear();
    setCurrentFile(QString());
    m_services.classFile->bFunUsunPlikRoboczy();
    m_services.documents->clearAll();
    m_services.student->clear();
    // The preview shows the empty blank of the first certificate.
    m_services.renderer->state.strikeEmpty = WykreskujPusteCheckBox->isChecked();
    m_services.renderer->vFunRysujSwiadectwo((*m_services.documents)[DocId::Klasa1], false);
    vFunUstawMenu();
}

bool TFGlowna::saveClass()
{
    const QString current = currentFile();
    if (!current.isEmpty() && QFileInfo::exists(current))
        return m_services.classFile->bFunZapiszIstniejacyPlikSwiadectw();
    return m_services.classFile->vFunZapiszNowyPlikSwiadectw();
}

void TFGlowna::NowyPlikToolButtonClick()
{
    if (m_modified && m_env.dialogs().ask(QStringLiteral("Czy chcesz zapisać zmiany ?"), QStringLiteral("Edycja"),
                                        MsgIcon::Question)) {
        // A save that fails or is cancelled keeps the class as it is.
        if (!saveClass())
            return;
    }
    vFunNowyPlik();
}

void TFGlowna::askToSaveChanges()
{
    if (m_modified && m_env.dialogs().ask(QStringLiteral("Czy chcesz zapisać zmiany ?"), QString(), MsgIcon::None))
        Zapisz1Click();
}

void TFGlowna::openClassFile(const QString &path)
{
    if (m_services.classFile->isWorkingCopy(path))
        return;
    if (m_services.classFile->bFunOtworzPlikSwiadectw(path)) {
        setCurrentFile(path);
        return;
    }
    setCurrentFile(QString());
    m_services.classFile->bFunUsunPlikRoboczy();
    TreeView->clear();
}

void TFGlowna::OtworzPlikToolButtonClick()
{
    askToSaveChanges();
    const std::optional<QString> path =
        m_env.dialogs().openFileName(QStringLiteral("Otwórz plik"), QString(), QStringLiteral("Kordaliva (*.kdl)"));
    if (path)
        openClassFile(*path);
}

void TFGlowna::openHandedFile(const QString &path)
{
    if (isMinimized())
        showMaximized();
    raise();
    activateWindow();
    if (path.isEmpty())
        return;
    // A window of the program may be waiting for an answer: the file opens
    // once the user is done with it.
    if (QApplication::activeModalWidget()) {
        const bool waiting = !m_pendingHandedFile.isEmpty();
        m_pendingHandedFile = path;
        if (!waiting)
            QTimer::singleShot(300, this, [this] {
                const QString pending = std::exchange(m_pendingHandedFile, QString());
                openHandedFile(pending);
            });
        return;
    }
    askToSaveChanges();
    openClassFile(path);
}

bool TFGlowna::Zapisz1Click()
{
    if (!m_services.classFile || !saveClass())
        return false;
    setModified(false);
    return true;
}

void TFGlowna::Zapiszjako1Click()
{
    m_services.classFile->vFunZapiszNowyPlikSwiadectw();
}

void TFGlowna::warnNoStudent()
{
    m_env.dialogs().message(QStringLiteral("Nie wybrano ucznia z listy"), QStringLiteral("Brak wyboru"),
                            MsgIcon::Warning);
}

void TFGlowna::UsunUczniaToolButtonClick()
{
    setModified(true);
    if (!studentSelected()) {
        warnNoStudent();
    } else if (m_env.dialogs().ask(QStringLiteral("Czy na pewno chcesz skasować dane ucznia:\n") +
                                       selectedStudentItem()->text(0),
                                   QStringLiteral("Usuń"), MsgIcon::Warning)) {
        m_services.classFile->bFunUsunUcznia(selectedStudent());
    }
    m_services.classFile->bFunWczytajListeUczniow();
}

QString TFGlowna::currentFile() const
{
    return m_statusLine->text();
}

void TFGlowna::setCurrentFile(const QString &path)
{
    if (path == m_statusLine->text())
        return;
    m_statusLine->setText(path);
    if (onClassStateChanged)
        onClassStateChanged();
}

void TFGlowna::setModified(bool modified)
{
    if (modified == m_modified)
        return;
    m_modified = modified;
    if (onClassStateChanged)
        onClassStateChanged();
}

void TFGlowna::vFunUstawTytul()
{
    setWindowTitle(caption());
}

void TFGlowna::setSecondPageVisible(bool visible)
{
    PageControl->setTabVisible(1, visible);
}

void TFGlowna::selectPage(int index)
{
    PageControl->setCurrentIndex(index);
}

void TFGlowna::setVerticalScroll(int value, bool firstPageOnly)
{
    for (int i = 0; i < (firstPageOnly ? 1 : 2); ++i)
        m_scrolls[i]->verticalScrollBar()->setValue(value);
}

void TFGlowna::setHorizontalScroll(int value)
{
    for (QScrollArea *scroll : m_scrolls)
        scroll->horizontalScrollBar()->setValue(value);
}

void TFGlowna::showPages(const QImage &page1, const QImage &page2)
{
    const QImage *pages[] = {&page1, &page2};
    for (int i = 0; i < 2; ++i) {
        // Each image takes the size of its picture.
        m_images[i]->setPixmap(QPixmap::fromImage(*pages[i]));
        m_images[i]->adjustSize();
    }
}

void TFGlowna::vFunWypelnijDrzewo(const QStringList &keys)
{
    TreeView->clear();
    QList<QTreeWidgetItem *> roots;
    for (const QString &key : ClassFile::treeOrder(keys)) {
        // A student saved without a name still needs a node to be picked and deleted.
        auto *student = new QTreeWidgetItem(QStringList{key.isEmpty() ? kNoNameLabel : key});
        student->setData(0, kKeyRole, key);
        for (const DocumentType &t : catalogue::all()) {
            // An empty node separates the two editions of the blanks.
            if (t.id == DocId::Klasa1a)
                student->addChild(new QTreeWidgetItem(QStringList{QString()}));
            student->addChild(new QTreeWidgetItem(QStringList{t.treeLabel}));
        }
        roots.append(student);
    }
    TreeView->addTopLevelItems(roots);
    vFunUstawMenu();
}

void TFGlowna::Koniec1Click()
{
    quietClose = false;
    close();
}


void TFGlowna::Logiprogramu1Click()
{
    if (showLogViewer)
        showLogViewer();
}

void TFGlowna::closeEvent(QCloseEvent *event)
{
    if (quietClose) {
        event->accept();
        return;
    }
    askToSaveChanges();
    if (!m_env.dialogs().ask(QStringLiteral("Czy na pewno chcesz zakończyć pracę ?"), QStringLiteral("Koniec"),
                     MsgIcon::Question)) {
        event->ignore();
        return;
    }
    event->accept();
    if (onNormalEnd)
        onNormalEnd();
}
