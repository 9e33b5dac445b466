#pragma once

#include <QString>

#include <functional>
#include <memory>

class AppEnv;
class QLockFile;

// Who owns the working copy, and what a program that ended without saving
// left in it. One running program holds a lock on the working copy; a small
// state file beside it keeps the modified mark and the class file's path, so
// that a later start knows whether there is anything to give back.
class WorkingCopyOwner
{
public:
    static const QString kLockName;   // "data_temp.lock"
    static const QString kStateName;  // "data_temp.stan"

    explicit WorkingCopyOwner(AppEnv &env);
    ~WorkingCopyOwner();

    enum class Claim { Owned, HeldByRunningProgram, Failed };
    // Takes the lock; a lock left by a program that is no longer running is
    // taken over.
    Claim claim();
    bool owns() const;
    void release();

    // What the previous owner left: read after claiming.
    struct Leftover
    {
        bool workingCopy = false;  // a working copy is there
        bool unsaved = false;      // and it holds changes not saved to a file
        QString classFile;         // where the class came from (empty: a new class)
    };
    Leftover leftover();

    // Whether a working copy is on its way to the disk; "modified" waits for it.
    std::function<bool()> workingCopyPending;
    // Whether the state on disk says the working copy holds unsaved changes.
    bool vouchesForWorkingCopy() const { return m_recorded && m_modified; }

    // Keeps the state file up to date; written only when something changed.
    // True once the state is on disk. "Modified" is recorded only after the
    // working copy is: a crash never leaves it vouching for a torn copy.
    bool record(bool modified, const QString &classFile);
    // The working copy and its state file are gone (after a normal end with
    // everything saved, or when the leftover is declined or worthless).
    void discard();

    // The full path of the local socket of the program that owns this data
    // folder, in a folder only this user may enter; empty when there is none.
    QString serverName();

private:
    QString path(const QString &name);
    Leftover readLeftover();

    AppEnv &m_env;
    std::unique_ptr<QLockFile> m_lock;
    bool m_recorded = false;
    bool m_modified = false;
    QString m_classFile;
};
