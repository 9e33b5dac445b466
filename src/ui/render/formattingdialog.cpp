/*
 * Edits the calibration files that hold the position, font and style of each object on a document,
 * and redraws the document as they change. Choosing a type lists the object names of its file;
 * choosing a name parses its line into the renderer's current entry and from there into the
 * controls. Saving goes the other way: the controls are checked, the line is written to the file
 * and the page is drawn again. The renderer's current entry and selected name are shared with the
 * drawing code, so they are set before each redraw. Selecting a list item from code loads nothing
 * by itself; the matching Change method has to be called after it.
 */
#include "ui/render/formattingdialog.h"

#include "core/data/appenv.h"
#include "core/data/linefile.h"
#include "core/documents/document.h"
#include "core/render/renderer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kBasicCaption = QStringLiteral("Formatowanie podstawowe");
const QString kAdvancedCaption = QStringLiteral("Formatowanie zaawansowane");
const QString kRefusedCaption = QStringLiteral("Błędna wartość");

// The list shows the pages of a sheet in their order; an item carries the
// index of its type.
constexpr int kListOrder[calibration::kFormattingTypeCount] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                                              12, 13, 14, 15, 16, 17, 18, 19, 23, 20, 21, 22};

// The group number indexes the table directly: 0 and 1 are the variables of pages 1 and 2, 2 and 3
// the constants of pages 1 and 2. vFunZastosujGrupowo checks the range before calling.
QString groupQuestion(int group)
{
    static const char *const whom[calibration::kGroupCount] = {"zmiennych strony 1", "zmiennych strony 2",
                                                               "stałych strony 1", "stałych strony 2"};
    return QStringLiteral("Czy na pewno chcesz zmienić ustawienia typu:\n-rozmiar czcionki\n-typ (nazwa) czcionki\n"
                          "-wyrównanie\n-krój czcionki\ndla wszystkich ") +
           QString::fromUtf8(whom[group]) + QStringLiteral(" na świadectwie ?");
}

QToolButton *arrowButton(const char *name, Qt::ArrowType arrow, const char *tip, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setArrowType(arrow);
    b->setToolTip(QString::fromUtf8(tip));
    b->setAccessibleName(QString::fromUtf8(tip));
    // Holding the button down repeats clicked, so a value keeps stepping without further clicks.
    b->setAutoRepeat(true);
    return b;
}

QLabel *label(const char *text, QWidget *buddy, QWidget *parent)
{
    auto *l = new QLabel(QString::fromUtf8(text), parent);
    l->setBuddy(buddy);
    return l;
}

}  // namespace

// Only builds and connects the controls. No calibration file is read here; that starts with the
// first showing, in FormShow.
TFKalibracja::TFKalibracja(AppEnv &env, PageRenderer &renderer, DocumentSet &documents, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_env(env), m_renderer(renderer), m_documents(documents)
{
    setObjectName(QStringLiteral("TFKalibracja"));
    setWindowTitle(kBasicCaption);
    setModal(true);

    TypSwiadectwaComboBox = new QComboBox(this);
    TypSwiadectwaComboBox->setObjectName(QStringLiteral("TypSwiadectwaComboBox"));
    // Row and type index differ near the end: row 20 carries type 23 and row 21 carries type 20.
    // Code that needs the type must therefore read the item data through typeIndex(), not the row.
    for (int index : kListOrder)
        TypSwiadectwaComboBox->addItem(calibration::formattingTypes()[size_t(index)].item, index);
    TypSwiadectwaComboBox->setMaxVisibleItems(calibration::kFormattingTypeCount);

    VariableComboBox = new QComboBox(this);
    VariableComboBox->setObjectName(QStringLiteral("VariableComboBox"));
    VariableComboBox->setMaxVisibleItems(30);
    // Long names must not widen the dialog; the open list shows them whole.
    VariableComboBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    VariableComboBox->setMinimumContentsLength(30);

    auto *coordinates = new QGroupBox(QStringLiteral(" Współrzędne położenia obiektu "), this);
    // The addresses of the members let one loop create the four fields. The three arrays run in
    // parallel, so their order must stay the same.
    QLineEdit **edits[] = {&X1Edit, &Y1Edit, &X2Edit, &Y2Edit};
    const char *const editNames[] = {"X1Edit", "Y1Edit", "X2Edit", "Y2Edit"};
    const char *const editLabels[] = {"X1:", "Y1:", "X2:", "Y2:"};
    auto *coordinateRow = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        auto *edit = new QLineEdit(coordinates);
        edit->setObjectName(QLatin1String(editNames[i]));
        edit->setMaximumWidth(60);
        *edits[i] = edit;
        coordinateRow->addWidget(label(editLabels[i], edit, coordinates));
        coordinateRow->addWidget(edit);
    }
    coordinateRow->addStretch();
    LeftSpeedButton = arrowButton("LeftSpeedButton", Qt::LeftArrow, "W lewo", coordinates);
    RightSpeedButton = arrowButton("RightSpeedButton", Qt::RightArrow, "W prawo", coordinates);
    UpSpeedButton = arrowButton("UpSpeedButton", Qt::UpArrow, "W górę", coordinates);
    DownSpeedButton = arrowButton("DownSpeedButton", Qt::DownArrow, "W dół", coordinates);
    auto *moves = new QGridLayout;
    moves->addWidget(new QLabel(QStringLiteral("Pozycja ( prawo/lewo )"), coordinates), 0, 0);
    moves->addWidget(LeftSpeedButton, 0, 1);
    moves->addWidget(RightSpeedButton, 0, 2);
    moves->addWidget(new QLabel(QStringLiteral("Pozycja ( góra/dół )"), coordinates), 1, 0);
    moves->addWidget(UpSpeedButton, 1, 1);
    moves->addWidget(DownSpeedButton, 1, 2);
    moves->setColumnStretch(3, 1);
    auto *coordinateLayout = new QVBoxLayout(coordinates);
    coordinateLayout->addLayout(coordinateRow);
    coordinateLayout->addLayout(moves);

    FontSizeEdit = new QLineEdit(this);
    FontSizeEdit->setObjectName(QStringLiteral("FontSizeEdit"));
    // The size changes only through the two arrows and when an entry is shown. It is still parsed
    // with wholeNumber, because it is empty until a first entry has been loaded.
    FontSizeEdit->setReadOnly(true);
    FontSizeEdit->setMaximumWidth(60);
    UpFontSizeSpeedButton = arrowButton("UpFontSizeSpeedButton", Qt::UpArrow, "Większa czcionka", this);
    DownFontSizeSpeedButton = arrowButton("DownFontSizeSpeedButton", Qt::DownArrow, "Mniejsza czcionka", this);
    auto *sizeRow = new QHBoxLayout;
    sizeRow->addWidget(FontSizeEdit);
    sizeRow->addWidget(UpFontSizeSpeedButton);
    sizeRow->addWidget(DownFontSizeSpeedButton);
    sizeRow->addStretch();

    FontsNameComboBox = new QComboBox(this);
    FontsNameComboBox->setObjectName(QStringLiteral("FontsNameComboBox"));
    FontsNameComboBox->setEditable(true);
    // Free text: what is typed is the font name, the list only helps.
    FontsNameComboBox->setInsertPolicy(QComboBox::NoInsert);
    FontsNameComboBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    FontsNameComboBox->setMinimumContentsLength(20);

    AdjustmentComboBox = new QComboBox(this);
    AdjustmentComboBox->setObjectName(QStringLiteral("AdjustmentComboBox"));
    // The row number is the alignment value stored in the entry: 0 left, 1 centre, 2 right, 3
    // justified. Reordering the items would change the meaning of existing files.
    AdjustmentComboBox->addItems({QStringLiteral("DO LEWEJ"), QStringLiteral("DO ŚRODKA"), QStringLiteral("DO PRAWEJ"),
                                  QStringLiteral("JUSTYFIKACJA")});

    auto *fontForm = new QGridLayout;
    fontForm->addWidget(label("Rozmiar czcionki:", FontSizeEdit, this), 0, 0);
    fontForm->addLayout(sizeRow, 0, 1);
    fontForm->addWidget(label("Nazwa czcionki:", FontsNameComboBox, this), 1, 0);
    fontForm->addWidget(FontsNameComboBox, 1, 1);
    fontForm->addWidget(label("Wyrównanie:", AdjustmentComboBox, this), 2, 0);
    fontForm->addWidget(AdjustmentComboBox, 2, 1);
    fontForm->setColumnStretch(1, 1);

    PogrubienieCheckBox = new QCheckBox(QStringLiteral("Pogrubienie"), this);
    PogrubienieCheckBox->setObjectName(QStringLiteral("PogrubienieCheckBox"));
    KursywaCheckBox = new QCheckBox(QStringLiteral("Kursywa"), this);
    KursywaCheckBox->setObjectName(QStringLiteral("KursywaCheckBox"));
    PodkreslenieCheckBox = new QCheckBox(QStringLiteral("Podkreślenie"), this);
    PodkreslenieCheckBox->setObjectName(QStringLiteral("PodkreslenieCheckBox"));
    PrzekreslenieCheckBox = new QCheckBox(QStringLiteral("Przekreślenie"), this);
    PrzekreslenieCheckBox->setObjectName(QStringLiteral("PrzekreslenieCheckBox"));
    auto *styles = new QGridLayout;
    styles->addWidget(PogrubienieCheckBox, 0, 0);
    styles->addWidget(KursywaCheckBox, 0, 1);
    styles->addWidget(PodkreslenieCheckBox, 1, 0);
    styles->addWidget(PrzekreslenieCheckBox, 1, 1);

    SaveButton = new QPushButton(QStringLiteral("Zastosuj"), this);
    SaveButton->setObjectName(QStringLiteral("SaveButton"));
    SaveButton->setDefault(true);
    CloseButton = new QPushButton(QStringLiteral("Zamknij"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(SaveButton);
    buttons->addStretch();
    buttons->addWidget(CloseButton);
    PrzywrocUstawieniaButton = new QPushButton(QStringLiteral("Przywróć oryginalne ustawienia fomatowania"), this);
    PrzywrocUstawieniaButton->setObjectName(QStringLiteral("PrzywrocUstawieniaButton"));

    // Below the rest, as on the original form, but inside the window.
    const char *const groupCaptions[calibration::kGroupCount] = {
        "Zastosuj do wszystkich zmiennych na pierwszej stronie świadectwa",
        "Zastosuj do wszystkich zmiennych na drugiej stronie świadectwa",
        "Zastosuj do wszystkich stałych na pierwszej stronie świadectwa",
        "Zastosuj do wszystkich stałych na drugiej stronie świadectwa"};
    // g is captured by value, so each button keeps its own group. The captions must follow the
    // same group order as groupQuestion.
    for (int g = 0; g < calibration::kGroupCount; ++g) {
        auto *b = new QPushButton(QString::fromUtf8(groupCaptions[g]), this);
        b->setObjectName(QStringLiteral("ZastosujGrupa%1Button").arg(g));
        // A focused group button must not become the default one: Enter keeps meaning SaveButton,
        // and a group change needs a deliberate press.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, g] { vFunZastosujGrupowo(g); });
        ZastosujGrupaButtons[size_t(g)] = b;
    }

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label("Typ świadectwa:", TypSwiadectwaComboBox, this));
    layout->addWidget(TypSwiadectwaComboBox);
    layout->addWidget(label("Obiekt na świadectwie:", VariableComboBox, this));
    layout->addWidget(VariableComboBox);
    layout->addWidget(coordinates);
    layout->addLayout(fontForm);
    layout->addLayout(styles);
    layout->addLayout(buttons);
    layout->addWidget(PrzywrocUstawieniaButton);
    layout->addSpacing(8);
    for (QPushButton *b : ZastosujGrupaButtons)
        layout->addWidget(b);
    // The window follows the size hint of its layout and the user cannot resize it, which is why
    // the two long lists above get a fixed content length.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    QWidget *order[] = {TypSwiadectwaComboBox, VariableComboBox, X1Edit, Y1Edit, X2Edit, Y2Edit,
                        LeftSpeedButton, RightSpeedButton, UpSpeedButton, DownSpeedButton, FontSizeEdit,
                        UpFontSizeSpeedButton, DownFontSizeSpeedButton, FontsNameComboBox, AdjustmentComboBox,
                        PogrubienieCheckBox, KursywaCheckBox, PodkreslenieCheckBox, PrzekreslenieCheckBox,
                        SaveButton, CloseButton, PrzywrocUstawieniaButton, ZastosujGrupaButtons[0],
                        ZastosujGrupaButtons[1], ZastosujGrupaButtons[2], ZastosujGrupaButtons[3]};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Chosen by the user only: the program runs the changes itself where it
    // selects an item.
    connect(TypSwiadectwaComboBox, &QComboBox::activated, this, [this] { TypSwiadectwaComboBoxChange(); });
    connect(VariableComboBox, &QComboBox::activated, this, [this] { VariableComboBoxChange(); });
    // The arrow buttons change the edits only; the file and the preview follow when SaveButton is
    // pressed. The arrow keys in X1Edit, handled in eventFilter, save at once.
    connect(LeftSpeedButton, &QToolButton::clicked, this, [this] { moveBy(-1, 0); });
    connect(RightSpeedButton, &QToolButton::clicked, this, [this] { moveBy(1, 0); });
    connect(UpSpeedButton, &QToolButton::clicked, this, [this] { moveBy(0, -1); });
    connect(DownSpeedButton, &QToolButton::clicked, this, [this] { moveBy(0, 1); });
    connect(UpFontSizeSpeedButton, &QToolButton::clicked, this, [this] { changeFontSize(1); });
    connect(DownFontSizeSpeedButton, &QToolButton::clicked, this, [this] { changeFontSize(-1); });
    connect(SaveButton, &QPushButton::clicked, this, &TFKalibracja::SaveButtonClick);
    connect(PrzywrocUstawieniaButton, &QPushButton::clicked, this, &TFKalibracja::PrzywrocUstawieniaButtonClick);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    X1Edit->installEventFilter(this);
}

// The flag is read when a file is listed and when the group buttons are enabled. A list that is
// already loaded is not refreshed here, so the mode has to be set before the showing or before the
// next type change.
void TFKalibracja::setAdvanced(bool advanced)
{
    m_advanced = advanced;
    setWindowTitle(advanced ? kAdvancedCaption : kBasicCaption);
}

void TFKalibracja::placeAtLeftEdge()
{
    const QScreen *screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The size hint is used because the dialog may not have its final size before it is shown.
    // With 1040 pixels available and a height of 700, the top lands 170 below the top of the area;
    // a dialog taller than the screen starts at the top edge, which keeps its title bar reachable.
    const int height = sizeHint().height();
    move(area.left() + 5, area.top() + qMax(0, (area.height() - height) / 2));
}

// With no row selected the item data is invalid and converts to 0, so the result is then the first
// type.
int TFKalibracja::typeIndex() const
{
    return TypSwiadectwaComboBox->currentData().toInt();
}

// An unknown index is not found and clears the selection. Nothing is loaded here, and showing the
// dialog selects the first row again, so a choice made before the showing does not last.
void TFKalibracja::selectType(int typeIndex)
{
    TypSwiadectwaComboBox->setCurrentIndex(TypSwiadectwaComboBox->findData(typeIndex));
}

QString TFKalibracja::selectedName() const
{
    return VariableComboBox->currentText();
}

// The index is clamped, so the returned reference lies within the table whatever the item data
// holds.
const calibration::FormattingType &TFKalibracja::type() const
{
    return calibration::formattingTypes()[size_t(qBound(0, typeIndex(), calibration::kFormattingTypeCount - 1))];
}

QString TFKalibracja::calibrationPath()
{
    return m_env.dataPath(type().file);
}

void TFKalibracja::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show event comes from the window system, for example when a minimised window
    // is restored. Running FormShow then would throw away the user's selection and unsaved edits.
    if (!event->spontaneous())
        FormShow();
}

void TFKalibracja::FormShow()
{
    // The font list is refilled before the first entry is loaded: filling an emptied combo box
    // selects its first font, which would overwrite the font name of the entry.
    FontsNameComboBox->clear();
    FontsNameComboBox->addItems(QFontDatabase::families());
    TypSwiadectwaComboBox->setCurrentIndex(0);
    TypSwiadectwaComboBoxChange();
    // The samples show from the next redraw on; page 4 of the short sheet
    // keeps what its editor holds.
    for (int i = 0; i < kDocumentCount; ++i) {
        const auto id = DocId(i);
        if (id != DocId::ArkuszStr4b)
            m_documents[id].vFunWstawPrzykladoweDane();
    }
}

// Hands back every line of the file in lines, while the combo box gets only the names allowed in
// the current mode. If the file cannot be read, the error is reported and both are left empty, so
// callers can carry on without a result code.
void TFKalibracja::vFunWczytajZmienneKalibracji(QStringList *lines)
{
    VariableComboBox->clear();
    const QString path = calibrationPath();
    if (!linefile::read(path, lines)) {
        lines->clear();
        m_env.vFunZglosBlad(QStringLiteral("Funckcja: vFunWczytajZmienneKalibracji()\n\nBłąd otwarcia pliku do "
                                           "odczytu\n") +
                            path + AppEnv::errorCodeText());
        return;
    }
    QStringList names;
    QString name;
    for (const QString &line : std::as_const(*lines)) {
        // The basic mode offers only lines containing "ZMIENNA", in exactly this case and anywhere
        // in the line. The advanced mode offers every line that yields a name.
        if (!m_advanced && !line.contains(QLatin1String("ZMIENNA")))
            continue;
        if (calibration::lineName(line, &name))
            names << name;
    }
    VariableComboBox->addItems(names);
}

// Enables a group button only if the file has at least one object of that group. It needs the
// unfiltered lines, not the names in the combo box, which lack the constants in basic mode.
void TFKalibracja::enableGroups(const QStringList &lines)
{
    const bool onePage = catalogue::type(type().document).pages == 1;
    std::array<bool, calibration::kGroupCount> present{};
    QString name;
    for (const QString &line : lines) {
        if (!calibration::lineName(line, &name))
            continue;
        const int group = calibration::groupOf(name, onePage);
        if (group >= 0)
            present[size_t(group)] = true;
    }
    for (int g = 0; g < calibration::kGroupCount; ++g) {
        const bool constants = g >= 2;
        // Groups 2 and 3 also need the advanced mode. If a file has objects of groups 0 and 2,
        // basic mode enables button 0 alone and advanced mode enables both.
        ZastosujGrupaButtons[size_t(g)]->setEnabled(present[size_t(g)] && (m_advanced || !constants));
    }
}

void TFKalibracja::TypSwiadectwaComboBoxChange()
{
    QStringList lines;
    vFunWczytajZmienneKalibracji(&lines);
    // On an empty list this leaves the index at -1, which VariableComboBoxChange and
    // SaveButtonClick both test for.
    VariableComboBox->setCurrentIndex(0);
    VariableComboBoxChange();
    enableGroups(lines);
}

void TFKalibracja::showEntry(const CalibrationEntry &e)
{
    X1Edit->setText(QString::number(e.left));
    Y1Edit->setText(QString::number(e.top));
    X2Edit->setText(QString::number(e.right));
    Y2Edit->setText(QString::number(e.bottom));
    FontSizeEdit->setText(QString::number(e.fontSize));
    FontsNameComboBox->setEditText(e.fontName);
    // A value outside 0 to 3 has no row, so the box is shown empty instead of pretending to be one
    // of the four alignments.
    AdjustmentComboBox->setCurrentIndex(e.alignment >= 0 && e.alignment <= 3 ? e.alignment : -1);
    PogrubienieCheckBox->setChecked(e.bold != 0);
    KursywaCheckBox->setChecked(e.italic != 0);
    PodkreslenieCheckBox->setChecked(e.underline != 0);
    PrzekreslenieCheckBox->setChecked(e.strikeOut != 0);
}

// Reads the file again at each selection, so the controls show what is stored and not edits left
// from the previous object. If reading fails, the previous entry, controls and preview stay as
// they are.
void TFKalibracja::VariableComboBoxChange()
{
    const QString path = calibrationPath();
    QStringList lines;
    if (!linefile::read(path, &lines)) {
        m_env.vFunZglosBlad(QStringLiteral("Funkcja: VariableComboBoxChange()\n\nBłąd otwarcia pliku do odczytu\n") +
                            path + AppEnv::errorCodeText());
        return;
    }
    // The object's own lines by their whole name, not every line that holds
    // it (the outer frame of a sheet is part of every grid cell's name); of
    // several, the last.
    const QString selected = selectedName();
    // A reference, not a copy: parsing a line fills the renderer's own entry, which the redraw
    // below then finds in place.
    CalibrationEntry &current = m_renderer.currentEntry();
    QString name;
    for (const QString &line : std::as_const(lines)) {
        // With nothing selected the selected name is empty. The index test keeps such an empty
        // name from being compared with the lines at all.
        if (VariableComboBox->currentIndex() >= 0 && calibration::lineName(line, &name) && name == selected) {
            calibration::vFunWczytajWpisKalibracji(line, current);
            showEntry(current);
        }
    }
    // Runs even when no line matched, so the preview changes to the chosen type although its list
    // may be empty.
    redraw();
}

// The added sentence tells the user that nothing was applied, so a caller has to return without
// writing to the file or the renderer.
void TFKalibracja::refuse(const QString &text)
{
    m_env.dialogs().message(text + QStringLiteral("\nZmiana nie została zastosowana."), kRefusedCaption,
                            MsgIcon::Warning);
}

// Spaces around the number are ignored and the base is fixed at ten: " 12 " gives 12 and "010"
// gives 10. Empty text, "1.5" or a number too large for an int is refused with a message. On
// refusal value is set to 0, so the return value must be checked before it is used.
bool TFKalibracja::wholeNumber(QLineEdit *edit, const QString &what, int *value)
{
    bool ok = false;
    *value = edit->text().trimmed().toInt(&ok, 10);
    if (!ok)
        refuse(what + QStringLiteral(" musi być liczbą całkowitą (wpisano: \"") + edit->text() + QStringLiteral("\")."));
    return ok;
}

// The name is handed out before it is checked, so it may be used only when the result is true.
bool TFKalibracja::fontName(QString *name)
{
    *name = FontsNameComboBox->currentText();
    // A "," would end the font field and shift every value after it.
    if (name->contains(u',')) {
        refuse(QStringLiteral("Nazwa czcionki nie może zawierać przecinka (wpisano: \"") + *name +
               QStringLiteral("\")."));
        return false;
    }
    return true;
}

// Shifts both edges of one axis by the same step, so the object keeps its size: X1 100 and X2 180
// with dx -1 become 99 and 179. A non-zero dx selects the X pair and dy is then ignored, so a
// diagonal move needs two calls.
bool TFKalibracja::moveBy(int dx, int dy)
{
    QLineEdit *first = dx != 0 ? X1Edit : Y1Edit;
    QLineEdit *second = dx != 0 ? X2Edit : Y2Edit;
    const QString firstName = dx != 0 ? QStringLiteral("Współrzędna X1") : QStringLiteral("Współrzędna Y1");
    const QString secondName = dx != 0 ? QStringLiteral("Współrzędna X2") : QStringLiteral("Współrzędna Y2");
    int a = 0, b = 0;
    // Both fields are parsed before either is changed; a refusal of the second must not leave the
    // first already moved.
    if (!wholeNumber(first, firstName, &a) || !wholeNumber(second, secondName, &b))
        return false;
    const int step = dx != 0 ? dx : dy;
    first->setText(QString::number(a + step));
    second->setText(QString::number(b + step));
    return true;
}

// Changes the field only. The new size reaches the file through SaveButtonClick for one object or
// vFunZastosujGrupowo for a group.
void TFKalibracja::changeFontSize(int delta)
{
    int size = 0;
    if (wholeNumber(FontSizeEdit, QStringLiteral("Rozmiar czcionki"), &size))
        FontSizeEdit->setText(QString::number(size + delta));
}

// The part of an entry that a single save and a group change share. Font name and size are missing
// here because they can be refused and are read by the callers. Flags are written as 0 or 1, so a
// stored 5, shown as checked, is saved as 1.
void TFKalibracja::styleFromControls(CalibrationEntry *e) const
{
    e->alignment = AdjustmentComboBox->currentIndex();
    e->bold = PogrubienieCheckBox->isChecked() ? 1 : 0;
    e->italic = KursywaCheckBox->isChecked() ? 1 : 0;
    e->underline = PodkreslenieCheckBox->isChecked() ? 1 : 0;
    e->strikeOut = PrzekreslenieCheckBox->isChecked() ? 1 : 0;
}

// Stops at the first refused field, so the user sees one message at a time. When it returns false
// the entry is only partly filled and must be dropped.
bool TFKalibracja::entryFromControls(CalibrationEntry *e)
{
    e->name = selectedName();
    if (!wholeNumber(X1Edit, QStringLiteral("Współrzędna X1"), &e->left) ||
        !wholeNumber(Y1Edit, QStringLiteral("Współrzędna Y1"), &e->top) ||
        !wholeNumber(X2Edit, QStringLiteral("Współrzędna X2"), &e->right) ||
        !wholeNumber(Y2Edit, QStringLiteral("Współrzędna Y2"), &e->bottom) ||
        !wholeNumber(FontSizeEdit, QStringLiteral("Rozmiar czcionki"), &e->fontSize) || !fontName(&e->fontName))
        return false;
    styleFromControls(e);
    return true;
}

void TFKalibracja::SaveButtonClick()
{
    if (VariableComboBox->currentIndex() < 0)
        return;
    // The controls are read into a local entry first, so a refused field cannot leave the
    // renderer's current entry half overwritten.
    CalibrationEntry entry;
    if (!entryFromControls(&entry))
        return;
    m_renderer.currentEntry() = entry;
    // Drawn again whether or not the file took it: the preview shows the file.
    calibration::bFunZapiszWpisKalibracji(m_env, entry, calibrationPath());
    redraw();
}

void TFKalibracja::redraw()
{
    // Set before drawing, so the renderer works with the object selected now and not with the one
    // from the last redraw.
    m_renderer.state.selectedName = selectedName();
    m_renderer.vFunRysujSwiadectwo(m_documents[type().document], false);
}

// If the restore returns false, the list, the controls and the preview stay untouched. Otherwise
// the file has to be loaded again, because the controls still show the values from before.
void TFKalibracja::PrzywrocUstawieniaButtonClick()
{
    if (!calibration::bFunPrzywrocKalibracje(m_env, typeIndex()))
        return;
    TypSwiadectwaComboBoxChange();
    // The fourth object is selected after a restore. With three or fewer, the first one, chosen by
    // the reload, stays selected.
    if (VariableComboBox->count() > 3) {
        VariableComboBox->setCurrentIndex(3);
        VariableComboBoxChange();
    }
}

// Gives every object of a group the font, size, alignment and style now in the controls. The
// coordinate fields are not read, so an invalid number there does not stop a group change.
void TFKalibracja::vFunZastosujGrupowo(int group)
{
    if (group < 0 || group >= calibration::kGroupCount)
        return;
    CalibrationEntry style;
    // Checked before the question, so the user is not asked to confirm a change that would then be
    // refused.
    if (!wholeNumber(FontSizeEdit, QStringLiteral("Rozmiar czcionki"), &style.fontSize) || !fontName(&style.fontName))
        return;
    if (!m_env.dialogs().ask(groupQuestion(group), QStringLiteral("Zmiana grupowa"), MsgIcon::Question))
        return;
    styleFromControls(&style);
    const bool onePage = catalogue::type(type().document).pages == 1;
    // The result is not used: the redraw follows in either case, as it does after a single save.
    calibration::bFunZastosujGrupowo(m_env, calibrationPath(), group, style, onePage);
    redraw();
    if (PreviewView *view = m_renderer.view())
        view->selectPage(group == 1 || group == 3 ? 1 : 0);
}

// Turns the plain arrow keys in X1Edit into moves of the whole object, vertical ones included,
// instead of letting them move the text cursor.
bool TFKalibracja::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == X1Edit && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Keypad arrows carry KeypadModifier, so that one is masked out. Any other modifier leaves
        // the key to the edit, so Shift+Left still selects text.
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return QDialog::eventFilter(watched, event);
        int dx = 0, dy = 0;
        switch (key->key()) {
        case Qt::Key_Left: dx = -1; break;
        case Qt::Key_Right: dx = 1; break;
        case Qt::Key_Up: dy = -1; break;
        case Qt::Key_Down: dy = 1; break;
        default: return QDialog::eventFilter(watched, event);
        }
        // One key press moves, writes and redraws: holding it walks the object.
        if (moveBy(dx, dy))
            SaveButtonClick();
        // The focus is put back here so that the next key press reaches this filter again, also
        // after a refusal message.
        X1Edit->setFocus();
        // Reports the key as handled, or the edit would move its cursor as well.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Accepting, rejecting and closing the window all end here, so the previews are blanked whichever
// way the dialog is left.
void TFKalibracja::done(int result)
{
    m_renderer.blankPreviews();
    QDialog::done(result);
}
