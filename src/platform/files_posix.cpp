#include "platform/platform.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// Keeps the error of the failing call while cleaning up after it.
class ErrnoKeeper
{
public:
    ErrnoKeeper() : m_saved(errno) {}
    ~ErrnoKeeper() { errno = m_saved; }

private:
    int m_saved;
};

bool writeAll(int fd, const char *data, ssize_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// rename() that refuses an existing target.
bool renameNoReplace(const QByteArray &from, const QByteArray &to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // File systems without the flag: a hard link refuses an existing name too.
    if (::link(from.constData(), to.constData()) != 0)
        return false;
    if (::unlink(from.constData()) != 0) {
        ErrnoKeeper keep;
        ::unlink(to.constData());
        return false;
    }
    return true;
}

}  // namespace

int lastErrorCode()
{
    return errno;
}

void clearLastError()
{
    errno = 0;
}

void setLastError(int code)
{
    errno = code;
}

namespace {

// Where a write to path lands: symbolic links are followed to the real file,
// so that a save updates the file and keeps the link.
QByteArray writeTarget(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return native(path);
    const QString real = info.canonicalFilePath();
    return native(real.isEmpty() ? info.symLinkTarget() : real);
}

bool copyAll(int in, int out, off_t *copied)
{
    char buffer[65536];
    *copied = 0;
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return true;
        if (!writeAll(out, buffer, n))
            return false;
        *copied += n;
    }
}

// A file the user may write in a folder they may not: nothing can take its
// place, so it is written where it is.
bool copyInPlace(int in, const QByteArray &dst)
{
    const int out = ::open(dst.constData(), O_WRONLY | O_CLOEXEC);
    if (out < 0)
        return false;
    off_t copied = 0;
    if (!copyAll(in, out, &copied) || ::ftruncate(out, copied) != 0 || ::fsync(out) != 0) {
        ErrnoKeeper keep;
        ::close(out);
        return false;
    }
    return ::close(out) == 0;
}

}  // namespace

bool copyFile(const QString &source, const QString &target, bool overwrite)
{
    const int in = ::open(native(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat st {};
    if (::fstat(in, &st) != 0 || S_ISDIR(st.st_mode)) {
        if (S_ISDIR(st.st_mode))
            errno = EISDIR;
        ErrnoKeeper keep;
        ::close(in);
        return false;
    }
    auto closeIn = [in](int code) {
        ::close(in);
        errno = code;
        return false;
    };
    const QByteArray dst = writeTarget(target);
    struct stat old {};
    const bool exists = ::stat(dst.constData(), &old) == 0;
    if (exists) {
        if (!overwrite)
            return closeIn(EEXIST);
        // A file that may not be written is not replaced either.
        if (::access(dst.constData(), W_OK) != 0)
            return closeIn(errno);
    }

    QByteArray temp = dst + ".XXXXXX";
    const int out = ::mkstemp(temp.data());
    if (out < 0) {
        if (exists && (errno == EACCES || errno == EPERM)) {
            const bool done = copyInPlace(in, dst);
            ErrnoKeeper keep;
            ::close(in);
            return done;
        }
        return closeIn(errno);
    }
    auto fail = [&]() {
        ErrnoKeeper keep;
        ::close(in);
        ::close(out);
        ::unlink(temp.constData());
        return false;
    };
    off_t copied = 0;
    if (!copyAll(in, out, &copied))
        return fail();
    // The replacement keeps what the file was: its mode and, where this
    // process may, its owner and group. A new file is private.
    if (::fchmod(out, exists ? (old.st_mode & 07777) : (S_IRUSR | S_IWUSR)) != 0)
        return fail();
    if (exists && ::fchown(out, old.st_uid, old.st_gid) != 0)
        (void)::fchown(out, uid_t(-1), old.st_gid);
    if (::fsync(out) != 0)
        return fail();
    ::close(in);
    if (::close(out) != 0) {
        ErrnoKeeper keep;
        ::unlink(temp.constData());
        return false;
    }
    if (overwrite) {
        if (::rename(temp.constData(), dst.constData()) != 0) {
            ErrnoKeeper keep;
            ::unlink(temp.constData());
            return false;
        }
        return true;
    }
    // A target that appeared meanwhile stays as it is.
    if (!renameNoReplace(temp, dst)) {
        ErrnoKeeper keep;
        ::unlink(temp.constData());
        return false;
    }
    return true;
}

bool makeFolder(const QString &path)
{
    return ::mkdir(native(path).constData(), 0700) == 0;
}

bool moveFile(const QString &from, const QString &to)
{
    return renameNoReplace(native(from), native(to));
}

bool replaceFile(const QString &from, const QString &to)
{
    const QByteArray a = native(from);
    const int fd = ::open(a.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    if (::fsync(fd) != 0) {
        ErrnoKeeper keep;
        ::close(fd);
        return false;
    }
    ::close(fd);
    return ::rename(a.constData(), native(to).constData()) == 0;
}

bool removeFile(const QString &path)
{
    return ::unlink(native(path).constData()) == 0;
}

bool makeWritable(const QString &path)
{
    const QByteArray p = native(path);
    if (::access(p.constData(), W_OK) == 0)
        return true;
    const int refused = errno;
    struct stat st {};
    if (::stat(p.constData(), &st) != 0)
        return false;
    // Only the owner may change the mode; anyone else's file stays as it is.
    if (st.st_uid != ::geteuid()) {
        errno = refused;
        return false;
    }
    return ::chmod(p.constData(), (st.st_mode & 07777) | S_IWUSR) == 0;
}

bool stampOf(const QString &path, FileStamp *stamp)
{
    struct stat st {};
    if (::stat(native(path).constData(), &st) != 0)
        return false;
    *stamp = {quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
              qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
    return true;
}

bool sameFile(const QString &a, const QString &b)
{
    struct stat sa {}, sb {};
    return ::stat(native(a).constData(), &sa) == 0 && ::stat(native(b).constData(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

void keepNewFilesPrivate()
{
    ::umask(077);
}

bool makePrivateFolder(const QString &path)
{
    const QByteArray p = native(path);
    struct stat st {};
    if (::stat(p.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    if ((st.st_mode & 077) == 0 || st.st_uid != ::geteuid())
        return true;
    return ::chmod(p.constData(), st.st_mode & 07700) == 0;
}

}  // namespace platform

bool Platform::copyFile(const QString &source, const QString &target, bool overwrite)
{
    return platform::copyFile(source, target, overwrite);
}

bool Platform::makeFolder(const QString &path)
{
    return platform::makeFolder(path);
}

bool Platform::moveFile(const QString &from, const QString &to)
{
    return platform::moveFile(from, to);
}

bool Platform::replaceFile(const QString &from, const QString &to)
{
    return platform::replaceFile(from, to);
}

bool Platform::removeFile(const QString &path)
{
    return platform::removeFile(path);
}

bool Platform::makeWritable(const QString &path)
{
    return platform::makeWritable(path);
}
