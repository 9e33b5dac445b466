#include "platform/linuxplatform.h"
#include "platform/platform.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "core/data/linefile.h"

#include <functional>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Copies are made in the kernel where it can: every byte must still arrive,
// also past the first chunk, also from a file on another file system, and
// the unflushed copy refuses an existing target as the flushed one does.
TEST(Files, CopiesOfAnySizeAreWholeFlushedOrNot)
{
    QTemporaryDir dir;
    QByteArray pattern;
    for (int i = 0; i < 256; ++i)
        pattern.append(char(i));
    // /dev/shm is another file system than the test's folder where there is one.
    QTemporaryDir elsewhere(QStringLiteral("/dev/shm/kordaliva-XXXXXX"));
    const QString folders[] = {dir.path(), elsewhere.isValid() ? elsewhere.path() : dir.path()};
    for (const QString &folder : folders) {
        for (const qsizetype size : {qsizetype(0), qsizetype(1), qsizetype(65537), qsizetype(3 << 20) + 5}) {
            SCOPED_TRACE(folder.toStdString() + " " + std::to_string(size));
            QByteArray bytes = pattern.repeated(size / 256 + 1).left(size);
            const QString source = folder + QStringLiteral("/zrodlo");
            writeBytes(source, bytes);
            const QString flushed = dir.filePath(QStringLiteral("kopia")), unflushed = dir.filePath(QStringLiteral("robocza"));
            QFile::remove(flushed);
            QFile::remove(unflushed);
            ASSERT_TRUE(platform::copyFile(source, flushed, false));
            ASSERT_TRUE(platform::copyFileUnflushed(source, unflushed));
            EXPECT_EQ(readBytes(flushed), bytes);
            EXPECT_EQ(readBytes(unflushed), bytes);
            writeBytes(source, "inne");
            EXPECT_FALSE(platform::copyFileUnflushed(source, unflushed));
            EXPECT_EQ(errno, EEXIST);
            EXPECT_EQ(readBytes(unflushed), bytes);
        }
    }
}

TEST(Files, CopyWithAndWithoutOverwrite)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a")), b = dir.filePath(QStringLiteral("b"));
    writeBytes(a, "nowe");
    writeBytes(b, "stare");

    EXPECT_FALSE(platform::copyFile(a, b, false));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(readBytes(b), "stare");

    EXPECT_TRUE(platform::copyFile(a, b, true));
    EXPECT_EQ(readBytes(b), "nowe");

    EXPECT_FALSE(platform::copyFile(dir.filePath(QStringLiteral("brak")), b, true));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(readBytes(b), "nowe");
    // No scratch copies are left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST(Files, MoveRefusesAnExistingTargetAndFolderCreationIsOneLevel)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a")), b = dir.filePath(QStringLiteral("b"));
    writeBytes(a, "1");
    writeBytes(b, "2");
    EXPECT_FALSE(platform::moveFile(a, b));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_TRUE(platform::removeFile(b));
    EXPECT_TRUE(platform::moveFile(a, b));
    EXPECT_FALSE(QFile::exists(a));
    EXPECT_EQ(readBytes(b), "1");

    EXPECT_FALSE(platform::makeFolder(dir.filePath(QStringLiteral("x/y"))));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_TRUE(platform::makeFolder(dir.filePath(QStringLiteral("x"))));
}

TEST(Files, MakeWritableTouchesOnlyTheUsersOwnReadOnlyFile)
{
    QTemporaryDir dir;
    const QString own = dir.filePath(QStringLiteral("own")), theirs = dir.filePath(QStringLiteral("theirs")),
                  shared = dir.filePath(QStringLiteral("shared"));
    ::chmod(QFile::encodeName(dir.path()).constData(), 0777);
    EXPECT_TRUE(asOrdinaryUser([&] {
        QFile f(own);
        if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(QFile::ReadOwner))
            return false;
        f.close();
        return platform::makeWritable(own) && (QFile::permissions(own) & QFile::WriteOwner);
    }));
    if (!runningAsRoot())
        GTEST_SKIP() << "files of another owner need root";
    // Owned by root, seen by an ordinary user: one they may write needs
    // nothing, one they may not cannot be changed.
    writeBytes(theirs, "2");
    writeBytes(shared, "3");
    ::chmod(QFile::encodeName(theirs).constData(), 0644);
    ::chmod(QFile::encodeName(shared).constData(), 0666);
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    EXPECT_TRUE(asOrdinaryUser([&] { return platform::makeWritable(shared); }));
    EXPECT_TRUE(asOrdinaryUser([&] { return !platform::makeWritable(theirs) && errno == EACCES; }));
    struct stat st {};
    ::stat(QFile::encodeName(theirs).constData(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

namespace {
mode_t modeOf(const QString &path)
{
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}
}  // namespace

TEST(Files, ReplacingAFileKeepsItsLinkModeAndOwner)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("zrodlo")), real = dir.filePath(QStringLiteral("prawdziwy.kdl")),
                  link = dir.filePath(QStringLiteral("skrot.kdl")), fresh = dir.filePath(QStringLiteral("nowy.kdl"));
    writeBytes(source, "nowe dane");
    ::chmod(QFile::encodeName(source).constData(), 0644);
    writeBytes(real, "stare");
    ::chmod(QFile::encodeName(real).constData(), 0600);
    ASSERT_TRUE(QFile::link(real, link));

    EXPECT_TRUE(platform::copyFile(source, link, true));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readBytes(real), "nowe dane");
    EXPECT_EQ(modeOf(real), 0600u);

    ::chmod(QFile::encodeName(real).constData(), 0640);
    EXPECT_TRUE(platform::copyFile(source, real, true));
    EXPECT_EQ(modeOf(real), 0640u);

    // A file the program makes holds students' data: it is the user's alone.
    EXPECT_TRUE(platform::copyFile(source, fresh, false));
    EXPECT_EQ(modeOf(fresh), 0600u);

    if (runningAsRoot()) {
        ASSERT_EQ(::chown(QFile::encodeName(real).constData(), 65534, 65534), 0);
        EXPECT_TRUE(platform::copyFile(source, real, true));
        struct stat st {};
        ::stat(QFile::encodeName(real).constData(), &st);
        EXPECT_EQ(st.st_uid, 65534u);
        EXPECT_EQ(st.st_gid, 65534u);
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden).size(), 4);
}

TEST(Files, AWritableFileInAFolderTheUserMayNotWriteIsWrittenInPlace)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("tylko_odczyt"));
    const QString source = dir.filePath(QStringLiteral("zrodlo")), target = folder + QStringLiteral("/klasa.kdl");
    QDir().mkpath(folder);
    writeBytes(source, "nowe");
    writeBytes(target, "stare dane, dluzsze");
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    ::chmod(QFile::encodeName(source).constData(), 0644);
    ::chmod(QFile::encodeName(target).constData(), 0666);
    ::chmod(QFile::encodeName(folder).constData(), 0555);
    EXPECT_TRUE(asOrdinaryUser([&] { return platform::copyFile(source, target, true); }));
    EXPECT_EQ(readBytes(target), "nowe");
    EXPECT_EQ(modeOf(target), 0666u);
    // Nothing else could be written there, and nothing was.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1);
    ::chmod(QFile::encodeName(folder).constData(), 0755);
}

namespace {
// A small file system of its own, so that a disk can be filled; none when
// the tests may not mount one.
struct SmallDisk
{
    QTemporaryDir dir;
    bool mounted = false;
    explicit SmallDisk(const char *size)
    {
        const QByteArray path = QFile::encodeName(dir.path());
        mounted = ::mount("tmpfs", path.constData(), "tmpfs", 0, (QByteArray("size=") + size).constData()) == 0;
    }
    ~SmallDisk()
    {
        if (mounted)
            ::umount(QFile::encodeName(dir.path()).constData());
    }
    QString filePath(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
};
}  // namespace

TEST(Files, AFullDiskNeverEmptiesOrCutsAFile)
{
    SmallDisk disk("64k");
    if (!disk.mounted)
        GTEST_SKIP() << "no file system can be mounted here";
    const QString target = disk.filePath("klasa.kdl"), big = disk.filePath("duzy");
    writeBytes(target, "stare dane");
    // Nearly full: a few blocks left, fewer than the new content needs.
    writeBytes(big, QByteArray(48 * 1024, 'x'));
    QTemporaryDir elsewhere;
    const QString source = elsewhere.filePath(QStringLiteral("zrodlo"));
    const QByteArray content(40 * 1024, 'n');
    writeBytes(source, content);
    const struct
    {
        const char *writer;
        std::function<bool()> write;
    } writers[] = {
        {"copyFile", [&] { return platform::copyFile(source, target, true); }},
        {"writeFile", [&] { return platform::writeFile(target, content); }},
        {"writeReplacing", [&] { return bool(linefile::writeReplacing(target, {QString::fromLatin1(content)})); }},
    };
    for (const auto &w : writers) {
        errno = 0;
        EXPECT_FALSE(w.write()) << w.writer;
        EXPECT_EQ(errno, ENOSPC) << w.writer;
        EXPECT_EQ(readBytes(target), "stare dane") << w.writer;
        EXPECT_EQ(QDir(disk.dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << w.writer;
    }
    // With room again the same write goes through.
    QFile::remove(big);
    EXPECT_TRUE(platform::writeFile(target, content));
    EXPECT_EQ(readBytes(target), content);
}

TEST(Files, AScratchCopyLeftByAKilledProgramGoesAtTheNextReplacement)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("klasa.kdl"));
    writeBytes(target, "stare");
    const QString left = dir.filePath(QStringLiteral(".klasa.kdl.kordaliva-a1B2c3"));
    const QString busy = dir.filePath(QStringLiteral(".klasa.kdl.kordaliva-z9Y8x7"));
    const QString other = dir.filePath(QStringLiteral(".inna.kdl.kordaliva-a1B2c3"));
    for (const QString &p : {left, busy, other})
        writeBytes(p, "uczniowie z numerami PESEL");
    // One is still being written by a running program: it holds the lock.
    QFile held(busy);
    ASSERT_TRUE(held.open(QIODevice::ReadOnly));
    ASSERT_EQ(::flock(held.handle(), LOCK_EX), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        // The replacement runs in another process, as the next program would.
        ::_exit(platform::writeFile(target, "nowe") ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(readBytes(target), "nowe");
    EXPECT_FALSE(QFile::exists(left));
    EXPECT_TRUE(QFile::exists(busy));
    EXPECT_TRUE(QFile::exists(other));
}

TEST(Files, OnlyRegularFilesAreReadAndNothingWaitsOnAPipe)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("potok")), folder = dir.filePath(QStringLiteral("folder"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QDir().mkpath(folder);
    const QString link = dir.filePath(QStringLiteral("zera"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), link));
    const struct
    {
        QString path;
        int error;
    } cases[] = {{fifo, EINVAL}, {folder, EISDIR}, {link, EINVAL}, {dir.filePath(QStringLiteral("brak")), ENOENT}};
    for (const auto &c : cases) {
        EXPECT_FALSE(platform::isRegularFile(c.path)) << c.path.toStdString();
        EXPECT_EQ(platform::openRegular(c.path), -1) << c.path.toStdString();
        EXPECT_EQ(errno, c.error) << c.path.toStdString();
        EXPECT_FALSE(platform::copyFile(c.path, dir.filePath(QStringLiteral("kopia")), true)) << c.path.toStdString();
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("kopia")))) << c.path.toStdString();
    }
}

// A replacement that does not wait for the disk leaves the new content under
// the target's name and nothing under the old one; a second name keeps the
// old content, a file held open can still be flushed after its name went,
// and a second name is refused where one exists.
TEST(Files, AnUnflushedReplacementLeavesOneNameAndASecondNameKeepsTheOldContent)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("data_temp.tmp"));
    const QString scratch = dir.filePath(QStringLiteral("temp.kdl"));
    const QString second = dir.filePath(QStringLiteral("data_temp.poprzednia"));
    for (const bool targetThere : {true, false}) {
        SCOPED_TRACE(targetThere ? "over a target" : "no target yet");
        QFile::remove(target);
        QFile::remove(second);
        if (targetThere)
            writeBytes(target, "stary");
        writeBytes(scratch, "nowy");
        const platform::HeldFile held = platform::HeldFile::open(target);
        EXPECT_EQ(held.isOpen(), targetThere);
        if (targetThere) {
            ASSERT_TRUE(platform::linkFile(target, second));
        }
        ASSERT_TRUE(platform::replaceFileUnflushed(scratch, target));
        EXPECT_EQ(readBytes(target), QByteArray("nowy"));
        EXPECT_FALSE(QFile::exists(scratch));
        if (targetThere) {
            EXPECT_EQ(readBytes(second), QByteArray("stary"));
            EXPECT_TRUE(held.sync());
            EXPECT_FALSE(platform::linkFile(target, second));
        }
    }
    EXPECT_FALSE(platform::HeldFile().sync());
}

TEST(Files, SameFileSeesThroughLinks)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a")), b = dir.filePath(QStringLiteral("b"));
    writeBytes(a, "1");
    writeBytes(b, "1");
    ASSERT_TRUE(QFile::link(a, dir.filePath(QStringLiteral("l"))));
    EXPECT_TRUE(platform::sameFile(a, dir.filePath(QStringLiteral("l"))));
    EXPECT_TRUE(platform::sameFile(a, dir.path() + QStringLiteral("/./a")));
    EXPECT_FALSE(platform::sameFile(a, b));
    EXPECT_FALSE(platform::sameFile(a, dir.filePath(QStringLiteral("brak"))));
}

TEST(Folders, TheApplicationDataFolderIsMadeOnANewAccount)
{
    QTemporaryDir home;
    const QString share = home.filePath(QStringLiteral(".local/share"));
    LinuxPlatform platform(share);
    EXPECT_EQ(platform.localAppDataFolder(), share);
    EXPECT_TRUE(QFileInfo(share).isDir());
    // A plain file where the folder should be: no folder can be had.
    writeBytes(home.filePath(QStringLiteral("plik")), "x");
    EXPECT_EQ(LinuxPlatform(home.filePath(QStringLiteral("plik/share"))).localAppDataFolder(), QString());
}
