#include "apptest.h"
#include "platform/platform.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <map>
#include <mutex>
#include <thread>
#include <optional>
#include <cstring>
#include <grp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
const QByteArray kClass = "<DANE SWIADECTW DLA: Nowak Ewa>\r\n</KONIEC DANYCH SWIADECTW>\r\n"
                          "<DANE SWIADECTW DLA: Adamczyk Jan>\r\n</KONIEC DANYCH SWIADECTW>\r\n";
const QByteArray kOther = "<DANE SWIADECTW DLA: Inny Ucze\xF1>\r\n</KONIEC DANYCH SWIADECTW>\r\n";


mode_t modeOf(const QString &path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

// The lock of a program that was killed: a real lock file naming a process
// that has ended.
void leaveStaleLock(const QString &dataDir)
{
    QDir().mkpath(dataDir);
    const QString path = dataDir + QStringLiteral("/data_temp.lock");
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    QLockFile ours(path);
    ASSERT_TRUE(ours.tryLock(0));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray content = f.readAll();
    f.close();
    ours.unlock();
    content = QByteArray::number(child) + content.mid(content.indexOf('\n'));
    writeBytes(path, content);
}

// The environment of a real program beside the test: the test's folders, no
// screen, no update server, no file-type registration.
QProcessEnvironment programEnvironment(AppTest &a)
{
    QDir().mkpath(a.t.dataDir);
    const QString settings = a.t.dataFile(QStringLiteral("ustawienia.set"));
    if (!QFile::exists(settings))
        writeBytes(settings, "<USTAW SKOJARZENIE PLIKOW Z PROGRAMEM>FALSE\r\n<SERWER AKTUALIZACJI>127.0.0.1:" +
                                 QByteArray::number(TestHttpServer::closedPort()) + "\r\n");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), a.t.appDataDir);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), a.t.configDir);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

const QString kProgram = QStringLiteral(KORDALIVA_PROGRAM_DIR "/kordaliva");

// A second start beside the program of the test: it hands its command line
// over and ends, while this program answers.
void runSecond(AppTest &a, const QStringList &args)
{
    QProcess other;
    other.setProcessEnvironment(programEnvironment(a));
    other.setWorkingDirectory(a.t.root.path());
    other.start(kProgram, args);
    QElapsedTimer clock;
    clock.start();
    while (other.state() != QProcess::NotRunning && clock.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        other.waitForFinished(10);
    }
    EXPECT_EQ(other.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// A file that may not be there yet.
QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Where the socket goes depends on XDG_RUNTIME_DIR: each test says what it is.
struct RuntimeDir
{
    explicit RuntimeDir(const QString &value)
        : m_had(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")), m_old(qgetenv("XDG_RUNTIME_DIR"))
    {
        set(value);
    }
    ~RuntimeDir()
    {
        if (m_had)
            qputenv("XDG_RUNTIME_DIR", m_old);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }
    void set(const QString &value)
    {
        if (value.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(value));
    }
    bool m_had;
    QByteArray m_old;
};

// What a program that ended without saving left behind.
void leaveClass(AppTest &a, bool unsaved, const QString &classFile)
{
    Application &app = a.make();
    ASSERT_TRUE(app.start(classFile));
    app.mainWindow().setModified(unsaved);
    app.workingCopyOwner().release();  // killed: nothing is cleaned up
    a.app.reset();
    leaveStaleLock(a.t.dataDir);
}
}  // namespace

TEST(WorkingCopy, ALeftoverWithUnsavedChangesIsOfferedBackWithItsFile)
{
    for (const bool takeBack : {true, false}) {
        AppTest a;
        const QString origin = a.t.root.filePath(QStringLiteral("klasaA.kdl"));
        const QString other = a.t.root.filePath(QStringLiteral("innaB.kdl"));
        writeBytes(origin, kClass);
        writeBytes(other, kOther);
        leaveClass(a, true, origin);
        a.t.dialogs.shown.clear();
        a.t.dialogs.answers = {takeBack ? MsgAnswer::Yes : MsgAnswer::No};
        Application &app = a.make();
        ASSERT_TRUE(app.start(other));
        ASSERT_EQ(a.t.dialogs.shown.size(), 1u);
        EXPECT_EQ(a.t.dialogs.shown[0].text,
                  QStringLiteral("Znaleziono niezapisane dane klasy z poprzedniego uruchomienia programu.\n"
                                 "Plik klasy: ") +
                      origin + QStringLiteral("\nJeśli je otworzysz, plik ") + other +
                      QStringLiteral(" nie zostanie otwarty.\nCzy chcesz je otworzyć ?"));
        EXPECT_EQ(a.t.dialogs.shown[0].caption, QStringLiteral("Niezapisane dane"));
        EXPECT_EQ(a.t.dialogs.shown[0].icon, MsgIcon::Question);
        TFGlowna &w = app.mainWindow();
        if (takeBack) {
            // As it was left: unsaved, and "Zapisz" writes where it came from.
            EXPECT_EQ(w.currentFile(), origin);
            EXPECT_TRUE(w.modified());
            EXPECT_EQ(treeKeys(w), (QStringList{QStringLiteral("Adamczyk Jan"), QStringLiteral("Nowak Ewa")}));
            writeBytes(origin, "zmieniony na dysku");
            EXPECT_TRUE(w.Zapisz1Click());
            EXPECT_EQ(readBytes(origin), kClass);
            EXPECT_EQ(readBytes(other), kOther);
        } else {
            EXPECT_EQ(w.currentFile(), other);
            EXPECT_FALSE(w.modified());
            EXPECT_EQ(treeKeys(w), QStringList{QStringLiteral("Inny Uczeń")});
        }
    }
}

TEST(WorkingCopy, ALeftoverWithNothingUnsavedIsDeletedSilently)
{
    AppTest a;
    const QString origin = a.t.root.filePath(QStringLiteral("klasaA.kdl"));
    writeBytes(origin, kClass);
    leaveClass(a, false, origin);
    ASSERT_TRUE(QFile::exists(a.t.dataFile(QStringLiteral("data_temp.tmp"))));
    a.t.dialogs.shown.clear();
    Application &app = a.make();
    ASSERT_TRUE(app.start(QString()));
    EXPECT_TRUE(a.t.dialogs.shown.empty());
    EXPECT_FALSE(QFile::exists(a.t.dataFile(QStringLiteral("data_temp.tmp"))));
    EXPECT_EQ(app.mainWindow().currentFile(), QString());
}

// An open copies the class file in without waiting for the disk: a crash
// during the copy or soon after may leave any part of it. The state on disk
// at that moment must already say that nothing is unsaved, so that the next
// start offers no torn copy and the class comes from the user's file.
TEST(WorkingCopy, ACrashDuringOrAfterAnOpenLosesNothingAndOffersNoTornCopy)
{
    const QString work = QStringLiteral("data_temp.tmp");
    const QString state = QStringLiteral("data_temp.stan");
    const std::pair<const char *, std::function<QByteArray(const QByteArray &)>> tears[] = {
        {"nothing written", [](const QByteArray &) { return QByteArray(); }},
        {"cut in the middle of an entry", [](const QByteArray &b) { return b.left(b.size() / 2 + 7); }},
        {"blocks never written", [](const QByteArray &b) { return QByteArray(b.size(), '\0'); }},
    };
    for (const bool overUnsavedChanges : {false, true}) {
        for (const auto &[tear, torn] : tears) {
            SCOPED_TRACE(std::string(tear) + (overUnsavedChanges ? ", over unsaved changes" : ", at the start"));
            AppTest a;
            const QString first = a.t.root.filePath(QStringLiteral("klasaA.kdl"));
            const QString opened = a.t.root.filePath(QStringLiteral("innaB.kdl"));
            writeBytes(first, kClass);
            writeBytes(opened, kOther);
            // What is on disk when the copy of the opened class begins.
            std::optional<QByteArray> stateAtCopy;
            a.t.platform.beforeCopy = [&](const QString &source, const QString &) {
                if (source == opened && QFile::exists(a.t.dataFile(state)))
                    stateAtCopy = contentOf(a.t.dataFile(state));
                return true;
            };
            Application &app = a.make();
            if (overUnsavedChanges) {
                ASSERT_TRUE(app.start(first));
                // A change the user then lets go of: "Nie" to saving it.
                writeBytes(a.t.dataFile(work), kClass + kOther);
                app.mainWindow().setModified(true);
                ASSERT_TRUE(contentOf(a.t.dataFile(state)).contains("<ZMIANY>TRUE"));
                a.t.dialogs.answers = {MsgAnswer::No};
                a.t.dialogs.fileAnswers = {opened};
                app.mainWindow().OtworzPlikToolButtonClick();
            } else {
                ASSERT_TRUE(app.start(opened));
            }
            ASSERT_EQ(app.mainWindow().currentFile(), opened);
            // The crash: the state as it was when the copy began, the copy torn.
            app.workingCopyOwner().release();
            a.app.reset();
            leaveStaleLock(a.t.dataDir);
            if (stateAtCopy)
                writeBytes(a.t.dataFile(state), *stateAtCopy);
            else
                QFile::remove(a.t.dataFile(state));
            writeBytes(a.t.dataFile(work), torn(kOther));

            a.t.dialogs.shown.clear();
            a.t.dialogs.answers = {};
            Application &next = a.make();
            ASSERT_TRUE(next.start(opened));
            EXPECT_TRUE(a.t.dialogs.shown.empty()) << a.t.dialogs.shown.front().text.toStdString();
            EXPECT_FALSE(next.mainWindow().modified());
            EXPECT_EQ(treeKeys(next.mainWindow()), QStringList{QStringLiteral("Inny Uczeń")});
            EXPECT_EQ(readBytes(a.t.dataFile(work)), kOther);
            EXPECT_EQ(readBytes(opened), kOther);
            EXPECT_EQ(readBytes(first), kClass);
        }
    }
}

// Flushes of the working copy wait here until the test lets them go: what
// is on disk meanwhile is what a crash would find.
class HeldFlushes
{
public:
    // On the flushing thread: false fails the flush.
    bool operator()()
    {
        std::unique_lock lock(m_mutex);
        ++m_waiting;
        m_changed.notify_all();
        m_changed.wait_for(lock, std::chrono::seconds(20), [this] { return m_open; });
        --m_waiting;
        return !m_failing;
    }
    void hold()
    {
        const std::lock_guard lock(m_mutex);
        m_open = false;
    }
    bool waitUntilOneIsHeld()
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(20), [this] { return m_waiting > 0; });
    }
    void letGo(bool failing = false)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_open = true;
            m_failing = failing;
        }
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = true, m_failing = false;
    int m_waiting = 0;
};

// A class opened from its file and changed twice: a student removed, then
// one added. Its flushes wait when the test holds them.
struct ChangedClass
{
    ChangedClass()
    {
        writeBytes(origin, kClass);
        a.t.platform.beforeHeldSync = [this] { return flushes(); };
        app = &a.make();
    }
    void firstChange()
    {
        ASSERT_TRUE(app->start(origin));
        ASSERT_TRUE(app->classFile().bFunUsunUcznia(QStringLiteral("Nowak Ewa")));
        app->mainWindow().setModified(true);
    }
    // The first change on disk and vouched for, the second held on its way.
    void secondChangeHeld()
    {
        firstChange();
        app->classFile().waitForWorkingCopy();
        ASSERT_TRUE(contentOf(a.t.dataFile(QStringLiteral("data_temp.stan"))).contains("<ZMIANY>TRUE"));
        flushes.hold();
        StudentRecord added;
        added.key = QStringLiteral("Kowal Piotr");
        ASSERT_TRUE(app->classFile().bFunDopiszUczniow({added}));
        ASSERT_TRUE(flushes.waitUntilOneIsHeld());
    }
    // The next start, its question answered "Tak".
    Application &startAgain()
    {
        a.t.platform.beforeHeldSync = nullptr;
        a.t.dialogs.shown.clear();
        a.t.dialogs.answers = {MsgAnswer::Yes};
        Application &next = a.make();
        EXPECT_TRUE(next.start(QString()));
        return next;
    }

    // A test that stops early leaves no flush waiting for it.
    ~ChangedClass() { flushes.letGo(); }

    HeldFlushes flushes;  // outlives the program that calls it
    AppTest a;
    const QString origin = a.t.root.filePath(QStringLiteral("klasaA.kdl"));
    Application *app = nullptr;
};

// A change to the working copy does not wait for the disk. A crash before
// it is there may leave the new copy torn: the next start must then give
// back the copy before it, whole, or nothing when that was saved.
TEST(WorkingCopy, ACrashBeforeAChangeReachesTheDiskGivesBackTheCopyBeforeIt)
{
    const QString work = QStringLiteral("data_temp.tmp");
    const std::pair<const char *, std::function<QByteArray(const QByteArray &)>> tears[] = {
        {"nothing written", [](const QByteArray &) { return QByteArray(); }},
        {"cut in the middle of an entry", [](const QByteArray &b) { return b.left(b.size() / 2 + 7); }},
        {"blocks never written", [](const QByteArray &b) { return QByteArray(b.size(), '\0'); }},
    };
    const QStringList firstChange{QStringLiteral("Adamczyk Jan")};
    enum class At { FirstChange, LaterChange, LaterChangeFailed };
    for (const At at : {At::FirstChange, At::LaterChange, At::LaterChangeFailed}) {
        for (const auto &[tear, torn] : tears) {
            SCOPED_TRACE(std::string(tear) + " at " + std::to_string(int(at)));
            ChangedClass c;
            if (at == At::FirstChange) {
                c.flushes.hold();
                c.firstChange();
                ASSERT_TRUE(c.flushes.waitUntilOneIsHeld());
            } else {
                c.secondChangeHeld();
            }
            if (at == At::LaterChangeFailed) {
                // The failure is told; the copy before stays what a crash gives back.
                c.flushes.letGo(true);
                c.app->classFile().waitForWorkingCopy();
                ASSERT_EQ(c.a.t.dialogs.shown.size(), 1u);
                EXPECT_TRUE(c.a.t.dialogs.shown[0].text.startsWith(
                    QStringLiteral("Błąd podczas zapisu pliku roboczego na dysk\n") + c.a.t.dataFile(work)));
            }
            // The crash: what is on disk now, the copy on its way torn.
            std::map<QString, std::optional<QByteArray>> disk;
            for (const QString name : {"data_temp.stan", "data_temp.poprzednia"}) {
                const QString path = c.a.t.dataFile(name);
                disk[name] = QFile::exists(path) ? std::optional(readBytes(path)) : std::nullopt;
            }
            disk[work] = torn(readBytes(c.a.t.dataFile(work)));
            c.flushes.letGo();
            c.app->workingCopyOwner().release();
            c.a.app.reset();
            leaveStaleLock(c.a.t.dataDir);
            for (const auto &[name, bytes] : disk) {
                if (bytes)
                    writeBytes(c.a.t.dataFile(name), *bytes);
                else
                    QFile::remove(c.a.t.dataFile(name));
            }

            Application &next = c.startAgain();
            if (at == At::FirstChange) {
                // Nothing was vouched for yet: the class comes from its file.
                EXPECT_TRUE(c.a.t.dialogs.shown.empty());
                EXPECT_FALSE(QFile::exists(c.a.t.dataFile(work)));
                continue;
            }
            ASSERT_EQ(c.a.t.dialogs.shown.size(), 1u);
            EXPECT_EQ(c.a.t.dialogs.shown[0].caption, QStringLiteral("Niezapisane dane"));
            EXPECT_EQ(treeKeys(next.mainWindow()), firstChange);
            EXPECT_EQ(ClassFile::keysOf(readBytes(c.a.t.dataFile(work))), firstChange);
            EXPECT_TRUE(next.mainWindow().modified());
            EXPECT_EQ(readBytes(c.origin), kClass);
        }
    }
}

// Ending with a change still on its way waits for it: the next start gives
// back that change, not the one before.
TEST(WorkingCopy, EndingWithAChangeOnItsWayToTheDiskKeepsThatChange)
{
    ChangedClass c;
    c.secondChangeHeld();
    // Let go only while the end waits for it.
    std::thread late([&c] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        c.flushes.letGo();
    });
    TFGlowna &w = c.app->mainWindow();
    w.show();
    c.a.t.dialogs.answers = {MsgAnswer::No, MsgAnswer::Yes};  // not saved, end
    w.Koniec1Click();
    late.join();
    EXPECT_FALSE(w.isVisible());
    c.a.app.reset();
    EXPECT_FALSE(QFile::exists(c.a.t.dataFile(QStringLiteral("data_temp.poprzednia"))));

    Application &next = c.startAgain();
    ASSERT_EQ(c.a.t.dialogs.shown.size(), 1u);
    EXPECT_EQ(treeKeys(next.mainWindow()), (QStringList{QStringLiteral("Adamczyk Jan"), QStringLiteral("Kowal Piotr")}));
}

TEST(WorkingCopy, AStateFileThatCannotVouchForTheWorkingCopyOffersItBack)
{
    // A full disk empties the state file; a crash may cut it.
    for (const QByteArray &state : {QByteArray(), QByteArray("<PLIK>"), QByteArray("<ZMIANY>FA")}) {
        AppTest a;
        const QString origin = a.t.root.filePath(QStringLiteral("klasaA.kdl"));
        writeBytes(origin, kClass);
        leaveClass(a, false, origin);
        writeBytes(a.t.dataFile(QStringLiteral("data_temp.stan")), state);
        a.t.dialogs.shown.clear();
        a.t.dialogs.answers = {MsgAnswer::Yes};
        Application &app = a.make();
        ASSERT_TRUE(app.start(QString()));
        ASSERT_EQ(a.t.dialogs.shown.size(), 1u) << state.constData();
        EXPECT_EQ(a.t.dialogs.shown[0].caption, QStringLiteral("Niezapisane dane"));
        EXPECT_TRUE(app.mainWindow().modified());
        EXPECT_EQ(treeKeys(app.mainWindow()), (QStringList{QStringLiteral("Adamczyk Jan"), QStringLiteral("Nowak Ewa")}));
    }
}

TEST(WorkingCopy, ABrokenLockFileDoesNotKeepTheProgramFromStarting)
{
    AppTest a;
    const QString lock = a.t.dataFile(QStringLiteral("data_temp.lock"));
    // Just made, it may be a starting program's that has not written it yet.
    writeBytes(lock, "");
    {
        WorkingCopyOwner early(a.t.env);
        EXPECT_EQ(early.claim(), WorkingCopyOwner::Claim::HeldByRunningProgram);
        EXPECT_TRUE(QFile::exists(lock));
    }
    writeBytes(lock, "\x01\x02 nie jest blokada");
    QFile f(lock);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    f.close();
    Application &app = a.make();
    ASSERT_TRUE(app.start(QString()));
    EXPECT_TRUE(app.workingCopyOwner().owns());
    EXPECT_TRUE(a.t.dialogs.shown.empty());
}

TEST(WorkingCopy, EndingWithChangesThatCouldNotBeSavedKeepsThemForTheNextStart)
{
    AppTest a;
    Application &app = a.make();
    ASSERT_TRUE(app.start(QString()));
    TFGlowna &w = app.mainWindow();
    writeBytes(a.t.dataFile(QStringLiteral("data_temp.tmp")), kClass);
    w.setModified(true);
    w.show();
    // Save: yes, then the save dialog is cancelled; end: yes.
    a.t.dialogs.answers = {MsgAnswer::Yes, MsgAnswer::Yes};
    a.t.dialogs.fileAnswers = {std::nullopt};
    w.Koniec1Click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(QFile::exists(a.t.dataFile(QStringLiteral("data_temp.tmp"))));
    a.app.reset();

    a.t.dialogs.shown.clear();
    a.t.dialogs.answers = {MsgAnswer::Yes};
    Application &next = a.make();
    ASSERT_TRUE(next.start(QString()));
    ASSERT_EQ(a.t.dialogs.shown.size(), 1u);
    EXPECT_EQ(a.t.dialogs.shown[0].caption, QStringLiteral("Niezapisane dane"));
    EXPECT_EQ(treeKeys(next.mainWindow()).size(), 2);
    EXPECT_TRUE(next.mainWindow().modified());
}

TEST(WorkingCopy, ANormalEndWithEverythingSavedRemovesIt)
{
    AppTest a;
    Application &app = a.make();
    ASSERT_TRUE(app.start(QString()));
    writeBytes(a.t.dataFile(QStringLiteral("data_temp.tmp")), kClass);
    TFGlowna &w = app.mainWindow();
    w.show();
    a.t.dialogs.answers = {MsgAnswer::No};
    w.Koniec1Click();
    EXPECT_TRUE(QFile::exists(a.t.dataFile(QStringLiteral("data_temp.tmp"))));  // still running
    a.t.dialogs.answers = {MsgAnswer::Yes};
    w.Koniec1Click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(QFile::exists(a.t.dataFile(QStringLiteral("data_temp.tmp"))));
    EXPECT_FALSE(QFile::exists(a.t.dataFile(QStringLiteral("data_temp.stan"))));
}

TEST(WorkingCopy, TheDataFolderAndWhatIsWrittenThereArePrivate)
{
    const mode_t previous = ::umask(022);
    AppTest a;
    QDir(a.t.appDataDir).removeRecursively();
    QDir().mkpath(a.t.appDataDir);
    const QString origin = a.t.root.filePath(QStringLiteral("klasa.kdl"));
    writeBytes(origin, kClass);
    ::chmod(QFile::encodeName(origin).constData(), 0644);
    Application &app = a.make();
    ASSERT_TRUE(app.start(origin));
    app.mainWindow().setModified(true);
    EXPECT_EQ(modeOf(a.t.dataDir), 0700u);
    for (const char *name : {"data_temp.tmp", "data_temp.stan", "data_temp.lock", "ustawienia.set"})
        EXPECT_EQ(modeOf(a.t.dataFile(QLatin1String(name))), 0600u) << name;
    // The user's own file keeps its mode.
    EXPECT_EQ(modeOf(origin), 0644u);
    a.app.reset();
    ::umask(previous);
}

TEST(WorkingCopy, OpeningTheWorkingCopyItselfIsRefusedAndKeepsIt)
{
    AppTest a;
    const QString origin = a.t.root.filePath(QStringLiteral("klasa.kdl"));
    writeBytes(origin, kClass);
    Application &app = a.make();
    ASSERT_TRUE(app.start(origin));
    a.t.dialogs.shown.clear();
    const QString work = a.t.dataFile(QStringLiteral("data_temp.tmp"));
    const QString link = a.t.root.filePath(QStringLiteral("skrot.kdl"));
    ASSERT_TRUE(QFile::link(work, link));
    for (const QString &path : {work, link}) {
        a.t.dialogs.fileAnswers = {path};
        app.mainWindow().OtworzPlikToolButtonClick();
        EXPECT_EQ(readBytes(work), kClass);
        ASSERT_FALSE(a.t.dialogs.shown.empty());
        EXPECT_EQ(a.t.dialogs.shown.back().text,
                  QStringLiteral("Wybrany plik jest kopią roboczą otwartej klasy i nie może zostać otwarty:\n") + path +
                      QStringLiteral("\nDane świadectw nie zostały wczytane."));
    }
}

// Two real programs: the second hands its file to the first and ends.
TEST(WorkingCopy, ASecondStartHandsItsFileToTheRunningProgram)
{
    AppTest a;
    const QString first = a.t.root.filePath(QStringLiteral("klasaA.kdl"));
    const QString second = a.t.root.filePath(QStringLiteral("innaB.kdl"));
    writeBytes(first, kClass);
    writeBytes(second, kOther);
    Application &app = a.make();
    ASSERT_TRUE(app.start(first));
    TFGlowna &w = app.mainWindow();
    w.setModified(true);
    a.t.dialogs.answers = {MsgAnswer::No};  // do not save klasaA.kdl

    runSecond(a, {QStringLiteral("innaB.kdl")});  // relative to the second program's folder
    ASSERT_EQ(a.t.dialogs.shown.size(), 1u);
    EXPECT_EQ(a.t.dialogs.shown[0].text, QStringLiteral("Czy chcesz zapisać zmiany ?"));
    EXPECT_EQ(w.currentFile(), second);
    EXPECT_EQ(treeKeys(w), QStringList{QStringLiteral("Inny Uczeń")});
    EXPECT_EQ(readBytes(first), kClass);

    // Without a file it only brings the window forward.
    runSecond(a, {});
    EXPECT_EQ(a.t.dialogs.shown.size(), 1u);
    EXPECT_EQ(w.currentFile(), second);
}

// Paths that are no class file are refused by the running program, whether
// the second start found them or not; a pipe is never opened.
TEST(WorkingCopy, AHandedPathThatIsNoRegularFileIsReportedAndNotOpened)
{
    AppTest a;
    const QString first = a.t.root.filePath(QStringLiteral("klasaA.kdl"));
    writeBytes(first, kClass);
    const QString pipe = a.t.root.filePath(QStringLiteral("potok.kdl"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString folder = a.t.root.filePath(QStringLiteral("katalog.kdl"));
    QDir().mkpath(folder);
    Application &app = a.make();
    ASSERT_TRUE(app.start(first));
    TFGlowna &w = app.mainWindow();

    const struct
    {
        QString path;
        QString message;
    } cases[] = {
        {pipe, QStringLiteral("Nie można otworzyć pliku ") + pipe + QStringLiteral(": to nie jest zwykły plik.")},
        {folder, QStringLiteral("Nie można otworzyć pliku ") + folder + QStringLiteral(": to nie jest zwykły plik.")},
        {QStringLiteral("/dev/null"), QStringLiteral("Nie można otworzyć pliku /dev/null: to nie jest zwykły plik.")},
        {a.t.root.filePath(QStringLiteral("brak.kdl")),
         QStringLiteral("Plik ") + a.t.root.filePath(QStringLiteral("brak.kdl")) + QStringLiteral(" nie istnieje.")},
    };
    for (const auto &c : cases) {
        a.t.dialogs.shown.clear();
        runSecond(a, {c.path});
        ASSERT_EQ(a.t.dialogs.shown.size(), 1u) << c.path.toStdString();
        EXPECT_EQ(a.t.dialogs.shown[0].text, c.message);
        EXPECT_EQ(a.t.dialogs.shown[0].caption, QStringLiteral("Błąd"));
        // The class that was open stays open.
        EXPECT_EQ(w.currentFile(), first);
        EXPECT_EQ(treeKeys(w).size(), 2);
    }
}

// Two programs started at once, again and again: whichever takes the lock,
// the other waits for it to listen and hands it its file.
TEST(WorkingCopy, TwoProgramsStartedAtOnceNeverDropAFile)
{
    constexpr int kRounds = 20;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        AppTest a;
        const QString files[2] = {a.t.root.filePath(QStringLiteral("klasaA.kdl")),
                                  a.t.root.filePath(QStringLiteral("klasaB.kdl"))};
        writeBytes(files[0], kClass);
        writeBytes(files[1], kOther);
        const QProcessEnvironment env = programEnvironment(a);
        QProcess programs[2];
        for (int i = 0; i < 2; ++i) {
            programs[i].setProcessEnvironment(env);
            programs[i].start(kProgram, {files[i]});
        }
        int ended = -1;
        QElapsedTimer clock;
        clock.start();
        while (ended < 0 && clock.elapsed() < 20000) {
            for (int i = 0; i < 2 && ended < 0; ++i) {
                if (programs[i].waitForFinished(20))
                    ended = i;
            }
        }
        const QString log = a.t.dataFile(QStringLiteral("logi.txt"));
        ASSERT_GE(ended, 0) << "neither program handed over; log:\n" << contentOf(log).toStdString();
        EXPECT_EQ(programs[ended].exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(programs[ended].exitCode(), 0);
        const int running = 1 - ended;
        EXPECT_EQ(programs[running].state(), QProcess::Running);

        // The running one opens what it was handed, after its own file.
        const QByteArray handed = QUrl::fromLocalFile(files[ended]).toEncoded();
        const QString state = a.t.dataFile(QStringLiteral("data_temp.stan"));
        clock.restart();
        while (!contentOf(state).contains(handed) && clock.elapsed() < 20000 &&
               programs[running].state() == QProcess::Running)
            programs[running].waitForFinished(50);
        EXPECT_TRUE(contentOf(state).contains(handed)) << contentOf(state).toStdString();
        EXPECT_TRUE(contentOf(log).isEmpty()) << contentOf(log).toStdString();
        programs[running].kill();
        programs[running].waitForFinished(5000);
    }
}

// The hand-over socket carries paths of pupils' files: it lives where only
// the user may go, and its path fits a socket address (107 bytes).
TEST(WorkingCopy, TheHandOverSocketLivesInAFolderOnlyTheUserMayEnter)
{
    TestEnv t;
    QDir().mkpath(t.dataDir);
    ::chmod(QFile::encodeName(t.dataDir).constData(), 0700);
    const QString privateRun = t.root.filePath(QStringLiteral("run"));
    const QString openRun = t.root.filePath(QStringLiteral("run-otwarty"));
    const QString linkRun = t.root.filePath(QStringLiteral("run-dowiazanie"));
    for (const QString &f : {privateRun, openRun})
        QDir().mkpath(f);
    ::chmod(QFile::encodeName(privateRun).constData(), 0700);
    ::chmod(QFile::encodeName(openRun).constData(), 0755);
    ASSERT_TRUE(QFile::link(privateRun, linkRun));
    const QString longData = t.root.filePath(QString(90, u'd') + QStringLiteral("/Kestro-Kordaliva"));
    QDir().mkpath(longData);
    ::chmod(QFile::encodeName(longData).constData(), 0700);
    // The temporary folder is the last resort; the test keeps it to itself.
    const QByteArray oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(t.root.path()));
    const QString ownTmp = t.root.filePath(QStringLiteral("kestro-kordaliva-") + QString::number(::geteuid()));

    RuntimeDir runtime{QString()};
    const struct
    {
        const char *what;
        QString runtime;
        QString dataFolder;
        QString folder;
    } cases[] = {
        {"private runtime folder", privateRun, t.dataDir, privateRun},
        {"runtime folder open to others", openRun, t.dataDir, t.dataDir},
        {"runtime folder through a link", linkRun, t.dataDir, t.dataDir},
        {"relative runtime folder", QStringLiteral("run"), t.dataDir, t.dataDir},
        {"no runtime folder", QString(), t.dataDir, t.dataDir},
        {"long data folder", QString(), longData, ownTmp},
        {"long data folder, private runtime folder", privateRun, longData, privateRun},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        runtime.set(c.runtime);
        t.env.setDataFolder(c.dataFolder);
        WorkingCopyOwner owner(t.env);
        const QString path = owner.serverName();
        EXPECT_EQ(QFileInfo(path).path(), c.folder);
        EXPECT_LE(QFile::encodeName(path).size(), 107);
        EXPECT_TRUE(platform::isPrivateFolder(QFileInfo(path).path()));
    }
    // Two data folders of one user share the runtime folder, not the socket.
    runtime.set(privateRun);
    t.env.setDataFolder(t.dataDir);
    const QString one = WorkingCopyOwner(t.env).serverName();
    t.env.setDataFolder(longData);
    EXPECT_NE(WorkingCopyOwner(t.env).serverName(), one);

    // Someone else's folder under the temporary folder is never used.
    if (runningAsRoot()) {
        runtime.set(QString());
        ASSERT_TRUE(QDir(ownTmp).removeRecursively());
        ASSERT_TRUE(QDir().mkdir(ownTmp));
        ASSERT_EQ(::chown(QFile::encodeName(ownTmp).constData(), 65534, 65534), 0);
        EXPECT_EQ(WorkingCopyOwner(t.env).serverName(), QString());
    }
    qputenv("TMPDIR", oldTmp);
    if (oldTmp.isNull())
        qunsetenv("TMPDIR");
}

// A socket that cannot be made: the user is told, and the program still runs.
TEST(WorkingCopy, ASocketThatCannotBeMadeIsReportedAndTheProgramRuns)
{
    RuntimeDir runtime{QString()};
    AppTest a;
    QDir().mkpath(a.t.dataDir);
    ::chmod(QFile::encodeName(a.t.dataDir).constData(), 0700);
    const QString name = WorkingCopyOwner(a.t.env).serverName();
    ASSERT_FALSE(name.isEmpty());
    QDir().mkpath(name);  // a folder in its place can be neither removed nor replaced (EISDIR)
    Application &app = a.make();
    ASSERT_TRUE(app.start(QString()));
    ASSERT_EQ(a.t.dialogs.shown.size(), 1u);
    EXPECT_EQ(a.t.dialogs.shown[0].text,
              QStringLiteral("Funkcja: bFunPrzejmijPlikRoboczy()\n\nBłąd podczas tworzenia gniazda:\n") + name +
                  QStringLiteral("\nKod błędu: 21\nPliki otwierane przy kolejnych uruchomieniach programu nie "
                                 "zostaną otwarte w tym oknie."));
    EXPECT_EQ(a.t.dialogs.shown[0].caption, QStringLiteral("Błąd"));
    EXPECT_TRUE(app.workingCopyOwner().owns());
    EXPECT_FALSE(app.mainWindow().quietClose);
}

// A listener of another user gets nothing: a second start checks who answers
// before it sends the path.
TEST(WorkingCopy, ASecondStartSendsNothingToAnotherUsersSocket)
{
    if (!runningAsRoot())
        GTEST_SKIP() << "needs a second user";
    QTemporaryDir shared;
    ::chmod(QFile::encodeName(shared.path()).constData(), 0777);
    const QByteArray socketPath = QFile::encodeName(shared.filePath(QStringLiteral("obcy")));
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        // Only system calls here: the child of a threaded program.
        ::close(report[0]);
        char received = 0;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        ::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
        const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0 ||
            ::bind(server, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(server, 4) != 0)
            ::_exit(1);
        ::write(report[1], "L", 1);
        pollfd waiting{server, POLLIN, 0};
        if (::poll(&waiting, 1, 10000) == 1) {
            const int peer = ::accept(server, nullptr, nullptr);
            pollfd reading{peer, POLLIN, 0};
            char buffer[256];
            while (::poll(&reading, 1, 2000) == 1 && ::read(peer, buffer, sizeof buffer) > 0)
                received = 1;
        }
        ::write(report[1], received ? "R" : "-", 1);
        ::_exit(0);
    }
    ::close(report[1]);
    char ready = 0;
    ASSERT_EQ(::read(report[0], &ready, 1), 1);
    ASSERT_EQ(ready, 'L');
    EXPECT_EQ(InstanceServer::handOver(QFile::decodeName(socketPath), QStringLiteral("/home/nauczyciel/klasa 3b.kdl")),
              InstanceServer::HandOver::Foreign);
    char outcome = 0;
    EXPECT_EQ(::read(report[0], &outcome, 1), 1);
    EXPECT_EQ(outcome, '-') << "the path reached another user";
    ::close(report[0]);
    ::waitpid(child, nullptr, 0);
}

// The owner holds the lock but does not listen yet: a later start waits for
// it and hands its file over once it answers.
TEST(WorkingCopy, ASecondStartWaitsForAProgramThatIsStillStarting)
{
    RuntimeDir runtime{QString()};
    AppTest a;
    const QString file = a.t.root.filePath(QStringLiteral("klasaB.kdl"));
    writeBytes(file, kOther);
    const QProcessEnvironment env = programEnvironment(a);
    ::chmod(QFile::encodeName(a.t.dataDir).constData(), 0700);
    WorkingCopyOwner owner(a.t.env);
    ASSERT_EQ(owner.claim(), WorkingCopyOwner::Claim::Owned);
    InstanceServer server;
    QStringList handed;
    server.onHandedFile = [&](const QString &path) { handed << path; };
    QTimer::singleShot(1500, [&] { EXPECT_TRUE(server.listen(owner.serverName())); });

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(kProgram, {file});
    QElapsedTimer clock;
    clock.start();
    while ((second.state() != QProcess::NotRunning || handed.isEmpty()) && clock.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        second.waitForFinished(10);
    }
    EXPECT_EQ(second.state(), QProcess::NotRunning);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(handed, QStringList{file});
    second.kill();
    second.waitForFinished(5000);
}

// An owner that never answers: after a few seconds the later start says so
// and names the file it did not open.
TEST(WorkingCopy, AnOwnerThatNeverAnswersIsReportedWithTheFileThatWasNotOpened)
{
    RuntimeDir runtime{QString()};
    AppTest a;
    const QString file = a.t.root.filePath(QStringLiteral("klasaB.kdl"));
    writeBytes(file, kOther);
    QDir().mkpath(a.t.dataDir);
    WorkingCopyOwner owner(a.t.env);
    ASSERT_EQ(owner.claim(), WorkingCopyOwner::Claim::Owned);
    Application &app = a.make();
    EXPECT_FALSE(app.start(file));
    EXPECT_FALSE(app.handedOver());
    ASSERT_EQ(a.t.dialogs.shown.size(), 1u);
    EXPECT_EQ(a.t.dialogs.shown[0].text, QStringLiteral("Program jest już uruchomiony, ale nie odpowiada.\nPlik ") + file +
                                             QStringLiteral(" nie został otwarty.\nZakończ go i uruchom program ponownie."));
}

// The running program takes nothing from another user's process, even when
// its socket could be reached.
TEST(WorkingCopy, TheRunningProgramTakesNoPathFromAnotherUser)
{
    if (!runningAsRoot())
        GTEST_SKIP() << "needs a second user";
    QTemporaryDir shared;
    ::chmod(QFile::encodeName(shared.path()).constData(), 0777);
    const QString name = shared.filePath(QStringLiteral("nasz"));
    InstanceServer server;
    QStringList handed;
    server.onHandedFile = [&](const QString &path) { handed << path; };
    ASSERT_TRUE(server.listen(name));
    ::chmod(QFile::encodeName(name).constData(), 0666);
    const QByteArray socketPath = QFile::encodeName(name);
    const QByteArray request = handover::request(QStringLiteral("/tmp/podrzucona.kdl"));
    const pid_t child = ::fork();
    if (child == 0) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        ::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
        const int client = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0 ||
            ::connect(client, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
            ::_exit(1);
        const bool sent = ::write(client, request.constData(), size_t(request.size())) == request.size();
        pollfd reading{client, POLLIN, 0};
        char answer[8] = {};
        const bool answered = ::poll(&reading, 1, 3000) == 1 && ::read(client, answer, sizeof answer) > 0;
        ::_exit(sent && !answered ? 0 : 2);
    }
    int status = -1;
    QElapsedTimer clock;
    clock.start();
    while (::waitpid(child, &status, WNOHANG) == 0 && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: could not connect, 2: the request was answered";
    EXPECT_TRUE(handed.isEmpty());
}
