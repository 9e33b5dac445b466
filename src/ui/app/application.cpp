/*
 * Joins the program's windows, class file and services, which reach one another mostly through the
 * callbacks set in the constructor, and runs the start sequence. start() first settles who owns
 * the working copy in the data folder; a start that finds a running owner hands its file over and
 * ends. The owner then checks the installation, applies the settings and picks one class: unsaved
 * work from an earlier run, else the file on the command line, else the class opened last. A
 * data-folder failure can strike in the middle of a step, so m_mustEnd is tested again between
 * steps.
 */
#include "ui/app/application.h"

#include "core/classfile/classreview.h"
#include "core/update/installerfiles.h"
#include "platform/platform.h"
#include "ui/app/windowgeometry.h"
#include "core/classfile/recentclasses.h"
#include "ui/app/recentmenu.h"
#include "ui/render/pagezoom.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QThread>
#include <QTimer>

const QString Application::kTitle = QStringLiteral("Kestro - Szkoła Zawodowa");
const QString Application::kRecoveryCaption = QStringLiteral("Niezapisane dane");

// Members are built in the order the header declares them, not in the order of this list, so a
// member passed to another here must be declared above it. The dialogs declared after m_mainWindow
// are also destroyed before it; a child widget then leaves its parent first, and the parent does
// not delete it a second time.
Application::Application(Platform &platform, Dialogs &dialogs)
    : m_env(platform, dialogs),
      m_settings(m_env),
      m_installation(m_env),
      m_association(m_env, m_settings),
      m_classFile(m_env, m_student, m_documents),
      m_owner(m_env),
      m_renderer(m_env),
      m_mainWindow(m_env),
      m_about(m_env, &m_mainWindow),
      m_logViewer(m_env, &m_mainWindow),
      m_studentDialog(m_env, m_classFile, m_student, &m_mainWindow),
      m_schoolTemplate(m_env),
      m_schoolDialog(m_env, m_settings, m_schoolTemplate, &m_mainWindow),
      m_formattingDialog(m_env, m_renderer, m_documents, &m_mainWindow),
      m_importDialog(m_env, m_settings, m_classFile, m_student, m_documents, m_studentDialog, &m_mainWindow),
      m_classCheck(m_env, &m_mainWindow),
      m_gradeTable(m_env, m_classFile, &m_mainWindow),
      m_classTransfer(m_env, m_classFile, &m_mainWindow),
      m_printing(m_env, m_settings, m_classFile, m_documents, m_renderer, m_mainWindow),
      m_updateServer(m_settings),
      m_updateCheck(m_env, m_updateServer, m_network),
      m_updateWindow(m_env, m_updateServer, m_network, &m_mainWindow)
{
    QGuiApplication::setApplicationName(kTitle);
    m_env.onDataFolderFailure = [this] { endAtOnce(); };
    m_mainWindow.showLogViewer = [this] { m_logViewer.exec(); };
    m_mainWindow.showAbout = [this] { m_about.exec(); };
    m_mainWindow.showStudentDialog = [this](bool editMode) {
        m_studentDialog.setEditMode(editMode);
        return m_studentDialog.exec() == QDialog::Accepted;
    };
    m_mainWindow.showSchoolTemplate = [this] { m_schoolDialog.exec(); };
    m_mainWindow.showImport = [this] { m_importDialog.exec(); };
    m_importDialog.onClassChanged = [this] { m_mainWindow.setModified(true); };
    m_mainWindow.showDocumentEditor = [this](DocId id) { return editor(id).exec() == QDialog::Accepted; };
    m_mainWindow.showClassCheck = [this] { checkClass(); };
    m_mainWindow.showGradeTable = [this](std::optional<DocId> certificate) {
        // Tells the caller whether at least one save took place, however the window was closed.
        bool wrote = false;
        // Marked at once: a save mid-way must count as unsaved work even if the program ends before the window.
        m_gradeTable.onSaved = [this, &wrote] {
            wrote = true;
            m_mainWindow.setModified(true);
        };
        std::optional<certificatepair::Pair> pair;
        if (certificate)
            pair = certificatepair::of(*certificate);
        // A register's table usually lies beside the class file.
        const QString current = m_mainWindow.currentFile();
        m_gradeTable.importFolder = current.isEmpty() ? QString() : QFileInfo(current).absolutePath();
        if (m_gradeTable.open(pair))
            m_gradeTable.exec();
        // The callback refers to the local variable wrote, which ends with this call; left in
        // place, a later save would write to a variable that is gone.
        m_gradeTable.onSaved = nullptr;
        return wrote;
    };
    m_mainWindow.showClassTransfer = [this](std::optional<DocId> certificate) {
        bool wrote = false;
        // Set for this call only, as with the grade table: it marks the class modified at the
        // first copy and is cleared before wrote goes out of scope.
        m_classTransfer.onCopied = [this, &wrote] {
            wrote = true;
            m_mainWindow.setModified(true);
        };
        std::optional<certificatepair::Pair> pair;
        if (certificate)
            pair = certificatepair::of(*certificate);
        if (m_classTransfer.open(pair))
            m_classTransfer.exec();
        m_classTransfer.onCopied = nullptr;
        return wrote;
    };
    m_mainWindow.showPrintDialog = [this](const DocumentType &type) {
        m_printing.printDrawn(type, m_mainWindow.exportingPdf);
    };
    m_mainWindow.showManyStudents = [this](DocId id, bool toPdf) { m_printing.printMany(id, toPdf); };
    // The check window is not modal, so the class may change while it is open; a recheck runs the
    // whole check again and refills the same window.
    m_classCheck.onRecheck = [this] { checkClass(); };
    m_classCheck.onSelect = [this](const QString &student, const QString &label) {
        m_mainWindow.selectDocument(student, label);
    };
    m_mainWindow.showFormattingDialog = [this](bool advanced) {
        m_formattingDialog.setAdvanced(advanced);
        m_formattingDialog.placeAtLeftEdge();
        m_formattingDialog.exec();
    };
    m_studentDialog.onListReloadFailed = [this] { m_mainWindow.setCurrentFile(QString()); };
    m_mainWindow.attach({&m_settings, &m_classFile, &m_student, &m_documents, &m_renderer});
    m_mainWindow.onNormalEnd = [this] {
        windowgeometry::store(m_mainWindow, m_settings);
        windowgeometry::storeSplitter(*m_mainWindow.splitter(), m_settings);
        // The last change reaches the disk, and the state says so, before the end.
        m_classFile.waitForWorkingCopy();
        // Changes that could not be saved stay for the next start to offer back.
        if (!m_mainWindow.modified())
            m_owner.discard();
        // Released last: after this another start may claim the folder, so the working copy must
        // be settled by then.
        m_owner.release();
    };
    // Without ownership nothing is recorded, so a start that failed to claim the folder cannot
    // overwrite the state of the running program.
    m_mainWindow.onClassStateChanged = [this] {
        if (m_owner.owns())
            m_owner.record(m_mainWindow.modified(), m_mainWindow.currentFile());
    };
    // A change to the working copy does not wait for the disk: the state
    // says "modified" once it is there.
    m_owner.workingCopyPending = [this] { return m_classFile.workingCopyPending(); };
    m_classFile.workingCopyVouchedFor = [this] { return m_owner.vouchesForWorkingCopy(); };
    // This takes the callback as it is now, so onClassStateChanged must be set above. Once the
    // copy is on disk the state is recorded again, which is when a change that was still pending
    // can be written down as modified.
    m_classFile.onWorkingCopyOnDisk = m_mainWindow.onClassStateChanged;
    UpdateServer::useSystemProxy();
    m_mainWindow.startUpdateCheck = [this](bool manual) { m_updateCheck.start(manual); };
    m_updateCheck.modified = [this] { return m_mainWindow.modified(); };
    m_updateCheck.showVersions = [this](const update::Version &program, const update::Version &server) {
        m_updateWindow.setVersions(program, server);
    };
    // The timer fires only when control is back in the event loop, so the update check has
    // returned before the next step begins.
    m_updateCheck.handOver = [this] { m_mainWindow.AktualizacjaTimer->start(); };
    m_mainWindow.showUpdateWindow = [this] { m_updateWindow.exec(); };
    m_updateWindow.onInstallerStarted = [this] { m_mainWindow.quietClose = true; };
    // The receiving side of InstanceServer::handOver() in becomeOwner(): a path sent by a later
    // start is opened in this window.
    m_server.onHandedFile = [this](const QString &path) { m_mainWindow.openHandedFile(path); };
    // The state vouches for the copy before it is made: nothing it holds is unsaved.
    m_classFile.recordCleanOpen = [this](const QString &path) { return m_owner.owns() && m_owner.record(false, path); };
    // The name of the open file is kept by the main window alone; the class file reads and changes
    // it through these two callbacks, so there is no second copy to keep in step.
    m_classFile.currentFile = [this] { return m_mainWindow.currentFile(); };
    m_classFile.setCurrentFile = [this](const QString &path) { m_mainWindow.setCurrentFile(path); };
    m_classFile.onStudentList = [this](const QStringList &keys) { m_mainWindow.vFunWypelnijDrzewo(keys); };
    m_classFile.onEntries = [this](const QByteArray &bytes, const EntryIndex &index) {
        m_mainWindow.markEntries(bytes, index);
    };
}

// Checks the working copy and not the saved class file, so changes that have not been saved yet
// are checked too.
void Application::checkClass()
{
    QFile work(m_classFile.strFunSciezkaPlikuRoboczego());
    // A new class has no working copy until its first student.
    if (!work.exists()) {
        m_classCheck.showFindings(ClassReview());
    } else if (!work.open(QIODevice::ReadOnly)) {
        m_env.vFunZglosBlad(QStringLiteral("Błąd podczas otwarcia pliku do odczytu\n") + work.fileName() +
                            AppEnv::errorCodeText());
        // The window is left as it was: findings from an earlier check stay in it, and it is not
        // brought forward.
        return;
    } else {
        // The leading :: is needed: without it the name would find this member function, which
        // takes no arguments.
        m_classCheck.showFindings(::checkClass(m_env, work.readAll()));
    }
    m_classCheck.show();
    // show() does nothing for a window that is already visible, so after a recheck it is raised
    // and activated as well.
    m_classCheck.raise();
    m_classCheck.activateWindow();
}

TFDokument &Application::editor(DocId id)
{
    // A reference to the slot itself, so the editor made below stays in m_editors and the next
    // call for the same id returns that object with its state.
    std::unique_ptr<TFDokument> &editor = m_editors[size_t(catalogue::index(id))];
    if (!editor) {
        const EditorServices services{&m_env, &m_classFile, &m_student, &m_documents, &m_schoolTemplate, &m_settings};
        editor = std::make_unique<TFDokument>(id, services, &m_mainWindow);
    }
    return *editor;
}

bool Application::namesAFile(const QString &commandLine)
{
    // A command line of up to five characters counts as no file, the same limit as in
    // becomeOwner() and openFromCommandLine(): "a.kdl" has 5 and is passed over, "ab.kdl" has 6
    // and is looked up. A folder gives false.
    return commandLine.size() > 5 && QFileInfo(commandLine).isFile();
}

// The reason shown comes from the last error code, so the caller must have that of the failed
// listen in place.
void Application::reportNoSocket(const QString &name)
{
    // The program still works; only later starts cannot hand it their files.
    m_env.vFunZglosBlad(QStringLiteral("Funkcja: bFunPrzejmijPlikRoboczy()\n\nBłąd podczas tworzenia gniazda:\n") + name +
                        AppEnv::errorCodeText() +
                        QStringLiteral("\nPliki otwierane przy kolejnych uruchomieniach programu nie zostaną "
                                       "otwarte w tym oknie."));
}

// Returns true when this start may use the working copy. Each round claims ownership under the
// folder lock and, if another program holds it, tries to hand the file over; rounds repeat until
// one of the two succeeds, an error ends them or the time is up.
bool Application::becomeOwner(const QString &commandLine)
{
    // Asked for before m_mustEnd is tested, because a failure here can set that flag through
    // onDataFolderFailure.
    const QString folder = m_env.strFunSciezkaGlownegoKatalogu();
    if (m_mustEnd || folder.isEmpty())
        return false;
    // Everything the program writes there is the user's alone.
    platform::keepNewFilesPrivate();
    // The call above affects only files made from now on; a folder that already exists has its
    // access narrowed here.
    platform::makePrivateFolder(folder);
    // The running program opens and checks the file; it resolves no path of ours.
    const QString file = commandLine.size() > 5 ? QFileInfo(commandLine).absoluteFilePath() : QString();
    const QString name = m_owner.serverName();
    // One clock runs over all rounds, so the limit counts the time spent on locks and hand-overs
    // as well as the pauses.
    QElapsedTimer waiting;
    waiting.start();
    for (;;) {
        WorkingCopyOwner::Claim claim;
        bool listening = false;
        int listenError = 0;
        {
            // Starts take the lock and listen one at a time, so that a later
            // start finds no owner or one that answers.
            const platform::FolderLock oneAtATime(folder, 2000);
            claim = m_owner.claim();
            if (claim == WorkingCopyOwner::Claim::Owned) {
                listening = m_server.listen(name);
                // Kept at once: the folder lock is released at the end of this block, and the
                // calls that does may change the last error code.
                listenError = platform::lastErrorCode();
            }
        }
        switch (claim) {
        case WorkingCopyOwner::Claim::Owned:
            if (!listening) {
                platform::setLastError(listenError);
                reportNoSocket(name);
            }
            return true;
        case WorkingCopyOwner::Claim::Failed:
            m_env.vFunZglosBlad(
                QStringLiteral("Funkcja: bFunPrzejmijPlikRoboczy()\n\nBłąd podczas próby utworzenia pliku:\n") +
                m_env.dataPath(WorkingCopyOwner::kLockName) + AppEnv::errorCodeText());
            return false;
        case WorkingCopyOwner::Claim::HeldByRunningProgram:
            break;
        }
        // The folder lock is already released here, so a slow answer does not hold up other
        // starts. The call is made with an empty path too: a start without a file must also learn
        // whether the running program answers.
        switch (InstanceServer::handOver(name, file)) {
        case InstanceServer::HandOver::Taken:
            // Lets handedOver() tell this quiet end from a failure, since both return false.
            m_handedOver = true;
            return false;
        case InstanceServer::HandOver::Foreign:
            m_env.vFunZglosBlad(QStringLiteral("Na gnieździe programu odpowiada proces innego użytkownika:\n") + name +
                                (file.isEmpty() ? QString()
                                                : QStringLiteral("\nPlik ") + file +
                                                      QStringLiteral(" nie został mu przekazany ani otwarty.")));
            // No further round: waiting would not change whose process answers.
            return false;
        case InstanceServer::HandOver::NoAnswer:
            break;
        }
        // An owner that is still starting may answer soon; one that has
        // just ended leaves the lock to this start.
        if (waiting.elapsed() >= kStartingTimeMs)
            break;
        // The next round claims again from the beginning, so this start can still become the
        // owner. The limit is tested only after a round without an answer: one that begins at 4900
        // ms runs to its end, and the whole wait can pass 5000 ms.
        QThread::msleep(100);
    }
    // Reached only when the time is up; the other outcomes return from inside the loop.
    m_env.vFunZglosBlad(QStringLiteral("Program jest już uruchomiony, ale nie odpowiada.\n") +
                        (file.isEmpty() ? QString()
                                        : QStringLiteral("Plik ") + file + QStringLiteral(" nie został otwarty.\n")) +
                        QStringLiteral("Zakończ go i uruchom program ponownie."));
    return false;
}

// Returns true only when the user takes the old work back; start() then opens no other class,
// which would need the same working copy.
bool Application::offerUnsavedClass(const QString &commandLine)
{
    const WorkingCopyOwner::Leftover left = m_owner.leftover();
    if (!left.workingCopy)
        return false;
    if (!left.unsaved) {
        // Everything in it was saved: nothing to give back.
        m_owner.discard();
        return false;
    }
    QString question = QStringLiteral("Znaleziono niezapisane dane klasy z poprzedniego uruchomienia programu.\n");
    if (!left.classFile.isEmpty())
        question += QStringLiteral("Plik klasy: ") + left.classFile + u'\n';
    // Said only when the file exists, since only then does taking the old work back cost the user
    // something.
    if (namesAFile(commandLine))
        question += QStringLiteral("Jeśli je otworzysz, plik ") + commandLine + QStringLiteral(" nie zostanie otwarty.\n");
    question += QStringLiteral("Czy chcesz je otworzyć ?");
    if (!m_env.dialogs().ask(question, kRecoveryCaption, MsgIcon::Question)) {
        // A refusal is final: the question is not asked again at the next start.
        m_owner.discard();
        return false;
    }
    // Back as it was left: unsaved, and saved to where it came from.
    m_mainWindow.setCurrentFile(left.classFile);
    m_mainWindow.setModified(true);
    // The data is already in the working copy, so only the student list is read and the class file
    // is not opened.
    m_classFile.bFunWczytajListeUczniow();
    return true;
}

void Application::openFromCommandLine(const QString &commandLine)
{
    if (commandLine.size() <= 5)
        return;
    // A pipe would hang the open, a folder or device is no class: none is opened.
    if (const QString problem = notAClassFileMessage(commandLine); !problem.isEmpty()) {
        m_env.vFunZglosBlad(problem);
        m_mainWindow.setCurrentFile(QString());
        return;
    }
    const ClassFile::OpenResult result = m_classFile.open(commandLine);
    const bool opened = result == ClassFile::OpenResult::Opened || result == ClassFile::OpenResult::Converted;
    m_mainWindow.setCurrentFile(opened ? commandLine : QString());
    // A converted class differs from its file until it is saved, so closing must treat it as
    // unsaved work.
    if (result == ClassFile::OpenResult::Converted)
        m_mainWindow.setModified(true);
    // What a failed open may have left behind is removed, or the next start could take it for the
    // work of an interrupted run.
    if (!opened)
        m_classFile.bFunUsunPlikRoboczy();
}

void Application::reopenLastClass()
{
    const QStringList last = m_mainWindow.recentClasses().files();
    if (last.isEmpty() || !recentclasses::reopenAtStart(m_settings))
        return;
    // A class moved away or deleted since: the program starts empty, as without the setting.
    if (!notAClassFileMessage(last.constFirst()).isEmpty())
        return;
    // The same check runs again inside and does report a problem; the silent one above keeps a
    // missing class from causing a message.
    openFromCommandLine(last.constFirst());
}

// Can run twice in one start, first from the data-folder callback and then from start(), so it
// only sets flags and closes. quietClose comes before close(), which handles the closing before it
// returns.
void Application::endAtOnce()
{
    m_mustEnd = true;
    m_mainWindow.quietClose = true;
    m_mainWindow.close();
}

bool Application::start(const QString &commandLine)
{
    if (!becomeOwner(commandLine)) {
        endAtOnce();
        return false;
    }
    // Both are tested: the check may succeed although a data-folder failure during it has already
    // asked for the end.
    if (!m_installation.bFunSprawdzPlikiKatalogi() || m_mustEnd) {
        endAtOnce();
        return false;
    }
    m_installation.vFunSprawdzZmanePlikowKatalogow();
    m_mainWindow.readStoredChoices();
    m_association.vFunUstawSkojarzenie();
    m_mainWindow.vFunUstawTytul();
    // The setting is stored as text; a value other than exactly "TRUE", a missing one included,
    // leaves the box as it was.
    if (m_settings.strFunWczytajDanaZPlikuUstawien(Settings::kStrikeEmpty) == QLatin1String("TRUE"))
        m_mainWindow.WykreskujPusteCheckBox->setChecked(true);
    m_mainWindow.previewZoom().load();
    // The two page pictures of the preview.
    m_renderer.setView(&m_mainWindow);
    m_renderer.vFunPrzygotujStrony();
    m_mainWindow.quietClose = false;
    m_mainWindow.setModified(false);
    // A failure in the steps above had set quietClose, and that was just cleared; endAtOnce() sets
    // it again and repeats the close.
    if (m_mustEnd) {
        endAtOnce();
        return false;
    }
    // Comes before a class is recovered or opened, so that a save that was cut short is dealt with
    // while no class is loaded.
    m_classFile.offerInterruptedSave();
    const bool recovered = offerUnsavedClass(commandLine);
    update::removeLeftovers(m_env);
    // The automatic update check: its answer comes later, on this thread.
    m_updateCheck.start(false);
    if (!recovered && commandLine.isEmpty())
        reopenLastClass();
    else if (!recovered)
        openFromCommandLine(commandLine);
    // Written whichever way was taken above, so the state on disk matches the window even when no
    // class was opened.
    m_owner.record(m_mainWindow.modified(), m_mainWindow.currentFile());
    return true;
}

void Application::show()
{
    // Reads back what onNormalEnd stored, with the splitter set before the window appears.
    windowgeometry::restoreSplitter(*m_mainWindow.splitter(), m_settings);
    windowgeometry::show(m_mainWindow, m_settings);
}
