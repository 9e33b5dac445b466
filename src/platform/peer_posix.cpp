/*
 * Keeps communication between running copies of the program within one user account: it checks who
 * is at the other end of a socket, picks a socket path in a folder closed to others, and offers a
 * timed lock on a folder. Ownership is judged by the effective user id throughout.
 */
#include "platform/platform.h"

#include <QDir>
#include <QFile>

#include <QElapsedTimer>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

bool peerIsThisUser(qintptr socket)
{
    struct ucred cred {};
    socklen_t size = sizeof cred;
    // The kernel supplies these credentials, so the peer cannot choose them. A size other than
    // expected counts as a refusal.
    if (::getsockopt(int(socket), SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0 || size != sizeof cred)
        return false;
    return cred.uid == ::geteuid();
}

bool isPrivateFolder(const QString &path)
{
    struct stat st {};
    // lstat does not follow links, so a symbolic link fails the folder test even if its
    // destination would pass.
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    // Any group or other permission bit disqualifies: 0700 passes, 0750 does not.
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

namespace {
// sun_path holds the path and its terminating zero.
bool fitsASocket(const QString &path)
{
    // The limit counts encoded bytes, not characters.
    return size_t(QFile::encodeName(path).size()) < sizeof(sockaddr_un::sun_path);
}

// The temporary folder is shared: a folder there counts only when this user
// made it (or owns it) and nobody else can enter it.
QString ownTemporaryFolder()
{
    const QString folder = QDir::tempPath() + QStringLiteral("/kestro-kordaliva-") + QString::number(::geteuid());
    const QByteArray native = QFile::encodeName(folder);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    struct stat st {};
    // Only a real folder of this user has its mode tightened; anything else is left for the final
    // check to reject.
    if (::lstat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
        (st.st_mode & 077) != 0)
        ::chmod(native.constData(), 0700);
    return isPrivateFolder(folder) ? folder : QString();
}
}  // namespace

QString privateSocketPath(const QString &dataFolder, const QString &name)
{
    bool tooLong = false;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    for (const QString &folder : {runtime, dataFolder}) {
        if (!QDir::isAbsolutePath(folder) || !isPrivateFolder(folder))
            continue;
        const QString path = folder + u'/' + name;
        if (fitsASocket(path))
            return path;
        tooLong = true;
    }
    const QString own = ownTemporaryFolder();
    if (!own.isEmpty() && fitsASocket(own + u'/' + name))
        return own + u'/' + name;
    // A private folder whose path was too long is reported as such; EACCES means no private folder
    // was found.
    errno = tooLong || !own.isEmpty() ? ENAMETOOLONG : EACCES;
    return {};
}

FolderLock::FolderLock(const QString &folder, int timeoutMs)
{
    const int saved = errno;
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        QElapsedTimer clock;
        clock.start();
        // Polls every 10 ms instead of blocking, so the timeout can apply; a timeout of 0 still
        // makes one attempt. m_fd is set only once the lock is held.
        while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK || clock.elapsed() >= timeoutMs) {
                ::close(fd);
                errno = saved;
                return;
            }
            QThread::msleep(10);
        }
        m_fd = fd;
    }
    errno = saved;
}

FolderLock::~FolderLock()
{
    if (m_fd < 0)
        return;
    // Closing the descriptor releases the lock; errno is restored so that leaving a scope does not
    // hide an earlier error.
    const int saved = errno;
    ::close(m_fd);
    errno = saved;
}

}  // namespace platform
