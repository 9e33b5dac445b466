#pragma once

#include "core/data/handover.h"

#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;
class QLocalSocket;

// The message for a path that must not be opened as a class file (missing,
// or a folder, pipe or device, which could hang the program); empty for a
// regular file. Nothing is opened to find out.
QString notAClassFileMessage(const QString &path);

// The running program listens here for later starts: each hands over the
// class file of its command line (or nothing) and ends.
class InstanceServer : public QObject
{
    Q_OBJECT
public:
    explicit InstanceServer(QObject *parent = nullptr);
    ~InstanceServer() override;

    // False, with the last error code set, when nobody can reach this program.
    bool listen(const QString &name);
    // Runs on the user-interface thread after the sender has been answered;
    // an empty path only asks for the window.
    std::function<void(const QString &path)> onHandedFile;

    enum class HandOver {
        Taken,      // the running program took the path
        NoAnswer,   // nobody listens, or the listener did not answer in time
        Foreign,    // another user's process listens there: nothing was sent
    };
    // Sends the path (absolute, or empty) to the program listening under name.
    static HandOver handOver(const QString &name, const QString &path, int answerTimeoutMs = 15000);

private:
    void accept();
    void receive(QLocalSocket *socket);

    QLocalServer *m_server;
};
