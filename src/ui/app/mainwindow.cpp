/*
 * Shows a class as a tree of students with their documents beside a preview of two pages, and
 * starts the commands on them. A selection goes through readSelection() to TreeViewClick(), which
 * has the class file load the student's entry into the shared documents and student record and has
 * the renderer draw the chosen one. m_read remembers which selection those documents hold, so code
 * that changes them otherwise must reset it or read again. The dialogs are reached through
 * callbacks, and setCurrentFile() and setModified() keep the path and the unsaved state and report
 * changes of either. attach() has to supply the services before the commands run.
 */
#include "ui/app/mainwindow.h"

#include "core/grades/certificatepair.h"

#include "core/data/appenv.h"
#include "core/classfile/classfile.h"
#include "core/classfile/recentclasses.h"
#include "core/data/codepage.h"
#include "core/data/settings.h"
#include "core/documents/document.h"
#include "core/people/studentrecord.h"
#include "core/data/version.h"
#include "platform/platform.h"
#include "ui/app/instance.h"
#include "ui/app/recentmenu.h"
#include "ui/app/treemarks.h"
#include "ui/render/pagezoom.h"
#include "ui/render/zoomedpage.h"

#include <QApplication>
#include <QCheckBox>
#include <QTimer>
#include <QFileInfo>
#include <QStyle>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QWheelEvent>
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

// Builds the window in an order the parts depend on. The toolbar makes the check box that
// TreeViewClick() reads, the popup menu needs the tree for its parent and its first state, and the
// event filter on the application comes after the tree and the zoom because eventFilter() uses
// both without a test.
TFGlowna::TFGlowna(AppEnv &env, QWidget *parent)
    : QMainWindow(parent), m_env(env), m_treeMarks(std::make_unique<TreeMarks>(env))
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

    m_splitter = new QSplitter(Qt::Horizontal, central);
    m_splitter->setObjectName(QStringLiteral("Splitter"));
    auto *splitter = m_splitter;
    TreeView = new QTreeWidget(splitter);
    TreeView->setObjectName(QStringLiteral("TreeView"));
    TreeView->setHeaderHidden(true);
    TreeView->setContextMenuPolicy(Qt::CustomContextMenu);
    TreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_treeMarks->install(TreeView);
    // Every row is one line of text: the tree need not ask each node its
    // height, nor judge the marks of students nobody has scrolled to.
    TreeView->setUniformRowHeights(true);
    // A click reads again, also the node that is selected already; the press
    // that selected a new node has read it.
    connect(TreeView, &QTreeWidget::itemClicked, this, [this] {
        // Pressing on a new node makes readSelection() read it and set the flag; the click that
        // ends the same press takes the flag back and does nothing more. Pressing on the node
        // already selected changes no selection, so the flag stays false, as eventFilter() left
        // it, and the click reads the entry again.
        if (!std::exchange(m_readThisPress, false))
            TreeViewClick();
    });
    // However a node becomes the selected one (keys, right click, a drag,
    // Space), its student is read before any command can use it.
    connect(TreeView, &QTreeWidget::currentItemChanged, this, &TFGlowna::readSelection);
    connect(TreeView, &QTreeWidget::itemExpanded, this, &TFGlowna::makeDocumentNodes);
    // The current item and the selection can change one without the other, and in either order, so
    // both signals are connected. When both come for one change, readSelection() finds the second
    // equal to what it has just read and returns.
    connect(TreeView, &QTreeWidget::itemSelectionChanged, this, &TFGlowna::readSelection);
    connect(TreeView, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // Read before the menu opens, so that its commands meet the documents of the student under
        // the mouse. The menu is set once more because readSelection() leaves it alone when the
        // selection was already read.
        readSelection();
        vFunUstawMenu();
        m_popup->popup(TreeView->viewport()->mapToGlobal(at));
    });
    PageControl = new QTabWidget(splitter);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    for (int i = 0; i < 2; ++i) {
        auto *scroll = new QScrollArea(PageControl);
        // The page keeps its own size and the area scrolls over it; a resizable area would fit the
        // page to the viewport.
        scroll->setWidgetResizable(false);
        m_images[i] = new ZoomedPage;
        scroll->setWidget(m_images[i]);
        m_scrolls[i] = scroll;
        PageControl->addTab(scroll, i == 0 ? QStringLiteral("Strona 1") : QStringLiteral("Strona 2"));
    }
    m_zoom = new PageZoom(this);
    // The size is in device-independent units: a picture 1600 pixels wide with a pixel ratio of 2
    // counts as 800. A view that is not the second scroll area is taken for the first page.
    m_zoom->pageSize = [this](const QScrollArea *view) {
        const ZoomedPage *page = m_images[view == m_scrolls[1] ? 1 : 0];
        return page->pixmap().deviceIndependentSize().toSize();
    };
    for (QScrollArea *scroll : m_scrolls)
        m_zoom->addView(scroll);
    connect(m_zoom, &PageZoom::scaleChanged, this, [this](double scale) {
        for (ZoomedPage *page : m_images)
            page->setScale(scale);
    });
    PageControl->setCornerWidget(m_zoom->makeBar(PageControl));
    buildPopup();
    TreeView->installEventFilter(this);
    qApp->installEventFilter(this);
    // Only prepared here, not started. It would tick every second, but AktualizacjaTimerTimer()
    // stops it at its first tick.
    AktualizacjaTimer = new QTimer(this);
    AktualizacjaTimer->setObjectName(QStringLiteral("AktualizacjaTimer"));
    AktualizacjaTimer->setInterval(1000);
    connect(AktualizacjaTimer, &QTimer::timeout, this, &TFGlowna::AktualizacjaTimerTimer);
    splitter->setStretchFactor(1, 1);
    // A tree dragged to nothing would leave the class without a way back to it.
    splitter->setCollapsible(0, false);
    // With the least tree width, 217, the two sizes add up to the window's initial width of 866.
    // For a wider tree the sum is larger, and the splitter shares out the difference without
    // changing its own width.
    splitter->setSizes({treeWidthForLabels(), 649});
    layout->addWidget(splitter, 1);
    setCentralWidget(central);
    TreeView->setFocus();
}

// Adds up what stands beside a document label: two levels of indentation, half an icon, the frame,
// the scroll bar and 8 pixels of air. With a widest label of 300, an indentation of 20, icons of
// 16, a frame of 1 and a scroll bar of 16 this gives 300 + 40 + 8 + 2 + 16 + 8 = 374. A label of
// 100 would give 174, and the least width of 217 is used instead.
int TFGlowna::treeWidthForLabels() const
{
    // The longest document label of a filled node, bold and marked, under its student.
    QFont bold = TreeView->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    int widest = 0;
    for (const DocumentType &t : catalogue::all())
        widest = std::max(widest, metrics.horizontalAdvance(t.treeLabel + QStringLiteral(" •")));
    const int frame = 2 * TreeView->frameWidth();
    const int scrollBar = TreeView->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, TreeView);
    const int decoration = TreeView->style()->pixelMetric(QStyle::PM_IconViewIconSize, nullptr, TreeView) / 2;
    return std::max(217, widest + 2 * TreeView->indentation() + decoration + frame + scrollBar + 8);
}

TFGlowna::~TFGlowna()
{
    // The tree outlives this part of the window while it is taken down, and
    // a change of its selection then must not read into it.
    disconnect(TreeView, nullptr, this, nullptr);
    // The nodes read their marks from the window's marks, which go first.
    TreeView->clear();
}

// Call this before the first command. TreeViewClick() passes over a missing class file, renderer
// or settings object, but vFunNowyPlik() and others use the services without a test.
void TFGlowna::attach(const Services &services)
{
    m_services = services;
    m_zoom->setStore(services.settings, PageZoom::kPreviewKey);
}

// Belongs after attach(), since both values come from the attached settings. Without settings the
// menu item stays unchecked.
void TFGlowna::readStoredChoices()
{
    m_recent->load(m_services.settings);
    m_reopenLast->setChecked(m_services.settings && recentclasses::reopenAtStart(*m_services.settings));
}

// The open class stays untouched when a wanted save does not succeed or when the path is no
// regular file. Only a path that no longer exists leaves the list: one that now names a folder is
// reported but kept.
void TFGlowna::openRecentClass(const QString &path)
{
    if (!askToSaveChanges())
        return;
    if (const QString problem = notAClassFileMessage(path); !problem.isEmpty()) {
        m_env.vFunZglosBlad(problem);
        // A file moved or deleted stays out of the list from now on.
        if (!QFileInfo::exists(path))
            m_recent->forget(path);
        return;
    }
    openClassFile(path);
}

QString TFGlowna::caption()
{
    return QStringLiteral("Drukowanie świadectw dla Zasadniczej Szkoły Zawodowej, wersja: ") + version::text();
}

namespace {
// A desktop theme's picture where there is one, ours otherwise, so that every
// button has one on a bare system.
QIcon themedIcon(const char *theme, const char *ours)
{
    return QIcon::fromTheme(QLatin1String(theme), QIcon(QStringLiteral(":/icons/") + QLatin1String(ours) + QStringLiteral(".svg")));
}
}  // namespace

// Makes one menu command; the window owns the action and the caller puts it into its menu. The
// action is added to the window as well, so its shortcut does not depend on the menu alone. The
// text is UTF-8, and without keys the sequence is empty and no shortcut is set.
QAction *TFGlowna::command(const char *name, const char *text, void (TFGlowna::*handler)(), const QKeySequence &keys)
{
    auto *action = new QAction(QString::fromUtf8(text), this);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(keys);
    // The main window's shortcuts work wherever its focus is.
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, handler);
    addAction(action);
    return action;
}

void TFGlowna::buildMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("&Plik"));
    file->addAction(command("Nowyplik1", "&Nowy plik", &TFGlowna::NowyPlikToolButtonClick, QKeySequence::New));
    file->addAction(command("Otworzplik1", "&Otwórz plik", &TFGlowna::OtworzPlikToolButtonClick, QKeySequence::Open));
    file->addSeparator();
    file->addAction(command("Zapisz1", "&Zapisz", &TFGlowna::saveCommand, QKeySequence::Save));
    file->addAction(command("Zapiszjako1", "Zapisz &jako", &TFGlowna::Zapiszjako1Click,
                            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)));
    file->addSeparator();
    file->addAction(command("Szablondanychszkoy1", "&Szablon danych szkoły", &TFGlowna::Szablondanychszkoy1Click));
    QAction *endSeparator = file->addSeparator();
    file->addAction(command("Koniec1", "&Koniec", &TFGlowna::Koniec1Click, QKeySequence(Qt::CTRL | Qt::Key_Q)));
    m_recent = new RecentClassesMenu(*file, endSeparator, *this);
    m_recent->onChosen = [this](const QString &path) { openRecentClass(path); };

    QMenu *students = menuBar()->addMenu(QStringLiteral("&Uczniowie"));
    students->addAction(command("Dodajnowegoucznia1", "&Dodaj nowego ucznia", &TFGlowna::DodajUczniaToolButtonClick,
                                QKeySequence(Qt::Key_Insert)));
    students->addAction(command("Edytujdaneucznia1", "&Edytuj dane wybranego ucznia",
                                &TFGlowna::EdytujDaneUczniaToolButtonClick, QKeySequence(Qt::Key_F2)));
    students->addAction(command("Usunucznia1", "&Usuń wybranego ucznia", &TFGlowna::UsunUczniaToolButtonClick,
                                QKeySequence(QKeySequence::Delete)));
    students->addSeparator();
    students->addAction(command("SprawdzKlase1", "&Sprawdź dane klasy", &TFGlowna::SprawdzKlaseClick,
                                QKeySequence(Qt::Key_F7)));

    QMenu *documents = menuBar()->addMenu(QStringLiteral("Ś&wiadectwa"));
    // Enter works in the tree only, where it means this node; shown here so it can be found.
    documents->addAction(command("Edytujswiadectwo1", "&Edytuj wybrane świadectwo / dokument\tEnter",
                                 &TFGlowna::EdytujSwiadectwoToolButtonClick));
    documents->addAction(
        command("Drukujswiadectwo1", "&Drukuj wybrane świadectwo", &TFGlowna::DrukujToolButtonClick, QKeySequence::Print));
    documents->addAction(command("DrukujWielu1", "Drukuj dla &wielu uczniów", &TFGlowna::DrukujWieluClick,
                                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P)));
    documents->addSeparator();
    documents->addAction(command("OcenyKlasy1", "&Oceny całej klasy…", &TFGlowna::OcenyKlasyClick,
                                 QKeySequence(Qt::CTRL | Qt::Key_G)));
    documents->addAction(command("ZamienSwiadectwo1", "&Zamień na świadectwo z wyróżnieniem / zwykłe",
                                 &TFGlowna::ZamienSwiadectwoClick));
    documents->addAction(command("PrzepiszSwiadectwa1", "P&rzepisz świadectwa do arkuszy ocen…",
                                 &TFGlowna::PrzepiszSwiadectwaClick));
    documents->addSeparator();
    documents->addAction(command("EksportujPdf1", "Eksportuj do &PDF", &TFGlowna::EksportujPdfClick));
    documents->addAction(command("EksportujPdfWielu1", "Eksportuj do PDF dla wielu &uczniów",
                                 &TFGlowna::EksportujPdfWieluClick));

    QMenu *settings = menuBar()->addMenu(QStringLiteral("U&stawienia"));
    settings->addAction(command("Formatowaniewiadectwapodstawowe1", "Formatowanie &podstawowe ( tylko zmienne )",
                                &TFGlowna::Formatowaniewiadectwapodstawowe1Click));
    settings->addAction(command("Ustawieniaczcionki1", "Formatowanie &zaawansowane ( wszystkie obiekty )",
                                &TFGlowna::Ustawieniaczcionki1Click));
    settings->addSeparator();
    m_reopenLast = new QAction(QStringLiteral("&Otwieraj ostatnią klasę przy starcie"), this);
    m_reopenLast->setObjectName(QStringLiteral("OtwierajOstatniaKlase1"));
    m_reopenLast->setCheckable(true);
    // triggered follows the user's choice only. setChecked() in readStoredChoices() does not emit
    // it, so loading the stored value does not write it back.
    connect(m_reopenLast, &QAction::triggered, this, [this](bool on) {
        if (m_services.settings)
            recentclasses::setReopenAtStart(*m_services.settings, on);
    });
    settings->addAction(m_reopenLast);

    QMenu *help = menuBar()->addMenu(QStringLiteral("Po&moc"));
    help->addAction(command("Oprogramie1", "&O programie", &TFGlowna::Oprogramie1Click));
    help->addAction(command("Sprawdczyjestnowawersja1", "&Sprawdź czy jest nowa wersja",
                            &TFGlowna::Sprawdczyjestnowawersja1Click));
    help->addSeparator();
    help->addAction(command("Instrukcjaobsugi1", "&Instrukcja obsługi", &TFGlowna::Instrukcjaobsugi1Click,
                            QKeySequence::HelpContents));
    help->addSeparator();
    help->addAction(command("Wyslijwiadomosc1", "&Wyślij wiadomość", &TFGlowna::KontaktButtonClick));
    help->addSeparator();
    help->addAction(command("Logiprogramu1", "&Logi programu", &TFGlowna::Logiprogramu1Click));
    help->addSeparator();
    help->addAction(command("Inneprogramy1", "Inne &programy firmy Kestro", &TFGlowna::otherProductClick));
}

void TFGlowna::buildToolbar()
{
    QToolBar *bar = addToolBar(QStringLiteral("Narzędzia"));
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setMovable(false);
    bar->setFixedHeight(48);
    bar->setIconSize(QSize(32, 32));
    // Each button is an action of its own beside the menu's, joined to the same kind of handler
    // but without a shortcut. The same keys on two actions of one window would be ambiguous to Qt,
    // and neither would be triggered.
    auto add = [this, bar](const char *name, const char *theme, const char *ours, const char *hint,
                           void (TFGlowna::*handler)()) {
        QAction *action = bar->addAction(themedIcon(theme, ours), QString::fromUtf8(hint));
        action->setObjectName(QLatin1String(name));
        action->setToolTip(QString::fromUtf8(hint));
        connect(action, &QAction::triggered, this, handler);
        if (QWidget *button = bar->widgetForAction(action))
            button->setFixedSize(41, 39);
    };
    add("NowyPlikToolButton", "document-new", "nowy", "Nowy plik świadectw", &TFGlowna::NowyPlikToolButtonClick);
    add("OtworzPlikToolButton", "document-open", "otworz", "Otwórz plik z świadectwami",
        &TFGlowna::OtworzPlikToolButtonClick);
    add("ZapiszToolButton", "document-save", "zapisz", "Zapisz", &TFGlowna::saveCommand);
    add("SzablonToolButton", "x-office-address-book", "szablon", "Szablon danych szkoły",
        &TFGlowna::Szablondanychszkoy1Click);
    add("DodajUczniaToolButton", "contact-new", "dodaj_ucznia", "Dodaj nowego ucznia",
        &TFGlowna::DodajUczniaToolButtonClick);
    add("EdytujDaneUczniaToolButton", "document-properties", "edytuj_ucznia", "Edytuj dane wybranego ucznia",
        &TFGlowna::EdytujDaneUczniaToolButtonClick);
    add("UsunUczniaToolButton", "edit-delete", "usun_ucznia", "Usuń dane wybranego ucznia",
        &TFGlowna::UsunUczniaToolButtonClick);
    add("EdytujSwiadectwoToolButton", "accessories-text-editor", "edytuj_dokument",
        "Edytuj wybrane świadectwo / dokument", &TFGlowna::EdytujSwiadectwoToolButtonClick);
    add("DrukujToolButton", "document-print", "drukuj", "Drukuj świadectwo / dokument",
        &TFGlowna::DrukujToolButtonClick);
    add("OcenyKlasyToolButton", "x-office-spreadsheet", "oceny", "Oceny całej klasy", &TFGlowna::OcenyKlasyClick);
    add("PomocToolButton", "help-contents", "pomoc", "Pomoc", &TFGlowna::Instrukcjaobsugi1Click);
    add("KontaktButton", "mail-message-new", "wiadomosc", "Wyślij wiadomość", &TFGlowna::KontaktButtonClick);
    add("ToolButton14", "document-import", "importuj", "", &TFGlowna::ToolButton14Click);
    WykreskujPusteCheckBox = new QCheckBox(QStringLiteral("Wykreskuj puste pola"), bar);
    WykreskujPusteCheckBox->setObjectName(QStringLiteral("WykreskujPusteCheckBox"));
    // The check box redraws like a click in the tree and stores its state.
    connect(WykreskujPusteCheckBox, &QCheckBox::clicked, this, [this] { TreeViewClick(); });
    bar->addWidget(WykreskujPusteCheckBox);
}

// Keeps pointers to the entries that depend on the selection, for vFunUstawMenu() to switch on and
// off. Adding a student and printing for many need no selection, so their entries stay enabled and
// are not kept.
void TFGlowna::buildPopup()
{
    m_popup = new QMenu(TreeView);
    auto add = [this](const char *text, void (TFGlowna::*handler)()) {
        QAction *action = m_popup->addAction(QString::fromUtf8(text));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    add("Dodaj ucznia", &TFGlowna::DodajUczniaToolButtonClick);
    m_popupEditStudent = add("Edytuj dane ucznia", &TFGlowna::EdytujDaneUczniaToolButtonClick);
    m_popupDelete = add("Usuń dane ucznia", &TFGlowna::UsunUczniaToolButtonClick);
    m_popup->addSeparator();
    m_popupEditDocument = add("Edytuj wybrane świadectwo", &TFGlowna::EdytujSwiadectwoToolButtonClick);
    m_popupSwap = add("Zamień na świadectwo z wyróżnieniem / zwykłe", &TFGlowna::ZamienSwiadectwoClick);
    m_popup->addSeparator();
    m_popupPrint = add("Drukuj wybrane świadectwo", &TFGlowna::DrukujToolButtonClick);
    add("Drukuj dla wielu uczniów", &TFGlowna::DrukujWieluClick);
    m_popupExport = add("Eksportuj do PDF", &TFGlowna::EksportujPdfClick);
    vFunUstawMenu();
}

// The tree has two levels, so a node without a parent is a student and any other belongs to the
// student above it. A current item that is not selected counts as nothing: Qt can keep a current
// item after the selection is gone, and a command must not act on a student who is not
// highlighted.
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

// An empty result does not mean that nobody is selected, because a student saved without a name
// has an empty key. Ask studentSelected() for that; the callers here keep both values.
QString TFGlowna::selectedStudent() const
{
    const QTreeWidgetItem *item = selectedStudentItem();
    return item ? item->data(0, kKeyRole).toString() : QString();
}

// Empty when nothing or a student's own node is selected, and also for the node that separates the
// two editions, which is made with an empty label. Callers can therefore treat an empty result as
// "no document" in all three cases.
QString TFGlowna::selectedDocument() const
{
    const QTreeWidgetItem *item = TreeView->currentItem();
    if (!item || !item->isSelected() || !item->parent())
        return {};
    return item->text(0);
}

// Works from the tree alone, so it can run before any service is attached. An empty label yields
// no document type, which leaves the swap disabled, and a document that is no certificate does so
// too.
void TFGlowna::vFunUstawMenu()
{
    const bool student = studentSelected();
    const bool document = !selectedDocument().isEmpty();
    m_popupEditStudent->setEnabled(student);
    m_popupDelete->setEnabled(student);
    m_popupEditDocument->setEnabled(document);
    m_popupPrint->setEnabled(document);
    m_popupExport->setEnabled(document);
    const DocumentType *type = catalogue::byTreeLabel(selectedDocument());
    m_popupSwap->setEnabled(type && type->isCertificate());
}

// The flag is part of the snapshot because the key alone cannot tell a selected student with an
// empty key from no selection.
TFGlowna::Read TFGlowna::selectionNow() const
{
    return {studentSelected(), selectedStudent(), selectedDocument()};
}

// Reads only when the selection differs from the one the documents were read for, so it is cheap
// to call before a command. After m_read has been reset the comparison cannot succeed and the next
// call reads in any case. The flag is set only after a real reading; it keeps the click of the
// same press from reading twice.
void TFGlowna::readSelection()
{
    if (m_read && *m_read == selectionNow())
        return;
    TreeViewClick();
    m_readThisPress = true;
}

// Reads unconditionally, unlike readSelection(): the student's entry goes into the documents
// first, then the chosen document is drawn from them, so the order of the two matters. The check
// box and the commands that replaced the documents under an unchanged selection call it directly
// for that reason.
void TFGlowna::TreeViewClick()
{
    // Every click reads the entry again, so the documents hold what the class file holds.
    if (studentSelected() && m_services.classFile)
        m_services.classFile->bFunWczytajDaneUcznia(selectedStudent());
    m_read = selectionNow();
    // A student's own node or the separator has no document type, and the preview then keeps the
    // page drawn last.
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

// Empties the tree, the path, the working file and the shared documents together. It asks nothing
// and leaves m_modified alone; NowyPlikToolButtonClick() offers the save before and clears the
// flag after.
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
    // The next class may hold a student with the same key and the same selected document. Without
    // the reset that selection would compare equal and would not be read.
    m_read.reset();
    vFunUstawMenu();
}

// Chooses between writing to the current file and saving as a new one. A current file that was
// moved or deleted counts as none, so the class goes the way of a new file. A false result means
// that nothing was saved, and the callers then keep the class open.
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
    // The changes were saved or the user let them go: nothing is left to save.
    setModified(false);
}

// True means that the caller may go on: nothing was changed, the user declined to save, or the
// save succeeded. False comes only from a save the user wanted and that did not happen.
bool TFGlowna::askToSaveChanges()
{
    if (!m_modified || !m_env.dialogs().ask(QStringLiteral("Czy chcesz zapisać zmiany ?"), QString(), MsgIcon::None))
        return true;
    return Zapisz1Click();
}

// Tells three outcomes apart. A refused file returns at once, with path and tree as they were. A
// class that was read becomes the current file, and one converted from another encoding counts as
// modified, although the user has changed nothing, so that saving is offered. A failure leaves the
// window without a class.
void TFGlowna::openClassFile(const QString &path)
{
    const ClassFile::OpenResult result = m_services.classFile->open(path);
    // A file that is no class leaves the open class as it was.
    if (result == ClassFile::OpenResult::Refused)
        return;
    if (result != ClassFile::OpenResult::Failed) {
        setCurrentFile(path);
        // Read from another encoding: saving writes it in the class file's own.
        if (result == ClassFile::OpenResult::Converted)
            setModified(true);
        return;
    }
    // The path, the working file and the tree go together, so that no student of the former class
    // stays on show without the file behind them.
    setCurrentFile(QString());
    m_services.classFile->bFunUsunPlikRoboczy();
    TreeView->clear();
}

// setCurrentFile() writes this setting whenever a class with a storable folder becomes current,
// and the open dialog reads it when no class is open.
const QString TFGlowna::kClassFolderKey = QStringLiteral("<FOLDER OSTATNIEJ KLASY>");

void TFGlowna::OtworzPlikToolButtonClick()
{
    // A save that failed or was cancelled keeps the class that is open.
    if (!askToSaveChanges())
        return;
    // Classes of one school lie side by side: start where the open or the last one lies.
    QString folder;
    // With "/klasy/2a.kdl" open the dialog starts in "/klasy". Without an open class it starts in
    // the stored folder, and without settings the folder stays empty.
    if (!currentFile().isEmpty())
        folder = QFileInfo(currentFile()).absolutePath();
    else if (m_services.settings)
        folder = m_services.settings->strFunWczytajDanaZPlikuUstawien(kClassFolderKey);
    const std::optional<QString> path =
        m_env.dialogs().openFileName(QStringLiteral("Otwórz plik"), folder, QStringLiteral("Kordaliva (*.kdl)"));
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
        // Only the latest path is kept, and only the first one starts the timer. If A and then B
        // arrive while a dialog is open, B replaces A and is the one opened. When the timer fires
        // it empties the member and calls this method again, so a dialog that is still open starts
        // another wait of 300 ms.
        const bool waiting = !m_pendingHandedFile.isEmpty();
        m_pendingHandedFile = path;
        if (!waiting)
            QTimer::singleShot(300, this, [this] {
                const QString pending = std::exchange(m_pendingHandedFile, QString());
                openHandedFile(pending);
            });
        return;
    }
    // Checked when it is opened: the sender's file may have changed meanwhile.
    if (const QString problem = notAClassFileMessage(path); !problem.isEmpty()) {
        m_env.vFunZglosBlad(problem);
        return;
    }
    if (askToSaveChanges())
        openClassFile(path);
}

// The modified mark goes only after a successful save. After a failed or cancelled one it stays,
// so opening another class or closing the window offers the save again. Before attach() there is
// no class file and the answer is false.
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

void TFGlowna::saveCommand()
{
    Zapisz1Click();
}

void TFGlowna::Szablondanychszkoy1Click()
{
    if (showSchoolTemplate)
        showSchoolTemplate();
}

void TFGlowna::DodajUczniaToolButtonClick()
{
    // The dialog for a new student starts from an empty record and empty documents. From here on
    // they no longer match the selected student, hence the reset of m_read, and the list is loaded
    // again below even when the dialog was cancelled.
    m_services.student->clear();
    m_services.documents->clearAll();
    m_read.reset();
    // The argument tells the dialog whether it edits: false adds a student, true in
    // EdytujDaneUczniaToolButtonClick() changes the selected one.
    if (showStudentDialog && showStudentDialog(false))
        setModified(true);
    reloadStudentList();
}

// Without a working file there is no list to read, so the tree is filled from an empty list, which
// also clears the selection and the menu.
void TFGlowna::reloadStudentList()
{
    if (QFileInfo::exists(m_services.classFile->strFunSciezkaPlikuRoboczego()))
        m_services.classFile->bFunWczytajListeUczniow();
    else
        vFunWypelnijDrzewo({});
}

void TFGlowna::EdytujDaneUczniaToolButtonClick()
{
    if (!studentSelected()) {
        warnNoStudent();
        return;
    }
    // The dialog shows the record of the selected student.
    readSelection();
    if (showStudentDialog && showStudentDialog(true))
        setModified(true);
}

void TFGlowna::EdytujSwiadectwoToolButtonClick()
{
    Dialogs &dialogs = m_env.dialogs();
    // A setting that is empty or "FALSE" means that no template has been made. The question is
    // only an offer: whoever declines goes on to the editor all the same.
    const QString made = m_services.settings->strFunWczytajDanaZPlikuUstawien(Settings::kSchoolTemplate);
    if ((made == QLatin1String("FALSE") || made.isEmpty()) &&
        dialogs.ask(QStringLiteral("Szablon danych szkoły nie został jeszcze utworzony.\nCzy chcesz utworzyć szablon teraz ?"),
                    QStringLiteral("Szablon"), MsgIcon::Question))
        Szablondanychszkoy1Click();
    // The selection is copied into members before the editor opens, as keys and labels and not as
    // node pointers: a rebuilt tree deletes its nodes. reselectCurrentDocument() finds the new
    // nodes from these copies, after a cancelled editor too.
    m_currentStudentSelected = studentSelected();
    m_currentStudent = selectedStudent();
    m_currentDocument = selectedDocument();
    if (m_currentDocument.isEmpty()) {
        dialogs.message(QStringLiteral("Nie wybrano świadectwa z listy"), QStringLiteral("Brak wyboru"), MsgIcon::Warning);
        return;
    }
    // The editor writes the entry of the student its documents hold.
    readSelection();
    if (const DocumentType *type = catalogue::byTreeLabel(m_currentDocument);
        type && showDocumentEditor && showDocumentEditor(type->id))
        setModified(true);
    reselectCurrentDocument();
}

void TFGlowna::SprawdzKlaseClick()
{
    if (TreeView->topLevelItemCount() == 0) {
        m_env.dialogs().message(QStringLiteral("Klasa nie ma jeszcze żadnego ucznia"), QStringLiteral("Brak wyboru"),
                                MsgIcon::Warning);
        return;
    }
    if (showClassCheck)
        showClassCheck();
}

void TFGlowna::OcenyKlasyClick()
{
    wholeClassCommand(showGradeTable);
}

void TFGlowna::PrzepiszSwiadectwaClick()
{
    wholeClassCommand(showClassTransfer);
}

// Shared by the windows that work on all students. The callback gets the selected document only if
// it is a certificate, otherwise an empty optional, and answers whether it changed the class; on
// false nothing is marked or read again.
void TFGlowna::wholeClassCommand(const std::function<bool(std::optional<DocId>)> &show)
{
    if (TreeView->topLevelItemCount() == 0) {
        m_env.dialogs().message(QStringLiteral("Klasa nie ma jeszcze żadnego ucznia"), QStringLiteral("Brak wyboru"),
                                MsgIcon::Warning);
        return;
    }
    // Copied before the window runs, because loading the list drops the selection and may delete
    // the nodes. The flag decides below whether to select again, since an empty key is a valid
    // student.
    const bool selected = studentSelected();
    const QString student = selectedStudent();
    const QString label = selectedDocument();
    std::optional<DocId> certificate;
    if (const DocumentType *type = catalogue::byTreeLabel(label); type && type->isCertificate())
        certificate = type->id;
    if (!show || !show(certificate))
        return;
    // The window wrote the working copy: the tree and the documents read it again.
    setModified(true);
    m_read.reset();
    reloadStudentList();
    if (selected)
        selectDocument(student, label);
}

// Moves the contents of the selected certificate to its twin. The entry is read anew, the move is
// made in the shared documents, the student's entry is replaced in the class file, and only then
// is the class marked as changed and the twin selected. Steps that can stop the command, such as
// the question about a twin already filled, come before the documents are touched.
void TFGlowna::ZamienSwiadectwoClick()
{
    Dialogs &dialogs = m_env.dialogs();
    const DocumentType *type = catalogue::byTreeLabel(selectedDocument());
    if (!type || !type->isCertificate() || !m_services.classFile) {
        dialogs.message(QStringLiteral("Zaznacz świadectwo, które chcesz zamienić"), QStringLiteral("Brak wyboru"),
                        MsgIcon::Warning);
        return;
    }
    // Taken now, because the tree is searched again by this key once the entry has been written.
    const QString student = selectedStudent();
    // The move works on the entry as the class file holds it.
    m_read.reset();
    readSelection();
    const DocId from = type->id;
    const DocId to = certificatepair::twin(from);
    const DocumentType &twin = catalogue::type(to);
    DocumentSet &docs = *m_services.documents;
    if (certificatepair::isFilled(docs[to]) &&
        !dialogs.ask(QStringLiteral("Uczeń ma już wypełnione świadectwo „%1”.\nCzy zastąpić je danymi ze świadectwa "
                                    "„%2”?")
                         .arg(twin.treeLabel, type->treeLabel),
                     QStringLiteral("Zamień świadectwo"), MsgIcon::Question))
        return;
    // The returned names are the fields for which the other certificate has no place. They are
    // kept for the message, which is shown only after the entry was written.
    const QStringList kept = certificatepair::move(docs, from, to);
    if (!m_services.classFile->vFunZastapUcznia(m_services.student->key)) {
        // The documents in memory already hold the moved data, but the entry was not replaced.
        // Forgetting the last reading makes the next command load the entry again and not use the
        // moved state.
        m_read.reset();
        return;
    }
    setModified(true);
    m_read.reset();
    if (!kept.isEmpty())
        dialogs.message(QStringLiteral("Na świadectwie „%1” zostały pola, których świadectwo „%2” nie ma:\n")
                                .arg(type->treeLabel, twin.treeLabel) +
                            kept.join(u'\n'),
                        QStringLiteral("Zamień świadectwo"), MsgIcon::Information);
    selectDocument(student, twin.treeLabel);
}

// A student who was never expanded has no document nodes yet, so they are made before the search.
// The result is null when the label is not among them.
QTreeWidgetItem *TFGlowna::documentNode(QTreeWidgetItem *student, const QString &treeLabel)
{
    makeDocumentNodes(student);
    for (int c = 0; c < student->childCount(); ++c) {
        if (student->child(c)->text(0) == treeLabel)
            return student->child(c);
    }
    return nullptr;
}

void TFGlowna::selectDocument(const QString &student, const QString &treeLabel)
{
    for (int i = 0; i < TreeView->topLevelItemCount(); ++i) {
        QTreeWidgetItem *s = TreeView->topLevelItem(i);
        if (s->data(0, kKeyRole).toString() != student)
            continue;
        // An empty label stands for the student's own node. It must not reach the search, where it
        // could match the separator, which is made with an empty label as well. A label that is
        // not found leads to the student's node too.
        QTreeWidgetItem *document = treeLabel.isEmpty() ? nullptr : documentNode(s, treeLabel);
        selectItem(document ? document : s);
        return;
    }
}

// Makes exactly one node both current and selected, which selectedStudentItem() requires. The
// tree's signals are blocked meanwhile; otherwise clearing, moving and selecting could each start
// a reading of a state that is only half set.
void TFGlowna::selectItem(QTreeWidgetItem *item)
{
    {
        // One reading for the whole change, below.
        const QSignalBlocker quiet(TreeView);
        TreeView->clearSelection();
        TreeView->setCurrentItem(item);
        item->setSelected(true);
    }
    // Scrolling also opens a closed student above the document. That emits itemExpanded, and
    // makeDocumentNodes() then finds the nodes already there and leaves them.
    TreeView->scrollToItem(item);
    TreeViewClick();
}

// The flag is tested and not the key, which is empty for a student without a name. If the document
// is not found under a matching student the search goes on, and without any match the selection
// stays as it is.
void TFGlowna::reselectCurrentDocument()
{
    // The editor's "OK" may rebuild the tree: find the student, then its document.
    if (!m_currentStudentSelected)
        return;
    for (int i = 0; i < TreeView->topLevelItemCount(); ++i) {
        QTreeWidgetItem *s = TreeView->topLevelItem(i);
        if (s->data(0, kKeyRole).toString() != m_currentStudent)
            continue;
        if (QTreeWidgetItem *document = documentNode(s, m_currentDocument)) {
            selectItem(document);
            return;
        }
    }
}

// Returns the keys in the order of the tree, duplicates and empty ones included, so that
// vFunWypelnijDrzewo() can compare them with a new list position by position.
QStringList TFGlowna::studentKeys() const
{
    QStringList keys;
    for (int i = 0; i < TreeView->topLevelItemCount(); ++i)
        keys << TreeView->topLevelItem(i)->data(0, kKeyRole).toString();
    return keys;
}

void TFGlowna::EksportujPdfClick()
{
    // Export takes the same path as printing, and this flag alone tells the two apart here. It
    // must be down again afterwards, or the next print command would run with it set.
    exportingPdf = true;
    DrukujToolButtonClick();
    exportingPdf = false;
}

void TFGlowna::DrukujWieluClick()
{
    manyStudents(false);
}

void TFGlowna::EksportujPdfWieluClick()
{
    manyStudents(true);
}

// Without a selected document the window opens with the first certificate as its choice. The
// reading at the end uses TreeViewClick() because the selection itself has not changed:
// readSelection() would compare it with m_read, find it equal and leave the documents of the last
// drawn student in place.
void TFGlowna::manyStudents(bool toPdf)
{
    if (TreeView->topLevelItemCount() == 0) {
        m_env.dialogs().message(QStringLiteral("Klasa nie ma jeszcze żadnego ucznia"), QStringLiteral("Brak wyboru"),
                                MsgIcon::Warning);
        return;
    }
    const DocumentType *selected = catalogue::byTreeLabel(selectedDocument());
    if (showManyStudents)
        showManyStudents(selected ? selected->id : DocId::Klasa1, toPdf);
    // Drawing every student replaced the documents: the selection is read again.
    TreeViewClick();
}

// Draws the document with the print argument set to true, where the preview passes false, and
// shows the print dialog only if the drawing succeeded. The printing flag covers both the drawing
// and the dialog and is lowered in either case. EksportujPdfClick() runs this same method.
void TFGlowna::DrukujToolButtonClick()
{
    readSelection();
    const DocumentType *type = catalogue::byTreeLabel(selectedDocument());
    if (!type) {
        m_env.dialogs().message(QStringLiteral("Zaznacz świadectwo które chciesz wydrukować"),
                                QStringLiteral("Brak wyboru"), MsgIcon::Warning);
        return;
    }
    // Paper shows what the last tree click read.
    printing = true;
    m_services.renderer->state.strikeEmpty = WykreskujPusteCheckBox->isChecked();
    // Without its calibration the sheets would come out blank: official
    // blanks are not spent on that (the failure has been reported).
    if (m_services.renderer->vFunRysujSwiadectwo((*m_services.documents)[type->id], true) && showPrintDialog)
        showPrintDialog(*type);
    printing = false;
}

// The selection is saved by value, since the reload drops it. Then the order counts: formatting
// mode ends, the samples are cleared, m_read is reset and the tree is loaded, and only then is the
// student selected, which reads the real entry and draws it in normal mode. If nothing was
// selected, the documents stay empty.
void TFGlowna::showFormatting(bool advanced)
{
    const Read before = selectionNow();
    m_services.renderer->state.formattingMode = true;
    if (showFormattingDialog)
        showFormattingDialog(advanced);
    m_services.renderer->state.formattingMode = false;
    // The dialog filled the documents with samples: none of them may ever
    // reach a student's entry, so the selected student is read again.
    m_services.documents->clearAll();
    m_services.student->clear();
    m_read.reset();
    reloadStudentList();
    if (before.student)
        selectDocument(before.key, before.document);
}

void TFGlowna::Formatowaniewiadectwapodstawowe1Click()
{
    showFormatting(false);
}

void TFGlowna::Ustawieniaczcionki1Click()
{
    showFormatting(true);
}

void TFGlowna::Oprogramie1Click()
{
    if (showAbout)
        showAbout();
}

void TFGlowna::Sprawdczyjestnowawersja1Click()
{
    if (startUpdateCheck)
        startUpdateCheck(true);
}

void TFGlowna::Instrukcjaobsugi1Click()
{
    // Nothing is said when no program can show it.
    m_env.platform().openWithDefaultHandler(m_env.programPath(QStringLiteral("Davezurodu.chm")));
}

// An address in the settings goes before the built-in one; a missing settings object and an empty
// value both lead to the fallback.
QString TFGlowna::webAddress(const QString &key, const QString &fallback) const
{
    const QString set = m_services.settings ? m_services.settings->strFunWczytajDanaZPlikuUstawien(key) : QString();
    return set.isEmpty() ? fallback : set;
}

void TFGlowna::KontaktButtonClick()
{
    m_env.platform().openWithDefaultHandler(webAddress(kContactAddressKey, kContactAddress));
}

void TFGlowna::otherProductClick()
{
    m_env.platform().openWithDefaultHandler(webAddress(kOtherProductAddressKey, kOtherProductAddress));
}

void TFGlowna::ToolButton14Click()
{
    if (showImport)
        showImport();
}

void TFGlowna::AktualizacjaTimerTimer()
{
    // Stopped first: a window shown below may run its own event loop, in which a repeating timer
    // would fire again and open a second one.
    AktualizacjaTimer->stop();
    if (showUpdateWindow)
        showUpdateWindow();
    // Tested after the update window, which may have set the flag. closeEvent() then accepts
    // without asking anything.
    if (quietClose)
        close();
}

// Sits on the application, so it sees the events of every widget. The window test keeps the wheel
// in dialogs out of it. Returning true ends an event here; the rest goes on to its receiver as
// usual.
bool TFGlowna::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel) {
        auto *widget = qobject_cast<QWidget *>(watched);
        auto *wheel = static_cast<QWheelEvent *>(event);
        // A turn that a control does not take goes on to its parents: count it once.
        if (!widget || widget->window() != this || (wheel == m_lastWheel && wheel->timestamp() == m_lastWheelTime))
            return false;
        // The address alone would not identify an event, because a later one can be created in the
        // same place. Address and timestamp together recognise the same turn as it passes from a
        // control to its parents.
        m_lastWheel = wheel;
        m_lastWheelTime = wheel->timestamp();
        return FormMouseWheel(wheel, widget);
    }
    if (watched == TreeView && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // On a student's node or the separator no document is selected, so Enter is left to the
        // tree itself.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !selectedDocument().isEmpty()) {
            EdytujSwiadectwoToolButtonClick();
            return true;
        }
    }
    // Mouse presses arrive at the viewport, not at the tree. The filter runs before the tree
    // handles the press, so the flag is down first and readSelection() can raise it during that
    // same press.
    if (watched == TreeView->viewport() && event->type() == QEvent::MouseButtonPress)
        m_readThisPress = false;
    return QMainWindow::eventFilter(watched, event);
}

// Moves both pages by the same amount, so that they stay together when the tab changes. One notch
// usually gives a delta of 120: turned towards the user it is -120, and a bar at 300 goes to 420.
// The scroll bars limit the value at their ends. A true result consumes the event, false lets the
// control under the mouse have it too.
bool TFGlowna::FormMouseWheel(QWheelEvent *event, QWidget *over)
{
    // Ctrl with the wheel zooms, wherever the mouse is, as the wheel alone scrolls.
    if (m_zoom->wheel(event, over))
        return true;
    const int delta = event->angleDelta().y();
    if (delta == 0)
        return false;
    for (QScrollArea *scroll : m_scrolls)
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->value() - delta);
    // Over a page the pages have moved already; anywhere else the control
    // under the mouse scrolls as well.
    for (QScrollArea *scroll : m_scrolls) {
        if (scroll->isAncestorOf(over) || scroll == over)
            return true;
    }
    return false;
}

void TFGlowna::warnNoStudent()
{
    m_env.dialogs().message(QStringLiteral("Nie wybrano ucznia z listy"), QStringLiteral("Brak wyboru"),
                            MsgIcon::Warning);
}

// The question shows the node's text, while the deletion uses the key, which is empty for a
// student without a name. The class is marked as changed only if the deletion succeeded.
void TFGlowna::UsunUczniaToolButtonClick()
{
    if (!studentSelected()) {
        warnNoStudent();
    } else if (m_env.dialogs().ask(QStringLiteral("Czy na pewno chcesz skasować dane ucznia:\n") +
                                       selectedStudentItem()->text(0),
                                   QStringLiteral("Usuń"), MsgIcon::Warning) &&
               m_services.classFile->bFunUsunUcznia(selectedStudent())) {
        setModified(true);
    }
    reloadStudentList();
}

// The status line is where the path is kept; there is no other copy in the window. Any other text
// written into that label would be taken for the current file, and an empty one means that the
// class has no file yet.
QString TFGlowna::currentFile() const
{
    return m_statusLine->text();
}

void TFGlowna::setCurrentFile(const QString &path)
{
    if (path == m_statusLine->text())
        return;
    m_statusLine->setText(path);
    // A folder that the code page cannot hold, or that contains an angle bracket, is not stored,
    // and the setting keeps its former value. The key of this setting is itself written in angle
    // brackets.
    const QString folder = path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
    // The settings file holds one value a line in its code page.
    if (!folder.isEmpty() && m_services.settings && cp1250::canEncode(folder) && !folder.contains(u'<') &&
        !folder.contains(u'>'))
        m_services.settings->bFunZapiszDanaJesliZmieniona(kClassFolderKey, folder);
    // Told of an empty path as well, when the window is left without a class file.
    m_recent->opened(path);
    if (onClassStateChanged)
        onClassStateChanged();
}

// Reports only a real change of state, so callers may set the same value repeatedly without cost.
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
    // Setting it again lays out and repaints the whole tab widget.
    if (PageControl->isTabVisible(1) != visible)
        PageControl->setTabVisible(1, visible);
}

void TFGlowna::selectPage(int index)
{
    PageControl->setCurrentIndex(index);
}

// Drawing scrolls to places of the unscaled page.
void TFGlowna::setVerticalScroll(int value, bool firstPageOnly)
{
    // The value is scaled from the unscaled page to the shown one: 400 at a scale of 1.5 becomes
    // 600.
    for (int i = 0; i < (firstPageOnly ? 1 : 2); ++i)
        m_scrolls[i]->verticalScrollBar()->setValue(qRound(value * m_zoom->scale()));
}

void TFGlowna::setHorizontalScroll(int value)
{
    for (QScrollArea *scroll : m_scrolls)
        scroll->horizontalScrollBar()->setValue(qRound(value * m_zoom->scale()));
}

void TFGlowna::showPages(const QImage &page1, const QImage &page2)
{
    const QImage *pages[] = {&page1, &page2};
    for (int i = 0; i < 2; ++i) {
        // Each image takes the size of its picture.
        m_images[i]->setPixmap(QPixmap::fromImage(*pages[i]));
    }
    // Comes after both pictures are set, because the zoom asks for the page sizes through its
    // pageSize callback, which reads them from these pictures.
    m_zoom->pageSizeChanged();
}

// Both ways through leave no student selected, m_read empty and the menu set to match; a caller
// that wants the selection back must restore it. An added, removed, renamed or moved student makes
// the lists differ and builds the tree anew, and an unchanged list keeps its nodes together with
// their expanded state.
void TFGlowna::vFunWypelnijDrzewo(const QStringList &keys)
{
    const QStringList ordered = ClassFile::treeOrder(keys);
    if (ordered == studentKeys()) {
        // The same students: the nodes stay, only their marks may change.
        // The selection goes as with a new tree, without a word to anyone.
        TreeView->selectionModel()->reset();
        TreeView->viewport()->update();
        for (int i = 0; i < TreeView->topLevelItemCount(); ++i)
            m_treeMarks->apply(TreeView->topLevelItem(i), ordered[i]);
        // Resetting the selection model emits no selection signal, so readSelection() does not
        // run. What depends on the selection is therefore brought up to date by hand.
        m_read.reset();
        vFunUstawMenu();
        return;
    }
    TreeView->clear();
    QList<QTreeWidgetItem *> roots;
    for (const QString &key : ordered) {
        // A student saved without a name still needs a node to be picked and deleted.
        QTreeWidgetItem *student = m_treeMarks->newStudentNode(key.isEmpty() ? kNoNameLabel : key, key);
        // The commands find the student by this key, as the text of the node may be kNoNameLabel
        // instead.
        student->setData(0, kKeyRole, key);
        // Expandable before its document nodes are made.
        student->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        // Collected first and added in one call, so the view takes in all students at once and not
        // one by one.
        roots.append(student);
    }
    TreeView->addTopLevelItems(roots);
    // Whatever is selected next is read, also a node of the same name.
    m_read.reset();
    vFunUstawMenu();
}

// Document nodes are made when a student is first expanded or searched by documentNode(), which
// keeps filling the tree quick for a large class. The test leaves out a null item, a document node
// and a student who has the nodes already, so repeated calls add nothing.
void TFGlowna::makeDocumentNodes(QTreeWidgetItem *student)
{
    if (!student || student->parent() || student->childCount() > 0)
        return;
    QList<QTreeWidgetItem *> documents;
    // The one extra place is for the separator.
    documents.reserve(kDocumentCount + 1);
    for (const DocumentType &t : catalogue::all()) {
        // An empty node separates the two editions of the blanks.
        if (t.id == DocId::Klasa1a)
            documents.append(TreeMarks::newDocumentNode(QString()));
        documents.append(TreeMarks::newDocumentNode(t.treeLabel));
    }
    student->addChildren(documents);
}

void TFGlowna::markEntries(const QByteArray &bytes, const EntryIndex &index)
{
    m_treeMarks->update(bytes, index);
}

void TFGlowna::Koniec1Click()
{
    // Lowered so that closeEvent() asks its questions, whatever set the flag before.
    quietClose = false;
    close();
}


void TFGlowna::Logiprogramu1Click()
{
    if (showLogViewer)
        showLogViewer();
}

// A quiet close is accepted at once, without a question and without onNormalEnd. Otherwise the
// save is offered first and the end confirmed second; a "no" to the second keeps the window open,
// and onNormalEnd runs only after a "yes".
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
