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
// signature and the version it carries and starts it. While it works,
// "Anuluj" or Escape stops it and deletes what it has written.
class TFAktualizacja : public QDialog
{
    Q_OBJECT
public:
    TFAktualizacja(AppEnv &env, UpdateServer &server, QNetworkAccessManager &network, QWidget *parent = nullptr);

    static const QString kCaption;        // "Aktualizacja"
    static const QString kNotVerified;    // the notice for an installer that failed its check
    static const QString kWrongVersion;   // the notice for a signed version other than the announced one

    // The two version labels, filled by the check before the window shows.
    // The server's is the version the signed installer must carry.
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

    bool downloadComplete() const { return m_state == State::Complete; }
    // Downloading or checking: the button reads "Anuluj".
    bool working() const { return m_state == State::Downloading || m_state == State::Checking; }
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
    void checked(InstallerCheck::Outcome outcome, const QString &version, const QString &diagnostics);
    bool prepareInstaller(InstallerCheck::Kind &kind);
    void refuse(const QString &notice, const QString &diagnostics);
    void cancel();
    void setIdle(const QString &status);

    AppEnv &m_env;
    UpdateServer &m_server;
    InstallerDownload m_download;
    InstallerCheck m_check;
    enum class State { Idle, Downloading, Complete, Checking };
    State m_state = State::Idle;
    update::Version m_announced;
    QString m_installerPath;
};
