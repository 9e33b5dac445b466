#include "apptest.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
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
    writeBytes(a.t.dataFile(QStringLiteral("data_temp.lock")), "\x01\x02 nie jest blokada");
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

    auto runSecond = [&](const QStringList &args) {
        QProcess other;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), a.t.appDataDir);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), a.t.configDir);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        other.setProcessEnvironment(env);
        other.setWorkingDirectory(a.t.root.path());
        other.start(QStringLiteral(KORDALIVA_PROGRAM_DIR "/kordaliva"), args);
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
    };

    runSecond({QStringLiteral("innaB.kdl")});  // relative to the second program's folder
    ASSERT_EQ(a.t.dialogs.shown.size(), 1u);
    EXPECT_EQ(a.t.dialogs.shown[0].text, QStringLiteral("Czy chcesz zapisać zmiany ?"));
    EXPECT_EQ(w.currentFile(), second);
    EXPECT_EQ(treeKeys(w), QStringList{QStringLiteral("Inny Uczeń")});
    EXPECT_EQ(readBytes(first), kClass);

    // Without a file it only brings the window forward.
    runSecond({});
    EXPECT_EQ(a.t.dialogs.shown.size(), 1u);
    EXPECT_EQ(w.currentFile(), second);
}
