/*
 * Lets the user choose the printer, the sheet and a set of margins, nudge the margins by
 * millimetres and start a print run or a test sheet. Each showing refills the printer and set
 * lists, and the selected set is read from its file into eight edits. From then on the edits are
 * the working copy: the nudges change them, and printing, saving and the test sheet read them, so
 * an unsaved nudge is printed too. "Drukuj" checks that the pages fit, asks for a PDF path when
 * needed and accepts; choice() then hands over the result. Set names are also remembered in the
 * settings, once as the last used and once per paper and orientation.
 */
#include "ui/print/printdialog.h"

#include "core/data/appenv.h"
#include "core/data/settings.h"
#include "core/data/linefile.h"
#include "core/documents/catalogue.h"
#include "core/print/pageoutput.h"
#include "core/render/calibration.h"
#include "core/print/sheetprinter.h"
#include "platform/platform.h"
#include "ui/print/testsheetdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPageSize>
#include <QPrinterInfo>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

const QString TFDrukuj::kPdfEntry = QStringLiteral("PDF");

namespace {

const QString kCaption = QStringLiteral("Drukowanie");
const QString kNewSetCaption = QStringLiteral("Nowe ustawienia");

// The edits of one page, in the file's order.
enum Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

// One change of one edit. A guarded step ends the whole press when its edit holds exactly 1.
struct Step
{
    Edge edge;
    int delta;
    bool guarded;  // when the edit holds 1, the button stops here
};

// What one button does to a page, counted from 0. Two steps with the same sign shift the print by
// 1 mm; opposite signs move two facing edges apart or together, which changes the width or height
// by 2 mm.
struct Nudge
{
    int page;
    Step first, second;
    const char *text;
    const char *tip;  // completed with the page number
};

// SpeedButton1 to SpeedButton16, in that order.
const Nudge kNudges[16] = {
    {0, {Top, -1, true}, {Bottom, -1, false}, "", "Strona %1 w górę o 1 mm"},
    {0, {Left, -1, true}, {Right, -1, true}, "", "Strona %1 w lewo o 1 mm"},
    {0, {Top, +1, false}, {Bottom, +1, false}, "", "Strona %1 w dół o 1 mm"},
    {0, {Left, +1, false}, {Right, +1, false}, "", "Strona %1 w prawo o 1 mm"},
    {1, {Top, -1, true}, {Bottom, -1, false}, "", "Strona %1 w górę o 1 mm"},
    {1, {Left, -1, true}, {Right, -1, false}, "", "Strona %1 w lewo o 1 mm"},
    {1, {Top, +1, false}, {Bottom, +1, false}, "", "Strona %1 w dół o 1 mm"},
    {1, {Left, +1, false}, {Right, +1, false}, "", "Strona %1 w prawo o 1 mm"},
    {0, {Left, -1, true}, {Right, +1, false}, "+ szerokość", "Strona %1 szersza o 2 mm"},
    {0, {Right, -1, true}, {Left, +1, false}, "− szerokość", "Strona %1 węższa o 2 mm"},
    {0, {Top, -1, true}, {Bottom, +1, false}, "+ wysokość", "Strona %1 wyższa o 2 mm"},
    {0, {Top, +1, false}, {Bottom, -1, true}, "− wysokość", "Strona %1 niższa o 2 mm"},
    {1, {Left, -1, true}, {Right, +1, false}, "+ szerokość", "Strona %1 szersza o 2 mm"},
    {1, {Left, +1, false}, {Right, -1, false}, "− szerokość", "Strona %1 węższa o 2 mm"},
    {1, {Top, +1, false}, {Bottom, -1, false}, "− wysokość", "Strona %1 niższa o 2 mm"},
    {1, {Top, -1, true}, {Bottom, +1, false}, "+ wysokość", "Strona %1 wyższa o 2 mm"},
};

// A focused nudge takes Enter as its own press, as a focused push button
// does, rather than printing.
class NudgeButton : public QToolButton
{
public:
    using QToolButton::QToolButton;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // Return is the main key and Enter the one on the keypad. The event stays accepted, so it
        // does not travel up to the dialog, where it would press the default button.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QToolButton::keyPressEvent(event);
    }
};

// Indexed by page * 4 + edge, the same order as m_edits and the values of a MarginSet. The top
// edge of the second page is 1 * 4 + 2 = 6, "Strona2GornyEdit". Changing the order of Edge means
// changing all of these together.
const char *const kEditNames[8] = {
    "Strona1LewyEdit", "Strona1PrawyEdit", "Strona1GornyEdit", "Strona1DolnyEdit",
    "Strona2LewyEdit", "Strona2PrawyEdit", "Strona2GornyEdit", "Strona2DolnyEdit",
};

// The sheet in millimetres as it lies in the printer.
QSizeF sheetMm(const QString &paper, const QString &orientation)
{
    // QPageSize gives the upright sheet, so a landscape one has its sides swapped: A4 goes from
    // 210 x 297 to 297 x 210.
    const QSizeF size = QPageSize(SheetGeometry::paperOf(paper)).size(QPageSize::Millimeter);
    return SheetGeometry::orientationOf(orientation) == QPageLayout::Landscape ? size.transposed() : size;
}

}  // namespace

// Builds the controls and connections but reads neither the printers nor the margin sets; that
// waits for FormShow or openingChoice. The two printer queries are function members, so another
// source can be put in their place before then.
TFDrukuj::TFDrukuj(AppEnv &env, Settings &settings, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      installedPrinters([] { return QPrinterInfo::availablePrinterNames(); }),
      defaultPrinter([] { return QPrinterInfo::defaultPrinterName(); }), m_env(env), m_settings(settings),
      m_file(env)
{
    setObjectName(QStringLiteral("TFDrukuj"));
    setWindowTitle(kCaption);
    setModal(true);

    auto *top = new QVBoxLayout(this);

    // Printer, paper, orientation, duplex.
    auto *device = new QGridLayout;
    top->addLayout(device);
    auto label = [this](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    m_printers = new QComboBox(this);
    m_printers->setObjectName(QStringLiteral("DrukarkiComboBox"));
    // The box is sized for a fixed number of characters, so that a long printer name does not
    // widen the dialog.
    m_printers->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_printers->setMinimumContentsLength(28);
    m_paper = new QComboBox(this);
    m_paper->setObjectName(QStringLiteral("PageSizeComboBox"));
    m_paper->addItems({QStringLiteral("A3"), QStringLiteral("A4")});
    m_paper->setCurrentIndex(1);
    m_orientation = new QComboBox(this);
    m_orientation->setObjectName(QStringLiteral("PageOrientationComboBox"));
    // These texts are data as well as labels: setPreset looks them up, currentSheetKey builds
    // settings keys from them and orientationOf reads them. A changed text would lose the sets
    // remembered under the old one. pagesFitOrConfirmed also relies on the second entry, index 1,
    // being landscape.
    m_orientation->addItems({QStringLiteral("pionowa"), QStringLiteral("pozioma")});
    m_duplex = new QCheckBox(QStringLiteral("Drukuj w trybie duplex"), this);
    m_duplex->setObjectName(QStringLiteral("DuplexCheck"));
    device->addWidget(label(QStringLiteral("Dru&karka:"), m_printers), 0, 0);
    device->addWidget(m_printers, 0, 1, 1, 3);
    device->addWidget(label(QStringLiteral("&Papier:"), m_paper), 1, 0);
    device->addWidget(m_paper, 1, 1);
    device->addWidget(label(QStringLiteral("&Orientacja:"), m_orientation), 1, 2);
    device->addWidget(m_orientation, 1, 3);
    device->addWidget(m_duplex, 2, 1, 1, 3);
    device->setColumnStretch(1, 1);
    device->setColumnStretch(3, 1);

    // The margin set and its eight values.
    auto *margins = new QGridLayout;
    top->addLayout(margins);
    m_sets = new QComboBox(this);
    m_sets->setObjectName(QStringLiteral("MarginesyComboBox"));
    margins->addWidget(label(QStringLiteral("&Marginesy:"), m_sets), 0, 0);
    margins->addWidget(m_sets, 0, 1, 1, 4);
    const char *const heads[4] = {"lewa", "prawa", "górna", "dolna"};
    for (int c = 0; c < 4; ++c) {
        auto *head = new QLabel(QString::fromUtf8(heads[c]) + QStringLiteral(" (mm)"), this);
        head->setAlignment(Qt::AlignCenter);
        margins->addWidget(head, 1, c + 1);
    }
    for (int page = 0; page < 2; ++page) {
        margins->addWidget(new QLabel(QStringLiteral("Strona %1:").arg(page + 1), this), page + 2, 0);
        for (int c = 0; c < 4; ++c) {
            auto *edit = new QLineEdit(QStringLiteral("0"), this);
            edit->setObjectName(QLatin1String(kEditNames[page * 4 + c]));
            // The values are not typed in: they change through showSet and nudge, which keeps them
            // whole numbers after a nudge.
            edit->setReadOnly(true);
            edit->setEnabled(false);
            edit->setAlignment(Qt::AlignRight);
            m_edits[size_t(page * 4 + c)] = edit;
            margins->addWidget(edit, page + 2, c + 1);
        }
    }

    // The four groups of nudge buttons, laid out as a cross each.
    auto *groups = new QGridLayout;
    top->addLayout(groups);
    // The button numbers are not in the same order in every box because kNudges differs between
    // the pages: for page 1 the taller and lower buttons are 11 and 12, for page 2 they are 16 and
    // 15.
    const struct
    {
        const char *title;
        int buttons[4];  // up, left, right, down in the cross
    } boxes[4] = {
        {" Pozycjonowanie wydruku str 1 ", {1, 2, 4, 3}},
        {" Pozycjonowanie wydruku str 2 ", {5, 6, 8, 7}},
        {" Szerokość / wysokość wydruku str 1", {11, 10, 9, 12}},
        {" Szerokość / wysokość wydruku str 2", {16, 14, 13, 15}},
    };
    const Qt::ArrowType arrows[4] = {Qt::UpArrow, Qt::LeftArrow, Qt::RightArrow, Qt::DownArrow};
    // Column and row of each arm in a 3 x 3 grid, in the order up, left, right, down. addWidget
    // takes the row first, hence y before x below.
    const QPoint cells[4] = {{1, 0}, {0, 1}, {2, 1}, {1, 2}};
    for (int b = 0; b < 4; ++b) {
        auto *box = new QGroupBox(QString::fromUtf8(boxes[b].title), this);
        auto *cross = new QGridLayout(box);
        for (int i = 0; i < 4; ++i) {
            const int number = boxes[b].buttons[i];
            const Nudge &n = kNudges[number - 1];
            auto *button = new NudgeButton(box);
            button->setObjectName(QStringLiteral("SpeedButton%1").arg(number));
            if (b < 2) {
                button->setArrowType(arrows[i]);
            } else {
                button->setText(QString::fromUtf8(n.text));
                button->setToolButtonStyle(Qt::ToolButtonTextOnly);
            }
            const QString tip = QString::fromUtf8(n.tip).arg(n.page + 1);
            button->setToolTip(tip);
            // The arrow buttons carry no text, so a screen reader needs the name.
            button->setAccessibleName(tip);
            // Reached with Tab and pressed with the space bar; held down it repeats.
            button->setFocusPolicy(Qt::StrongFocus);
            button->setAutoRepeat(true);
            // The number is captured by value, as the loop variable is gone by the time of a
            // click. Button numbers start at 1, array indexes at 0.
            connect(button, &QToolButton::clicked, this, [this, number] { nudge(number); });
            m_nudges[size_t(number - 1)] = button;
            cross->addWidget(button, cells[i].y(), cells[i].x(), Qt::AlignCenter);
        }
        groups->addWidget(box, b / 2, b % 2);
    }

    // What to do with the sets.
    auto *setButtons = new QGridLayout;
    top->addLayout(setButtons);
    auto button = [this](const char *name, const char *text) {
        auto *b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    m_saveNew = button("ZapiszButton", "Zapisz jako nowe ustawienia");
    m_saveEdits = button("BitBtn1", "Zapisz edycje ustawień");
    m_delete = button("BitBtn2", "Usuń ustawienia");
    m_reset = button("ResetButton", "Przywróć oryginalne ustawienia");
    setButtons->addWidget(m_saveNew, 0, 0);
    setButtons->addWidget(m_saveEdits, 0, 1);
    setButtons->addWidget(m_delete, 1, 0);
    setButtons->addWidget(m_reset, 1, 1);

    auto *bottom = new QHBoxLayout;
    top->addLayout(bottom);
    m_help = button("PomocButton", "Pomoc");
    m_print = button("DrukujButton", "Drukuj");
    m_cancel = button("AnulujButton", "Anuluj");
    m_testSheetButton = button("ArkuszProbnyButton", "&Arkusz próbny");
    m_testSheetButton->setToolTip(
        QStringLiteral("Siatka milimetrowa z narożnikami stron na zwykłym papierze: sprawdź i popraw marginesy"));
    m_print->setDefault(true);
    bottom->addWidget(m_help);
    bottom->addWidget(m_testSheetButton);
    bottom->addStretch();
    bottom->addWidget(m_print);
    bottom->addWidget(m_cancel);

    // Remembers the user's choice for the next showing by name, since the place of a printer in
    // the list may change. fillPrinters blocks this signal, so a default it selects itself is not
    // taken for a choice. Whether the entry is the PDF one is kept apart from the name, because a
    // printer could be called "PDF" too.
    connect(m_printers, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_printerChosen = index >= 0;
        m_chosenPdf = isPdf();
        m_chosenPrinter = m_printers->itemText(index);
    });
    // Another sheet in the printer takes the set last chosen for that sheet.
    for (QComboBox *sheet : {m_paper, m_orientation})
        connect(sheet, &QComboBox::currentIndexChanged, this, [this] {
            if (isVisible())
                sheetChanged();
        });
    // Changes the dialog makes itself come with the signals blocked: what
    // arrives here is the user's choice.
    connect(m_sets, &QComboBox::currentIndexChanged, this, [this] { MarginesyComboBoxChange(true); });
    connect(m_saveNew, &QPushButton::clicked, this, &TFDrukuj::ZapiszButtonClick);
    connect(m_saveEdits, &QPushButton::clicked, this, &TFDrukuj::BitBtn1Click);
    connect(m_delete, &QPushButton::clicked, this, &TFDrukuj::BitBtn2Click);
    connect(m_reset, &QPushButton::clicked, this, &TFDrukuj::ResetButtonClick);
    connect(m_print, &QPushButton::clicked, this, &TFDrukuj::DrukujButtonClick);
    connect(m_cancel, &QPushButton::clicked, this, &TFDrukuj::reject);
    connect(m_help, &QPushButton::clicked, this, &TFDrukuj::PomocButtonClick);
    connect(m_testSheetButton, &QPushButton::clicked, this, &TFDrukuj::ArkuszProbnyButtonClick);

    // Top to bottom, each group's cross from the top.
    QList<QWidget *> order{m_printers, m_paper, m_orientation, m_duplex, m_sets};
    for (int b = 0; b < 4; ++b)
        for (int number : boxes[b].buttons)
            order << m_nudges[size_t(number - 1)];
    order << m_saveNew << m_saveEdits << m_delete << m_reset << m_help << m_testSheetButton << m_print << m_cancel;
    // setTabOrder links two widgets at a time, so each pair must start with the widget that ended
    // the one before.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

QString TFDrukuj::sheetKey(const QString &paper, const QString &orientation)
{
    // For example "<MARGINESY A4 pionowa>". The settings keep under this key the name of the set
    // last chosen for that sheet.
    return QStringLiteral("<MARGINESY ") + paper + u' ' + orientation + u'>';
}

// Takes over the document's page count, set number and sheet. A paper or orientation that is not
// in the lists leaves the current one selected. While the dialog is hidden, the index changes made
// here load no margins; reloadSets does that at the next showing, so the preset has to be given
// first.
void TFDrukuj::setPreset(const DocumentType &type)
{
    m_pages = type.preset.pages;
    m_presetSet = type.preset.marginSet;
    m_documentLabel = type.treeLabel;
    const int paper = m_paper->findText(type.preset.paper);
    if (paper >= 0)
        m_paper->setCurrentIndex(paper);
    const int orientation = m_orientation->findText(type.preset.orientation);
    if (orientation >= 0)
        m_orientation->setCurrentIndex(orientation);
}

// Collects what the controls show at this moment. The margins come from the edits rather than the
// file, so unsaved nudges are included. For PDF the printer name is left unset, and the path is
// the one last accepted in askPdfPath, which is empty before the first.
PrintChoice TFDrukuj::choice() const
{
    PrintChoice c;
    if (isPdf())
        c.pdfPath = m_pdfPath;
    else
        c.printerName = m_printers->currentText();
    c.paper = SheetGeometry::paperOf(m_paper->currentText());
    c.orientation = SheetGeometry::orientationOf(m_orientation->currentText());
    c.duplex = m_duplex->isChecked();
    c.margins = shownSet();
    return c;
}

// Gives the choice the dialog would open with, without showing it. The lists are filled as in
// FormShow, which also means that the selected set is written to the settings as the last used.
PrintChoice TFDrukuj::openingChoice()
{
    fillPrinters();
    reloadSets();
    return choice();
}

void TFDrukuj::showEvent(QShowEvent *event)
{
    // A window brought back from the taskbar is no new showing.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

// Reading both lists again picks up printers and sets that changed since the last showing. When
// the sets can be read, nudges left unsaved from an earlier showing are replaced by the stored
// values.
void TFDrukuj::FormShow()
{
    fillPrinters();
    reloadSets();
    m_print->setFocus(Qt::OtherFocusReason);
}

void TFDrukuj::fillPrinters()
{
    // Clearing and refilling would otherwise send index changes to the handler that remembers the
    // user's printer, and wipe the choice needed a few lines below.
    const QSignalBlocker block(m_printers);
    m_printers->clear();
    const QStringList queues = installedPrinters ? installedPrinters() : QStringList();
    m_printers->addItems(queues);
    // The PDF entry comes after the printers, so an index in queues is also an index in the box.
    // Its item data, true, is what marks it.
    m_printers->addItem(kPdfEntry, true);
    m_printers->setItemData(m_printers->count() - 1, QStringLiteral("Zapis do pliku PDF"), Qt::ToolTipRole);

    // The first rule that gives an index wins: m_toPdf, then the user's earlier choice, then the
    // default printer, then the first entry. A chosen printer that is no longer installed gives -1
    // and falls through to the default. With no printers at all, the first entry is the PDF one.
    int index = m_toPdf ? m_printers->count() - 1 : -1;
    if (index < 0 && m_printerChosen)
        index = m_chosenPdf ? m_printers->count() - 1 : int(queues.indexOf(m_chosenPrinter));
    if (index < 0 && defaultPrinter)
        index = int(queues.indexOf(defaultPrinter()));
    m_printers->setCurrentIndex(index < 0 ? 0 : index);
}

bool TFDrukuj::isPdf() const
{
    // Printer entries have no item data, and an empty QVariant reads as false.
    return m_printers->currentData().toBool();
}

QString TFDrukuj::currentSheetKey() const
{
    return sheetKey(m_paper->currentText(), m_orientation->currentText());
}

QString TFDrukuj::selectedSet() const
{
    return m_sets->currentIndex() < 0 ? QString() : m_sets->currentText();
}

// The working copy as a MarginSet, under the name selected in the list. The values may differ from
// those stored under that name, and the name is empty when nothing is selected.
MarginSet TFDrukuj::shownSet() const
{
    MarginSet set;
    set.name = selectedSet();
    for (size_t i = 0; i < m_edits.size(); ++i)
        set.values[i] = m_edits[i]->text();
    return set;
}

void TFDrukuj::showSet(const MarginSet &set)
{
    for (size_t i = 0; i < m_edits.size(); ++i)
        m_edits[i]->setText(set.values[i]);
}

// Refills the list from the file and loads one set into the edits. When the file cannot be read or
// has no sets, the list stays empty and the edits keep their values; the handlers that need a set
// check for an index below 0.
void TFDrukuj::reloadSets(const QString &prefer)
{
    {
        const QSignalBlocker block(m_sets);
        m_sets->clear();
    }
    QStringList names;
    if (!m_file.bFunWczytajListeUstawienMarginesow(&names) || names.isEmpty())
        return;
    const QString lastUsed = m_settings.strFunWczytajDanaZPlikuUstawien(Settings::kMargins);

    // What prints is what the list shows: the set chosen here is loaded.
    int index = prefer.isEmpty() ? -1 : int(names.indexOf(prefer));
    if (index < 0) {
        const QString forSheet = m_settings.strFunWczytajDanaZPlikuUstawien(currentSheetKey());
        if (!forSheet.isEmpty())
            index = int(names.indexOf(forSheet));
    }
    // The preset is a number, not a name. The master file's lines are passed along so that
    // presetIndex can match it to an entry of names. A negative number skips this step.
    if (index < 0 && m_presetSet >= 0) {
        QStringList master;
        linefile::read(m_file.masterPath(), &master);
        index = marginsets::presetIndex(names, master, m_presetSet);
    }
    if (index < 0)
        index = int(names.indexOf(lastUsed));
    if (index < 0)
        index = 0;
    {
        const QSignalBlocker block(m_sets);
        m_sets->addItems(names);
        m_sets->setCurrentIndex(index);
    }
    // The signals were blocked while the index was set, so the loading is started by hand. With
    // false, the set picked here is not recorded as the user's choice for the sheet.
    MarginesyComboBoxChange(false);
}

// Loads the selected set into the edits and remembers its name. The sheet's own entry is written
// just for a choice by the user; otherwise a fallback picked by reloadSets would from then on come
// before the document's preset.
bool TFDrukuj::MarginesyComboBoxChange(bool usersChoice)
{
    const QString name = selectedSet();
    if (m_sets->currentIndex() < 0)
        return false;
    MarginSet set = shownSet();
    // The lookup is given the name in angle brackets, while bFunSkasujWpis gets it bare. A failed
    // read returns before the edits or the settings are touched.
    if (!m_file.bFunWczytajWybraneMarginesy(u'<' + name + u'>', &set))
        return false;
    showSet(set);
    m_settings.bFunZapiszDanaJesliZmieniona(Settings::kMargins, name);
    if (usersChoice)
        m_settings.bFunZapiszDanaJesliZmieniona(currentSheetKey(), name);
    return true;
}

// Runs when the user changes paper or orientation. With no set remembered for the new sheet, or
// with one that is gone from the list or already selected, the margins stay as they are, unsaved
// nudges included.
void TFDrukuj::sheetChanged()
{
    const QString forSheet = m_settings.strFunWczytajDanaZPlikuUstawien(currentSheetKey());
    const int index = forSheet.isEmpty() ? -1 : m_sets->findText(forSheet, Qt::MatchExactly);
    if (index < 0 || index == m_sets->currentIndex())
        return;
    {
        const QSignalBlocker block(m_sets);
        m_sets->setCurrentIndex(index);
    }
    MarginesyComboBoxChange(false);
}

// Asks for a name until it is valid and not yet in use, or the user cancels. Each round offers the
// name just typed, so it can be corrected rather than written again.
void TFDrukuj::ZapiszButtonClick()
{
    Dialogs &dialogs = m_env.dialogs();
    QString proposal = QStringLiteral("marginesy");
    for (;;) {
        const std::optional<QString> typed = dialogs.inputText(kNewSetCaption, QStringLiteral("Nazwa"), proposal);
        if (!typed)
            return;
        const QString name = *typed;
        proposal = name;
        const QString problem = MarginSetFile::nameProblem(name);
        if (!problem.isEmpty()) {
            dialogs.message(problem, kNewSetCaption, MsgIcon::Warning);
            continue;
        }
        // Above 0 the name is taken and the user is asked again; below 0 the lookup gave no
        // answer, and the saving ends with nothing written.
        const int exists = m_file.iFunSprawdzCzyIstnieje(u'<' + name + u'>');
        if (exists < 0)
            return;
        if (exists > 0) {
            dialogs.message(QStringLiteral("Ustawienia o nazwie „%1” już są zapisane.\nPodaj inną nazwę albo zapisz "
                                           "zmiany w tych ustawieniach przyciskiem „Zapisz edycje ustawień”.")
                                .arg(name),
                            kNewSetCaption, MsgIcon::Warning);
            continue;
        }
        MarginSet set = shownSet();
        set.name = name;
        // After a failure the edits keep what the user nudged.
        if (!m_file.bFunZapiszUstawieniaMarginesow(set))
            return;
        // Recorded here because reloadSets selects the new set without treating it as the user's
        // choice. Without this line the sheet would go back to its earlier set at the next
        // showing.
        m_settings.bFunZapiszDanaJesliZmieniona(currentSheetKey(), name);
        reloadSets(name);
        return;
    }
}

void TFDrukuj::BitBtn1Click()
{
    MarginSet set = shownSet();
    if (m_sets->currentIndex() < 0) {
        m_env.dialogs().message(QStringLiteral("Wybierz z listy ustawienia, w których zapisać zmiany."),
                                QStringLiteral("Brak wyboru"), MsgIcon::Warning);
        return;
    }
    saveEdits(set);
}

// Replaces a stored set by deleting its entry and writing a new one under the same name. When the
// deletion fails nothing is written, so the name does not end up in the file twice.
bool TFDrukuj::saveEdits(const MarginSet &set)
{
    // The set moves to the end of the file; the list keeps its order until the next reload.
    return m_file.bFunSkasujWpis(set.name) && m_file.bFunZapiszUstawieniaMarginesow(set);
}

void TFDrukuj::BitBtn2Click()
{
    if (m_sets->currentIndex() < 0) {
        m_env.dialogs().message(QStringLiteral("Wybierz z listy ustawienia do usunięcia."),
                                QStringLiteral("Brak wyboru"), MsgIcon::Warning);
        return;
    }
    // No preferred name is passed, so reloadSets picks the next set by its usual order. If the
    // deletion fails, the list and the edits stay as they were.
    if (m_file.bFunSkasujWpis(selectedSet()))
        reloadSets();
}

void TFDrukuj::ResetButtonClick()
{
    m_file.restore();
    reloadSets();
}

// Applies the two steps of a button in turn. With left 10 and right 200, SpeedButton9 gives 9 and
// 201, a print 2 mm wider. With left 1 its guarded first step returns at once, and the right edge
// stays at 200.
void TFDrukuj::nudge(int button)
{
    const Nudge &n = kNudges[button - 1];
    for (const Step &step : {n.first, n.second}) {
        QLineEdit *edit = m_edits[size_t(n.page * 4 + step.edge)];
        const int value = calibration::toNumber(edit->text());
        if (step.guarded && value == 1)
            return;
        edit->setText(QString::number(value + step.delta));
    }
}

// The eight values are positions of the page's edges measured from the left and top of the sheet,
// not widths of margins, so right and bottom are compared with the sheet's size. On upright A4 a
// right edge of 210 still fits, while 213 is reported as 3 mm past the sheet. Returns true when
// all fits or the user agrees to print anyway.
bool TFDrukuj::pagesFitOrConfirmed()
{
    const QSizeF sheet = sheetMm(m_paper->currentText(), m_orientation->currentText());
    const int width = qRound(sheet.width()), height = qRound(sheet.height());
    QStringList pages;
    // There are margins for two pages, so the count is held between 1 and 2. For a one-page
    // document the second row of edits is not checked.
    for (int page = 0; page < qBound(1, m_pages, 2); ++page) {
        auto value = [&](Edge e) { return calibration::toNumber(m_edits[size_t(page * 4 + e)]->text()); };
        QStringList over;
        if (value(Left) < 0)
            over << QStringLiteral("lewa krawędź %1 mm przed lewym brzegiem").arg(-value(Left));
        if (value(Right) > width)
            over << QStringLiteral("prawa krawędź %1 mm za prawym brzegiem").arg(value(Right) - width);
        if (value(Top) < 0)
            over << QStringLiteral("górna krawędź %1 mm nad górnym brzegiem").arg(-value(Top));
        if (value(Bottom) > height)
            over << QStringLiteral("dolna krawędź %1 mm pod dolnym brzegiem").arg(value(Bottom) - height);
        if (!over.isEmpty())
            pages << QStringLiteral("strona %1: ").arg(page + 1) + over.join(QStringLiteral(", "));
    }
    if (pages.isEmpty())
        return true;
    const QString sheetName =
        m_paper->currentText() +
        (m_orientation->currentIndex() == 1 ? QStringLiteral(" poziomo") : QStringLiteral(" pionowo"));
    const QString text = QStringLiteral("Wydruk wychodzi poza arkusz %1 (%2 x %3 mm):\n")
                             .arg(sheetName)
                             .arg(width)
                             .arg(height) +
                         pages.join(u'\n') +
                         QStringLiteral("\n\nTo, co wyjdzie poza arkusz, nie zostanie wydrukowane.\n"
                                        "Czy mimo to drukować?");
    return m_env.dialogs().ask(text, kCaption, MsgIcon::Warning);
}

bool TFDrukuj::askPdfPath()
{
    Dialogs &dialogs = m_env.dialogs();
    QString proposal = m_pdfPath.isEmpty() ? QDir::home().filePath(QStringLiteral("wydruk.pdf")) : m_pdfPath;
    // With a suggested name set, just the folder is taken from the last path: after "/a/old.pdf"
    // and the name "new.pdf" the proposal is "/a/new.pdf". Before any path was accepted, pdfFolder
    // is used, then the home folder.
    if (!pdfName.isEmpty()) {
        const QString folder = !m_pdfPath.isEmpty()   ? QFileInfo(m_pdfPath).absolutePath()
                               : !pdfFolder.isEmpty() ? pdfFolder
                                                      : QDir::homePath();
        proposal = QDir(folder).filePath(pdfName);
    }
    const std::optional<QString> chosen = dialogs.saveFileName(QStringLiteral("Drukuj do pliku PDF"), proposal,
                                                               QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf"));
    if (!chosen || chosen->isEmpty())
        return false;
    // The file dialog leaves replacing a file to the program.
    if (QFileInfo::exists(*chosen) &&
        !dialogs.ask(QStringLiteral("Wybrany plik już istnieje.\nCzy chcesz zastąpić istniejący plik ?"), kCaption,
                     MsgIcon::Question))
        return false;
    // Stored after the last question, so a cancel or a refusal to replace leaves the earlier path
    // in force.
    m_pdfPath = *chosen;
    return true;
}

// The margins are checked first, so that nobody picks a file for a run they then give up. A
// refusal at either step keeps the dialog open. Nothing is printed here: accepting ends the
// dialog, and the settings are read through choice().
void TFDrukuj::DrukujButtonClick()
{
    if (!pagesFitOrConfirmed())
        return;
    if (isPdf() && !askPdfPath())
        return;
    accept();
}

void TFDrukuj::PomocButtonClick()
{
    // A help file that cannot be opened shows nothing, as in the main window.
    m_env.platform().openWithDefaultHandler(m_env.programPath(QStringLiteral("kestro.chm")));
}

void TFDrukuj::ArkuszProbnyButtonClick()
{
    // Made at the first use and kept for later ones. It is a child of this dialog, so the
    // callbacks that hold this do not outlive it.
    if (!m_testSheet) {
        m_testSheet = new TFArkuszProbny(this);
        m_testSheet->printSheet = [this] { printTestSheet(); };
        m_testSheet->apply = [this](const testsheet::PageError errors[2]) { return applyTestSheet(errors); };
    }
    // Done before each exec, because the document's page count and the selected set may have
    // changed since the last time.
    m_testSheet->prepare(qBound(1, m_pages, 2), selectedSet());
    m_testSheet->exec();
}

QStringList TFDrukuj::testSheetLines(int page, const MarginSet &set) const
{
    const int base = page * 4;
    const QString where = isPdf() ? QStringLiteral("plik PDF") : QStringLiteral("drukarka ") + m_printers->currentText();
    // The values stand in the order left, right, top, bottom. Passing several strings to one arg
    // call fills them in a single pass, so a "%2" inside a set's name is not taken for a
    // placeholder.
    return {
        QStringLiteral("Arkusz próbny – %1 – strona %2").arg(m_documentLabel).arg(page + 1),
        QStringLiteral("Ustawienia marginesów „%1”: lewa %2, prawa %3, górna %4, dolna %5 mm")
            .arg(set.name, set.values[base], set.values[base + 1], set.values[base + 2], set.values[base + 3]),
        QStringLiteral("%1, papier %2 %3, %4")
            .arg(where, m_paper->currentText(), m_orientation->currentText(),
                 QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"))),
        QString(),
        QStringLiteral("Połóż arkusz na czystym druku i obejrzyj je razem pod światło."),
        QStringLiteral("Odczytaj na siatce, o ile czarne znaki leżą na prawo (+) lub na lewo (−) "
                       "i niżej (+) lub wyżej (−) od narożników druku, a o ile ramka ze znaków "
                       "jest szersza (+) lub węższa (−), wyższa (+) lub niższa (−)."),
        QStringLiteral("Wpisz to w oknie „Arkusz próbny” i naciśnij „Popraw i zapisz”."),
    };
}

// Prints the test sheet with the current choice while the dialog stays open. It passes the same
// two checks as "Drukuj", and a PDF path chosen here becomes the next proposal there.
void TFDrukuj::printTestSheet()
{
    if (!pagesFitOrConfirmed())
        return;
    if (isPdf() && !askPdfPath())
        return;
    // Taken once, so the margins used for printing and those written on the sheet are the same.
    const PrintChoice chosen = choice();
    const int pages = qBound(1, m_pages, 2);
    const QSizeF paper = sheetMm(m_paper->currentText(), m_orientation->currentText());
    SheetPrinter printer;
    printer.documentName = QStringLiteral("ArkuszProbny");
    // The references to local variables hold because printer is declared after them and is gone
    // first.
    printer.drawSide = [&](QPainter &painter, int page, const QRect &rect, QPoint offset) {
        testsheet::drawSide(painter, rect, offset, paper, testSheetLines(page, chosen.margins));
    };
    printer.turnOver = [this] {
        m_env.dialogs().message(QStringLiteral("Gdy zakończy się drukowanie pierwszej strony arkusza próbnego,\n"
                                               "włóż tę kartkę ponownie do drukarki odwróconą tak, jak "
                                               "odwracasz druk,\ni naciśnij OK."),
                                QStringLiteral("Arkusz próbny"), MsgIcon::Warning);
        return true;
    };
    // One default entry makes a single run of the sheet; drawSide draws from the margins and the
    // text lines and uses no student data.
    const bool printed = printer.print(chosen, pages, std::vector<StudentPages>(1));
    m_testSheetJobs = printer.jobNames();
    // A run the user cancelled is not an error and is not reported as one.
    if (!printed && !printer.cancelled())
        m_env.vFunZglosBlad(QStringLiteral("Nie udało się wydrukować arkusza próbnego:\n") + printer.error());
}

// Corrects the selected set by the errors read off the test sheet and saves it. Returns true also
// when there is nothing to correct, and false when no set is selected, a correction is refused or
// the saving fails. For a one-page document errors[1] is not looked at.
bool TFDrukuj::applyTestSheet(const testsheet::PageError errors[2])
{
    Dialogs &dialogs = m_env.dialogs();
    const QString caption = QStringLiteral("Arkusz próbny");
    if (m_sets->currentIndex() < 0) {
        dialogs.message(QStringLiteral("Wybierz z listy ustawienia, które poprawić."), QStringLiteral("Brak wyboru"),
                        MsgIcon::Warning);
        return false;
    }
    const int pages = qBound(1, m_pages, 2);
    bool any = false;
    for (int page = 0; page < pages; ++page)
        any = any || !errors[page].isZero();
    if (!any) {
        dialogs.message(QStringLiteral("Znaki pokrywają się z narożnikami druku: ustawienia „%1” zostają bez zmian.")
                            .arg(selectedSet()),
                        caption, MsgIcon::Information);
        return true;
    }
    // The corrections go into a copy, so a problem on page 2 leaves the edits without the
    // correction of page 1. The copy starts from the edits, so nudges not yet saved are stored
    // together with the correction.
    MarginSet set = shownSet();
    for (int page = 0; page < pages; ++page) {
        const QString problem = testsheet::correct(&set, page, errors[page]);
        if (!problem.isEmpty()) {
            dialogs.message(problem, caption, MsgIcon::Warning);
            return false;
        }
    }
    // Shown before saving, so that after a failed write the corrected values are still in the
    // edits and can be saved again.
    showSet(set);
    if (!saveEdits(set))
        return false;
    dialogs.message(QStringLiteral("Ustawienia „%1” poprawiono i zapisano.\nWydrukuj arkusz próbny jeszcze raz, "
                                   "aby sprawdzić poprawkę.")
                        .arg(set.name),
                    caption, MsgIcon::Information);
    return true;
}
