/*
 * Takes grades from a file to the grade table and lets the user correct in between where each
 * column goes. run asks for the file, reads it, builds the dialog over its rows and calls apply
 * once the dialog is accepted. The dialog keeps the choices in m_plan, not in its widgets: a combo
 * box writes its match there, and showPlan then redraws the boxes, error, report and button from
 * the plan. The dialog's own code writes to the table only in apply, so cancelling needs nothing
 * undone.
 */
#include "ui/grades/gradeimportdialog.h"

#include "core/data/appenv.h"
#include "core/data/codepage.h"
#include "core/data/settings.h"
#include "core/grades/gradetable.h"
#include "core/grades/sheetfile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("Import ocen");
// The settings key of the last chosen path; under another key the path a user already has stored
// would no longer be found.
const QString kPathKey = QStringLiteral("<IMPORT OCEN OSTATNI PLIK>");

// Texts for the columns that tell the student. Grades gives an empty string, since fillColumns
// puts a combo box there instead.
QString kindText(GradeImport::Kind kind)
{
    switch (kind) {
    case GradeImport::Kind::Pesel:
        return QStringLiteral("PESEL ucznia");
    case GradeImport::Kind::Surname:
        return QStringLiteral("nazwisko ucznia");
    case GradeImport::Kind::FirstName:
        return QStringLiteral("imię ucznia");
    case GradeImport::Kind::FullName:
        return QStringLiteral("nazwisko i imię ucznia");
    case GradeImport::Kind::Grades:
        // Listed rather than left to a default, so that a compiler can warn when a new Kind is
        // missing here.
        break;
    }
    return QString();
}

}  // namespace

// The plan holds a view of the table's columns next to the file's rows, and m_table is a
// reference, so the table must outlive the dialog. The widgets come first, because fillColumns and
// showPlan at the end write into them.
TFImportOcen::TFImportOcen(GradeTable &table, const QString &fileName, std::vector<QStringList> rows, QWidget *parent)
    : QDialog(parent), m_table(table), m_plan(table, std::move(rows))
{
    setObjectName(QStringLiteral("TFImportOcen"));
    setWindowTitle(kCaption);
    resize(760, 560);
    auto *layout = new QVBoxLayout(this);

    PlikLabel = new QLabel(this);
    PlikLabel->setObjectName(QStringLiteral("PlikLabel"));
    PlikLabel->setText(QStringLiteral("Plik: %1").arg(QDir::toNativeSeparators(fileName)));
    PlikLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(PlikLabel);

    layout->addWidget(new QLabel(QStringLiteral("Kolumny pliku i przedmioty, do których trafią:"), this));
    // One line a column of the file, so that Tab goes from one choice to the next.
    KolumnyArea = new QScrollArea(this);
    KolumnyArea->setObjectName(QStringLiteral("KolumnyArea"));
    // Lets the area resize the inner widget to its layout, whose rows are added only later, in
    // fillColumns.
    KolumnyArea->setWidgetResizable(true);
    auto *grid = new QWidget(KolumnyArea);
    m_grid = new QGridLayout(grid);
    m_grid->setColumnStretch(0, 1);
    m_grid->setColumnStretch(1, 1);
    KolumnyArea->setWidget(grid);
    layout->addWidget(KolumnyArea, 3);

    BladLabel = new QLabel(this);
    BladLabel->setObjectName(QStringLiteral("BladLabel"));
    BladLabel->setWordWrap(true);
    BladLabel->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold"));
    layout->addWidget(BladLabel);

    auto *reportCaption = new QLabel(QStringLiteral("&Co zostanie wczytane:"), this);
    layout->addWidget(reportCaption);
    RaportMemo = new QPlainTextEdit(this);
    RaportMemo->setObjectName(QStringLiteral("RaportMemo"));
    RaportMemo->setReadOnly(true);
    reportCaption->setBuddy(RaportMemo);
    layout->addWidget(RaportMemo, 2);

    SpozaListyCheckBox = new QCheckBox(QStringLiteral("Wczytaj także wartości &spoza listy (w tabeli będą czerwone)"), this);
    SpozaListyCheckBox->setObjectName(QStringLiteral("SpozaListyCheckBox"));
    // Set before toggled is connected, so that showPlan does not run while there are no boxes yet.
    SpozaListyCheckBox->setChecked(true);
    layout->addWidget(SpozaListyCheckBox);

    auto *bar = new QHBoxLayout;
    WczytajButton = new QPushButton(QStringLiteral("&Wczytaj do tabeli"), this);
    WczytajButton->setObjectName(QStringLiteral("WczytajButton"));
    WczytajButton->setDefault(true);
    AnulujButton = new QPushButton(QStringLiteral("Anuluj"), this);
    AnulujButton->setObjectName(QStringLiteral("AnulujButton"));
    // Buttons in a dialog are auto-default, so with the focus on it this one would take Enter away
    // from WczytajButton.
    AnulujButton->setAutoDefault(false);
    bar->addStretch(1);
    bar->addWidget(WczytajButton);
    bar->addWidget(AnulujButton);
    layout->addLayout(bar);

    connect(WczytajButton, &QPushButton::clicked, this, [this] {
        if (m_plan.applicable())
            accept();
    });
    connect(AnulujButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(SpozaListyCheckBox, &QCheckBox::toggled, this, &TFImportOcen::showPlan);

    // The boxes must exist before showPlan can select their entries.
    fillColumns();
    showPlan();
    // The choices first, top down, then the report and the buttons.
    QWidget *previous = nullptr;
    // Slots of columns without a choice are null and are passed over; the first real box takes the
    // focus.
    for (QComboBox *box : m_boxes) {
        if (!box)
            continue;
        if (previous)
            setTabOrder(previous, box);
        else
            box->setFocus();
        previous = box;
    }
    // A file without grade columns has no box to come from, and the order then starts at the
    // report.
    if (previous)
        setTabOrder(previous, RaportMemo);
    setTabOrder(RaportMemo, SpozaListyCheckBox);
    setTabOrder(SpozaListyCheckBox, WczytajButton);
    setTabOrder(WczytajButton, AnulujButton);
}

// Null stands both for an index outside the file and for a column without a choice, so callers
// have one thing to test.
QComboBox *TFImportOcen::matchBox(int sheetColumn) const
{
    return sheetColumn >= 0 && sheetColumn < int(m_boxes.size()) ? m_boxes[size_t(sheetColumn)] : nullptr;
}

// Adds one grid line for each column worth showing. It removes nothing first, so it is meant to
// run once, from the constructor.
void TFImportOcen::fillColumns()
{
    const auto &columns = m_plan.columns();
    const auto candidates = m_plan.candidates();
    // One slot for each file column, so that a sheet column is also the index of its box.
    m_boxes.assign(columns.size(), nullptr);
    auto *headFile = new QLabel(QStringLiteral("<b>Kolumna w pliku</b>"), m_grid->parentWidget());
    auto *headSubject = new QLabel(QStringLiteral("<b>Przedmiot</b>"), m_grid->parentWidget());
    m_grid->addWidget(headFile, 0, 0);
    m_grid->addWidget(headSubject, 0, 1);
    int line = 1;
    for (int s = 0; s < int(columns.size()); ++s) {
        const GradeImport::SheetColumn &col = columns[size_t(s)];
        // A column with neither a head nor a value is only the sheet's padding.
        if (col.head.isEmpty() && !col.hasData)
            continue;
        const QString head = col.head.isEmpty() ? QStringLiteral("(kolumna %1, bez nagłówka)").arg(s + 1) : col.head;
        auto *label = new QLabel(head, m_grid->parentWidget());
        // The head is text from the file; without this the label could read it as rich text.
        label->setTextFormat(Qt::PlainText);
        m_grid->addWidget(label, line, 0);
        if (col.kind != GradeImport::Kind::Grades) {
            m_grid->addWidget(new QLabel(kindText(col.kind), m_grid->parentWidget()), line++, 1);
            continue;
        }
        auto *box = new QComboBox(m_grid->parentWidget());
        box->setObjectName(QStringLiteral("PrzedmiotComboBox%1").arg(s + 1));
        // The item data is the table column, and -1 means skipping; showPlan looks entries up by
        // the same values.
        box->addItem(QStringLiteral("(pomiń)"), -1);
        for (const GradeImport::Candidate &c : candidates)
            box->addItem(c.head, c.column);
        label->setBuddy(box);
        m_grid->addWidget(box, line++, 1);
        m_boxes[size_t(s)] = box;
        // Connected after the items are added, because the first item already moves the index from
        // -1 to 0 while m_filling is false, and that would count as a choice.
        connect(box, qOverload<int>(&QComboBox::currentIndexChanged), this, [this, s, box](int index) {
            if (!m_filling && index >= 0)
                matchChosen(s, box->itemData(index).toInt());
        });
    }
    // The empty line below the last column takes the spare height, so the others stay together at
    // the top.
    m_grid->setRowStretch(line, 1);
}

// Redraws everything and not just this box, since the error, the report and the button also depend
// on the match.
void TFImportOcen::matchChosen(int sheetColumn, int tableColumn)
{
    m_plan.setColumnMatch(sheetColumn, tableColumn);
    showPlan();
}

// Brings the widgets in line with the plan. m_filling is set while the boxes are moved, or each
// move would come back through matchChosen and call this method again.
void TFImportOcen::showPlan()
{
    m_filling = true;
    const auto &columns = m_plan.columns();
    for (int s = 0; s < int(columns.size()); ++s) {
        QComboBox *box = matchBox(s);
        if (!box)
            continue;
        const GradeImport::SheetColumn &col = columns[size_t(s)];
        // When the table column is not among the candidates findData gives -1, and max turns that
        // into entry 0, "(pomiń)".
        box->setCurrentIndex(std::max(0, box->findData(col.skipped ? -1 : col.tableColumn)));
        // A column that holds grades but goes nowhere yet is told apart.
        box->setStyleSheet(col.unmatched() ? QStringLiteral("color: #b00000") : QString());
    }
    m_filling = false;
    const GradeImport::OffList offList =
        SpozaListyCheckBox->isChecked() ? GradeImport::OffList::Put : GradeImport::OffList::Leave;
    BladLabel->setText(m_plan.error());
    BladLabel->setVisible(!m_plan.error().isEmpty());
    RaportMemo->setPlainText(m_plan.report(offList));
    // An applicable plan can still yield no cells, for instance when values off the lists are left
    // out; then there is nothing to load.
    WczytajButton->setEnabled(m_plan.applicable() && !m_plan.cells(offList).empty());
}

// Reads the check box the same way as showPlan, so what goes in is what the last report described.
bool TFImportOcen::apply()
{
    const GradeImport::OffList offList =
        SpozaListyCheckBox->isChecked() ? GradeImport::OffList::Put : GradeImport::OffList::Leave;
    bool changed = m_table.set(m_plan.cells(offList));
    // Only a column without a name, or with blanks for one, takes the name from the file; a name
    // already there stays. rename stands left of || so that it also runs when changed is already
    // true.
    for (const auto &[column, name] : m_plan.names()) {
        if (m_table.columnName(column).trimmed().isEmpty())
            changed = m_table.rename(column, name) || changed;
    }
    return changed;
}

namespace gradeimportdialog {

// False covers cancelling, a file that cannot be used and an import that changed nothing; the
// failures have been reported here by then, so the caller need not tell them apart.
bool run(AppEnv &env, GradeTable &table, const QString &folder, QWidget *parent)
{
    Settings settings(env);
    QString start = settings.strFunWczytajDanaZPlikuUstawien(kPathKey);
    if (start.isEmpty())
        start = folder;
    const std::optional<QString> chosen = env.dialogs().openFileName(
        QStringLiteral("Importuj oceny"), start,
        QStringLiteral("Tabele ocen (*.csv *.xlsx *.ods *.xls *.txt);;Wszystkie pliki (*)"));
    if (!chosen)
        return false;
    const QString path = *chosen;
    // The settings file holds one value a line; a path it cannot hold is not remembered.
    if (cp1250::canEncode(path) && !path.contains(u'<') && !path.contains(u'>') && !path.contains(u'\n'))
        settings.bFunZapiszDanaJesliZmieniona(kPathKey, path);
    Sheet sheet = sheetfile::read(path);
    if (!sheet.error.isEmpty()) {
        env.dialogs().message(QStringLiteral("Nie można wczytać ocen z pliku:\n%1\n\n%2")
                                  .arg(QDir::toNativeSeparators(path), sheet.error),
                              kCaption, MsgIcon::Error);
        return false;
    }
    TFImportOcen dialog(table, QFileInfo(path).fileName(), std::move(sheet.rows), parent);
    // The header is judged by the plan, which lives in the dialog, so the dialog is built first
    // and simply not shown when there is none.
    if (!dialog.plan().hasHeader()) {
        env.dialogs().message(QStringLiteral("Nie można wczytać ocen z pliku:\n%1\n\n%2")
                                  .arg(QDir::toNativeSeparators(path), dialog.plan().error()),
                              kCaption, MsgIcon::Error);
        return false;
    }
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return dialog.apply();
}

}  // namespace gradeimportdialog
