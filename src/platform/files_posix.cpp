#include "platform/platform.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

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

// Scratch files are hidden beside their target and carry the program's name,
// so that one left by a killed program is recognised and removed later.
const QByteArray kScratchTag = ".kordaliva-";

QByteArray scratchPrefix(const QByteArray &dst)
{
    const qsizetype slash = dst.lastIndexOf('/');
    return dst.left(slash + 1) + '.' + dst.mid(slash + 1) + kScratchTag;
}

// A scratch file is locked while it is written: one that can be locked
// belongs to nobody any more.
void removeStaleScratch(const QByteArray &dst)
{
    const qsizetype slash = dst.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : dst.left(slash);
    const QByteArray prefix = scratchPrefix(dst).mid(slash + 1);
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return;
    ErrnoKeeper keep;
    while (const dirent *e = ::readdir(dir)) {
        const QByteArray name(e->d_name);
        if (!name.startsWith(prefix) || name.size() != prefix.size() + 6)
            continue;
        const int fd = ::openat(::dirfd(dir), e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(::dirfd(dir), e->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

// A new scratch file for dst, locked; -1 with errno set when none can be made.
int makeScratch(const QByteArray &dst, QByteArray *path)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        *path = scratchPrefix(dst) + "XXXXXX";
        const int fd = ::mkostemp(path->data(), O_CLOEXEC);
        if (fd < 0)
            return -1;
        struct stat st {};
        // Another program's clean-up may have taken it before the lock.
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &st) == 0 && st.st_nlink > 0)
            return fd;
        ::close(fd);
    }
    errno = EAGAIN;
    return -1;
}

// Writes the new content to fd from its start; written receives its size.
using Fill = std::function<bool(int fd, off_t *written)>;

// Whether the new content must be on disk before it takes the target's place.
enum class Flush { ToDisk, Later };

// Whether fd now holds exactly written bytes, on disk unless flush says later.
bool complete(int fd, off_t written, Flush flush = Flush::ToDisk)
{
    if (flush == Flush::ToDisk && ::fsync(fd) != 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return false;
    if (st.st_size != written) {
        errno = EIO;
        return false;
    }
    return true;
}

// A file the user may write in a folder they may not: nothing can take its
// place, so it is written where it is.
bool writeInPlace(const Fill &fill, const QByteArray &dst)
{
    const int out = ::open(dst.constData(), O_WRONLY | O_CLOEXEC);
    if (out < 0)
        return false;
    off_t written = 0;
    if (!fill(out, &written) || ::ftruncate(out, written) != 0 || !complete(out, written)) {
        ErrnoKeeper keep;
        ::close(out);
        return false;
    }
    return ::close(out) == 0;
}

// Puts the content fill writes in target's place, whole or not at all.
bool replaceTarget(const QString &target, bool overwrite, const Fill &fill, Flush flush = Flush::ToDisk)
{
    const QByteArray dst = writeTarget(target);
    struct stat old {};
    const bool exists = ::stat(dst.constData(), &old) == 0;
    if (exists) {
        if (!overwrite) {
            errno = EEXIST;
            return false;
        }
        // A file that may not be written is not replaced either.
        if (::access(dst.constData(), W_OK) != 0)
            return false;
    }
    removeStaleScratch(dst);
    QByteArray temp;
    const int out = makeScratch(dst, &temp);
    if (out < 0) {
        if (exists && (errno == EACCES || errno == EPERM))
            return writeInPlace(fill, dst);
        return false;
    }
    auto fail = [&]() {
        ErrnoKeeper keep;
        ::close(out);
        ::unlink(temp.constData());
        return false;
    };
    off_t written = 0;
    if (!fill(out, &written))
        return fail();
    // The replacement keeps what the file was: its mode and, where this
    // process may, its owner and group. A new file is private.
    if (::fchmod(out, exists ? (old.st_mode & 07777) : (S_IRUSR | S_IWUSR)) != 0)
        return fail();
    if (exists && ::fchown(out, old.st_uid, old.st_gid) != 0)
        (void)::fchown(out, uid_t(-1), old.st_gid);
    // A full disk may only show at the flush: nothing replaces the old file
    // before every byte is known to be on disk.
    if (!complete(out, written, flush))
        return fail();
    if (::close(out) != 0) {
        ErrnoKeeper keep;
        ::unlink(temp.constData());
        return false;
    }
    const bool moved = overwrite ? ::rename(temp.constData(), dst.constData()) == 0 : renameNoReplace(temp, dst);
    if (!moved) {
        ErrnoKeeper keep;
        ::unlink(temp.constData());
        return false;
    }
    return true;
}

bool copyAll(int in, int out, off_t *copied)
{
    char buffer[65536];
    *copied = 0;
    if (::lseek(in, 0, SEEK_SET) != 0)
        return false;
    // Copied in the kernel, the bytes of a large class are not read into this
    // process first. Where that cannot be done, the loop below goes on from
    // where this stopped.
    for (;;) {
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, size_t(1) << 30, 0);
        if (n > 0) {
            *copied += n;
            continue;
        }
        if (n == 0)
            return true;
        if (errno == EINTR)
            continue;
        if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP && errno != EBADF)
            return false;
        break;
    }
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

}  // namespace

int openRegular(const QString &path)
{
    // Not blocking: a FIFO would otherwise wait for a writer here.
    const int fd = ::open(native(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ErrnoKeeper keep;
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool openRegular(const QString &path, QFile &file)
{
    const int fd = openRegular(path);
    if (fd < 0)
        return false;
    if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return true;
    ErrnoKeeper keep;
    ::close(fd);
    return false;
}

void removeStaleScratch(const QString &path)
{
    removeStaleScratch(writeTarget(path));
}

bool isRegularFile(const QString &path)
{
    struct stat st {};
    return ::stat(native(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

namespace {
bool copyFile(const QString &source, const QString &target, bool overwrite, Flush flush)
{
    const int in = openRegular(source);
    if (in < 0)
        return false;
    const bool done =
        replaceTarget(target, overwrite, [in](int out, off_t *written) { return copyAll(in, out, written); }, flush);
    ErrnoKeeper keep;
    ::close(in);
    return done;
}
}  // namespace

bool copyFile(const QString &source, const QString &target, bool overwrite)
{
    return copyFile(source, target, overwrite, Flush::ToDisk);
}

bool copyFileUnflushed(const QString &source, const QString &target)
{
    return copyFile(source, target, false, Flush::Later);
}

namespace {
// Waits until what was written to the file or folder at path is on disk.
bool syncPath(const QByteArray &path, int flags)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | flags);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ErrnoKeeper keep;
    ::close(fd);
    return synced;
}
}  // namespace

bool syncFile(const QString &path)
{
    return syncPath(native(path), 0);
}

bool syncFolderOf(const QString &path)
{
    const QByteArray p = native(path);
    const qsizetype slash = p.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : p.left(slash);
    return syncPath(folder, O_DIRECTORY);
}

bool writeFile(const QString &target, const QByteArray &bytes)
{
    return replaceTarget(target, true, [&bytes](int out, off_t *written) {
        *written = off_t(bytes.size());
        return writeAll(out, bytes.constData(), ssize_t(bytes.size()));
    });
}

bool writeFileStreamed(const QString &target, const std::function<bool(const WritePiece &)> &produce)
{
    return replaceTarget(target, true, [&produce](int out, off_t *written) {
        return produce([out, written](QByteArrayView piece) {
            *written += off_t(piece.size());
            return writeAll(out, piece.data(), ssize_t(piece.size()));
        });
    });
}

bool replacesInPlace(const QString &target)
{
    const QByteArray dst = writeTarget(target);
    const qsizetype slash = dst.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : dst.left(slash);
    return ::access(dst.constData(), W_OK) == 0 && ::access(folder.constData(), W_OK) != 0;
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
    return syncPath(a, 0) && ::rename(a.constData(), native(to).constData()) == 0;
}

bool replaceFileUnflushed(const QString &from, const QString &to)
{
    const QByteArray a = native(from), b = native(to);
    // Renamed over an existing file, ext4 starts writing the new one out
    // there and then, which can take long. Exchanged, it does not; the old
    // content then goes under the name the new one had.
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_EXCHANGE) == 0) {
        ::unlink(a.constData());
        return true;
    }
    return ::rename(a.constData(), b.constData()) == 0;
}

bool linkFile(const QString &existing, const QString &newName)
{
    return ::link(native(existing).constData(), native(newName).constData()) == 0;
}

HeldFile HeldFile::open(const QString &path)
{
    HeldFile held;
    held.m_fd = ::open(native(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    return held;
}

HeldFile::HeldFile(HeldFile &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

HeldFile &HeldFile::operator=(HeldFile &&other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

HeldFile::~HeldFile()
{
    if (m_fd >= 0) {
        ErrnoKeeper keep;
        ::close(m_fd);
    }
}

bool HeldFile::sync() const
{
    return m_fd >= 0 && ::fsync(m_fd) == 0;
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

bool Platform::copyFileUnflushed(const QString &source, const QString &target)
{
    return platform::copyFileUnflushed(source, target);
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

bool Platform::replaceFileUnflushed(const QString &from, const QString &to)
{
    return platform::replaceFileUnflushed(from, to);
}

bool Platform::syncHeld(const platform::HeldFile &file)
{
    return file.sync();
}

bool Platform::removeFile(const QString &path)
{
    return platform::removeFile(path);
}

bool Platform::makeWritable(const QString &path)
{
    return platform::makeWritable(path);
}

bool Platform::replacesInPlace(const QString &target)
{
    return platform::replacesInPlace(target);
}
