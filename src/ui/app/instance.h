#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;
class QLocalSocket;

// The running program listens here for later starts: each hands over the
// class file of its command line (or nothing) and ends.
class InstanceServer : public QObject
{
    Q_OBJECT
public:
    explicit InstanceServer(QObject *parent = nullptr);
    ~InstanceServer() override;

    bool listen(const QString &name);
    // Runs on the user-interface thread after the sender has been answered;
    // an empty path only asks for the window.
    std::function<void(const QString &path)> onHandedFile;

    // Sends the path (absolute, or empty) to the program listening under
    // name; true when it took it.
    static bool handOver(const QString &name, const QString &path, int timeoutMs = 5000);

private:
    void accept();
    void receive(QLocalSocket *socket);

    QLocalServer *m_server;
};
