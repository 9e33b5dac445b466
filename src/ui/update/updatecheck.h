#pragma once

#include "core/update/versionfile.h"

#include <QObject>

#include <functional>

class AppEnv;
class QNetworkAccessManager;
class UpdateServer;

// Asks the update server for its version and, when it is newer, asks the
// user whether to download it. Every check runs on its own request, ends by
// its deadline at the latest, and is handled on the user-interface thread.
class UpdateCheck : public QObject
{
    Q_OBJECT
public:
    UpdateCheck(AppEnv &env, UpdateServer &server, QNetworkAccessManager &network, QObject *parent = nullptr);

    // Automatic (manual false) stays silent unless there is a newer version;
    // manual also reports a failed connection and the absence of a newer one.
    void start(bool manual);

    // The class has changes that are not saved.
    std::function<bool()> modified;
    // The user agreed to update: the two versions for the update window.
    std::function<void(const update::Version &program, const update::Version &server)> showVersions;
    // Nothing stands in the way: the download may begin.
    std::function<void()> handOver;

    static const QString kCaption;  // "Aktualizacja"
    static constexpr qint64 kVersionFileSize = 12;
    static constexpr int kDeadlineMs = 20000;

    // The longest a check waits for the whole answer.
    int deadlineMs = kDeadlineMs;

signals:
    // One check has ended, whatever its outcome.
    void ended();

private:
    // ok: a version file came, in versionFile; otherwise there was no usable answer.
    void answered(bool ok, const QByteArray &versionFile, bool manual);
    void newerVersion(const update::Version &server);

    AppEnv &m_env;
    UpdateServer &m_server;
    QNetworkAccessManager &m_network;
};
