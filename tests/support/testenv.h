#pragma once

#include "core/data/appenv.h"
#include "platform/linuxplatform.h"
#include "scripteddialogs.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <cerrno>
#include <functional>
#include <map>

// The platform with temporary folders and failures on request.
class TestPlatform : public LinuxPlatform
{
public:
    using LinuxPlatform::LinuxPlatform;

    bool noAppDataFolder = false;
    bool registrationAllowed = true;
    int registrations = 0;
    // Operations on these paths fail with the given error code.
    std::map<QString, int> failCopyTo, failMoveFrom, failReplaceTo, failRemove, failMakeFolder;

    QString localAppDataFolder() const override;
    bool canRegisterFileType() const override { return registrationAllowed; }
    bool registerFileType(const QString &exe, const QString &icon) override;
    bool openWithDefaultHandler(const QString &pathOrUrl) override;
    bool copyFile(const QString &source, const QString &target, bool overwrite) override;
    bool copyFileUnflushed(const QString &source, const QString &target) override;
    bool moveFile(const QString &from, const QString &to) override;
    bool replaceFile(const QString &from, const QString &to) override;
    bool replaceFileUnflushed(const QString &from, const QString &to) override;
    bool syncHeld(const platform::HeldFile &file) override;
    bool removeFile(const QString &path) override;
    bool makeFolder(const QString &path) override;
    bool replacesInPlace(const QString &target) override;

    // Targets written in place, as in a folder the user may not write.
    QStringList inPlace;
    // Runs before every copy; a copy it answers false to fails there.
    std::function<bool(const QString &source, const QString &target)> beforeCopy;

    // Runs on the flushing thread before a held file is flushed; false fails
    // the flush (the last error code is then its own).
    std::function<bool()> beforeHeldSync;

    QStringList opened;
    std::map<QString, int> copiesTo;  // successful copies by target
    std::map<QString, int> replacesTo;  // successful replacements by target
};

// A whole program's surroundings in a temporary folder:
// root/program (program folder), root/home/.local/share (application data),
// root/home/.config.
struct TestEnv
{
    TestEnv();

    QTemporaryDir root;
    QString programDir;
    QString appDataDir;
    QString configDir;
    QString dataDir;  // appDataDir + "/Kestro-Kordaliva"
    TestPlatform platform;
    ScriptedDialogs dialogs;
    AppEnv env;

    QString programFile(const QString &rel) const { return programDir + u'/' + rel; }
    QString dataFile(const QString &rel) const { return dataDir + u'/' + rel; }
};

// Small file helpers for tests: raw bytes in, raw bytes out.
QByteArray readBytes(const QString &path);
void writeBytes(const QString &path, const QByteArray &bytes);
// Text written as Windows-1250 with CR LF after each line.
void writeLines(const QString &path, const QStringList &lines);
QStringList readLines(const QString &path);

// Runs body as a user other than the owner of the test's files: in a child
// process as "nobody" when the tests run as root (as CI does), directly
// otherwise. True when body returned true.
bool asOrdinaryUser(const std::function<bool()> &body);
// Whether the tests run as root, so that files of another owner can be made.
bool runningAsRoot();

// Readable QString values in failed expectations.
#include <ostream>
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
