#include "ui/app/instance.h"

#include "platform/platform.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

namespace {
// A path and its line end; anything longer is not a request of ours.
constexpr qint64 kLongestRequest = 64 * 1024;
const QByteArray kTaken = "OK\n";
}  // namespace

InstanceServer::InstanceServer(QObject *parent) : QObject(parent), m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &InstanceServer::accept);
}

InstanceServer::~InstanceServer() = default;

bool InstanceServer::listen(const QString &name)
{
    if (m_server->listen(name))
        return true;
    // Only the lock's owner listens, so a socket left behind is a dead program's.
    QLocalServer::removeServer(name);
    return m_server->listen(name);
}

void InstanceServer::accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!platform::peerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { receive(socket); });
        receive(socket);
    }
}

void InstanceServer::receive(QLocalSocket *socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kLongestRequest)
            socket->abort();
        return;
    }
    QByteArray line = socket->readLine(kLongestRequest);
    if (!line.endsWith('\n')) {
        socket->abort();
        return;
    }
    line.chop(1);
    const QString path = QString::fromUtf8(line);
    socket->write(kTaken);
    socket->flush();
    socket->disconnectFromServer();
    // The sender is answered first: the open may wait on the user's questions.
    QTimer::singleShot(0, this, [this, path] {
        if (onHandedFile)
            onHandedFile(path);
    });
}

bool InstanceServer::handOver(const QString &name, const QString &path, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(path.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
    }
    return socket.readLine() == kTaken;
}
