// A teacher at random: clicks, keys, dialogs and editors of the real windows,
// with a plain model of the class kept from what the windows showed. After
// every action the working copy, and after every save the saved file, must
// hold exactly the model.

#include "apptest.h"
#include "core/classfile/classfile.h"
#include "core/data/linefile.h"
#include "core/documents/document.h"
#include "core/documents/layout.h"
#include "core/people/schooltemplate.h"
#include "keyboard.h"
#include "randomuse_model.h"
#include "recordingdevice.h"
#include "ui/documents/documenteditor.h"
#include "ui/documents/memoedit.h"
#include "ui/people/studentdialog.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iostream>
#include <malloc.h>
#include <optional>
#include <random>

using namespace randomuse;

namespace {

// Keeps a value with several lines on one line of the log: a memo holding a, a line break and b is
// shown as 'a\nb'.
QString quoted(QString s)
{
    s.replace(u'\n', QStringLiteral("\\n"));
    return u'\'' + s + u'\'';
}

// The node the tree highlights, as the user reads it.
struct Target
{
    // The student's key in the model, surname then first name, also when a document node is
    // highlighted.
    QString student;
    // Empty for a student's own node and for the separator; code that needs a document must test
    // it first.
    std::optional<DocId> doc;
    QString text;
};

// One random run on one program instance. run() prepares a folder, starts the program and repeats
// act(), settle() and checkAfterAction() until the steps are used up or something differs. An
// action works the real widgets and then changes m_model by what the windows showed or what a
// question was answered, never by reading the class file. The checks compare the tree, the working
// copy, the drawn pages and the saved files with that model.
class RandomUse
{
public:
    // The seed is the source of every random choice, so it replays a run together with the same
    // number of steps. The distributions of the standard library are not fixed by the standard, so
    // another library may turn the same seed into other actions.
    RandomUse(unsigned seed, int steps)
        : m_seed(seed)
        , m_steps(steps)
        , m_rng(seed)
    {
    }

    // False when a difference was found; the report is then made.
    bool run();
    // The loop in run() raises m_step after the last action too: after 300 actions it stands at
    // 301.
    int actionsDone() const { return m_step - 1; }

private:
    // Set-up and checks
    void prepareFolder();
    void writeTemplate();
    void settle();
    void checkAfterAction();
    void verifySaved(const QString &path, const ClassModel &model);
    void checkDrawn(const std::vector<RecordingDevice::Text> &texts, const Target &target, const QString &what);
    std::vector<RecordingDevice::Text> drawnTexts() const;
    bool failed() const;
    void fail(const QString &what);
    void remark(const QString &what);
    bool saveRefused(const ClassModel &model);
    int failedParts() const;

    // Randomness
    int below(int n) { return n <= 1 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(m_rng); }
    // below(100) gives 0 to 99, so chance(35) holds for 35 of the 100 values, chance(0) never and
    // chance(100) always.
    bool chance(int percent) { return below(100) < percent; }
    // A repeated item is drawn more often: of { 0, 0, 8, 8, 1, 3, 4, 5 } both 0 and 8 come up
    // twice in eight. The list must not be empty.
    template <class T> T oneOf(std::initializer_list<T> items) { return *(items.begin() + below(int(items.size()))); }
    QString randomText(int limit, bool paste);
    // With just two names, a later save soon meets a file that already exists, and the question
    // about overwriting comes up too.
    QString saveName() { return a.t.root.filePath(oneOf({ "zapis_a.kdl", "zapis_b.kdl" })); }

    // The log
    void begin(const QString &what)
    {
        // A command chosen from the pop-up goes on the line of its right click.
        if (m_fromPopup)
            note(what);
        else
            m_log << QStringLiteral("%1. %2").arg(m_step, 3).arg(what);
    }
    void note(const QString &line) { m_log << QStringLiteral("       ") + line; }

    // The tree
    QTreeWidget *tree() const { return w->TreeView; }
    QTreeWidgetItem *highlightedItem() const;
    std::optional<Target> highlighted();
    bool ambiguous() const;
    static QString describe(const QTreeWidgetItem *item);
    QTreeWidgetItem *randomNode();
    QPoint showNode(QTreeWidgetItem *item);
    void clickToolButton(const char *name);
    void triggerMenu(const char *name);
    void mainKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    bool runWithModal(const std::function<void()> &trigger, const std::function<void()> &body);

    // Actions
    void act();
    void actClick();
    void actRightClick();
    void actDrag();
    void actTreeKey();
    using Command = void (RandomUse::*)(const QString &how, const std::function<void()> &trigger);
    // A command started by its toolbar button, its menu entry or its key.
    void startAsUser(Command command, const QString &keyName, Qt::Key key, const char *button, const char *menu,
                     bool keyOften);
    void actAdd();
    void actEditStudent();
    void actDelete();
    void actEditDocument();
    void actPrint();
    void actSave();
    void actNew();
    void actOpen();
    void actTemplate();

    // Commands, however started
    void cmdAddStudent(const QString &how, const std::function<void()> &trigger);
    void cmdEditStudent(const QString &how, const std::function<void()> &trigger);
    void cmdDelete(const QString &how, const std::function<void()> &trigger);
    void cmdEditDocument(const QString &how, const std::function<void()> &trigger);
    void cmdPrint(const QString &how, const std::function<void()> &trigger);

    // Inside the modal windows
    void editorSession(TFDokument &editor, const std::optional<Target> &target);
    void editorStep(TFDokument &editor);
    const CheckedField *pickField(TFDokument &editor);
    QWidget *focusField(TFDokument &editor, const CheckedField &field);
    std::map<QString, QString> shownDocument(TFDokument &editor) const;
    void studentSession(TFDaneUcznia &dialog, bool adding);
    void fillStudentField(TFDaneUcznia &dialog, int field);
    static std::map<QString, QString> shownRecord(const TFDaneUcznia &dialog);

    unsigned m_seed;
    int m_steps;
    std::mt19937 m_rng;
    AppTest a;
    Application *app = nullptr;
    TFGlowna *w = nullptr;
    QStringList m_log;
    // Stays 0 during set-up and counts from 1 in the loop; it numbers the lines of the log.
    int m_step = 0;
    // The first difference found; once it is set, failed() ends the loop.
    QString m_failure;
    QStringList m_remarks; // odd but harmless to the class data: printed, the run goes on
    // Google Test keeps the failures of all seeds in one result. This count, taken at the start,
    // lets a run stop for its own failures and not for those of an earlier seed.
    int m_partsAtStart = 0;
    QStringList m_messages; // shown during the current action
    bool m_fromPopup = false;

    // What the class must hold, by student key. Commands change it only after the program has
    // accepted the change.
    ClassModel m_model;
    std::map<QString, ClassModel> m_saved; // the user's files: what each was saved with
    std::map<QString, QByteArray> m_fileBytes; // ... and their bytes then
    // Kept for the whole run because it remembers entries that matched before; verifySaved() takes
    // a fresh one instead.
    std::unique_ptr<FileCheck> m_workCheck;
    // Comparing against these two lets checkAfterAction() leave out the full file check when
    // neither side has changed since the last one.
    QByteArray m_checkedWork; // the working copy and the model as last compared
    ClassModel m_checkedModel;
    QString m_classPath;
    // Whether the school template file exists at present; actTemplate() switches it, and the log
    // of the editor's load button tells it.
    bool m_templateFile = false;
    // The documents this run works on: fewer editors to make, and each one
    // opened again often enough to show what the last visit left in it.
    std::vector<int> m_documentNodes;

    // What the questions of the current action were answered.
    struct Asked
    {
        QString text;
        bool yes;
    };
    // Filled by the message hook and cleared before each action, so a command can see which
    // questions it caused.
    std::vector<Asked> m_asked;
    std::optional<QString> m_saveTarget; // a "save changes?" answered Yes saves here
    // Set by the replaced print dialog with the document's type and the texts drawn at that
    // moment; cmdPrint() empties it before starting the command.
    std::optional<std::pair<DocId, std::vector<RecordingDevice::Text>>> m_printed;
};

// Both Nowak and nowak occur, so students whose names differ only in case can meet; whether they
// count as one is left to sameKey().
const QStringList kSurnames { QStringLiteral("Nowak"), QStringLiteral("Kowalska"), QStringLiteral("Wiśniewski"),
    QStringLiteral("Łukasiewicz"), QStringLiteral("Żak"), QStringLiteral("zieliński"), QStringLiteral("Ćwik"),
    QStringLiteral("nowak"), QStringLiteral("Śliwa") };
const QStringList kNames { QStringLiteral("Jan"), QStringLiteral("Anna"), QStringLiteral("Łucja"),
    QStringLiteral("Piotr"), QStringLiteral("zofia"), QStringLiteral("Ewa"), QStringLiteral("Zenon") };
// Includes Polish letters in both cases, entries that contain blanks themselves, and one Cyrillic
// letter, which writeTemplate() strips from its texts.
const QStringList kWords { QStringLiteral("Zespół"), QStringLiteral("Szkół"), QStringLiteral("nr"), QStringLiteral("2"),
    QStringLiteral("Łódź"), QStringLiteral("Kraków"), QStringLiteral("technik"), QStringLiteral("ślusarz"),
    QStringLiteral("bardzo dobry"), QStringLiteral("celujący"), QStringLiteral("Naganne"), QStringLiteral("wzorowe"),
    QStringLiteral("zwolniony"), QStringLiteral("2009"), QStringLiteral("2010"), QStringLiteral("ąęśćżźńół"),
    QStringLiteral("ĄĘŚĆŻŹŃÓŁ"), QStringLiteral("im. Jana Pawła II"), QStringLiteral("ul. Długa 7/9"),
    QStringLiteral("200912"), QStringLiteral("ж") };

// Indexed by a bool: false gives "Nie" and true gives "Tak".
const char *const kAnswerLog[] = { "Nie", "Tak" };

struct FixtureStudent
{
    const char *values[9]; // in the order of recordFields()
};
// The first two values make the key, as in "Kowalska Anna". The same rows go into the class file
// and into the model, so the two agree from the start.
const FixtureStudent kFixture[] = {
    { { "Kowalska", "Anna", "kobieta", "3 marca", "1995", "Łódź", "łódzkie", "4", "95030312345" } },
    { { "Nowak", "Jan", "mężczyzna", "17 lipca", "1994", "Kraków", "małopolskie", "9", "94071754321" } },
    { { "Żak", "Zenon", "mężczyzna", "1 września", "1996", "Gniezno", "wielkopolskie", "12", "96090111111" } },
};

// Reads a positive number from the environment. An unset variable, text that is no number, a value
// too large for int, zero and negative numbers all give the fallback.
int envNumber(const char *name, int fallback)
{
    const QByteArray v = qgetenv(name);
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok && n > 0 ? n : fallback;
}

// ---------------------------------------------------------------- set-up

void RandomUse::prepareFolder()
{
    // Everything here is written before run() creates the program, so that it finds settings,
    // lists, calibrations and the class file when it starts.
    writeBytes(a.t.dataFile(QStringLiteral("ustawienia.set")),
        "<SZABLON DANYCH SZKOLY>TRUE\r\n<USTAW SKOJARZENIE PLIKOW Z PROGRAMEM>FALSE\r\n");
    writeLines(a.t.dataFile(QStringLiteral("lista_miast.txt")),
        { QStringLiteral("Gniezno"), QStringLiteral("Kraków"), QStringLiteral("Łódź") });
    writeLines(a.t.dataFile(QStringLiteral("lista_woj.txt")),
        { QStringLiteral("łódzkie"), QStringLiteral("mazowieckie"), QStringLiteral("wielkopolskie") });
    // Gives each field of a calibration file a row of its own: the first is placed one row pitch
    // down, the second two, and so on. checkDrawn() divides the height of a drawn text by the same
    // pitch to learn its field.
    for (const auto &[file, rows] : drawingPlan().files) {
        QStringList lines;
        for (qsizetype i = 0; i < rows.size(); ++i)
            lines << QStringLiteral("<%1>10,0,860,%2,Times New Roman,10,0,0,0,0,0")
                         .arg(rows[i])
                         .arg((i + 1) * DrawingPlan::kRowPitch);
        // A calibration must place something, or nothing is drawn at all.
        if (lines.isEmpty())
            lines << QStringLiteral("<STALY_Tytul_DATA_LABEL>10,0,860,20,Times New Roman,10,0,0,0,0,0");
        writeLines(a.t.dataFile(file), lines);
    }
    // The draws made here come before those of the actions, so adding or removing one changes what
    // all the old seeds do.
    if (chance(50))
        writeTemplate();
    // Certificates of both editions (typing limits, the template) and other documents.
    std::vector<int> certificates { 0, 1, 2, 3, 4, 5, 14, 15, 16, 17, 18, 19 },
        others { 6, 7, 8, 9, 10, 11, 12, 20, 21, 22, 23, 24 };
    std::shuffle(certificates.begin(), certificates.end(), m_rng);
    std::shuffle(others.begin(), others.end(), m_rng);
    // The numbers are positions among a student's child nodes, as randomNode() uses them; 13, the
    // separator, is in neither list. Four certificates and three other documents make the seven
    // nodes of the run.
    m_documentNodes.assign(certificates.begin(), certificates.begin() + 4);
    m_documentNodes.insert(m_documentNodes.end(), others.begin(), others.begin() + 3);

    QStringList lines;
    // Writes a student as an entry of the class file and puts the same values into the model. An
    // entry is the header with the key, the opening tag, nine fields, the closing tag and the end
    // mark.
    for (const FixtureStudent &s : kFixture) {
        StudentModel student;
        for (int i = 0; i < 9; ++i)
            student.record[recordFields()[i]] = QString::fromUtf8(s.values[i]);
        const QString key = student.record[recordFields()[0]] + u' ' + student.record[recordFields()[1]];
        lines << ClassFile::kHeader + key + u'>' << StudentRecord::kBlockTag;
        for (int i = 0; i < 9; ++i)
            lines << QStringLiteral("\t\t<%1>%2").arg(recordFields()[i], QString::fromUtf8(s.values[i]));
        lines << u'\t' + StudentRecord::kClosingTag << ClassFile::kEntryEnd;
        m_model[key] = student;
    }
    m_classPath = a.t.root.filePath(QStringLiteral("klasa.kdl"));
    writeLines(m_classPath, lines);
    // The starting file counts as a saved one: actOpen() may open it again, and checkAfterAction()
    // watches that its bytes stay the same.
    m_saved[m_classPath] = m_model;
    m_fileBytes[m_classPath] = readBytes(m_classPath);
}

// Sets about seven fields in ten and leaves the rest as they are in a new SchoolTemplate. The
// texts are drawn around each field's limit, so some are longer than it.
void RandomUse::writeTemplate()
{
    SchoolTemplate schoolTemplate(a.t.env);
    for (const SchoolTemplate::Field &f : SchoolTemplate::fields()) {
        if (chance(70))
            schoolTemplate.setValue(f.name, randomText(f.limit, false).remove(QStringLiteral("ж")));
    }
    writeLines(a.t.dataFile(SchoolTemplate::kFileName), schoolTemplate.lines());
    m_templateFile = true;
}

// Makes a text whose length is chosen first. Without a limit it is 1 to 24 characters. With a
// limit of 10 it is, with equal chance, 1 to 9, exactly 10, or 11 to 14, so both sides of the
// limit are tried.
QString RandomUse::randomText(int limit, bool paste)
{
    int length = 1 + below(24);
    if (limit > 0) {
        switch (below(3)) {
        case 0:
            length = 1 + below(qMax(1, limit - 1));
            break;
        case 1:
            length = limit;
            break;
        default:
            length = limit + 1 + below(4);
            break;
        }
    }
    // One pasted text in four is 99 characters long whatever the limit says.
    if (paste && chance(25))
        length = 99;
    QString text;
    // Adds whole entries until the length is reached, and the cut below then makes it exact. The
    // cut can fall right after a blank: "nr 2" cut to three characters keeps the blank at its end.
    while (text.size() < length) {
        if (!text.isEmpty())
            text += u' ';
        text += kWords[below(int(kWords.size()))];
    }
    text.truncate(length);
    if (text.trimmed().isEmpty())
        text = QStringLiteral("ą");
    return text;
}

// Carries out the whole run: set-up, hooks on the dialogs, the loop of actions and the report. A
// difference makes it return false after printing the log and the two variables that replay it.
bool RandomUse::run()
{
    // Taken before anything else, so that a failure during set-up already counts as one of this
    // run.
    m_partsAtStart = failedParts();
    prepareFolder();
    app = &a.make();
    if (!app->start(m_classPath)) {
        fail(QStringLiteral("the program did not start"));
        return false;
    }
    w = &app->mainWindow();
    m_workCheck = std::make_unique<FileCheck>(a.t.env);
    w->resize(1000, 700);
    w->show();
    // The tree takes the whole window: the pages are read from the renderer,
    // and painting them on every click would double the run.
    if (auto *split = w->findChild<QSplitter *>())
        split->setSizes({ 1000, 0 });
    QApplication::setActiveWindow(w);
    // Takes the place of the print dialog: it copies the type and the texts of the rendered pages
    // while they are in the renderer, and opens nothing.
    w->showPrintDialog = [this](const DocumentType &type) { m_printed = std::make_pair(type.id, drawnTexts()); };
    w->showManyStudents = [](DocId, bool) {};
    // Runs when a message is shown and before its answer is taken, so the answer pushed here is
    // the one that message receives.
    a.t.dialogs.onShow = [this](const ScriptedDialogs::Shown &shown) {
        QString text = shown.text;
        text.replace(u'\n', QStringLiteral(" | "));
        // Messages with only an Ok button need no answer. They are kept for saveRefused(), and an
        // error among them becomes a remark and not yet a failure.
        if (shown.buttons == MsgButtons::Ok) {
            note(QStringLiteral("komunikat [%1]: %2").arg(shown.caption, text));
            m_messages << shown.text;
            if (shown.icon == MsgIcon::Error)
                remark(QStringLiteral("the program reported an error: ") + text);
            return;
        }
        // Overwriting is always confirmed, because the save checks expect the chosen file to be
        // written. Deleting is confirmed in about 60 of 100 cases, and questions not named here
        // get an even chance.
        bool yes = false;
        if (shown.text.startsWith(QString::fromUtf8("Wybrany plik już istnieje")))
            yes = true;
        else if (shown.text.startsWith(QString::fromUtf8("Szablon danych szkoły nie został")))
            yes = false;
        else if (shown.text.startsWith(QString::fromUtf8("Czy na pewno chcesz skasować")))
            yes = chance(60);
        else
            yes = chance(50);
        // A Yes to saving changes needs a file. A class with no file, or whose file is gone, gets
        // a random name and the file dialog is prepared; otherwise the current file is the target.
        if (yes && shown.text.startsWith(QString::fromUtf8("Czy chcesz zapisać zmiany"))) {
            const QString current = w->currentFile();
            if (current.isEmpty() || !QFileInfo::exists(current)) {
                m_saveTarget = saveName();
                // Put at the front because actOpen() has already queued the file to open, and the
                // dialog for saving comes before the one for opening.
                a.t.dialogs.fileAnswers.push_front(*m_saveTarget);
            } else {
                m_saveTarget = current;
            }
        }
        // Recorded with the full text, since cmdDelete() checks which student the question named.
        m_asked.push_back({ shown.text, yes });
        a.t.dialogs.answers.push_front(yes ? MsgAnswer::Yes : MsgAnswer::No);
        note(QStringLiteral("pytanie [%1]: %2 -> %3").arg(shown.caption, text, QString::fromUtf8(kAnswerLog[yes])));
    };
    // A first check before any action shows whether start-up alone already left the tree or the
    // working copy different from the class file.
    settle();
    checkAfterAction();
    // failed() is asked before each action, so the one that caused a difference is the last in the
    // log.
    for (m_step = 1; m_step <= m_steps && !failed(); ++m_step) {
        m_asked.clear();
        m_messages.clear();
        m_saveTarget.reset();
        // A dialog of the previous action may have taken the activation, and keys sent to an
        // inactive window could go astray.
        QApplication::setActiveWindow(w);
        act();
        settle();
        checkAfterAction();
    }
    // The hook refers to this object and draws from its random numbers, so it is removed when the
    // loop ends.
    a.t.dialogs.onShow = nullptr;
    // Remarks are printed for a passing run as well, as they do not count as a difference.
    if (!m_remarks.isEmpty())
        std::cout << "RandomUse seed " << m_seed << " remarks:\n  "
                  << m_remarks.join(QStringLiteral("\n  ")).toStdString() << "\n";
    if (!failed())
        return true;
    // m_step has already moved on when the loop stops: a difference in action 5 leaves it at 6, so
    // one is taken off. A difference found by the check before the loop is reported as action 0.
    std::cout << "\n*** RandomUse: seed " << m_seed << " found a difference at action " << m_step - 1 << ":\n"
              << m_failure.toStdString() << "\nReplay: KORDALIVA_RANDOM_SEED=" << m_seed
              << " KORDALIVA_RANDOM_STEPS=" << m_steps << "\nActions:\n"
              << m_log.join(u'\n').toStdString() << "\n";
    ADD_FAILURE() << "seed " << m_seed << ", action " << m_step - 1 << ": " << m_failure.toStdString();
    return false;
}

// The second pass lets events be handled that were posted while the first one was running.
void RandomUse::settle()
{
    for (int i = 0; i < 2; ++i)
        QCoreApplication::processEvents();
}

// Counts failed assertions in the Google Test result of the test now running, so it may be called
// only while a test runs.
int RandomUse::failedParts() const
{
    const testing::TestResult *result = testing::UnitTest::GetInstance()->current_test_info()->result();
    int failedCount = 0;
    for (int i = 0; i < result->total_part_count(); ++i)
        failedCount += result->GetTestPartResult(i).failed() ? 1 : 0;
    return failedCount;
}

// Also true when a helper reported a failure through Google Test without calling fail(); m_failure
// is then still empty.
bool RandomUse::failed() const
{
    return !m_failure.isEmpty() || failedParts() > m_partsAtStart;
}

// Leaves m_failure alone, so the run continues; the text goes both into the log and into the list
// printed at the end.
void RandomUse::remark(const QString &what)
{
    note(QStringLiteral("?? ") + what);
    m_remarks << QStringLiteral("action %1: %2").arg(m_step).arg(what);
}

// The program said that it did not save. A class without students has
// nothing to lose; one with students must be saved.
bool RandomUse::saveRefused(const ClassModel &model)
{
    // Looks through the messages of the current action only, since run() clears them before each
    // one. Both kinds of refusal return true, and the callers then do not look for a saved file.
    for (const QString &m : m_messages) {
        if (m.contains(QStringLiteral("Dane nie zostały zapisane"))) {
            if (model.empty())
                remark(QStringLiteral("saving a class without students was refused"));
            else
                fail(QStringLiteral("saving a class of %1 students was refused").arg(model.size()));
            return true;
        }
    }
    return false;
}

// Every difference is written to the log, but only the first becomes the reported cause, because
// later ones may merely follow from it.
void RandomUse::fail(const QString &what)
{
    note(QStringLiteral("!! ") + what);
    if (m_failure.isEmpty())
        m_failure = what;
}

// ---------------------------------------------------------------- checks

void RandomUse::checkAfterAction()
{
    // A menu still open is closed and noted without failing, so that it does not catch the next
    // action's clicks.
    if (QWidget *popup = QApplication::activePopupWidget()) {
        note(QStringLiteral("(menu zamknięte)"));
        popup->close();
    }
    // A modal window still open is a failure. It is closed as rejected so that it does not block
    // what follows.
    if (QWidget *modal = QApplication::activeModalWidget()) {
        fail(QStringLiteral("a window was left open: ") + modal->objectName());
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->done(QDialog::Rejected);
    }
    // Both lists are sorted the same way before they are compared, so the order in the tree plays
    // no part here; a student shown twice would still be found.
    QStringList shown = treeKeys(*w), known;
    for (const auto &entry : m_model)
        known << entry.first;
    std::sort(shown.begin(), shown.end());
    if (shown != known)
        fail(QStringLiteral("the tree shows [%1], the model holds [%2]")
                 .arg(shown.join(QStringLiteral(", ")), known.join(QStringLiteral(", "))));

    const QString workPath = a.t.dataFile(ClassFile::kWorkingCopyName);
    // A working copy that does not exist is read as empty, which lets the same comparison cover a
    // class without a file.
    const QByteArray work = QFileInfo::exists(workPath) ? readBytes(workPath) : QByteArray();
    if (work != m_checkedWork || m_model != m_checkedModel) {
        const QStringList differences = m_workCheck->differences(work, m_model);
        // Only the first twelve differences are reported, enough to see the pattern without
        // flooding the output.
        if (!differences.isEmpty())
            fail(QStringLiteral("the working copy differs from the model:\n  ")
                + differences.mid(0, 12).join(QStringLiteral("\n  ")));
        m_checkedWork = work;
        m_checkedModel = m_model;
    }

    // Only verifySaved() renews these bytes, and it runs inside the action. A file that differs
    // here was therefore changed, or removed, by something other than a checked save.
    for (const auto &[path, bytes] : m_fileBytes) {
        if (!QFileInfo::exists(path) || readBytes(path) != bytes)
            fail(QStringLiteral("%1 changed without a save").arg(QFileInfo(path).fileName()));
    }
}

// Compares a file just written with the model it was saved from. On a match it becomes the new
// reference for later openings and for the watch on unsaved changes; on a difference the old
// reference stays.
void RandomUse::verifySaved(const QString &path, const ClassModel &model)
{
    if (!QFileInfo::exists(path)) {
        fail(QStringLiteral("the saved file %1 is not there").arg(QFileInfo(path).fileName()));
        return;
    }
    const QByteArray bytes = readBytes(path);
    // A new check, without entries remembered from the working copy, so the saved file is compared
    // from scratch.
    FileCheck check(a.t.env);
    const QStringList differences = check.differences(bytes, model);
    if (!differences.isEmpty()) {
        fail(QStringLiteral("the saved file %1 differs from the model:\n  ").arg(QFileInfo(path).fileName())
            + differences.mid(0, 12).join(QStringLiteral("\n  ")));
        return;
    }
    note(
        QStringLiteral("%1 zapisany, zgodny z modelem (%2 uczniów)").arg(QFileInfo(path).fileName()).arg(model.size()));
    m_saved[path] = model;
    m_fileBytes[path] = bytes;
}

// Replays both rendered pages into recording devices and returns the texts of the first page
// followed by those of the second. The page itself is not kept; checkDrawn() tells fields apart by
// row alone.
std::vector<RecordingDevice::Text> RandomUse::drawnTexts() const
{
    std::vector<RecordingDevice::Text> texts;
    for (int page = 0; page < 2; ++page) {
        const auto device = RecordingDevice::play(app->renderer().page(page));
        texts.insert(texts.end(), device->texts.begin(), device->texts.end());
    }
    return texts;
}

void RandomUse::checkDrawn(const std::vector<RecordingDevice::Text> &texts, const Target &target, const QString &what)
{
    // Turns the height of each text back into its row by dividing by the pitch and rounding down:
    // a baseline 2.6 pitches from the top belongs to row 2.
    std::map<int, QStringList> byRow;
    for (const RecordingDevice::Text &t : texts)
        byRow[int(std::floor(t.baseline.y() / DrawingPlan::kRowPitch))] << t.text;
    const int doc = catalogue::index(*target.doc);
    // The caller must pass a target with a document and a student the model knows, as
    // highlighted() delivers it; the [] here would add an unknown student to the model.
    const StudentModel &student = m_model[target.student];
    QStringList differences;
    for (const auto &[row, name] : drawingPlan().rows.at(doc)) {
        const QString expected = student.value(doc, name);
        // An empty value must draw nothing, so it is expected as an empty list. A value drawn
        // twice gives a list of two and is reported as well.
        const QStringList want = expected.isEmpty() ? QStringList() : QStringList { expected };
        const QStringList got = byRow.count(row) ? byRow[row] : QStringList();
        if (got != want)
            differences << QStringLiteral("%1: drawn [%2], the model of %3 holds %4")
                               .arg(name, got.join(QStringLiteral(", ")), target.student, quoted(expected));
    }
    if (!differences.isEmpty())
        fail(what + QStringLiteral(" of ") + target.text + QStringLiteral(":\n  ")
            + differences.mid(0, 8).join(QStringLiteral("\n  ")));
}

// ---------------------------------------------------------------- the tree

QTreeWidgetItem *RandomUse::highlightedItem() const
{
    // The focused node counts only if it is also selected. Ctrl with an arrow key can move the
    // focus away from the selection, and then nothing is returned.
    QTreeWidgetItem *current = tree()->currentItem();
    return current && current->isSelected() ? current : nullptr;
}

// Takes the student from the parent when a document node is highlighted. Commands call it before
// they start, because the command itself may change the highlight.
std::optional<Target> RandomUse::highlighted()
{
    const QTreeWidgetItem *item = highlightedItem();
    if (!item)
        return std::nullopt;
    Target t;
    t.student = (item->parent() ? item->parent() : item)->text(0);
    // Every target returned has passed this test, so later look-ups by its student find an
    // existing entry.
    if (!m_model.count(t.student)) {
        fail(QStringLiteral("the tree highlights a student the model does not know: ") + t.student);
        return std::nullopt;
    }
    if (item->parent()) {
        // The separator has no document type, so its target keeps the student and leaves doc
        // empty.
        if (const DocumentType *type = catalogue::byTreeLabel(item->text(0)))
            t.doc = type->id;
    }
    t.text = describe(item);
    return t;
}

// A highlight away from the focused node: which one the user means is unclear.
bool RandomUse::ambiguous() const
{
    return !tree()->selectedItems().isEmpty() && !highlightedItem();
}

// Names a node for the log: "Nowak Jan" for a student, "Nowak Jan / " and the label for a
// document, and fixed words for no node and for the blank separator.
QString RandomUse::describe(const QTreeWidgetItem *item)
{
    if (!item)
        return QStringLiteral("(nic)");
    if (!item->parent())
        return item->text(0);
    return item->parent()->text(0) + QStringLiteral(" / ")
        + (item->text(0).isEmpty() ? QStringLiteral("(odstęp)") : item->text(0));
}

// Picks a student evenly and then the kind of node: of 20 draws, 2 take the student, 1 the
// separator, 1 any child node and 16 one of the run's seven documents. Null means an empty tree.
QTreeWidgetItem *RandomUse::randomNode()
{
    const int students = tree()->topLevelItemCount();
    if (students == 0)
        return nullptr;
    QTreeWidgetItem *student = tree()->topLevelItem(below(students));
    // The document nodes are made on demand, so this must come before the child count is asked.
    w->makeDocumentNodes(student);
    const int r = below(20);
    if (r < 2 || student->childCount() == 0)
        return student;
    if (r == 2)
        return student->child(13); // the separator
    if (r == 3)
        return student->child(below(student->childCount()));
    return student->child(m_documentNodes[size_t(below(int(m_documentNodes.size())))]);
}

// The rectangle is asked after scrolling because scrolling moves it. It is measured in the
// viewport, so the mouse events must be sent there and not to the tree.
QPoint RandomUse::showNode(QTreeWidgetItem *item)
{
    tree()->scrollToItem(item);
    return tree()->visualItemRect(item).center();
}

// Finds the button that the tool bar shows for an action and clicks it with the mouse, so the
// click takes the same way as a user's.
void RandomUse::clickToolButton(const char *name)
{
    auto *bar = w->findChild<QToolBar *>(QStringLiteral("ToolBar1"));
    QAction *action = w->findChild<QAction *>(QString::fromUtf8(name));
    QWidget *button = bar && action ? bar->widgetForAction(action) : nullptr;
    if (!button) {
        fail(QStringLiteral("no tool button ") + QString::fromUtf8(name));
        return;
    }
    QTest::mouseClick(button, Qt::LeftButton);
}

// Triggers the action by its object name and does not open the menu itself.
void RandomUse::triggerMenu(const char *name)
{
    QAction *action = w->findChild<QAction *>(QString::fromUtf8(name));
    if (!action) {
        fail(QStringLiteral("no menu command ") + QString::fromUtf8(name));
        return;
    }
    action->trigger();
}

// Gives the tree the focus first, so that the key starts from the same widget whatever the
// previous action left focused.
void RandomUse::mainKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QApplication::setActiveWindow(w);
    tree()->setFocus();
    QTest::keyClick(tree(), key, modifiers);
}

// Runs trigger; body acts in the modal window it opens and must close it.
// Whether a modal window came up.
bool RandomUse::runWithModal(const std::function<void()> &trigger, const std::function<void()> &body)
{
    // The timer is started before trigger(), which blocks while a modal window is open; body()
    // then runs inside that window's event loop. It fires once: if no modal window is up at that
    // moment, body() is not called and the result is false.
    bool ran = false;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (!QApplication::activeModalWidget())
            return;
        ran = true;
        body();
        // A window that body() left open is closed here, because trigger() could not return before
        // that.
        if (auto *left = qobject_cast<QDialog *>(QApplication::activeModalWidget()); left && left->isVisible()) {
            fail(QStringLiteral("the window could not be closed: ") + left->objectName());
            left->done(QDialog::Rejected);
        }
    });
    timer.start();
    trigger();
    // Stops a timer that has not fired, so that body() cannot run later in a window it was not
    // meant for.
    timer.stop();
    return ran;
}

// ---------------------------------------------------------------- actions

void RandomUse::act()
{
    // Chooses one action by weight. Clicks, right clicks, tree keys and drags have 38 in all; with
    // three students the commands add 44, so editing a document has 18 chances in 82.
    const int students = tree()->topLevelItemCount();
    struct Choice
    {
        int weight;
        void (RandomUse::*action)();
    };
    std::vector<Choice> choices { { 16, &RandomUse::actClick }, { 8, &RandomUse::actRightClick },
        { 10, &RandomUse::actTreeKey }, { 4, &RandomUse::actDrag } };
    // Commands are offered only when it is clear which node they are meant for; otherwise the four
    // tree actions go on until the highlight is clear again.
    if (!ambiguous()) {
        // The weights follow the size of the class: adding is frequent below two students and rare
        // above seven, and deleting gets weight 0 below three, so the class is kept from running
        // empty or growing large.
        choices.insert(choices.end(),
            { { students < 2         ? 12
                      : students > 7 ? 1
                                     : 4,
                  &RandomUse::actAdd },
                { 6, &RandomUse::actEditStudent }, { students >= 3 ? 3 : 0, &RandomUse::actDelete },
                { 18, &RandomUse::actEditDocument }, { 5, &RandomUse::actPrint }, { 4, &RandomUse::actSave },
                { 1, &RandomUse::actNew }, { 2, &RandomUse::actOpen }, { 1, &RandomUse::actTemplate } });
    }
    int total = 0;
    for (const Choice &c : choices)
        total += c.weight;
    // Each weight passed over is taken off the draw. With r at 20, the click's 16 leaves 4, which
    // is below 8, so the right click is chosen. A weight of 0 can never be hit.
    int r = below(total);
    for (const Choice &c : choices) {
        if (r < c.weight) {
            (this->*c.action)();
            return;
        }
        r -= c.weight;
    }
}

void RandomUse::actClick()
{
    QTreeWidgetItem *item = randomNode();
    // Logged before the null test, so an action that found an empty tree still has its line.
    begin(QStringLiteral("klik lewym: ") + describe(item));
    if (!item)
        return;
    const QPoint at = showNode(item);
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    settle();
    // A click shows the document it selects.
    const std::optional<Target> now = highlighted();
    // The preview is compared only if the click highlighted the very node that was aimed at and
    // that node stands for a document.
    if (highlightedItem() == item && now && now->doc)
        checkDrawn(drawnTexts(), *now, QStringLiteral("the preview"));
}

void RandomUse::actRightClick()
{
    QTreeWidgetItem *item = randomNode();
    begin(QStringLiteral("klik prawym: ") + describe(item));
    if (!item)
        return;
    const QPoint at = showNode(item);
    QWidget *viewport = tree()->viewport();
    // QTest hands these events straight to the widget, and no context menu request arises from
    // them, so that request is built and sent separately below.
    QTest::mousePress(viewport, Qt::RightButton, Qt::NoModifier, at);
    QTest::mouseRelease(viewport, Qt::RightButton, Qt::NoModifier, at);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &menuEvent);
    QMenu *menu = w->popupMenu();
    // The highlight after the right click is logged because the command chosen from the menu will
    // refer to it.
    note(QStringLiteral("podświetlony: ") + describe(highlightedItem()));
    if (!menu->isVisible()) {
        note(QStringLiteral("(menu się nie pokazało)"));
        return;
    }
    QList<QAction *> entries;
    for (QAction *entry : menu->actions()) {
        // The many-students window and the move to the twin certificate are
        // roads of their own, with tests of their own.
        if (!entry->isSeparator() && entry->text() != QString::fromUtf8("Drukuj dla wielu uczniów") &&
            entry->text() != QString::fromUtf8("Zamień na świadectwo z wyróżnieniem / zwykłe"))
            entries << entry;
    }
    // About one time in three the menu is only closed with Escape, and the class must then be
    // unchanged.
    if (chance(35) || entries.isEmpty()) {
        note(QStringLiteral("Escape: menu zamknięte"));
        QTest::keyClick(menu, Qt::Key_Escape);
        return;
    }
    QAction *entry = entries[below(int(entries.size()))];
    const QPoint on = menu->actionGeometry(entry).center();
    // The click is packed into a function so that the same commands serve the menu, the buttons
    // and the keys; it runs only when the command calls it.
    auto trigger = [menu, on] { QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, on); };
    const QString how = QStringLiteral("menu podręczne");
    // While this is set, begin() adds its text under the right click and starts no new numbered
    // line. It must be cleared again after the command.
    m_fromPopup = true;
    // An inactive entry is clicked all the same. The model is left alone, so any effect on the
    // class shows up in the check after the action.
    if (!entry->isEnabled()) {
        note(QStringLiteral("wybór nieaktywnej pozycji: ") + entry->text());
        trigger();
    } else if (entry->text() == QString::fromUtf8("Dodaj ucznia")) {
        cmdAddStudent(how, trigger);
    } else if (entry->text() == QString::fromUtf8("Edytuj dane ucznia")) {
        cmdEditStudent(how, trigger);
    } else if (entry->text() == QString::fromUtf8("Usuń dane ucznia")) {
        cmdDelete(how, trigger);
    } else if (entry->text() == QString::fromUtf8("Edytuj wybrane świadectwo")) {
        cmdEditDocument(how, trigger);
    } else {
        // The entries left at this point are handled as printing commands, and their own text goes
        // into the log to tell them apart.
        cmdPrint(how + QStringLiteral(": ") + entry->text(), trigger);
    }
    m_fromPopup = false;
    // The menu can still be open, for instance after a click on an inactive entry, and would catch
    // the next action's input.
    if (menu->isVisible())
        QTest::keyClick(menu, Qt::Key_Escape);
}

void RandomUse::actDrag()
{
    QTreeWidgetItem *from = randomNode();
    if (!from) {
        begin(QStringLiteral("przeciągnięcie: brak węzłów"));
        return;
    }
    const QPoint pressAt = showNode(from);
    QTreeWidgetItem *to = from;
    const bool down = chance(50);
    // Moves one to three visible rows up or down. At either end of the tree there is no further
    // row and the last one found is kept, so press and release may hit the same node.
    for (int i = 1 + below(3); i > 0; --i) {
        QTreeWidgetItem *next = down ? tree()->itemBelow(to) : tree()->itemAbove(to);
        if (next)
            to = next;
    }
    begin(QStringLiteral("wciśnięcie na %1, puszczenie na %2").arg(describe(from), describe(to)));
    const QPoint releaseAt = tree()->visualItemRect(to).center();
    QWidget *viewport = tree()->viewport();
    // Press, move and release are sent one by one, as in a drag. The model is not changed here, so
    // whatever ends up highlighted, the class must stay as it was.
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, pressAt);
    QTest::mouseMove(viewport, releaseAt);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, releaseAt);
    settle();
    note(QStringLiteral("podświetlony: ") + describe(highlightedItem()));
}

void RandomUse::actTreeKey()
{
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char *name;
    } keys[] = { { Qt::Key_Up, Qt::NoModifier, "Up" }, { Qt::Key_Down, Qt::NoModifier, "Down" },
        { Qt::Key_Up, Qt::ControlModifier, "Ctrl+Up" }, { Qt::Key_Down, Qt::ControlModifier, "Ctrl+Down" },
        { Qt::Key_Space, Qt::NoModifier, "Space" }, { Qt::Key_Down, Qt::NoModifier, "Down" } };
    // Down stands twice in the table and is therefore drawn in two cases of six.
    const auto &k = keys[below(6)];
    begin(QStringLiteral("klawisz w drzewie: ") + QString::fromUtf8(k.name));
    mainKey(k.key, k.modifiers);
    settle();
    // Highlight and focus are logged separately because the Ctrl keys can move one without the
    // other.
    note(QStringLiteral("podświetlony: %1, fokus: %2")
             .arg(describe(highlightedItem()), describe(tree()->currentItem())));
    // Moving by keyboard shows the document as a click does.
    const std::optional<Target> now = highlighted();
    // Ctrl with an arrow and Space are left out, as they need not show another document; only the
    // plain arrows are expected to renew the preview.
    if (k.modifiers == Qt::NoModifier && k.key != Qt::Key_Space && now && now->doc)
        checkDrawn(drawnTexts(), *now, QStringLiteral("the preview"));
}

// Hands one command a trigger for the tool button, the menu entry or the key. With keyOften the
// key gets two chances in four, without it one in three. The command does its checking the same
// way for all of them.
void RandomUse::startAsUser(Command command, const QString &keyName, Qt::Key key, const char *button,
                            const char *menu, bool keyOften)
{
    // The key twice as often where it is the way a keyboard user takes.
    switch (below(keyOften ? 4 : 3)) {
    case 0:
        (this->*command)(QStringLiteral("przycisk"), [this, button] { clickToolButton(button); });
        break;
    case 1:
        (this->*command)(QStringLiteral("menu"), [this, menu] { triggerMenu(menu); });
        break;
    default:
        (this->*command)(keyName, [this, key] { mainKey(key); });
        break;
    }
}

void RandomUse::actAdd()
{
    // The two strings are object names that clickToolButton() and triggerMenu() look up in the
    // main window; a name not found there is reported as a failure.
    startAsUser(&RandomUse::cmdAddStudent, QStringLiteral("Insert"), Qt::Key_Insert, "DodajUczniaToolButton",
                "Dodajnowegoucznia1", false);
}

void RandomUse::actEditStudent()
{
    startAsUser(&RandomUse::cmdEditStudent, QStringLiteral("F2"), Qt::Key_F2, "EdytujDaneUczniaToolButton",
                "Edytujdaneucznia1", true);
}

void RandomUse::actDelete()
{
    startAsUser(&RandomUse::cmdDelete, QStringLiteral("Delete"), Qt::Key_Delete, "UsunUczniaToolButton",
                "Usunucznia1", false);
}

void RandomUse::actEditDocument()
{
    startAsUser(&RandomUse::cmdEditDocument, QStringLiteral("Enter"), Qt::Key_Return, "EdytujSwiadectwoToolButton",
                "Edytujswiadectwo1", true);
}

void RandomUse::actPrint()
{
    // Exporting to PDF goes through the same command as printing, because it too must reach the
    // replaced print dialog with the pages drawn.
    switch (below(4)) {
    case 0:
        cmdPrint(QStringLiteral("przycisk Drukuj"), [this] { clickToolButton("DrukujToolButton"); });
        break;
    case 1:
        cmdPrint(QStringLiteral("Ctrl+P"), [this] { mainKey(Qt::Key_P, Qt::ControlModifier); });
        break;
    case 2:
        cmdPrint(QStringLiteral("menu Drukuj"), [this] { triggerMenu("Drukujswiadectwo1"); });
        break;
    default:
        cmdPrint(QStringLiteral("menu Eksportuj do PDF"), [this] { triggerMenu("EksportujPdf1"); });
        break;
    }
}

void RandomUse::actSave()
{
    const QString before = w->currentFile();
    // A class with an existing file is saved there without a question. Otherwise a name is drawn
    // and queued before the command starts, as the file dialog comes up inside it.
    const bool named = !before.isEmpty() && QFileInfo::exists(before);
    const QString target = named ? before : saveName();
    const int how = below(3);
    const char *const ways[] = { "przycisk", "Ctrl+S", "menu" };
    begin(QStringLiteral("Zapisz (%1) do %2").arg(QString::fromUtf8(ways[how]), QFileInfo(target).fileName()));
    if (!named)
        a.t.dialogs.fileAnswers.push_back(target);
    if (how == 0)
        clickToolButton("ZapiszToolButton");
    else if (how == 1)
        mainKey(Qt::Key_S, Qt::ControlModifier);
    else
        triggerMenu("Zapisz1");
    // A name left over means that the dialog was never shown. It is removed so that a later file
    // dialog does not take it by mistake.
    if (!a.t.dialogs.fileAnswers.empty()) {
        fail(QStringLiteral("the first save asked no file name"));
        a.t.dialogs.fileAnswers.clear();
        return;
    }
    // A refused save leaves no new file to compare, so this is tested before the file is verified.
    if (saveRefused(m_model))
        return;
    verifySaved(target, m_model);
    if (w->currentFile() != target)
        fail(QStringLiteral("the status line shows %1 after saving to %2").arg(w->currentFile(), target));
}

void RandomUse::actNew()
{
    begin(QStringLiteral("Nowy plik"));
    // Copied before the command, since a Yes to saving writes the old class and the saved file
    // must be compared with that one.
    const ClassModel before = m_model;
    if (chance(50))
        clickToolButton("NowyPlikToolButton");
    else
        mainKey(Qt::Key_N, Qt::ControlModifier);
    // A failed save keeps the class open.
    if (m_saveTarget && saveRefused(before))
        return;
    // The hook sets the target only if the program asked about saving and was answered Yes.
    if (m_saveTarget)
        verifySaved(*m_saveTarget, before);
    // Reached after a successful save, after a No, and when nothing was asked: in each case the
    // class is now empty.
    m_model.clear();
}

void RandomUse::actOpen()
{
    // The map is never empty, because prepareFolder() has entered the starting file.
    auto it = m_saved.begin();
    std::advance(it, below(int(m_saved.size())));
    const QString path = it->first;
    begin(QStringLiteral("Otwórz plik ") + QFileInfo(path).fileName());
    const ClassModel before = m_model;
    // Queued at the back: should the program ask about saving first, the hook puts that name in
    // front of this one.
    a.t.dialogs.fileAnswers.push_back(path);
    if (chance(50))
        clickToolButton("OtworzPlikToolButton");
    else
        mainKey(Qt::Key_O, Qt::ControlModifier);
    if (!a.t.dialogs.fileAnswers.empty()) {
        fail(QStringLiteral("opening asked no file name"));
        a.t.dialogs.fileAnswers.clear();
        return;
    }
    // A refused save does not end this action: the other file is expected to be opened all the
    // same.
    if (m_saveTarget && !saveRefused(before))
        verifySaved(*m_saveTarget, before);
    // Read only after verifySaved(). If the class was just saved into the very file being opened,
    // m_saved already holds the new contents at this point.
    m_model = m_saved[path];
    if (w->currentFile() != path)
        fail(QStringLiteral("the status line shows %1 after opening %2").arg(w->currentFile(), path));
}

void RandomUse::actTemplate()
{
    // Removes or rewrites the file while the program is running, so the editor's load button meets
    // both a present and a missing template within one run.
    if (m_templateFile) {
        begin(QStringLiteral("plik szablonu danych szkoły usunięty"));
        QFile::remove(a.t.dataFile(SchoolTemplate::kFileName));
        m_templateFile = false;
    } else {
        begin(QStringLiteral("plik szablonu danych szkoły zapisany"));
        writeTemplate();
    }
}

// ---------------------------------------------------------------- commands

void RandomUse::cmdAddStudent(const QString &how, const std::function<void()> &trigger)
{
    begin(QStringLiteral("dodaj ucznia (%1)").arg(how));
    TFDaneUcznia &dialog = app->studentDialog();
    // The window is activated inside its own event loop, and studentSession() has to close it
    // before the trigger can return.
    const bool opened = runWithModal(trigger, [&] {
        QApplication::setActiveWindow(&dialog);
        studentSession(dialog, true);
    });
    if (!opened) {
        fail(QStringLiteral("the student dialog did not open"));
        return;
    }
    // A cancelled dialog must leave the class as it was, so the model is not touched.
    if (dialog.result() != QDialog::Accepted)
        return;
    StudentModel student;
    // The model takes what the dialog's fields show and not what was typed, because a field may
    // have cut or refused part of the input.
    student.record = shownRecord(dialog);
    const QString key = student.record[recordFields()[0]] + u' ' + student.record[recordFields()[1]];
    // A new student replaces any whose key sameKey() holds to be equal. All of these go before the
    // new entry is written, even if their spelling differs.
    std::erase_if(m_model, [&](const auto &entry) { return sameKey(entry.first, key); });
    m_model[key] = student;
    note(QStringLiteral("dodany: ") + key);
}

void RandomUse::cmdEditStudent(const QString &how, const std::function<void()> &trigger)
{
    // Fixed before the command starts: afterwards a renamed student would be highlighted under
    // another key, or not at all.
    const std::optional<Target> target = highlighted();
    begin(QStringLiteral("edytuj dane ucznia (%1): %2").arg(how, target ? target->student : QStringLiteral("(nic)")));
    TFDaneUcznia &dialog = app->studentDialog();
    const bool opened = runWithModal(trigger, [&] {
        QApplication::setActiveWindow(&dialog);
        studentSession(dialog, false);
    });
    if (!target) {
        if (opened)
            fail(QStringLiteral("the student dialog opened with no student highlighted"));
        return;
    }
    if (!opened) {
        fail(QStringLiteral("the student dialog did not open for ") + target->student);
        return;
    }
    if (dialog.result() != QDialog::Accepted)
        return;
    // Copies the whole student and replaces only the record, so the documents stay with the person
    // when the name changes.
    StudentModel student = m_model[target->student];
    student.record = shownRecord(dialog);
    const QString key = student.record[recordFields()[0]] + u' ' + student.record[recordFields()[1]];
    // The old key goes first and then any student equal to the new one. If Nowak Jan is renamed to
    // Żak Zenon, the former Żak Zenon disappears and the entry under that name holds Nowak's
    // documents.
    m_model.erase(target->student);
    std::erase_if(m_model, [&](const auto &entry) { return sameKey(entry.first, key); });
    m_model[key] = student;
    note(QStringLiteral("zapisany jako: ") + key);
}

void RandomUse::cmdDelete(const QString &how, const std::function<void()> &trigger)
{
    const std::optional<Target> target = highlighted();
    begin(QStringLiteral("usuń ucznia (%1): %2").arg(how, target ? target->student : QStringLiteral("(nic)")));
    // No window step is needed here: the question passes through the scripted dialogs, and the
    // hook records it together with its answer.
    trigger();
    // Points into m_asked, which is not changed again before the end of this method.
    const Asked *asked = nullptr;
    for (const Asked &q : m_asked) {
        if (q.text.startsWith(QString::fromUtf8("Czy na pewno chcesz skasować")))
            asked = &q;
    }
    if (!target) {
        if (asked)
            fail(QStringLiteral("deleting asked with no student highlighted"));
        return;
    }
    if (!asked) {
        fail(QStringLiteral("deleting did not ask"));
        return;
    }
    // The last line of the question must be the highlighted student's key, so that nobody is
    // deleted under another name.
    if (!asked->text.endsWith(u'\n' + target->student))
        fail(QStringLiteral("the question names another student: ") + asked->text);
    // After a No the model stays as it is, and the check after the action proves that the program
    // kept the student.
    if (asked->yes)
        m_model.erase(target->student);
}

void RandomUse::cmdEditDocument(const QString &how, const std::function<void()> &trigger)
{
    const std::optional<Target> target = highlighted();
    begin(QStringLiteral("edytuj dokument (%1): %2").arg(how, target ? target->text : QStringLiteral("(nic)")));
    TFDokument *editor = nullptr;
    std::map<QString, QString> shown;
    runWithModal(trigger, [&] {
        editor = qobject_cast<TFDokument *>(QApplication::activeModalWidget());
        // Another window is only noted here. As it stays open, runWithModal() reports and closes
        // it.
        if (!editor) {
            note(QStringLiteral("(inne okno: ") + QApplication::activeModalWidget()->objectName() + u')');
            return;
        }
        QApplication::setActiveWindow(editor);
        // The target is passed on only if the editor belongs to the highlighted document.
        // Otherwise its contents are not compared, and the wrong editor is reported further down.
        editorSession(*editor, target && target->doc && *target->doc == editor->id() ? target : std::nullopt);
        // Read right after the session, while still inside the callback; the values enter the
        // model only if the editor was accepted.
        shown = shownDocument(*editor);
    });
    if (!target || !target->doc) {
        if (editor)
            fail(QStringLiteral("an editor opened with no document highlighted"));
        return;
    }
    if (!editor) {
        fail(QStringLiteral("no editor opened for ") + target->text);
        return;
    }
    if (editor->id() != *target->doc) {
        fail(QStringLiteral("the editor of %1 opened for %2").arg(catalogue::type(editor->id()).idName, target->text));
        return;
    }
    if (editor->result() == QDialog::Accepted) {
        // Replaces the whole document and not just single fields, so a field that was cleared also
        // disappears from the model.
        m_model[target->student].documents[catalogue::index(editor->id())] = shown;
        note(QStringLiteral("zatwierdzony"));
    } else {
        note(QStringLiteral("odrzucony"));
    }
}

void RandomUse::cmdPrint(const QString &how, const std::function<void()> &trigger)
{
    const std::optional<Target> target = highlighted();
    begin(QStringLiteral("druk (%1): %2").arg(how, target ? target->text : QStringLiteral("(nic)")));
    // Emptied first, so that texts from an earlier print cannot pass for the result of this one.
    m_printed.reset();
    trigger();
    // Without a highlighted document, nothing may reach the print dialog.
    if (!target || !target->doc) {
        if (m_printed)
            fail(QStringLiteral("a document was drawn for printing with none highlighted"));
        return;
    }
    if (!m_printed) {
        fail(QStringLiteral("nothing was drawn for printing ") + target->text);
        return;
    }
    if (m_printed->first != *target->doc) {
        fail(
            QStringLiteral("%1 was drawn for printing %2").arg(catalogue::type(m_printed->first).idName, target->text));
        return;
    }
    checkDrawn(m_printed->second, *target, QStringLiteral("the printed page"));
}

// ---------------------------------------------------------------- document editor

std::map<QString, QString> RandomUse::shownDocument(TFDokument &editor) const
{
    // Collects the values of the checked fields. Empty ones are left out, so a field that was
    // never filled and one that was cleared look the same in the model.
    std::map<QString, QString> values;
    for (const CheckedField &f : checkedFields(editor.id())) {
        if (const QWidget *field = editor.field(f.name)) {
            const QString text = shownText(field);
            if (!text.isEmpty())
                values[f.name] = text;
        }
    }
    return values;
}

void RandomUse::editorSession(TFDokument &editor, const std::optional<Target> &target)
{
    const int doc = catalogue::index(editor.id());
    note(QStringLiteral("edytor %1").arg(catalogue::type(editor.id()).idName));
    // Compares before anything is typed, when the fields must still show what the model holds for
    // this student.
    if (target) {
        // The editor shows the highlighted student's document.
        QStringList differences;
        const StudentModel &student = m_model[target->student];
        for (const CheckedField &f : checkedFields(editor.id())) {
            const QWidget *field = editor.field(f.name);
            if (field && shownText(field) != student.value(doc, f.name))
                differences << QStringLiteral("%1: shows %2, the model of %3 holds %4")
                                   .arg(f.name, quoted(shownText(field)), target->student,
                                       quoted(student.value(doc, f.name)));
        }
        if (!differences.isEmpty())
            fail(QStringLiteral("the editor of ") + target->text + QStringLiteral(":\n  ")
                + differences.mid(0, 8).join(QStringLiteral("\n  ")));
    }
    // One to seven steps, fewer if a step closes the editor, as Enter or Escape in a field may do.
    for (int steps = 1 + below(7); steps > 0 && editor.isVisible() && !failed(); --steps)
        editorStep(editor);
    // Closing: "Nie" to the question about discarding goes back to the editor.
    for (int attempt = 0; attempt < 4 && editor.isVisible(); ++attempt) {
        // Six draws in ten press OK, two Anuluj and two Escape. The fourth attempt takes OK for
        // certain, so the window is not left open after a string of declined cancellations.
        const int r = attempt == 3 ? 0 : below(10);
        if (r < 6) {
            note(QStringLiteral("OK"));
            QTest::mouseClick(editor.OKButton, Qt::LeftButton);
        } else if (r < 8) {
            note(QStringLiteral("Anuluj"));
            QTest::mouseClick(editor.AnulujButton, Qt::LeftButton);
        } else {
            note(QStringLiteral("Escape"));
            // The key goes to the focused field if it lies inside the editor, as a real key press
            // would, and otherwise to the editor itself.
            QWidget *focus = QApplication::focusWidget();
            QTest::keyClick(focus && editor.isAncestorOf(focus) ? focus : &editor, Qt::Key_Escape);
        }
    }
}

const CheckedField *RandomUse::pickField(TFDokument &editor)
{
    // Gathers the fields a user can type into, without disabled and read-only ones. The pointers
    // refer to the entries of checkedFields(), so that list must outlast the call.
    std::vector<const CheckedField *> all, limited;
    for (const CheckedField &f : checkedFields(editor.id())) {
        QWidget *field = editor.field(f.name);
        if (!field || !field->isEnabled())
            continue;
        if (auto *edit = qobject_cast<QLineEdit *>(field); edit && edit->isReadOnly())
            continue;
        all.push_back(&f);
        if (f.limit > 0)
            limited.push_back(&f);
    }
    if (all.empty())
        return nullptr;
    // Half of the picks come from the fields with a typing limit alone, so they are tried more
    // often than their number would give.
    if (!limited.empty() && chance(50))
        return limited[size_t(below(int(limited.size())))];
    return all[size_t(below(int(all.size())))];
}

QWidget *RandomUse::focusField(TFDokument &editor, const CheckedField &f)
{
    QWidget *field = editor.field(f.name);
    int page = 1;
    if (QTabWidget *tabs = editor.tabs()) {
        // Pages are counted from 1 and tabs from 0: a field on page 2 lies on the tab with index
        // 1.
        page = fieldname::page(f.name);
        if (tabs->currentIndex() != page - 1) {
            QTabBar *bar = tabs->tabBar();
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(page - 1).center());
            note(QStringLiteral("zakładka ") + tabs->tabText(page - 1));
        }
    }
    // The field is scrolled into view before the click, as it may lie below the visible part of
    // the page.
    if (QScrollArea *scroll = editor.pageScroll(page))
        scroll->ensureWidgetVisible(field);
    QWidget *keys = field; // a drop-down keeps the focus and hands the keys to its line
    QWidget *clicked = field;
    if (auto *combo = qobject_cast<QComboBox *>(field))
        clicked = combo->lineEdit();
    else if (auto *memo = qobject_cast<MemoEdit *>(field))
        clicked = memo->viewport();
    // Clicks close to the right edge at half height: in a field 200 wide, at x 198.
    QTest::mouseClick(clicked, Qt::LeftButton, Qt::NoModifier, QPoint(clicked->width() - 2, clicked->height() / 2));
    // A click that gave no focus is noted and made good, because the keys that follow are meant
    // for this field.
    if (QApplication::focusWidget() != keys) {
        note(QStringLiteral("(klik nie dał fokusu polu %1)").arg(f.name));
        keys->setFocus(Qt::MouseFocusReason);
    }
    return keys;
}

// Performs one thing a user does in an editor, chosen by r from 0 to 99. Below 72 lie typing,
// pasting, arrows, Enter and Escape; above it the template button, the tabs, the clear and
// certificate buttons, and typing again. The model is not changed here, since the editor is read
// as a whole when it closes.
void RandomUse::editorStep(TFDokument &editor)
{
    auto fieldNow = [&](const CheckedField &f) { return quoted(shownText(editor.field(f.name))); };
    const int r = below(100);
    // From 72 to 81, if the editor has this button. An editor without it goes on to the typing
    // branch, which takes every r from 72 upwards.
    if (r >= 72 && r < 82 && editor.LoadSchoolDataButton) {
        note(QStringLiteral("przycisk \"%1\" (%2 pliku szablonu)")
                 .arg(editor.LoadSchoolDataButton->text(), QString::fromUtf8(m_templateFile ? "jest" : "brak")));
        QTest::mouseClick(editor.LoadSchoolDataButton, Qt::LeftButton);
        return;
    }
    if (r >= 82 && r < 88 && editor.tabs()) {
        QTabBar *bar = editor.tabs()->tabBar();
        const int page = below(bar->count());
        note(QStringLiteral("zakładka ") + bar->tabText(page));
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(page).center());
        return;
    }
    if (r >= 88 && r < 94 && (editor.ClearButton || editor.LoadCertificateButton)) {
        // Where there is a clear button it is pressed in 40 of 100 cases; the rest choose an entry
        // of the certificate list at random and load it.
        if (editor.ClearButton && chance(40)) {
            note(QStringLiteral("przycisk \"%1\"").arg(editor.ClearButton->text()));
            QTest::mouseClick(editor.ClearButton, Qt::LeftButton);
        } else {
            editor.CertificateChoice->setCurrentIndex(below(editor.CertificateChoice->count()));
            note(QStringLiteral("przycisk \"%1\" dla %2")
                     .arg(editor.LoadCertificateButton->text(), editor.CertificateChoice->currentText()));
            QTest::mouseClick(editor.LoadCertificateButton, Qt::LeftButton);
        }
        return;
    }
    const CheckedField *f = pickField(editor);
    if (!f)
        return;
    QWidget *keys = focusField(editor, *f);
    // Also reached by 94 to 99 and by the button ranges of editors that lack those buttons.
    if (r < 40 || r >= 72) {
        // Either selects everything, so that typing replaces it, or goes to the end. In a memo
        // that takes Ctrl+End, as End alone stops at the end of the line.
        const bool replace = chance(50);
        if (replace)
            QTest::keyClick(keys, Qt::Key_A, Qt::ControlModifier);
        else
            QTest::keyClick(keys, Qt::Key_End, f->memo ? Qt::ControlModifier : Qt::NoModifier);
        const QString text = randomText(f->limit, false);
        // A memo text is typed piece by piece, and about three blanks in ten become Enter, so the
        // value shown can have several lines although the logged text has none.
        if (f->memo) {
            const QStringList pieces = text.split(u' ');
            for (qsizetype i = 0; i < pieces.size(); ++i) {
                if (i > 0)
                    QTest::keyClick(keys, chance(30) ? Qt::Key_Return : Qt::Key_Space);
                typeText(keys, pieces[i]);
            }
        } else {
            typeText(keys, text);
        }
        note(QStringLiteral("pisze %1 %2 w %3 -> %4")
                 .arg(QString::fromUtf8(replace ? "zamiast" : "na końcu"), quoted(text), f->name, fieldNow(*f)));
    } else if (r < 52) {
        const bool replace = chance(50);
        if (replace)
            QTest::keyClick(keys, Qt::Key_A, Qt::ControlModifier);
        QString text = randomText(f->limit, true);
        // Turns the blanks of a pasted memo text into line breaks in half of the cases, so that
        // whole lines arrive at once.
        if (f->memo && chance(50))
            text.replace(u' ', u'\n');
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(keys, Qt::Key_V, Qt::ControlModifier);
        note(QStringLiteral("wkleja %1 %2 w %3 -> %4")
                 .arg(QString::fromUtf8(replace ? "zamiast" : "w miejscu kursora"), quoted(text), f->name,
                     fieldNow(*f)));
    } else if (r < 62) {
        const bool up = chance(50);
        // The arrows may change the value or move the focus, depending on the field, so both are
        // logged afterwards.
        QTest::keyClick(keys, up ? Qt::Key_Up : Qt::Key_Down);
        QWidget *focus = QApplication::focusWidget();
        note(QStringLiteral("%1 w %2 -> %3, fokus: %4")
                 .arg(QString::fromUtf8(up ? "Up" : "Down"), f->name, fieldNow(*f),
                     focus ? focus->objectName() : QString()));
    } else if (r < 67) {
        QTest::keyClick(keys, Qt::Key_Return);
        // Enter may accept and close the editor; the log then says so, and editorSession() ends
        // its steps.
        note(QStringLiteral("Enter w %1 -> %2%3")
                 .arg(f->name, fieldNow(*f), QString::fromUtf8(editor.isVisible() ? "" : ", edytor zamknięty")));
    } else {
        QTest::keyClick(keys, Qt::Key_Escape);
        note(QStringLiteral("Escape w %1 -> %2")
                 .arg(f->name, QString::fromUtf8(editor.isVisible() ? "edytor otwarty" : "edytor zamknięty")));
    }
}

// ---------------------------------------------------------------- student dialog

std::map<QString, QString> RandomUse::shownRecord(const TFDaneUcznia &d)
{
    // Reads all nine fields in the order of recordFields(). Unlike shownDocument() it keeps empty
    // values, so the record always has every name.
    const QStringList &names = recordFields();
    return { { names[0], d.Nazwisko_DATA_EDIT->text() }, { names[1], d.Imie_DATA_EDIT->text() },
        { names[2], d.Plec_DATA_COMBOBOX->currentIndex() < 0 ? QString() : d.Plec_DATA_COMBOBOX->currentText() },
        { names[3], d.UrodzonyDnia_DATA_EDIT->text() }, { names[4], d.UrodzonyRok_DATA_COMBOBOX->currentText() },
        { names[5], d.UrodzonyMiasto_DATA_COMBOBOX->currentText() },
        { names[6], d.UrodzonyWoj_DATA_COMBOBOX->currentText() }, { names[7], d.NrDziennika_DATA_EDIT->text() },
        { names[8], d.NrPesel_DATA_EDIT->text() } };
}

void RandomUse::fillStudentField(TFDaneUcznia &d, int field)
{
    // The array must follow the order of recordFields(), because the same index chooses the widget
    // here and the name below.
    QWidget *widgets[] = { d.Nazwisko_DATA_EDIT, d.Imie_DATA_EDIT, d.Plec_DATA_COMBOBOX, d.UrodzonyDnia_DATA_EDIT,
        d.UrodzonyRok_DATA_COMBOBOX, d.UrodzonyMiasto_DATA_COMBOBOX, d.UrodzonyWoj_DATA_COMBOBOX,
        d.NrDziennika_DATA_EDIT, d.NrPesel_DATA_EDIT };
    QWidget *widget = widgets[field];
    widget->setFocus(Qt::MouseFocusReason);
    const QString name = recordFields()[field];
    // This box is only moved by arrow keys, and the value drawn further down is not used for it.
    if (widget == d.Plec_DATA_COMBOBOX) {
        const bool up = chance(50);
        QTest::keyClick(widget, up ? Qt::Key_Up : Qt::Key_Down);
        note(QStringLiteral("uczeń: %1 %2 -> %3")
                 .arg(QString::fromUtf8(up ? "Up" : "Down"), name, d.Plec_DATA_COMBOBOX->currentText()));
        return;
    }
    QString text;
    // Index 2 has already been dealt with above, so the default branch is reached only by index 8,
    // the PESEL.
    switch (field) {
    case 0:
        text = kSurnames[below(int(kSurnames.size()))];
        break;
    case 1:
        text = kNames[below(int(kNames.size()))];
        break;
    case 3:
        text = oneOf({ "5 maja", "12 października", "1 stycznia", "30 listopada" });
        break;
    case 4:
        // Gives the years 1990 to 2001.
        text = QString::number(1990 + below(12));
        break;
    case 5:
        text = oneOf({ "Łódź", "Gniezno", "Płock", "Kraków" });
        break;
    case 6:
        text = oneOf({ "łódzkie", "mazowieckie", "małopolskie" });
        break;
    case 7:
        text = QString::number(1 + below(35));
        break;
    default:
        // Three draws in five give the proper 11 digits, the others 10 or 13. The digits are
        // random, so the check digit need not be right either.
        for (int i = oneOf({ 11, 11, 11, 10, 13 }); i > 0; --i)
            text += QChar(u'0' + below(10));
        break;
    }
    auto *combo = qobject_cast<QComboBox *>(widget);
    // In a drop-down the keys go to its inner line.
    QWidget *keys = combo ? combo->lineEdit() : widget;
    QTest::keyClick(keys, Qt::Key_A, Qt::ControlModifier);
    typeText(keys, text);
    // Logs what the field shows after typing, which can be shorter than the text that was sent.
    note(QStringLiteral("uczeń: pisze %1 w %2 -> %3").arg(quoted(text), name, quoted(shownRecord(d)[name])));
}

void RandomUse::studentSession(TFDaneUcznia &d, bool adding)
{
    note(QStringLiteral("okno danych ucznia (%1), pokazuje: %2 %3, PESEL %4")
             .arg(QString::fromUtf8(d.editMode() ? "edycja" : "dodawanie"), d.Nazwisko_DATA_EDIT->text(),
                 d.Imie_DATA_EDIT->text(), d.NrPesel_DATA_EDIT->text()));
    // editMode() is true for editing, so equality with adding means that the dialog came up in the
    // other mode.
    if (d.editMode() == adding)
        fail(QStringLiteral("the student dialog opened in the wrong mode"));
    if (adding) {
        for (int field = 0; field < 9; ++field) {
            // The names, the box at index 2 and the PESEL are filled in 92 of 100 cases and the
            // rest in 60, so incomplete students come up as well.
            if (chance(field < 3 || field == 8 ? 92 : 60))
                fillStudentField(d, field);
        }
    } else {
        // Most often the name or the PESEL: what makes a rename.
        for (int n = 1 + below(2); n > 0; --n)
            fillStudentField(d, oneOf({ 0, 0, 8, 8, 1, 3, 4, 5 }));
    }
    // Tries to close the dialog, up to six times. OK gets seven draws in ten when adding and six
    // when editing, the last value is Escape and the rest is Anuluj. The sixth attempt is Escape
    // for certain.
    for (int attempt = 0; attempt < 6 && d.isVisible(); ++attempt) {
        const int r = attempt == 5 ? 9 : below(10);
        if (r < (adding ? 7 : 6)) {
            note(QStringLiteral("uczeń: OK"));
            QTest::mouseClick(d.OKButton, Qt::LeftButton);
            // Still visible after OK means that the program did not accept the data.
            if (d.isVisible()) {
                // Held back: the field with the focus is the one to put right.
                for (int field = 0; field < 9; ++field) {
                    // In a drop-down the focus may lie on the inner line, whose parent carries the
                    // field's name, so both the widget and its parent are compared.
                    QWidget *focus = QApplication::focusWidget();
                    if (focus
                        && (focus->objectName() == recordFields()[field]
                            || (focus->parentWidget()
                                && focus->parentWidget()->objectName() == recordFields()[field]))) {
                        fillStudentField(d, field);
                        break;
                    }
                }
                // Sometimes the surname or the first name is drawn again as well, which gives the
                // student another key for the next try.
                if (chance(40))
                    fillStudentField(d, oneOf({ 0, 1 }));
            }
        } else if (r < 9) {
            note(QStringLiteral("uczeń: Anuluj"));
            QTest::mouseClick(d.AnulujButton, Qt::LeftButton);
        } else {
            note(QStringLiteral("uczeń: Escape"));
            QWidget *focus = QApplication::focusWidget();
            QTest::keyClick(focus && d.isAncestorOf(focus) ? focus : &d, Qt::Key_Escape);
        }
    }
}

// ---------------------------------------------------------------- the test

std::vector<unsigned> seeds()
{
    // A single seed from the environment takes the place of the whole series, which is how a
    // reported run is replayed; the fallback 0 stands for none given.
    if (const int one = envNumber("KORDALIVA_RANDOM_SEED", 0); one > 0)
        return { unsigned(one) };
    std::vector<unsigned> out;
    // The series is 1, 2, 3 and so on, by default up to 20, so a plain run uses the same seeds
    // each time.
    for (int i = 1; i <= envNumber("KORDALIVA_RANDOM_SEEDS", 20); ++i)
        out.push_back(unsigned(i));
    return out;
}

} // namespace

// Each seed starts the program on a class of three students and acts on it.
TEST(RandomUse, WhatTheWindowsShowIsWhatTheFilesHold)
{
    // Applies to each seed separately: with the default values the test makes up to 20 times 300
    // actions.
    const int steps = envNumber("KORDALIVA_RANDOM_STEPS", 300);
    // Every click draws two page images of megabytes anew: taken from the heap
    // instead of fresh pages of the system, they cost half the time.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    // Keeps up to 256 MiB of freed memory at the top of the heap, so that the blocks for the next
    // pictures need not be asked from the system again.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    QStringList failedSeeds;
    for (const unsigned seed : seeds()) {
        QElapsedTimer clock;
        clock.start();
        // A new object for each seed, with its own program, model and log; it is destroyed before
        // the next seed begins.
        RandomUse run(seed, steps);
        // A difference does not end the series: the remaining seeds still run, and the failed ones
        // are listed together at the end.
        if (!run.run())
            failedSeeds << QString::number(seed);
        std::cout << "RandomUse seed " << seed << ": " << run.actionsDone() << " actions, " << clock.elapsed()
                  << " ms\n";
    }
    // Goes back to 128 KiB, the usual starting values of glibc. Setting them by hand also turns
    // off its own adjustment of these limits, so they stay fixed for the rest of the process.
    mallopt(M_MMAP_THRESHOLD, 128 << 10);
    mallopt(M_TRIM_THRESHOLD, 128 << 10);
    EXPECT_TRUE(failedSeeds.isEmpty()) << "seeds with differences: " << failedSeeds.join(u' ').toStdString();
}

// The file check of the random run would pass anything if it read nothing:
// each kind of difference must show, and every document must have fields to follow.
TEST(RandomUse, TheFileCheckSeesEveryKindOfDifference)
{
    // A document without checked fields would never be compared, and its errors would pass unseen.
    for (const DocumentType &t : catalogue::all())
        EXPECT_FALSE(checkedFields(t.id).empty()) << t.idName.toStdString();
    // Filled in from the record on every reading: the record's business, not the document's.
    for (const CheckedField &f : checkedFields(DocId::Klasa1))
        EXPECT_NE(f.name, QStringLiteral("ZMIENNA_ImieNazwisko_STR1_DATA_EDIT"));

    TestEnv t;
    StudentRecord record;
    DocumentSet documents;
    // The writer keeps hold of record and documents, and entryLines() puts out what they contain
    // at that moment. Both are therefore filled anew for each student before the call.
    ClassFile writer(t.env, record, documents);
    ClassModel model;
    QStringList lines;
    const QString year = QStringLiteral("ZMIENNA_RokSzkolny1_STR1_DATA_EDIT");
    const QString memo = QStringLiteral("ZMIENNA_Szczegolne1_DATA_MEMO");
    for (const QString &name : { QStringLiteral("Nowak Jan"), QStringLiteral("Żak Zenon") }) {
        StudentModel student;
        // Starts with every field present and empty, so that the loop below overwrites what the
        // shared record still holds from the student before.
        for (const QString &field : recordFields())
            student.record[field] = QString();
        // Splits the key at its first blank: "Nowak Jan" gives "Nowak" here and "Jan" in the next
        // line.
        student.record[QStringLiteral("Nazwisko_DATA_EDIT")] = name.section(u' ', 0, 0);
        student.record[QStringLiteral("Imie_DATA_EDIT")] = name.section(u' ', 1);
        student.record[QStringLiteral("Plec_DATA_COMBOBOX")] = StudentRecord::kMale;
        student.record[QStringLiteral("NrPesel_DATA_EDIT")] = QStringLiteral("94071754321");
        for (const auto &[field, value] : student.record)
            *record.value(field) = value;
        // Without this, Nowak's documents would be written into Żak's entry too.
        documents.clearAll();
        // Only Nowak gets documents: one plain field and one memo of two lines. The model holds
        // the memo as a single text with a line break between them.
        if (name.startsWith(u'N')) {
            documents[DocId::Klasa1].setText(year, QStringLiteral("2009"));
            documents[DocId::ArkuszStr2b].setMemoLines(memo, { QStringLiteral("a"), QStringLiteral("ąę") });
            student.documents[catalogue::index(DocId::Klasa1)][year] = QStringLiteral("2009");
            student.documents[catalogue::index(DocId::ArkuszStr2b)][memo] = QStringLiteral("a\nąę");
        }
        lines += writer.entryLines(name);
        model[name] = student;
    }
    const QByteArray bytes = linefile::join(lines);
    // The unchanged model must match first; otherwise the cases below would find differences for
    // the wrong reason.
    EXPECT_EQ(FileCheck(t.env).differences(bytes, model), QStringList());

    const struct
    {
        const char *what;
        // Alters a copy of the model while the file's bytes stay the same, so each case stands for
        // a file that lacks the change or has it too much.
        std::function<void(ClassModel &)> change;
        QString named; // a word of the difference reported
    } cases[] = {
        { "a document field",
            [&](ClassModel &m) { m[QStringLiteral("Nowak Jan")].documents[0][year] = QStringLiteral("2010"); }, year },
        { "a memo line",
            [&](ClassModel &m) {
                m[QStringLiteral("Nowak Jan")].documents[catalogue::index(DocId::ArkuszStr2b)][memo]
                    = QStringLiteral("a");
            },
            memo },
        { "another student's field",
            [&](ClassModel &m) { m[QStringLiteral("Żak Zenon")].documents[0][year] = QStringLiteral("2009"); },
            QStringLiteral("Żak Zenon") },
        { "a record field",
            [&](ClassModel &m) {
                m[QStringLiteral("Żak Zenon")].record[QStringLiteral("NrPesel_DATA_EDIT")] = QStringLiteral("1");
            },
            QStringLiteral("NrPesel_DATA_EDIT") },
        { "a student more", [&](ClassModel &m) { m[QStringLiteral("Ćwik Ewa")]; }, QStringLiteral("Ćwik Ewa") },
        { "a student less", [&](ClassModel &m) { m.erase(QStringLiteral("Żak Zenon")); }, QStringLiteral("Żak Zenon") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ClassModel changed = model;
        c.change(changed);
        // Entries that matched once are remembered: not beyond a change of the model.
        FileCheck check(t.env);
        // The same check object first sees the matching model and then the changed one, so entries
        // it has remembered are put to the test as well.
        EXPECT_EQ(check.differences(bytes, model), QStringList());
        const QStringList differences = check.differences(bytes, changed);
        ASSERT_FALSE(differences.isEmpty());
        // Some difference is not enough: the report must name the field or the student that was
        // changed.
        EXPECT_TRUE(differences.join(u'\n').contains(c.named)) << differences.join(u'\n').toStdString();
    }
}
