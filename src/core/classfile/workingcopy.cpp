#include "core/classfile/workingcopy.h"

#include "core/classfile/classfile.h"

#include "core/data/appenv.h"
#include "core/data/linecursor.h"
#include "core/data/linefile.h"
#include "platform/platform.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QUrl>

const QString WorkingCopyOwner::kLockName = QStringLiteral("data_temp.lock");
const QString WorkingCopyOwner::kStateName = QStringLiteral("data_temp.stan");

namespace {
constexpr qint64 kFreshLockMs = 5000;
const QString kModifiedTag = QStringLiteral("ZMIANY");
const QString kFileTag = QStringLiteral("PLIK");
}  // namespace

WorkingCopyOwner::WorkingCopyOwner(AppEnv &env) : m_env(env) {}

WorkingCopyOwner::~WorkingCopyOwner() = default;

QString WorkingCopyOwner::path(const QString &name)
{
    return m_env.dataPath(name);
}

WorkingCopyOwner::Claim WorkingCopyOwner::claim()
{
    if (owns())
        return Claim::Owned;
    m_lock = std::make_unique<QLockFile>(path(kLockName));
    // Held for the whole run: only a program that no longer runs loses it.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return Claim::Owned;
    qint64 pid = 0;
    QString host, app;
    // A lock file that names no program (a broken one) is nobody's, unless
    // it is new: a program that is starting has made it and not yet written it.
    const QFileInfo lockFile(path(kLockName));
    const bool settled = lockFile.lastModified().msecsTo(QDateTime::currentDateTime()) > kFreshLockMs;
    if (m_lock->error() == QLockFile::LockFailedError && !m_lock->getLockInfo(&pid, &host, &app) && settled &&
        m_lock->removeStaleLockFile() && m_lock->tryLock(0))
        return Claim::Owned;
    const bool held = m_lock->error() == QLockFile::LockFailedError;
    m_lock.reset();
    return held ? Claim::HeldByRunningProgram : Claim::Failed;
}

bool WorkingCopyOwner::owns() const
{
    return m_lock && m_lock->isLocked();
}

void WorkingCopyOwner::release()
{
    m_lock.reset();
}

WorkingCopyOwner::Leftover WorkingCopyOwner::leftover()
{
    Leftover left = readLeftover();
    // A working copy on its way to the disk when the program ended may be
    // torn: the one before it is what the state gives back.
    const QString previous = path(ClassFile::kPreviousCopyName);
    if (QFileInfo::exists(previous)) {
        if (!left.unsaved)
            m_env.platform().removeFile(previous);
        else
            m_env.platform().replaceFile(previous, path(ClassFile::kWorkingCopyName));
        left.workingCopy = QFileInfo::exists(path(ClassFile::kWorkingCopyName));
    }
    return left;
}

WorkingCopyOwner::Leftover WorkingCopyOwner::readLeftover()
{
    Leftover left;
    left.workingCopy = QFileInfo::exists(path(ClassFile::kWorkingCopyName)) ||
                       QFileInfo::exists(path(ClassFile::kPreviousCopyName));
    if (!left.workingCopy)
        return left;
    QStringList lines;
    if (!linefile::read(path(kStateName), &lines)) {
        // Left by a program that kept no state: it may hold anything.
        left.unsaved = true;
        return left;
    }
    // A state that does not say "nothing unsaved" (emptied by a full disk,
    // cut short) cannot vouch for the working copy.
    left.unsaved = true;
    for (const QString &line : lines) {
        QString name, value;
        if (!taggedline::split(line, &name, &value))
            continue;
        if (name == kModifiedTag)
            left.unsaved = value != QLatin1String("FALSE");
        else if (name == kFileTag && !value.isEmpty()) {
            // Only a whole absolute path names a file: no other folder or name may be read into it.
            // Qt takes a path that starts with ":" for its own resources, so the root it is.
            const QString file = QDir::cleanPath(QUrl::fromEncoded(value.toLatin1()).toLocalFile());
            if (file.startsWith(u'/') && !QFileInfo(file).fileName().isEmpty() && !file.contains(QChar(0)))
                left.classFile = file;
        }
    }
    return left;
}

bool WorkingCopyOwner::record(bool modified, const QString &classFile)
{
    const QString file = classFile.isEmpty() ? QString() : QFileInfo(classFile).absoluteFilePath();
    if (m_recorded && modified == m_modified && file == m_classFile)
        return true;
    // An open copies the class file in without waiting for the disk.
    const QString work = path(ClassFile::kWorkingCopyName);
    if (modified && !(m_recorded && m_modified)) {
        // Recorded once the working copy on its way to the disk is there.
        if (workingCopyPending && workingCopyPending())
            return false;
        if (QFileInfo::exists(work) && !platform::syncFile(work))
            return false;  // tried again at the next change
    }
    // Any path, whatever its letters, survives as a file address in plain ASCII.
    const QString encoded = file.isEmpty() ? QString() : QString::fromLatin1(QUrl::fromLocalFile(file).toEncoded());
    const QStringList lines{u'<' + kModifiedTag + u'>' + (modified ? QStringLiteral("TRUE") : QStringLiteral("FALSE")),
                            u'<' + kFileTag + u'>' + encoded};
    // The new name of the state file is on disk only with its folder.
    if (!linefile::writeReplacing(path(kStateName), lines) || !platform::syncFolderOf(path(kStateName)))
        return false;  // tried again at the next change
    m_recorded = true;
    m_modified = modified;
    m_classFile = file;
    return true;
}

void WorkingCopyOwner::discard()
{
    for (const QString &name :
         {ClassFile::kWorkingCopyName, ClassFile::kPreviousCopyName, ClassFile::kScratchName, kStateName}) {
        const QString p = path(name);
        if (QFileInfo::exists(p))
            m_env.platform().removeFile(p);
    }
    m_recorded = false;
}

QString WorkingCopyOwner::serverName()
{
    // A runtime or temporary folder is shared by the user's data folders: the
    // name tells them apart.
    const QString folder = m_env.strFunSciezkaGlownegoKatalogu();
    const QString name = QStringLiteral("kestro-kordaliva-") +
                         QString::fromLatin1(
                             QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
    // Only this user may reach it: the requests carry paths of pupils' files.
    return platform::privateSocketPath(folder, name);
}
