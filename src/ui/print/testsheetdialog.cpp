/*
 * Builds the window in which the user prints a calibration sheet and types in how far its marks
 * lie from the corners of a print, for one or two pages. prepare() readies it for a showing: it
 * clears the old readings and shows or hides the box of page 2. Printing and correcting leave
 * through the hooks printSheet and apply, so the class itself knows neither printer nor margin
 * file. PoprawButtonClick gathers the spin boxes through error() into one PageError per page and
 * closes the window only when apply returns true.
 */
#include "ui/print/testsheetdialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

struct Reading
{
    const char *name;     // completed with the page number
    const char *caption;
    const char *meaning;  // what the sign says
};

// The row number is the link to error(): row 0 is read as dx, 1 as dy, 2 as dw and 3 as dh.
// Reordering the rows without changing error() would swap the corrections.
const Reading kReadings[4] = {
    {"Strona%1PoziomoEdit", "Po&ziomo:", "+ znaki na prawo od narożników druku, − na lewo"},
    {"Strona%1PionowoEdit", "Pio&nowo:", "+ znaki niżej niż narożniki druku, − wyżej"},
    {"Strona%1SzerokoscEdit", "Sz&erokość:", "+ ramka ze znaków szersza niż na druku, − węższa"},
    {"Strona%1WysokoscEdit", "&Wysokość:", "+ ramka ze znaków wyższa niż na druku, − niższa"},
};

}  // namespace

TFArkuszProbny::TFArkuszProbny(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("TFArkuszProbny"));
    setWindowTitle(QStringLiteral("Arkusz próbny"));
    setModal(true);

    auto *top = new QVBoxLayout(this);
    auto *steps = new QLabel(
        QStringLiteral("1. Wydrukuj arkusz próbny na zwykłym papierze. Czarne narożniki pokazują, gdzie "
                       "drukarka położy stronę dokumentu.\n"
                       "2. Połóż arkusz na czystym druku i obejrzyj je razem pod światło.\n"
                       "3. Odczytaj na siatce (co 1 mm), o ile znaki leżą obok narożników druku, i wpisz to "
                       "poniżej. Szerokość i wysokość wpisz, gdy ramka ze znaków jest innej wielkości niż "
                       "na druku.\n"
                       "4. „Popraw i zapisz” przesunie stronę w wybranych ustawieniach marginesów i je zapisze."),
        this);
    steps->setWordWrap(true);
    top->addWidget(steps);
    m_setLabel = new QLabel(this);
    m_setLabel->setObjectName(QStringLiteral("ZestawLabel"));
    top->addWidget(m_setLabel);

    m_print = new QPushButton(QStringLiteral("&Drukuj arkusz próbny"), this);
    m_print->setObjectName(QStringLiteral("DrukujProbnyButton"));
    // Without auto-default this button does not take over as the default when it gets the focus,
    // so Enter stays with m_apply.
    m_print->setAutoDefault(false);
    top->addWidget(m_print, 0, Qt::AlignLeft);

    for (int page = 0; page < 2; ++page) {
        auto *box = new QGroupBox(QStringLiteral(" Strona %1 ").arg(page + 1), this);
        auto *grid = new QGridLayout(box);
        for (int r = 0; r < 4; ++r) {
            auto *spin = new QSpinBox(box);
            // The object names count pages from 1 while the arrays count from 0: page 0, row 0
            // becomes "Strona1PoziomoEdit".
            spin->setObjectName(QString::fromLatin1(kReadings[r].name).arg(page + 1));
            spin->setRange(-50, 50);
            spin->setSuffix(QStringLiteral(" mm"));
            spin->setAlignment(Qt::AlignRight);
            auto *label = new QLabel(QString::fromUtf8(kReadings[r].caption), box);
            label->setBuddy(spin);
            auto *meaning = new QLabel(QString::fromUtf8(kReadings[r].meaning), box);
            spin->setToolTip(meaning->text());
            grid->addWidget(label, r, 0);
            grid->addWidget(spin, r, 1);
            grid->addWidget(meaning, r, 2);
            m_readings[size_t(page)][size_t(r)] = spin;
        }
        grid->setColumnStretch(2, 1);
        m_pages[size_t(page)] = box;
        top->addWidget(box);
    }

    auto *bottom = new QHBoxLayout;
    top->addLayout(bottom);
    m_apply = new QPushButton(QStringLiteral("&Popraw i zapisz"), this);
    m_apply->setObjectName(QStringLiteral("PoprawButton"));
    m_apply->setDefault(true);
    m_close = new QPushButton(QStringLiteral("Zamknij"), this);
    m_close->setObjectName(QStringLiteral("ZamknijButton"));
    m_close->setAutoDefault(false);
    bottom->addStretch();
    bottom->addWidget(m_apply);
    bottom->addWidget(m_close);

    // The hook is looked up at the click, so it may be set after construction. Calling an empty
    // std::function would throw, hence the test.
    connect(m_print, &QPushButton::clicked, this, [this] {
        if (printSheet)
            printSheet();
    });
    connect(m_apply, &QPushButton::clicked, this, &TFArkuszProbny::PoprawButtonClick);
    connect(m_close, &QPushButton::clicked, this, &TFArkuszProbny::reject);

    // Tab runs from the print button through the four readings of page 1, then those of page 2, to
    // the two bottom buttons.
    QList<QWidget *> order{m_print};
    for (const auto &page : m_readings)
        for (QSpinBox *spin : page)
            order << spin;
    order << m_apply << m_close;
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void TFArkuszProbny::prepare(int pages, const QString &setName)
{
    m_pages[1]->setVisible(pages == 2);
    // The spin boxes keep their values while the window is hidden, so without this an old reading
    // would be applied a second time.
    for (const auto &page : m_readings)
        for (QSpinBox *spin : page)
            spin->setValue(0);
    m_setLabel->setText(setName.isEmpty() ? QStringLiteral("Nie wybrano ustawień marginesów.")
                                          : QStringLiteral("Ustawienia marginesów: „%1”").arg(setName));
    m_print->setFocus(Qt::OtherFocusReason);
    // Hiding or showing the second box changes the height needed.
    adjustSize();
}

testsheet::PageError TFArkuszProbny::error(int page) const
{
    const auto &r = m_readings[size_t(page)];
    testsheet::PageError e;
    // isVisibleTo() asks about the box relative to this window, so the answer is right even while
    // the window itself is hidden. A page left out returns its PageError untouched, whatever its
    // spin boxes hold.
    if (!m_pages[size_t(page)]->isVisibleTo(this))
        return e;
    e.dx = r[0]->value();
    e.dy = r[1]->value();
    e.dw = r[2]->value();
    e.dh = r[3]->value();
    return e;
}

void TFArkuszProbny::PoprawButtonClick()
{
    // A reading still being typed counts.
    for (const auto &page : m_readings)
        for (QSpinBox *spin : page)
            spin->interpretText();
    // Both pages are handed over in page order, even for a one-page document.
    const testsheet::PageError errors[2] = {error(0), error(1)};
    // With no hook, or when it returns false, the window stays open and the readings stay as
    // typed.
    if (apply && apply(errors))
        accept();
}
