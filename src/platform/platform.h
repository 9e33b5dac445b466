#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

class QFile;

namespace platform {
class HeldFile;
}

// The operating-system services the program needs, behind one interface so
// that tests can run against temporary folders.
class Platform
{
public:
    virtual ~Platform() = default;

    // The per-user local application-data folder; empty when it cannot be had.
    virtual QString localAppDataFolder() const = 0;
    // The folder of the running executable, without a trailing separator.
    virtual QString programFolder() const = 0;
    // The full path of the running executable.
    virtual QString executablePath() const = 0;
    // Hands a file path or a web address to its default handler.
    virtual bool openWithDefaultHandler(const QString &pathOrUrl) = 0;
    // Whether the file-type registration may be written by this user.
    virtual bool canRegisterFileType() const = 0;
    // Registers the class file type so that opening a ".kdl" file starts
    // executablePath with it; the icon is a picture file in the program folder.
    virtual bool registerFileType(const QString &executablePath, const QString &iconPath) = 0;
    // Whether an installed package has registered the program and its file
    // type for every user: then a registration of one user's own is not needed.
    virtual bool fileTypeRegisteredSystemWide() const { return false; }

    // File operations; the free functions below unless a test says otherwise.
    virtual bool copyFile(const QString &source, const QString &target, bool overwrite);
    virtual bool copyFileUnflushed(const QString &source, const QString &target);
    virtual bool makeFolder(const QString &path);
    virtual bool moveFile(const QString &from, const QString &to);
    virtual bool replaceFile(const QString &from, const QString &to);
    virtual bool replaceFileUnflushed(const QString &from, const QString &to);
    // Waits until what was written to the file is on disk; called on any thread.
    virtual bool syncHeld(const platform::HeldFile &file);
    virtual bool removeFile(const QString &path);
    virtual bool makeWritable(const QString &path);
    virtual bool replacesInPlace(const QString &target);
};

namespace platform {

// The last error code of the calling thread (errno).
int lastErrorCode();
void clearLastError();
void setLastError(int code);

// Copies a regular file. Without overwrite an existing target is an error (EEXIST).
// The target appears whole or not at all. An existing target keeps what it
// was: a symbolic link stays and the file it names is replaced, its mode and
// (where allowed) owner and group are kept, and in a folder the user may not
// write it is written in place. A new target is private (0600). The scratch
// copy is a hidden file beside the target, ".NAME.kordaliva-XXXXXX"; one left
// by a program that was killed is removed by the next replacement. On
// failure the last error code is that of the failing call.
bool copyFile(const QString &source, const QString &target, bool overwrite);

// The same onto a target that is not there yet, without waiting for the disk:
// a crash may leave the target with any part of the content, or none. Only
// for a copy that something else on disk already says is worth nothing
// after a crash.
bool copyFileUnflushed(const QString &source, const QString &target);

// Waits until what was written to the file is on disk.
bool syncFile(const QString &path);
// The same for the names in the folder of path: a rename or a new file
// there survives a crash once this returns true.
bool syncFolderOf(const QString &path);

// Removes the scratch copies of path that a killed program left beside it.
void removeStaleScratch(const QString &path);

// Replaces target whole with bytes, with the guarantees of copyFile: every
// step (write, flush to disk, size) is checked before the old file goes.
bool writeFile(const QString &target, const QByteArray &bytes);
// The same for content made piece by piece: produce hands each piece to
// write and returns false to give up, which keeps the old file.
using WritePiece = std::function<bool(QByteArrayView piece)>;
bool writeFileStreamed(const QString &target, const std::function<bool(const WritePiece &write)> &produce);

// Whether replacing target has to write it in place (the user may write the
// file but not its folder): a crash then leaves it half written.
bool replacesInPlace(const QString &target);

// A descriptor of path open for reading when it is a regular file (links
// followed), -1 otherwise (EISDIR for a folder, EINVAL for a FIFO, device or
// socket). Never waits, as opening a FIFO would.
int openRegular(const QString &path);
// The same, handed to file (which then closes it); false with errno as the
// open left it.
bool openRegular(const QString &path, QFile &file);
bool isRegularFile(const QString &path);

// Creates one folder level, private to the user (0700).
bool makeFolder(const QString &path);

// Moves a file to a new name; fails when the new name exists.
bool moveFile(const QString &from, const QString &to);

// Puts a complete file in another's place in one step: flushed to disk first,
// then renamed over the target.
bool replaceFile(const QString &from, const QString &to);

// The same without waiting for the disk: after a crash the target may hold
// any part of the new content, or none.
bool replaceFileUnflushed(const QString &from, const QString &to);

// A second name for a file, in the same folder; false when newName exists
// or the file system has no such names (the last error code tells).
bool linkFile(const QString &existing, const QString &newName);

// A file held open for reading: its content stays reachable after any
// rename, and the last holder of a replaced file frees it.
class HeldFile
{
public:
    HeldFile() = default;
    // Not open (last error code set) when path cannot be opened.
    static HeldFile open(const QString &path);
    HeldFile(HeldFile &&other) noexcept;
    HeldFile &operator=(HeldFile &&other) noexcept;
    HeldFile(const HeldFile &) = delete;
    HeldFile &operator=(const HeldFile &) = delete;
    ~HeldFile();
    bool isOpen() const { return m_fd >= 0; }
    bool sync() const;

private:
    int m_fd = -1;
};

bool removeFile(const QString &path);

// Gives the owner write permission back when the user owns the file and may
// not write it; a file the user may write already needs nothing.
bool makeWritable(const QString &path);

// What tells one version of a file from another: a file replaced by a rename
// is another file, one rewritten in place has another size or time.
struct FileStamp
{
    quint64 device = 0, inode = 0;
    qint64 size = -1, modifiedNs = 0;
    bool operator==(const FileStamp &) const = default;
};
bool stampOf(const QString &path, FileStamp *stamp);

// Whether both paths name one file (links followed).
bool sameFile(const QString &a, const QString &b);

// Files and folders this process creates from now on are private to the user.
void keepNewFilesPrivate();
// Whether the process at the other end of a local socket runs as this user.
bool peerIsThisUser(qintptr socket);

// A folder of this user that nobody else may enter: not a link, owned by the
// user, no access for group or others.
bool isPrivateFolder(const QString &path);
// The full path of the local socket called name: in the runtime folder
// ($XDG_RUNTIME_DIR) when it is private, else in the (private) data folder,
// else, when both paths are too long for a socket, in a private folder of the
// user under the temporary folder. Empty, with the last error code set, when
// there is no such place.
QString privateSocketPath(const QString &dataFolder, const QString &name);

// An exclusive lock on a folder while it lives, waited for at most timeoutMs;
// without it after that time (or where folders cannot be locked) the holder
// carries on unguarded.
class FolderLock
{
public:
    FolderLock(const QString &folder, int timeoutMs);
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// Takes group and others' access away from the user's own folder.
bool makePrivateFolder(const QString &path);

}  // namespace platform
