#pragma once

#include "core/data/dialogs.h"

#include <QDateTime>
#include <QString>

#include <functional>

class Platform;

// The program's place in the world: its two folders, the log and the one way
// failures are reported. Every part reaches files and messages through it.
class AppEnv
{
public:
    AppEnv(Platform &platform, Dialogs &dialogs);

    Platform &platform() { return m_platform; }
    Dialogs &dialogs() { return m_dialogs; }

    static const QString kDataFolderName;  // "Kestro-Kordaliva"
    static const QString kErrorCaption;    // "Błąd"

    // The data folder, created (one level) when missing; empty when the
    // application-data folder cannot be had. Re-checks the folder each call.
    QString strFunSciezkaGlownegoKatalogu();
    // Uses this folder as the data folder instead of the user's own.
    void setDataFolder(const QString &folder) { m_fixedDataFolder = folder; }
    QString strFunSciezkaProgramu() const;
    bool bFunUtworzKatalog(const QString &path);

    // data folder or program folder + "/" + a relative path written with "\" or "/".
    QString dataPath(const QString &relative);
    QString programPath(const QString &relative) const;
    static QString joinPath(const QString &folder, const QString &relative);

    // Called when the data folder cannot be created: the program must end.
    std::function<void()> onDataFolderFailure;

    // Appends one entry to the program log; never reports a failure of its own.
    void vFunZapiszLog(const QString &text);
    // Logs the report, then shows it with a single OK button.
    void vFunZglosBlad(const QString &text, const QString &caption = kErrorCaption, MsgIcon icon = MsgIcon::Error);

    // "\nKod błędu: " and the last error code of this moment.
    static QString errorCodeText();
    // Why a file named by the user could not be opened for reading, in the
    // user's words, from the error of platform::openRegular or of the open.
    static QString notOpenedReason(int error);

    // "Data: 2009.09.01, Czas: 07:05:03" for a UTC time.
    static QString logTimeLine(const QDateTime &utc);

    // The clock of log entries; tests set a fixed time.
    std::function<QDateTime()> utcNow;

private:
    QString quietDataFolder();

    Platform &m_platform;
    Dialogs &m_dialogs;
    QString m_fixedDataFolder;
};
