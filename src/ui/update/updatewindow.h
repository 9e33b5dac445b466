#pragma once

#include "core/update/installercheck.h"
#include "core/update/installerdownload.h"
#include "core/update/versionfile.h"

#include <QDialog>

#include <functional>

class AppEnv;
class QLabel;
class QNetworkAccessManager;
class QProgressBar;
class QPushButton;
class UpdateServer;

// The update window: downloads the installer when shown, then checks its
// signature and starts it. It cannot be closed while it works.
class TFAktualizacja : public QDialog
{
    Q_OBJECT
public:
    TFAktualizacja(AppEnv &env, UpdateServer &server, QNetworkAccessManager &network, QWidget *parent = nullptr);

    static const QString kCaption;        // "Aktualizacja"
    static const QString kDownloadFile;   // "aktualizacja\\nowy.exe", in the data folder
    static const QString kInstallerName;  // the verified content beside it

    // The two version labels, filled by the check before the window shows.
    void setVersions(const update::Version &program, const update::Version &server);

    QLabel *AktualnaWersjaLabel = nullptr;
    QLabel *NowaWersjaLabel = nullptr;
    QLabel *StatusLabel = nullptr;
    QProgressBar *ProgressBar = nullptr;
    QPushButton *Button = nullptr;

    // The signature check: gpgv and the maker's keyring (program folder).
    InstallerCheck &installerCheck() { return m_check; }
    InstallerDownload &download() { return m_download; }
    // Runs once the installer has started: the program is to close quietly.
    std::function<void()> onInstallerStarted;

    bool downloadComplete() const { return m_complete; }
    // Where the verified installer was put, once it has been.
    QString installerPath() const { return m_installerPath; }

    void ButtonClick();
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void startDownload();
    void downloadFinished(InstallerDownload::Outcome outcome);
    void checked(bool verified, const QByteArray &content, const QString &diagnostics);
    bool writeInstaller(const QByteArray &content, InstallerCheck::Kind kind);
    bool busy() const;

    AppEnv &m_env;
    UpdateServer &m_server;
    InstallerDownload m_download;
    InstallerCheck m_check;
    bool m_complete = false;
    QString m_installerPath;
};
