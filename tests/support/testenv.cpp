/*
 * Wraps the Linux platform so that tests can watch file operations or make them fail, and lays out
 * a temporary folder tree for a program to run in. The file overrides consult their hooks and
 * failure tables first and go on to the real operation only when nothing objects; the counters of
 * copies and replacements rise only after it succeeded. The free functions handle test files and
 * run code without root's rights.
 */
#include "testenv.h"

#include "core/data/linefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Paths are compared as strings, so a table must spell them as the program passes them. With
// failRemove[path] = EACCES, removeFile(path) returns false with errno set to EACCES and the file
// stays.
bool fails(const std::map<QString, int> &table, const QString &path)
{
    const auto it = table.find(path);
    if (it == table.end())
        return false;
    errno = it->second;
    return true;
}
}  // namespace

QString TestPlatform::localAppDataFolder() const
{
    return noAppDataFolder ? QString() : LinuxPlatform::localAppDataFolder();
}

bool TestPlatform::registerFileType(const QString &exe, const QString &icon)
{
    // Counts attempts, whether or not the registration succeeds.
    ++registrations;
    return LinuxPlatform::registerFileType(exe, icon);
}

bool TestPlatform::openWithDefaultHandler(const QString &pathOrUrl)
{
    // Only recorded and reported as done; nothing is opened.
    opened << pathOrUrl;
    return true;
}

bool TestPlatform::copyFile(const QString &source, const QString &target, bool overwrite)
{
    // The order matters: the hook also sees copies that the table then fails, and either of them
    // stops the copy before the target is touched.
    if ((beforeCopy && !beforeCopy(source, target)) || fails(failCopyTo, target) ||
        !LinuxPlatform::copyFile(source, target, overwrite))
        return false;
    ++copiesTo[target];
    return true;
}

bool TestPlatform::copyFileUnflushed(const QString &source, const QString &target)
{
    if ((beforeCopy && !beforeCopy(source, target)) || fails(failCopyTo, target) ||
        !LinuxPlatform::copyFileUnflushed(source, target))
        return false;
    ++copiesTo[target];
    return true;
}

bool TestPlatform::replacesInPlace(const QString &target)
{
    // The list can only add targets; it cannot turn the platform's own yes into a no.
    return inPlace.contains(target) || LinuxPlatform::replacesInPlace(target);
}

bool TestPlatform::moveFile(const QString &from, const QString &to)
{
    // Moves are looked up by their source, replacements by their target.
    return !fails(failMoveFrom, from) && LinuxPlatform::moveFile(from, to);
}

bool TestPlatform::replaceFile(const QString &from, const QString &to)
{
    if (fails(failReplaceTo, to) || !LinuxPlatform::replaceFile(from, to))
        return false;
    ++replacesTo[to];
    return true;
}

bool TestPlatform::replaceFileUnflushed(const QString &from, const QString &to)
{
    if (fails(failReplaceTo, to) || !LinuxPlatform::replaceFileUnflushed(from, to))
        return false;
    ++replacesTo[to];
    return true;
}

bool TestPlatform::syncHeld(const platform::HeldFile &file)
{
    if (beforeHeldSync && !beforeHeldSync())
        return false;
    return LinuxPlatform::syncHeld(file);
}

bool TestPlatform::removeFile(const QString &path)
{
    return !fails(failRemove, path) && LinuxPlatform::removeFile(path);
}

bool TestPlatform::makeFolder(const QString &path)
{
    return !fails(failMakeFolder, path) && LinuxPlatform::makeFolder(path);
}

// Members are built in the order of their declaration: root before the paths made from it, and
// platform and dialogs before env, which takes both.
TestEnv::TestEnv()
    : programDir(root.path() + QStringLiteral("/program")),
      appDataDir(root.path() + QStringLiteral("/home/.local/share")),
      configDir(root.path() + QStringLiteral("/home/.config")),
      dataDir(appDataDir + QStringLiteral("/Kestro-Kordaliva")),
      platform(appDataDir, configDir, programDir),
      env(platform, dialogs)
{
    platform.setRunDatabaseTools(false);
    // An installed package on this machine must not change what the tests see.
    platform.setSystemDataFolders({root.path() + QStringLiteral("/system/share")});
    // dataDir is not created, so a test starts without the program's data folder.
    QDir().mkpath(programDir);
    QDir().mkpath(appDataDir);
    QDir().mkpath(configDir);
}

// An unreadable file fails the test but does not stop it; the caller goes on with an empty array.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    return f.readAll();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // ASSERT_TRUE leaves only this function, so the calling test continues after a failure.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

void writeLines(const QString &path, const QStringList &lines)
{
    bool ok = true;
    const QByteArray bytes = linefile::join(lines, &ok);
    ASSERT_TRUE(ok);
    writeBytes(path, bytes);
}

QStringList readLines(const QString &path)
{
    return linefile::split(readBytes(path));
}

bool runningAsRoot()
{
    return ::geteuid() == 0;
}

bool asOrdinaryUser(const std::function<bool()> &body)
{
    if (!runningAsRoot())
        return body();
    // The body runs in a copy of the process: what it changes in memory, and any test failure it
    // records, stays there. Only its result comes back, as the exit code.
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        // Groups go first, because after setuid() the process may no longer change them. If any
        // step fails, the body does not run. _exit() skips destructors and exit handlers, so the
        // child does not clean up the parent's temporary folders.
        const bool ok = ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0 && body();
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    // A signal can interrupt the wait, which then has to be repeated.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal counts as false.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
