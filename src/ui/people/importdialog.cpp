/*
 * Lists the students of a chosen file and brings them into the class, one by one or all at once.
 * The file's extension decides between two paths: a CSV is kept as bytes and parsed against the
 * keys of the class, anything else is read as a ".gim" file whose keys become the list. A single
 * import fills the shared student record and opens the student dialog, while the bulk import hands
 * the records straight to the class file. m_import, m_added and the row number stored in each CSV
 * item go together and must be renewed together.
 */
#include "ui/people/importdialog.h"

#include "core/classfile/classfile.h"
#include "core/data/appenv.h"
#include "core/data/codepage.h"
#include "core/data/linefile.h"
#include "core/data/settings.h"
#include "core/documents/document.h"
#include "core/people/gimfile.h"
#include "core/people/studentrecord.h"
#include "platform/platform.h"
#include "ui/people/studentdialog.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

const QString TFImport::kPathKey = QStringLiteral("<IMPORT OSTATNI PLIK>");

namespace {
const QString kCaption = QStringLiteral("Import");
// Holds a CSV item's index in m_import.rows. Items of a ".gim" list carry no such number and are
// found by their text.
constexpr int kRowRole = Qt::UserRole;

QPushButton *newButton(const char *name, const char *text, QWidget *parent)
{
    auto *button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(QLatin1String(name));
    return button;
}
}  // namespace

TFImport::TFImport(AppEnv &env, Settings &settings, ClassFile &classFile, StudentRecord &student,
                   DocumentSet &documents, TFDaneUcznia &studentDialog, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_env(env), m_settings(settings), m_classFile(classFile), m_student(student), m_documents(documents),
      m_studentDialog(studentDialog)
{
    setObjectName(QStringLiteral("TFImport"));
    setWindowTitle(QStringLiteral("Importuj dane uczniów"));
    setModal(true);

    ListBox = new QListWidget(this);
    ListBox->setObjectName(QStringLiteral("ListBox"));
    ListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    WczytajPlikButton = newButton("WczytajPlikButton", "Wczytaj plik", this);
    AddButton = newButton("AddButton", "Importuj ucznia", this);
    AddAllButton = newButton("AddAllButton", "Importuj wszystkich", this);
    ZamknijButton = newButton("ZamknijButton", "Zamknij", this);
    // Enter in the list imports the selected student.
    AddButton->setDefault(true);
    // showCsvRows() enables it once a row can be imported; for a ".gim" list it stays off.
    AddAllButton->setEnabled(false);

    connect(WczytajPlikButton, &QPushButton::clicked, this, &TFImport::WczytajPlikButtonClick);
    connect(AddButton, &QPushButton::clicked, this, &TFImport::AddButtonClick);
    connect(AddAllButton, &QPushButton::clicked, this, &TFImport::AddAllButtonClick);
    connect(ZamknijButton, &QPushButton::clicked, this, &TFImport::reject);
    connect(ListBox, &QListWidget::itemDoubleClicked, this, &TFImport::AddButtonClick);

    auto *buttons = new QGridLayout;
    buttons->addWidget(WczytajPlikButton, 0, 0);
    buttons->addWidget(AddButton, 0, 1);
    buttons->addWidget(AddAllButton, 1, 0);
    buttons->addWidget(ZamknijButton, 1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ListBox, 1);
    layout->addLayout(buttons);
    setTabOrder(ListBox, WczytajPlikButton);
    setTabOrder(WczytajPlikButton, AddButton);
    setTabOrder(AddButton, AddAllButton);
    setTabOrder(AddAllButton, ZamknijButton);
    setFixedSize(kWidth, kHeight);
}

void TFImport::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    ListBox->setFocus();
}

void TFImport::setWide(bool wide)
{
    const int width = wide ? kCsvWidth : kWidth;
    if (width == this->width())
        return;
    // Grows about its middle, so that it stays centred.
    const QPoint centre = geometry().center();
    // The middle is taken before this line because the resize shifts it. Going to 640 x 346, the
    // window is then placed 320 to the left of that point and 173 above it. A hidden window is not
    // moved here, as showEvent() centres it.
    setFixedSize(width, kHeight);
    if (isVisible())
        move(centre - QPoint(width / 2, kHeight / 2));
}

// A path that cannot be stored is passed over without a message and still serves as the starting
// point through m_path. Angle brackets are refused because the settings' keys are written in them,
// as kPathKey is.
void TFImport::rememberPath()
{
    // The settings file holds one value a line in its code page.
    if (!cp1250::canEncode(m_path) || m_path.contains(u'<') || m_path.contains(u'>'))
        return;
    m_settings.bFunZapiszDanaJesliZmieniona(kPathKey, m_path);
}

void TFImport::WczytajPlikButtonClick()
{
    // Everything of the previous file goes before the next one is asked for, so cancelling leaves
    // an empty list and no item can point into an import that is gone.
    ListBox->clear();
    m_csvBytes.clear();
    m_import = {};
    m_added.clear();
    AddAllButton->setEnabled(false);
    // The file chosen last in this dialog comes first; the stored setting serves until there is
    // one.
    const QString start = m_path.isEmpty() ? m_settings.strFunWczytajDanaZPlikuUstawien(kPathKey) : m_path;
    const std::optional<QString> chosen = m_env.dialogs().openFileName(
        QStringLiteral("Wczytaj plik"), start, QStringLiteral("Uczniowie (*.csv *.gim);;CSV (*.csv);;Gimnazjum (*.gim)"));
    if (!chosen)
        return;
    m_path = *chosen;
    rememberPath();
    // Only the ending counts, in either case: "lista.CSV" is read as CSV, and every other name as
    // a ".gim" file.
    m_csv = m_path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive);
    setWide(m_csv);
    if (m_csv)
        listCsv();
    else
        listGim();
}

void TFImport::listGim()
{
    QStringList lines;
    if (!linefile::read(m_path, &lines)) {
        m_env.vFunZglosBlad(QStringLiteral("Funkcja: WczytajPlikButtonClick()\n\nBłąd otwarcia pliku do odczytu:\n") +
                            m_path + AppEnv::errorCodeText());
        return;
    }
    // The item's text is the student's key, by which AddButtonClick() finds the record when it
    // reads the file again.
    ListBox->addItems(gimfile::keys(lines));
}

bool TFImport::classKeys(QStringList *keys)
{
    keys->clear();
    QFile work(m_classFile.strFunSciezkaPlikuRoboczego());
    if (!work.exists())
        return true;  // no class yet: the import begins one
    // Clears what an earlier call left behind, so that the code in the message belongs to this
    // open.
    platform::clearLastError();
    if (!work.open(QIODevice::ReadOnly)) {
        m_env.vFunZglosBlad(QStringLiteral("Błąd otwarcia pliku do odczytu:\n") + work.fileName() +
                            AppEnv::errorCodeText());
        return false;
    }
    *keys = ClassFile::keysOf(work.readAll());
    return true;
}

void TFImport::listCsv()
{
    platform::clearLastError();
    // A FIFO would hang the window and a device would never end.
    QFile f;
    if (!platform::openRegular(m_path, f)) {
        // For a folder, pipe or device the system error code need not say anything useful, so such
        // a path gets its own wording. A missing file is not counted here and is reported with the
        // code.
        const bool irregular = QFileInfo::exists(m_path) && !platform::isRegularFile(m_path);
        m_env.vFunZglosBlad(QStringLiteral("Funkcja: WczytajPlikButtonClick()\n\nBłąd otwarcia pliku do odczytu:\n") +
                            m_path +
                            (irregular ? QStringLiteral("\nTo nie jest zwykły plik (folder, potok lub urządzenie).")
                                       : AppEnv::errorCodeText()));
        return;
    }
    // Kept for AddAllButtonClick(), which parses the same bytes again; a later change to the file
    // does not alter what is imported.
    m_csvBytes = f.readAll();
    QStringList keys;
    if (!classKeys(&keys))
        return;
    // The keys let the import recognise students who are already in the class.
    m_import = csvimport::read(m_csvBytes, keys);
    if (!m_import.error.isEmpty()) {
        m_env.dialogs().message(m_import.error + QStringLiteral("\n\n") + m_path, kCaption, MsgIcon::Warning);
        return;
    }
    showCsvRows();
}

void TFImport::showCsvRows()
{
    ListBox->clear();
    bool anyLeft = false;
    for (size_t i = 0; i < m_import.rows.size(); ++i) {
        const csvimport::Row &row = m_import.rows[i];
        // m_added is empty until a bulk import has run, so an index beyond its end means not
        // added.
        const bool added = i < m_added.size() && m_added[i];
        const QString text = added ? row.line() + QStringLiteral(" – dodano") : row.line();
        auto *item = new QListWidgetItem(text, ListBox);
        item->setData(kRowRole, qulonglong(i));
        item->setToolTip(text);
        if (added)
            item->setForeground(QColor(0x10, 0x80, 0x10));
        else if (!row.importable())
            item->setForeground(QColor(0xA0, 0x10, 0x10));
        if (row.importable() && !added)
            anyLeft = true;
    }
    AddAllButton->setEnabled(anyLeft);
}

void TFImport::AddButtonClick()
{
    QListWidgetItem *selected = ListBox->currentItem();
    // A list can have a current item that is not selected, for instance after it merely got the
    // focus, so both are checked.
    if (!selected || !selected->isSelected()) {
        m_env.dialogs().message(QStringLiteral("Zaznacz ucznia którego dane mają zostać importowane"),
                                QStringLiteral("Brak wyboru"), MsgIcon::None);
        return;
    }
    // What the add command does before it shows the student dialog.
    if (onClassChanged)
        onClassChanged();
    m_studentDialog.setEditMode(false);
    // The record and the documents are shared with the student dialog. They are emptied before the
    // file's data goes in, or values of the student before would stay wherever this one has none.
    m_student.clear();
    m_documents.clearAll();
    if (m_csv) {
        m_import.rows[size_t(selected->data(kRowRole).toULongLong())].applyTo(m_student);
    } else {
        // The file is read again: a file that has gone leaves the record cleared.
        QStringList lines;
        if (linefile::read(m_path, &lines))
            gimfile::readStudent(lines, gimfile::upperAZ(selected->text()), m_student);
    }
    // Not waited for: this dialog stays for the next student.
    m_studentDialog.show();
    // The dialog may still be open from the student before, perhaps behind other windows; show()
    // alone would not bring it to the front.
    m_studentDialog.raise();
    m_studentDialog.activateWindow();
}

void TFImport::AddAllButtonClick()
{
    if (!m_csv || m_csvBytes.isEmpty())
        return;
    // The class may have changed since the list was read.
    QStringList keys;
    if (!classKeys(&keys))
        return;
    m_import = csvimport::read(m_csvBytes, keys);
    // One mark for each row of the new import: the loop below writes by index, and marks from an
    // earlier run do not fit rows parsed again.
    m_added.assign(m_import.rows.size(), false);
    std::vector<StudentRecord> students;
    for (const csvimport::Row &row : m_import.rows) {
        if (row.importable())
            students.push_back(row.record());
    }
    int added = 0;
    if (!students.empty()) {
        // Called before the write and only when there is a student to add, so a list without
        // importable rows does not mark the class as modified.
        if (onClassChanged)
            onClassChanged();
        if (!m_classFile.bFunDopiszUczniow(students)) {
            // Nothing is marked as added after a failed write; the list shows the rows as just
            // checked against the class.
            showCsvRows();
            return;
        }
        added = int(students.size());
        m_classFile.bFunWczytajListeUczniow();
    }
    const QString report = csvimport::report(m_import, added);
    // With 28 of 30 rows added this is false, and the report comes as a warning instead of plain
    // information.
    const bool all = added == int(m_import.rows.size());
    // Read again, the rows just added would say their students are already
    // in the class: they are told as added instead, and not offered twice.
    if (added > 0) {
        // m_import was parsed before the write, so importable() is still true for exactly the rows
        // that were added.
        for (size_t i = 0; i < m_import.rows.size(); ++i)
            m_added[i] = m_import.rows[i].importable();
    }
    showCsvRows();
    m_env.dialogs().message(report, kCaption, all ? MsgIcon::Information : MsgIcon::Warning);
}
