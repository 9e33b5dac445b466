// A folder of its own for a fuzz target that works on files. On tmpfs where
// there is one: every copy and replacement is synced to disk, which on a real
// disk would cost more than the run. No file operation of the program reaches
// outside it, whatever path a fuzzed list names.
#pragma once

#include "platform/linuxplatform.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>

namespace sandbox {

// Made once per process; removed at a normal end.
inline const QString &root()
{
    static QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isDir()
                                 ? QStringLiteral("/dev/shm/kordaliva-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/kordaliva-fuzz-XXXXXX"));
    static const QString path = dir.path();
    if (!dir.isValid())
        __builtin_trap();
    return path;
}

// Whether the file the system would see lies inside the sandbox: the system
// ends a path at its first NUL, and ".." is resolved by its letters alone
// (stricter than the system, which resolves it only through folders that exist).
inline bool inside(const QString &path)
{
    const qsizetype nul = path.indexOf(QChar(0));
    const QString seen = nul < 0 ? path : path.left(nul);
    return QDir::cleanPath(QFileInfo(seen).absoluteFilePath()).startsWith(root() + u'/');
}

}  // namespace sandbox

// The real file operations, refused (EACCES) outside the sandbox.
class SandboxPlatform : public LinuxPlatform
{
public:
    explicit SandboxPlatform(const QString &programFolder = sandbox::root() + QStringLiteral("/program"))
        : LinuxPlatform(sandbox::root() + QStringLiteral("/home"), sandbox::root() + QStringLiteral("/config"),
                        programFolder)
    {
    }

    bool openWithDefaultHandler(const QString &) override { return false; }
    bool canRegisterFileType() const override { return false; }
    bool registerFileType(const QString &, const QString &) override { return false; }

    bool copyFile(const QString &source, const QString &target, bool overwrite) override
    {
        return allowed(source) && allowed(target) && LinuxPlatform::copyFile(source, target, overwrite);
    }
    bool makeFolder(const QString &path) override { return allowed(path) && LinuxPlatform::makeFolder(path); }
    bool moveFile(const QString &from, const QString &to) override
    {
        return allowed(from) && allowed(to) && LinuxPlatform::moveFile(from, to);
    }
    bool replaceFile(const QString &from, const QString &to) override
    {
        return allowed(from) && allowed(to) && LinuxPlatform::replaceFile(from, to);
    }
    bool removeFile(const QString &path) override { return allowed(path) && LinuxPlatform::removeFile(path); }
    bool makeWritable(const QString &path) override { return allowed(path) && LinuxPlatform::makeWritable(path); }

private:
    static bool allowed(const QString &path)
    {
        if (sandbox::inside(path))
            return true;
        errno = EACCES;
        return false;
    }
};
