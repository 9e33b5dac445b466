/*
 * Lets the user copy a class's certificates into its grade sheets, showing beforehand what will
 * happen to each student. The lists depend on each other in order: the certificate pair decides
 * the sheets, the sheet decides the columns, and every change ends in replan(), which works out a
 * new plan from the bytes in memory and shows it. open() reads the working copy before the window
 * is used, and copy() reads it again before writing. Only copy() changes the class, by handing the
 * plan's entries to ClassFile.
 */
#include "ui/transfer/classtransferwindow.h"

#include "core/classfile/classfile.h"
#include "core/data/appenv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

const QString TFPrzepisanieSwiadectw::kCaption = QStringLiteral("Przepisz świadectwa do arkuszy ocen");

namespace {

QString outcomeText(const classtransfer::Student &s)
{
    using O = classtransfer::Student::Outcome;
    switch (s.outcome) {
    case O::Copies:
        return s.overwrites ? QStringLiteral("do przepisania, zastąpi inne dane") : QStringLiteral("do przepisania");
    case O::Unchanged: return QStringLiteral("bez zmian: arkusz ma już te dane");
    case O::NoCertificate: return QStringLiteral("pominięty: brak świadectwa");
    case O::BothFilled: return QStringLiteral("pominięty: wypełnione oba świadectwa");
    }
    return QString();
}

}  // namespace

TFPrzepisanieSwiadectw::TFPrzepisanieSwiadectw(AppEnv &env, ClassFile &classFile, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_env(env),
      m_classFile(classFile)
{
    setObjectName(QStringLiteral("TFPrzepisanieSwiadectw"));
    setWindowTitle(kCaption);
    resize(720, 560);

    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    SwiadectwoComboBox = new QComboBox(this);
    SwiadectwoComboBox->setObjectName(QStringLiteral("SwiadectwoComboBox"));
    for (const certificatepair::Pair &p : certificatepair::all())
        SwiadectwoComboBox->addItem(certificatepair::label(p));
    StronaComboBox = new QComboBox(this);
    StronaComboBox->setObjectName(QStringLiteral("StronaComboBox"));
    KolumnaComboBox = new QComboBox(this);
    KolumnaComboBox->setObjectName(QStringLiteral("KolumnaComboBox"));
    NazwyCheckBox = new QCheckBox(QStringLiteral("z nazwami przedmiotów"), this);
    NazwyCheckBox->setObjectName(QStringLiteral("NazwyCheckBox"));
    NazwyCheckBox->setChecked(true);
    form->addRow(QStringLiteral("Ś&wiadectwo:"), SwiadectwoComboBox);
    form->addRow(QStringLiteral("&Strona arkusza:"), StronaComboBox);
    form->addRow(QStringLiteral("&Kolumna:"), KolumnaComboBox);
    form->addRow(QString(), NazwyCheckBox);
    layout->addLayout(form);

    SummaryLabel = new QLabel(this);
    SummaryLabel->setObjectName(QStringLiteral("SummaryLabel"));
    SummaryLabel->setWordWrap(true);
    layout->addWidget(SummaryLabel);

    UczniowieList = new QTreeWidget(this);
    UczniowieList->setObjectName(QStringLiteral("UczniowieList"));
    UczniowieList->setRootIsDecorated(false);
    UczniowieList->setHeaderLabels(
        {QStringLiteral("Uczeń"), QStringLiteral("Świadectwo"), QStringLiteral("Co się stanie")});
    UczniowieList->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(UczniowieList, 1);

    auto *bar = new QHBoxLayout;
    PrzepiszButton = new QPushButton(QStringLiteral("&Przepisz"), this);
    PrzepiszButton->setObjectName(QStringLiteral("PrzepiszButton"));
    PrzepiszButton->setDefault(true);
    AnulujButton = new QPushButton(QStringLiteral("Anuluj"), this);
    AnulujButton->setObjectName(QStringLiteral("AnulujButton"));
    bar->addStretch(1);
    bar->addWidget(PrzepiszButton);
    bar->addWidget(AnulujButton);
    layout->addLayout(bar);

    setTabOrder(SwiadectwoComboBox, StronaComboBox);
    setTabOrder(StronaComboBox, KolumnaComboBox);
    setTabOrder(KolumnaComboBox, NazwyCheckBox);
    setTabOrder(NazwyCheckBox, UczniowieList);
    setTabOrder(UczniowieList, PrzepiszButton);
    setTabOrder(PrzepiszButton, AnulujButton);

    // Connected after the pair list is filled: the first item added becomes current and signals,
    // which would run pairChosen() before the other lists exist.
    connect(SwiadectwoComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &TFPrzepisanieSwiadectw::pairChosen);
    connect(StronaComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &TFPrzepisanieSwiadectw::sheetChosen);
    connect(KolumnaComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { replan(); });
    connect(NazwyCheckBox, &QCheckBox::toggled, this, [this] { replan(); });
    connect(PrzepiszButton, &QPushButton::clicked, this, &TFPrzepisanieSwiadectw::PrzepiszButtonClick);
    connect(AnulujButton, &QPushButton::clicked, this, &TFPrzepisanieSwiadectw::reject);

    // Fills the sheet and column lists for the first pair. No class has been read yet, so this
    // plan is made from empty bytes until open() replaces it.
    pairChosen();
}

classtransfer::Choice TFPrzepisanieSwiadectw::choice() const
{
    classtransfer::Choice c;
    const auto &all = certificatepair::all();
    const int pair = SwiadectwoComboBox->currentIndex();
    if (pair >= 0 && pair < int(all.size()))
        c.pair = all[size_t(pair)];
    // The same call fills the sheet list in pairChosen(), so a row number there is an index here.
    // An index of -1, from an empty list, leaves the default pages in place.
    const std::vector<classtransfer::Sheet> sheets = classtransfer::sheetsFor(c.pair);
    const int sheet = StronaComboBox->currentIndex();
    if (sheet >= 0 && sheet < int(sheets.size()))
        c.pages = sheets[size_t(sheet)].pages;
    // Columns count from 1 and rows from 0; an empty list gives column 0.
    c.column = KolumnaComboBox->currentIndex() + 1;
    c.withNames = NazwyCheckBox->isChecked();
    return c;
}

void TFPrzepisanieSwiadectw::pairChosen()
{
    // A year offers the sheets of its edition, at the column it usually takes.
    const classtransfer::Choice c = classtransfer::suggested(choice().pair);
    const std::vector<classtransfer::Sheet> sheets = classtransfer::sheetsFor(c.pair);
    // Clearing and filling a list changes its current row and signals each time. The flag makes
    // sheetChosen() and replan() ignore this, so no plan is made from half-filled lists.
    m_filling = true;
    StronaComboBox->clear();
    // The first sheet stays selected if none has the suggested pages.
    int current = 0;
    for (size_t i = 0; i < sheets.size(); ++i) {
        StronaComboBox->addItem(sheets[i].label);
        if (sheets[i].pages == c.pages)
            current = int(i);
    }
    StronaComboBox->setCurrentIndex(current);
    m_filling = false;
    // Called directly because sheetChosen() was silenced above; the flag must be down again by
    // then, or replan() would return at once.
    fillColumns(c.column);
    replan();
}

void TFPrzepisanieSwiadectw::sheetChosen()
{
    if (m_filling)
        return;
    // Another sheet keeps the chosen column number where it can.
    fillColumns(KolumnaComboBox->currentIndex() + 1);
    replan();
}

void TFPrzepisanieSwiadectw::fillColumns(int wanted)
{
    const classtransfer::Choice c = choice();
    const int columns = classtransfer::columnsOf(c.pages);
    m_filling = true;
    KolumnaComboBox->clear();
    for (int i = 1; i <= columns; ++i)
        KolumnaComboBox->addItem(classtransfer::columnLabel(c.pages, i));
    // With three columns, a wanted 5 selects the third, and a wanted 0 (nothing was selected)
    // selects the first. The inner max keeps the bounds in order when there are no columns, as
    // clamp needs.
    KolumnaComboBox->setCurrentIndex(std::clamp(wanted, 1, std::max(columns, 1)) - 1);
    m_filling = false;
}

void TFPrzepisanieSwiadectw::replan()
{
    if (m_filling)
        return;
    // Planning works on the bytes read last, so trying other choices does not touch the file.
    m_plan = classtransfer::plan(m_bytes, choice());
    SummaryLabel->setText(classtransfer::summary(m_plan));
    UczniowieList->clear();
    const certificatepair::Pair pair = m_plan.choice.pair;
    for (const classtransfer::Student &s : m_plan.students) {
        using O = classtransfer::Student::Outcome;
        // Only these two outcomes have a certificate to name; for the others the column stays
        // empty.
        const bool has = s.outcome == O::Copies || s.outcome == O::Unchanged;
        const QString certificate = !has ? QString()
                                    : s.certificate == pair.distinction ? QStringLiteral("z wyróżnieniem")
                                                                        : QStringLiteral("zwykłe");
        new QTreeWidgetItem(UczniowieList, {s.key, certificate, outcomeText(s)});
    }
    if (UczniowieList->topLevelItemCount() > 0)
        UczniowieList->setCurrentItem(UczniowieList->topLevelItem(0));
}

bool TFPrzepisanieSwiadectw::readWorkingCopy(QByteArray *bytes)
{
    const QString path = m_classFile.strFunSciezkaPlikuRoboczego();
    // A missing working copy counts as an empty class and not as a failure. False is returned only
    // when an existing file cannot be opened, and the caller's bytes are then left as they were.
    if (!QFile::exists(path)) {
        bytes->clear();
        return true;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        m_env.vFunZglosBlad(QStringLiteral("Błąd otwarcia pliku do odczytu:\n") + path + AppEnv::errorCodeText());
        return false;
    }
    *bytes = f.readAll();
    return true;
}

bool TFPrzepisanieSwiadectw::open(std::optional<certificatepair::Pair> pair)
{
    if (!readWorkingCopy(&m_bytes))
        return false;
    const auto &all = certificatepair::all();
    // A pair not in the list gives the list's size as index, and no pair gives -1; the test below
    // turns both away and the current selection stays.
    const int index = pair ? int(std::find(all.begin(), all.end(), *pair) - all.begin()) : -1;
    // Selecting another row signals, and pairChosen() then makes the plan. Selecting the current
    // row again would not signal, so that case must call replan() itself to show the bytes just
    // read.
    if (index >= 0 && index < int(all.size()) && index != SwiadectwoComboBox->currentIndex())
        SwiadectwoComboBox->setCurrentIndex(index);  // offers that year's sheet and column
    else
        replan();
    SwiadectwoComboBox->setFocus();
    return true;
}

bool TFPrzepisanieSwiadectw::copy()
{
    Dialogs &dialogs = m_env.dialogs();
    // The class as it is now, not as it was when the window opened.
    if (!readWorkingCopy(&m_bytes))
        return false;
    replan();
    // A copy, so that the entries written are the ones the user was asked about, even if m_plan is
    // rebuilt in between.
    const classtransfer::Plan p = m_plan;
    if (!p.error.isEmpty()) {
        dialogs.message(p.error + QStringLiteral("\n\nŚwiadectwa nie zostały przepisane."), AppEnv::kErrorCaption,
                        MsgIcon::Error);
        return false;
    }
    if (p.entries.empty()) {
        dialogs.message(classtransfer::report(p), kCaption, MsgIcon::Information);
        return false;
    }
    // Asked only when the plan would replace other data. Declining leaves the class untouched.
    if (!p.overwritten().isEmpty() && !dialogs.ask(classtransfer::overwriteQuestion(p), kCaption, MsgIcon::Question))
        return false;
    if (!m_classFile.replaceEntries(p.entries))
        return false;
    // The hook is optional and runs only after a successful write, before the report is shown.
    if (onCopied)
        onCopied();
    dialogs.message(classtransfer::report(p), kCaption, MsgIcon::Information);
    return true;
}

void TFPrzepisanieSwiadectw::PrzepiszButtonClick()
{
    // The window closes only after a completed copy. After an error, an empty plan or a refusal it
    // stays open for another choice.
    if (copy())
        accept();
}
