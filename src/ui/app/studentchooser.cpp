/*
 * Lets the user choose a document, or a plain and distinction certificate offered as one pair, and
 * tick the students who get it. setup fills the list and has to run before the dialog is shown;
 * each change of document then goes through documentChosen, which rewrites the rows and their
 * ticks. Both the preview and the Dalej button settle students who have both certificates of a
 * pair before going on, and selection then gives the document for each ticked student. Rows of the
 * list and entries of m_filled share one index, so the list must not be sorted or filtered on its
 * own.
 */
#include "ui/app/studentchooser.h"

#include "core/data/appenv.h"
#include "core/grades/certificatepair.h"
#include "ui/app/mainwindow.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Pairs sit in the document list after the documents, told apart by their data.
constexpr int kPairBase = 1000;

// The word after a count: 1 gives "uczeń ma", 5 gives "uczniów ma".
QString studentsWord(int n)
{
    return n == 1 ? QStringLiteral("uczeń ma") : QStringLiteral("uczniów ma");
}

// A student may have an empty key; the placeholder label keeps such a one visible in the
// questions.
QString joinedKeys(const QStringList &keys)
{
    QStringList shown;
    for (const QString &k : keys)
        shown << (k.isEmpty() ? TFGlowna::kNoNameLabel : k);
    return shown.join(QStringLiteral(", "));
}

}  // namespace

TFWyborUczniow::TFWyborUczniow(AppEnv &env, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_env(env)
{
    setObjectName(QStringLiteral("TFWyborUczniow"));
    setModal(true);
    resize(420, 520);

    auto *layout = new QVBoxLayout(this);
    auto *documentLabel = new QLabel(QStringLiteral("&Dokument:"), this);
    DokumentComboBox = new QComboBox(this);
    DokumentComboBox->setObjectName(QStringLiteral("DokumentComboBox"));
    for (const DocumentType &type : catalogue::all())
        DokumentComboBox->addItem(type.treeLabel, catalogue::index(type.id));
    DokumentComboBox->insertSeparator(DokumentComboBox->count());
    // Each pair carries kPairBase plus its position, so pair 2 is stored as 1002; document indexes
    // have to stay below kPairBase for pair() to tell them apart.
    for (int p = 0; p < int(certificatepair::all().size()); ++p)
        DokumentComboBox->addItem(pairLabel(p), kPairBase + p);
    documentLabel->setBuddy(DokumentComboBox);
    auto *studentsLabel = new QLabel(QStringLiteral("&Uczniowie:"), this);
    UczniowieListBox = new QListWidget(this);
    UczniowieListBox->setObjectName(QStringLiteral("UczniowieListBox"));
    studentsLabel->setBuddy(UczniowieListBox);
    layout->addWidget(documentLabel);
    layout->addWidget(DokumentComboBox);
    layout->addWidget(studentsLabel);
    layout->addWidget(UczniowieListBox, 1);

    auto *ticks = new QHBoxLayout;
    ZaznaczButton = new QPushButton(QStringLiteral("&Zaznacz wszystkich"), this);
    ZaznaczButton->setObjectName(QStringLiteral("ZaznaczButton"));
    OdznaczButton = new QPushButton(QStringLiteral("&Odznacz wszystkich"), this);
    OdznaczButton->setObjectName(QStringLiteral("OdznaczButton"));
    ticks->addWidget(ZaznaczButton);
    ticks->addWidget(OdznaczButton);
    ticks->addStretch(1);
    layout->addLayout(ticks);

    auto *bar = new QHBoxLayout;
    bar->addStretch(1);
    PodgladButton = new QPushButton(QStringLiteral("&Podgląd wydruku"), this);
    PodgladButton->setObjectName(QStringLiteral("PodgladButton"));
    // Otherwise this button would become the default on getting the focus, and Enter would open
    // the preview instead of going on.
    PodgladButton->setAutoDefault(false);
    bar->addWidget(PodgladButton);
    DalejButton = new QPushButton(QStringLiteral("Dalej"), this);
    DalejButton->setObjectName(QStringLiteral("DalejButton"));
    DalejButton->setDefault(true);
    AnulujButton = new QPushButton(QStringLiteral("Anuluj"), this);
    AnulujButton->setObjectName(QStringLiteral("AnulujButton"));
    bar->addWidget(DalejButton);
    bar->addWidget(AnulujButton);
    layout->addLayout(bar);

    connect(ZaznaczButton, &QPushButton::clicked, this, [this] { tickAll(true); });
    connect(OdznaczButton, &QPushButton::clicked, this, [this] { tickAll(false); });
    connect(DalejButton, &QPushButton::clicked, this, &TFWyborUczniow::DalejButtonClick);
    connect(PodgladButton, &QPushButton::clicked, this, &TFWyborUczniow::PodgladButtonClick);
    // Connected after the list is filled, because adding the first item to an empty combo box
    // already changes its current index.
    connect(DokumentComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { documentChosen(); });
    connect(AnulujButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Takes the kind and the code from the plain certificate of the pair alone. Any kind other than
// class one or two is worded as the school-leaving certificate.
QString TFWyborUczniow::pairLabel(int pair)
{
    const DocumentType &plain = catalogue::type(certificatepair::all()[size_t(pair)].plain);
    QString what;
    switch (plain.kind) {
    case CertificateKind::ClassOne:
        what = QStringLiteral("świadectwo klasy I");
        break;
    case CertificateKind::ClassTwo:
        what = QStringLiteral("świadectwo klasy II");
        break;
    default:
        what = QStringLiteral("świadectwo ukończenia szkoły");
        break;
    }
    // The blank's code tells the editions apart.
    const QString code = plain.treeLabel.section(u' ', 0, 0);
    return what + QStringLiteral(" (zwykłe lub z wyróżnieniem) – ") + code;
}

void TFWyborUczniow::setup(const QString &caption, const QStringList &students, DocId document,
                           std::vector<Filled> filled)
{
    setWindowTitle(caption);
    // The entries are looked up by row, so a table of another length cannot be matched to the
    // students. It is dropped and the dialog works as if none was given: three students with two
    // entries leaves all three ticked, with no state beside the names.
    m_filled = filled.size() == size_t(students.size()) ? std::move(filled) : std::vector<Filled>();
    m_bothDistinction.reset();
    UczniowieListBox->clear();
    for (const QString &key : students) {
        auto *item = new QListWidgetItem(key.isEmpty() ? TFGlowna::kNoNameLabel : key, UczniowieListBox);
        // The raw key is kept apart from the shown text, which may be the placeholder and later
        // gains the state; everything that needs the key reads it from here.
        item->setData(Qt::UserRole, key);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    // The signal would run documentChosen a second time. The direct call below is needed anyway,
    // since setting the index that is already current sends no signal.
    const QSignalBlocker quiet(DokumentComboBox);
    // Uses the catalogue index as the row, which holds as long as the documents come first in the
    // box and in index order.
    DokumentComboBox->setCurrentIndex(catalogue::index(document));
    documentChosen();
    UczniowieListBox->setCurrentRow(0);
    DokumentComboBox->setFocus();
}

std::optional<int> TFWyborUczniow::pair() const
{
    const int data = DokumentComboBox->currentData().toInt();
    if (data >= kPairBase)
        return data - kPairBase;
    return std::nullopt;
}

// Reads m_filled without checking it, so callers must make sure it is not empty. For a pair,
// either certificate is enough.
bool TFWyborUczniow::filledAt(int i) const
{
    const Filled &f = m_filled[size_t(i)];
    if (const auto p = pair()) {
        const certificatepair::Pair &both = certificatepair::all()[size_t(*p)];
        return f[size_t(catalogue::index(both.plain))] || f[size_t(catalogue::index(both.distinction))];
    }
    return f[size_t(catalogue::index(document()))];
}

void TFWyborUczniow::documentChosen()
{
    // The answer belonged to the pair chosen before, so another document must ask again.
    m_bothDistinction.reset();
    // Without the table there is nothing to tell about the students, and the ticks stay as they
    // are.
    if (m_filled.empty())
        return;
    const std::optional<int> p = pair();
    for (int i = 0; i < UczniowieListBox->count(); ++i) {
        QListWidgetItem *item = UczniowieListBox->item(i);
        const QString key = item->data(Qt::UserRole).toString();
        QString state;
        if (p) {
            const certificatepair::Pair &both = certificatepair::all()[size_t(*p)];
            const bool plain = m_filled[size_t(i)][size_t(catalogue::index(both.plain))];
            const bool distinction = m_filled[size_t(i)][size_t(catalogue::index(both.distinction))];
            state = plain && distinction ? QStringLiteral("oba wypełnione")
                    : distinction        ? QStringLiteral("z wyróżnieniem")
                    : plain              ? QStringLiteral("zwykłe")
                                         : QStringLiteral("puste");
        } else {
            state = filledAt(i) ? QStringLiteral("wypełnione") : QStringLiteral("puste");
        }
        item->setText((key.isEmpty() ? TFGlowna::kNoNameLabel : key) + QStringLiteral(" — ") + state);
        // Ticks set by hand are replaced here: they followed the previous document, and the new
        // one may be filled for other students.
        item->setCheckState(filledAt(i) ? Qt::Checked : Qt::Unchecked);
    }
}

DocId TFWyborUczniow::document() const
{
    // Gives callers a real document even for a pair, whose stored number is not a document index.
    if (const auto p = pair())
        return certificatepair::all()[size_t(*p)].plain;
    return static_cast<DocId>(DokumentComboBox->currentData().toInt());
}

QStringList TFWyborUczniow::students() const
{
    QStringList out;
    for (int i = 0; i < UczniowieListBox->count(); ++i) {
        if (UczniowieListBox->item(i)->checkState() == Qt::Checked)
            out << UczniowieListBox->item(i)->data(Qt::UserRole).toString();
    }
    return out;
}

// Call it after resolveBoth, or students with both certificates get the plain one. Rows keep the
// list's order.
std::vector<std::pair<QString, DocId>> TFWyborUczniow::selection() const
{
    std::vector<std::pair<QString, DocId>> out;
    const std::optional<int> p = pair();
    for (int i = 0; i < UczniowieListBox->count(); ++i) {
        if (UczniowieListBox->item(i)->checkState() != Qt::Checked)
            continue;
        const QString key = UczniowieListBox->item(i)->data(Qt::UserRole).toString();
        if (!p) {
            out.emplace_back(key, document());
            continue;
        }
        const certificatepair::Pair &both = certificatepair::all()[size_t(*p)];
        DocId id = both.plain;
        if (!m_filled.empty()) {
            const bool plain = m_filled[size_t(i)][size_t(catalogue::index(both.plain))];
            const bool distinction = m_filled[size_t(i)][size_t(catalogue::index(both.distinction))];
            // With only the distinction filled the answer does not matter. With both filled it
            // decides: yes gives distinction, while no or no answer yet leaves the plain one. With
            // neither filled the plain one stays.
            if (distinction && (!plain || m_bothDistinction.value_or(false)))
                id = both.distinction;
        }
        out.emplace_back(key, id);
    }
    return out;
}

// Ticks without regard to what is filled, so ticking all can bring in empty documents; the Dalej
// button asks about those.
void TFWyborUczniow::tickAll(bool ticked)
{
    for (int i = 0; i < UczniowieListBox->count(); ++i)
        UczniowieListBox->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void TFWyborUczniow::resolveBoth()
{
    const std::optional<int> p = pair();
    // An answer already given is kept, so going from the preview to printing does not ask twice.
    // documentChosen and setup clear it.
    if (!p || m_filled.empty() || m_bothDistinction)
        return;
    const certificatepair::Pair &both = certificatepair::all()[size_t(*p)];
    QStringList keys;
    for (int i = 0; i < UczniowieListBox->count(); ++i) {
        if (UczniowieListBox->item(i)->checkState() == Qt::Checked &&
            m_filled[size_t(i)][size_t(catalogue::index(both.plain))] &&
            m_filled[size_t(i)][size_t(catalogue::index(both.distinction))])
            keys << UczniowieListBox->item(i)->data(Qt::UserRole).toString();
    }
    // No answer is stored here, so the question can still come if a student with both is ticked
    // later.
    if (keys.isEmpty())
        return;
    m_bothDistinction = m_env.dialogs().ask(
        QStringLiteral("Uczniowie: %1 mają wypełnione oba świadectwa, zwykłe i z wyróżnieniem.\n"
                       "Czy drukować im świadectwo z wyróżnieniem? (Nie: zwykłe)")
            .arg(joinedKeys(keys)),
        windowTitle(), MsgIcon::Question);
}

void TFWyborUczniow::PodgladButtonClick()
{
    if (students().isEmpty()) {
        m_env.dialogs().message(QStringLiteral("Nie zaznaczono żadnego ucznia"), QStringLiteral("Brak wyboru"),
                                MsgIcon::Warning);
        return;
    }
    // Must come before the callback, so that a selection read there already follows the answer.
    resolveBoth();
    if (onPreview)
        onPreview();
}

// Checks in order that someone is ticked, that empty documents are really wanted and which
// certificate of a pair to use. Refusing to print empty ones returns early and leaves the dialog
// open with its ticks, so the choice can be corrected.
void TFWyborUczniow::DalejButtonClick()
{
    if (students().isEmpty()) {
        m_env.dialogs().message(QStringLiteral("Nie zaznaczono żadnego ucznia"), QStringLiteral("Brak wyboru"),
                                MsgIcon::Warning);
        return;
    }
    // Without the table nobody can be called empty, so the question is left out.
    if (!m_filled.empty()) {
        QStringList empty;
        for (int i = 0; i < UczniowieListBox->count(); ++i) {
            if (UczniowieListBox->item(i)->checkState() == Qt::Checked && !filledAt(i))
                empty << UczniowieListBox->item(i)->data(Qt::UserRole).toString();
        }
        // Numbered blanks are wasted on a sheet with only the name on it.
        const bool certificate = catalogue::type(document()).isCertificate();
        // The count goes in first and the four texts together in one call, so a percent sign with
        // a digit in a student's key is not taken for a placeholder.
        if (!empty.isEmpty() &&
            !m_env.dialogs().ask(QStringLiteral("%1 %2 %3: %4.\nCzy mimo to wydrukować %5?")
                                     .arg(empty.size())
                                     .arg(studentsWord(int(empty.size())),
                                          certificate ? QStringLiteral("puste świadectwo")
                                                      : QStringLiteral("pusty dokument"),
                                          joinedKeys(empty),
                                          certificate ? QStringLiteral("te świadectwa")
                                                      : QStringLiteral("te dokumenty")),
                                 windowTitle(), MsgIcon::Question))
            return;
    }
    // Comes after the question about empty ones, so nobody is asked to choose a certificate for a
    // print they then give up.
    resolveBoth();
    accept();
}
