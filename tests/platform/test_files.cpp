#include "platform/linuxplatform.h"
#include "platform/platform.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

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
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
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
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System).size(), 4);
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
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);
    ::chmod(QFile::encodeName(folder).constData(), 0755);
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
