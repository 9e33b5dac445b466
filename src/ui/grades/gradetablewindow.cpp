/*
 * Shows one certificate pair's grades for the whole class as a table and writes them back to the
 * class's working copy when asked. The dialog owns the GradeTable; the model presents it and the
 * view edits it through the model. read() fills the table from the file and resets the model,
 * while save() reads the file afresh, lets the table prepare the entries, has the class file
 * replace them and then reads again. The open cell editor is committed first wherever the table's
 * changes are judged, saved or added to. m_choosing marks combo box changes made by the code
 * itself.
 */
#include "ui/grades/gradetablewindow.h"

#include "core/classfile/classfile.h"
#include "core/data/appenv.h"
#include "core/documents/catalogue.h"
#include "core/people/schooltemplate.h"
#include "ui/grades/gradeimportdialog.h"
#include "ui/grades/gradetablemodel.h"
#include "ui/grades/gradetableview.h"

#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Stands in the status line at first and comes back with every successful read(); showStatus()
// replaces it in between.
const QString kHint = QStringLiteral(
    "Wpisz 6–1 albo skrót (bdb, db, dst, dop, ndst, zw; zachowanie: wz, bdb, db, popr, ndp, ng). "
    "Enter: następny uczeń, Tab: następny przedmiot, Ctrl+V: wklej z arkusza, Ctrl+Z: cofnij.");

const QString kCaption = QStringLiteral("Oceny klasy");

QString joined(const QStringList &keys)
{
    return keys.join(QStringLiteral(", "));
}

}  // namespace

// No class is read here: the table is made for the first pair and open() fills it. m_pair is
// declared before m_table in the class, so it is ready when the table is built from it.
TFOcenyKlasy::TFOcenyKlasy(AppEnv &env, ClassFile &classFile, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMaximizeButtonHint),
      m_env(env),
      m_classFile(classFile),
      m_pair(certificatepair::all().front()),
      m_table(std::make_unique<GradeTable>(m_pair))
{
    setObjectName(QStringLiteral("TFOcenyKlasy"));
    setWindowTitle(kCaption);
    resize(1000, 620);

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("Ś&wiadectwo:"), this);
    SwiadectwoComboBox = new QComboBox(this);
    SwiadectwoComboBox->setObjectName(QStringLiteral("SwiadectwoComboBox"));
    // The position in the combo box is the position in certificatepair::all(); open() and
    // pairChosen() rely on that. The first item added changes the current index, which
    // pairChosen() does not hear because it is connected further down.
    for (const certificatepair::Pair &p : certificatepair::all())
        SwiadectwoComboBox->addItem(certificatepair::label(p));
    label->setBuddy(SwiadectwoComboBox);
    top->addWidget(label);
    top->addWidget(SwiadectwoComboBox);
    SummaryLabel = new QLabel(this);
    SummaryLabel->setObjectName(QStringLiteral("SummaryLabel"));
    top->addSpacing(16);
    top->addWidget(SummaryLabel, 1);
    layout->addLayout(top);

    OcenyTable = new GradeTableView(this);
    OcenyTable->setObjectName(QStringLiteral("OcenyTable"));
    // The model works on this very GradeTable object, so read() assigns new contents to it instead
    // of putting another object into m_table.
    m_model = new GradeTableModel(*m_table, this);
    OcenyTable->setModel(m_model);
    OcenyTable->horizontalHeader()->setDefaultSectionSize(92);
    OcenyTable->horizontalHeader()->setMinimumSectionSize(40);
    OcenyTable->verticalHeader()->setDefaultSectionSize(22);
    layout->addWidget(OcenyTable, 1);

    StatusLabel = new QLabel(this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    StatusLabel->setText(kHint);
    StatusLabel->setWordWrap(true);
    layout->addWidget(StatusLabel);

    auto *bar = new QHBoxLayout;
    ImportujButton = new QPushButton(QStringLiteral("&Importuj oceny…"), this);
    ImportujButton->setObjectName(QStringLiteral("ImportujButton"));
    ZapiszButton = new QPushButton(QStringLiteral("&Zapisz"), this);
    ZapiszButton->setObjectName(QStringLiteral("ZapiszButton"));
    ZapiszButton->setDefault(true);
    AnulujButton = new QPushButton(QStringLiteral("Anuluj"), this);
    AnulujButton->setObjectName(QStringLiteral("AnulujButton"));
    // Push buttons in a dialog are auto-default: with the focus on one of these two, Enter would
    // press it. Switched off, Enter stays with the default button.
    ImportujButton->setAutoDefault(false);
    AnulujButton->setAutoDefault(false);
    bar->addWidget(ImportujButton);
    bar->addStretch(1);
    bar->addWidget(ZapiszButton);
    bar->addWidget(AnulujButton);
    layout->addLayout(bar);

    setTabOrder(SwiadectwoComboBox, OcenyTable);
    setTabOrder(OcenyTable, ImportujButton);
    setTabOrder(ImportujButton, ZapiszButton);
    setTabOrder(ZapiszButton, AnulujButton);

    connect(SwiadectwoComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this, &TFOcenyKlasy::pairChosen);
    connect(ZapiszButton, &QPushButton::clicked, this, &TFOcenyKlasy::ZapiszButtonClick);
    connect(AnulujButton, &QPushButton::clicked, this, &TFOcenyKlasy::reject);
    connect(ImportujButton, &QPushButton::clicked, this, &TFOcenyKlasy::ImportujButtonClick);
    // Also while a cell is being edited: save takes the open edit along.
    auto *saveKey = new QShortcut(QKeySequence::Save, this);
    connect(saveKey, &QShortcut::activated, this, [this] { save(); });
    connect(OcenyTable, &GradeTableView::renameRequested, this, &TFOcenyKlasy::renameColumn);
    connect(OcenyTable, &GradeTableView::status, this, &TFOcenyKlasy::showStatus);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &TFOcenyKlasy::updateSummary);
    // A reset does not emit dataChanged, so the summary needs both signals to follow single edits
    // as well as a table read anew.
    connect(m_model, &QAbstractItemModel::modelReset, this, &TFOcenyKlasy::updateSummary);
    // A replaceable default. It captures the dialog, not the folder, so an importFolder set later
    // still counts when the import is started.
    importGrades = [this](GradeTable &table) { return gradeimportdialog::run(m_env, table, importFolder, this); };
}

TFOcenyKlasy::~TFOcenyKlasy()
{
    // The view and the model reach the table, which goes before the children would.
    delete OcenyTable;
    // The view goes before the model it shows. Deleting a child also takes it off its parent's
    // list, so the dialog does not delete it a second time.
    delete m_model;
}

// A missing working copy counts as a class without students: the bytes are emptied and the result
// is true. False means that the file exists but could not be opened, which has been reported by
// then.
bool TFOcenyKlasy::readWorkingCopy(QByteArray *bytes)
{
    const QString path = m_classFile.strFunSciezkaPlikuRoboczego();
    QFile f(path);
    if (!QFile::exists(path)) {
        bytes->clear();
        return true;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        m_env.vFunZglosBlad(QStringLiteral("Błąd otwarcia pliku do odczytu:\n") + path + AppEnv::errorCodeText());
        return false;
    }
    *bytes = f.readAll();
    return true;
}

bool TFOcenyKlasy::read(const certificatepair::Pair &pair)
{
    // The file is read before anything else is touched, so a failure leaves m_pair and the table
    // as they were.
    QByteArray bytes;
    if (!readWorkingCopy(&bytes))
        return false;
    // The school's own subject names head the rows its students' certificates leave unnamed.
    SchoolTemplate schoolTemplate(m_env);
    schoolTemplate.clear();
    schoolTemplate.vFunWczytajSzablonDanychSzkoly();
    m_pair = pair;
    *m_table = GradeTable(pair);
    m_table->load(bytes, &schoolTemplate);
    // The columns may differ from those of the pair before, so the model is reset as a whole.
    // fitColumns() has to follow, since it asks the model for the new heads.
    m_model->reset();
    fitColumns();
    // A table read anew starts at its first cell, whatever the last one showed.
    if (m_table->rowCount() > 0)
        OcenyTable->setCurrentIndex(m_model->index(0, GradeTableModel::viewColumn(0)));
    OcenyTable->scrollToTop();
    OcenyTable->horizontalScrollBar()->setValue(0);
    StatusLabel->setText(kHint);
    return true;
}

void TFOcenyKlasy::fitColumns()
{
    // Wide enough for the longest word a cell can get, in bold as a changed
    // cell shows it, before anything is typed; a long head gets its tooltip.
    QFont bold = OcenyTable->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    const int padding = 2 * OcenyTable->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 12;
    const auto fit = [&](int viewColumn, const QStringList &texts) {
        const QString head = m_model->headerData(viewColumn, Qt::Horizontal, Qt::DisplayRole).toString();
        // Only the head is held to 160 pixels; the words may widen the column up to 240. A head of
        // 200 gives 160, a longest word of 180 then makes it 180, and one of 300 ends at 240.
        int width = std::min(metrics.horizontalAdvance(head) + padding, 160);
        for (const QString &text : texts)
            width = std::max(width, metrics.horizontalAdvance(text) + padding);
        OcenyTable->setColumnWidth(viewColumn, std::min(width, 240));
    };
    fit(GradeTableModel::CertificateColumn, {QStringLiteral("zwykłe → z wyróżnieniem")});
    for (int c = 0; c < m_table->columnCount(); ++c)
        fit(GradeTableModel::viewColumn(c), items::list(m_table->column(c).list));
}

bool TFOcenyKlasy::open(std::optional<certificatepair::Pair> pair)
{
    // Without a pair, the one in m_pair is used again. Unlike pairChosen(), this reads the file
    // even when the pair stays the same, and asks nothing about changes in the table.
    const certificatepair::Pair chosen = pair.value_or(m_pair);
    const auto &all = certificatepair::all();
    const int index = int(std::find(all.begin(), all.end(), chosen) - all.begin());
    // Without the flag, setCurrentIndex() would run pairChosen(), which could ask about changes
    // and read the class a first time before the read() below.
    m_choosing = true;
    SwiadectwoComboBox->setCurrentIndex(index);
    m_choosing = false;
    const bool ok = read(chosen);
    OcenyTable->setFocus();
    return ok;
}

void TFOcenyKlasy::pairChosen(int index)
{
    if (m_choosing || index < 0 || index >= int(certificatepair::all().size()))
        return;
    const certificatepair::Pair wanted = certificatepair::all()[size_t(index)];
    // Choosing the pair already shown must not read the class again, as that would drop the
    // changes in the table.
    if (wanted == m_pair)
        return;
    // The open cell's text has to be in the table before edited() is asked, or a change still
    // being typed would be lost without a question.
    OcenyTable->commitEditor();
    if (m_table->edited() &&
        !m_env.dialogs().ask(QStringLiteral("Czy chcesz odrzucić wprowadzone zmiany ?"), kCaption, MsgIcon::Question)) {
        const auto &all = certificatepair::all();
        // The combo box already shows the refused pair, so it is put back to the one the table
        // still holds.
        m_choosing = true;
        SwiadectwoComboBox->setCurrentIndex(int(std::find(all.begin(), all.end(), m_pair) - all.begin()));
        m_choosing = false;
        return;
    }
    read(wanted);
}

void TFOcenyKlasy::updateSummary()
{
    // Counted by the certificate each row is bound for. With 25 students, 4 of them on the
    // distinction certificate and 3 changed rows, the label ends in "do zapisania: 3"; with no
    // changed row that part is left out.
    int distinctions = 0;
    for (int r = 0; r < m_table->rowCount(); ++r)
        distinctions += m_table->target(r) == m_pair.distinction ? 1 : 0;
    const int changed = m_table->changedRows();
    QString text = QStringLiteral("Uczniów: %1; świadectw z wyróżnieniem: %2").arg(m_table->rowCount()).arg(distinctions);
    if (changed)
        text += QStringLiteral("; do zapisania: %1").arg(changed);
    SummaryLabel->setText(text);
}

void TFOcenyKlasy::showStatus(const QString &text)
{
    StatusLabel->setText(text);
}

void TFOcenyKlasy::renameColumn(int viewColumn)
{
    const int c = GradeTableModel::gradeColumn(viewColumn);
    // A view column with no grade column behind it gets the same refusal as one whose name the
    // blank prints.
    if (c < 0 || c >= m_table->columnCount() || !m_table->canRename(c)) {
        showStatus(QStringLiteral("Ta kolumna ma nazwę z blankietu; zmienić można nazwy przedmiotów dodatkowych "
                                  "i wybranych przez szkołę."));
        return;
    }
    const std::optional<QString> name =
        m_env.dialogs().inputText(QStringLiteral("Nazwa przedmiotu"),
                                  QStringLiteral("Nazwa przedmiotu na świadectwach wszystkich uczniów:"),
                                  m_table->columnName(c));
    if (name && m_table->rename(c, *name))
        m_model->changed();
}

// True means nothing is left to write, also when there was nothing from the start. Each refusal
// before replaceEntries() returns with the working copy untouched.
bool TFOcenyKlasy::save()
{
    OcenyTable->commitEditor();
    Dialogs &dialogs = m_env.dialogs();
    QByteArray bytes;
    if (!readWorkingCopy(&bytes))
        return false;
    // prepare() gets the file as it is now, not as it was when the table was read; that is how
    // students changed in the meantime come to light in changedBehind.
    const GradeTable::Save s = m_table->prepare(bytes);
    if (!s.error.isEmpty()) {
        dialogs.message(s.error + QStringLiteral("\n\nOceny nie zostały zapisane."), AppEnv::kErrorCaption,
                        MsgIcon::Error);
        return false;
    }
    if (!s.bothFilled.isEmpty() &&
        !dialogs.ask(QStringLiteral("Uczniowie: %1 mają wypełnione oba świadectwa, zwykłe i z wyróżnieniem.\n"
                                    "Po zapisaniu zostanie wypełnione tylko to, które pokazuje tabela.\n"
                                    "Czy chcesz zapisać?")
                         .arg(joined(s.bothFilled)),
                     kCaption, MsgIcon::Question))
        return false;
    // With no entries the write is skipped but the function goes on, because there may still be
    // students in changedBehind to read again.
    if (!s.entries.empty() && !m_classFile.replaceEntries(s.entries))
        return false;
    const bool written = !s.entries.empty();
    if (!s.kept.isEmpty())
        dialogs.message(QStringLiteral("Na świadectwach, z których przeniesiono uczniów, zostały pola, których "
                                       "drugie świadectwo nie ma:\n") +
                            s.kept.join(u'\n'),
                        kCaption, MsgIcon::Information);
    // The bytes read above date from before the write. Reading the rows again needs the file with
    // the new entries in it.
    QByteArray now;
    if (!readWorkingCopy(&now))
        return false;
    if (!s.changedBehind.isEmpty()) {
        // What this table would write was read before another change: it is read
        // again and shown, never written over that change.
        // The rows just written are read again too, or the next save would
        // take them for changed behind the table.
        QStringList again = s.changedBehind;
        for (const auto &entry : s.entries)
            again << entry.first;
        m_table->reread(now, again);
        m_model->reset();
        dialogs.message(QStringLiteral("Dane uczniów: %1 zmieniły się od otwarcia tabeli. Ich oceny wczytano "
                                       "ponownie, z Twoimi zmianami w tabeli; sprawdź je i zapisz jeszcze raz.")
                            .arg(joined(s.changedBehind)),
                        kCaption, MsgIcon::Warning);
    }
    // Runs for a partial save too: if 5 students were changed and 2 of them also in the file, 3
    // are written, the owner is told, and the false below keeps the dialog open for the other 2.
    if (written && onSaved)
        onSaved();
    if (!s.changedBehind.isEmpty())
        return false;
    // The table shows the class as it now is.
    read(m_pair);
    // Comes after read(), which puts the hint back into the status line.
    showStatus(written ? QStringLiteral("Zapisano uczniów: %1").arg(s.entries.size())
                       : QStringLiteral("Nie było nic do zapisania"));
    return true;
}

// The button closes the dialog after a complete save; the save shortcut calls save() alone and
// leaves it open.
void TFOcenyKlasy::ZapiszButtonClick()
{
    if (save())
        accept();
}

void TFOcenyKlasy::ImportujButtonClick()
{
    // Committed first, so that the import finds the typed text in the table and no open editor can
    // write over an imported cell afterwards.
    OcenyTable->commitEditor();
    if (importGrades && importGrades(*m_table)) {
        m_model->changed();
        showStatus(QStringLiteral("Oceny z pliku są w tabeli; sprawdź je i naciśnij „Zapisz”."));
    }
}

// Escape, the cancel button and the window's close button all arrive here, the last through
// QDialog's close event. Returning without the base call keeps the dialog open with its changes.
void TFOcenyKlasy::reject()
{
    OcenyTable->commitEditor();
    if (m_table->edited() &&
        !m_env.dialogs().ask(QStringLiteral("Czy chcesz odrzucić wprowadzone zmiany ?"), kCaption, MsgIcon::Question))
        return;
    QDialog::reject();
}
