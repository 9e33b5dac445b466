#pragma once

#include "platform/platform.h"

#include <QStringList>

// Linux: freedesktop folders and registration, POSIX files.
class LinuxPlatform : public Platform
{
public:
    // Empty folders mean the user's real ones (XDG data and config homes).
    // Tests pass temporary folders instead.
    explicit LinuxPlatform(QString dataHome = {}, QString configHome = {}, QString programFolder = {});

    QString localAppDataFolder() const override;
    QString programFolder() const override;
    QString executablePath() const override;
    bool openWithDefaultHandler(const QString &pathOrUrl) override;
    bool canRegisterFileType() const override;
    bool registerFileType(const QString &executablePath, const QString &iconPath) override;
    bool fileTypeRegisteredSystemWide() const override;

    // The system's data folders searched for the package's desktop entry;
    // empty means $XDG_DATA_DIRS. Tests pass temporary folders.
    void setSystemDataFolders(QStringList folders) { m_systemDataFolders = std::move(folders); }

    // Also refresh the desktop's MIME and application caches after registering.
    void setRunDatabaseTools(bool run) { m_runDatabaseTools = run; }

    static constexpr const char *kMimeType = "application/x-kestro-kordaliva";
    static constexpr const char *kDesktopFile = "kestro-kordaliva.desktop";
    static constexpr const char *kMimeFile = "kestro-kordaliva.xml";
    // The desktop entry the package installs for every user.
    static constexpr const char *kSystemDesktopFile = "pl.kestro.Kordaliva.desktop";

    QString desktopFilePath() const;
    QString mimeFilePath() const;
    QString mimeAppsPath() const;

    // The Exec value of the desktop entry: the executable, quoted, then %f.
    static QString desktopExecLine(const QString &executablePath);

private:
    QString m_dataHome;
    QString m_configHome;
    QString m_programFolder;
    QStringList m_systemDataFolders;
    bool m_runDatabaseTools = true;
};
