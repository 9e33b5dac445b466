/*
 * Passes a class file path from a newly started program to the one already running, over a local
 * socket. The sender's handOver() connects, checks whose process listens, writes one request and
 * waits for one line. On the other side accept() checks the peer, receive() collects the request
 * until it is complete, answers and closes, and onHandedFile then runs from the event loop.
 */
#include "ui/app/instance.h"

#include "platform/platform.h"

#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <cerrno>

namespace {
const QByteArray kTaken = "OK\n";
}  // namespace

QString notAClassFileMessage(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("Plik ") + path + QStringLiteral(" nie istnieje.");
    if (!info.isFile())
        return QStringLiteral("Nie można otworzyć pliku ") + path + QStringLiteral(": to nie jest zwykły plik.");
    return {};
}

InstanceServer::InstanceServer(QObject *parent) : QObject(parent), m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &InstanceServer::accept);
}

InstanceServer::~InstanceServer() = default;

bool InstanceServer::listen(const QString &name)
{
    platform::clearLastError();
    if (name.isEmpty()) {
        platform::setLastError(ENOENT);
        return false;
    }
    if (m_server->listen(name))
        return true;
    // Only the lock's owner listens, so a socket left behind is a dead program's.
    QLocalServer::removeServer(name);
    // Cleared again, so that the code tested below comes from the second attempt alone.
    platform::clearLastError();
    if (m_server->listen(name))
        return true;
    if (platform::lastErrorCode() == 0)
        platform::setLastError(EADDRINUSE);
    return false;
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
        // Data may have arrived before readyRead was connected, and no signal would follow for it,
        // so one read is tried at once.
        receive(socket);
    }
}

void InstanceServer::receive(QLocalSocket *socket)
{
    QString path;
    // Peeking leaves an incomplete request in the buffer, and the next readyRead parses it again
    // from its start. The extra byte tells a request over the limit from one that just fits.
    switch (handover::parseRequest(socket->peek(handover::kLongestRequest + 1), &path)) {
    case handover::Parsed::Incomplete:
        return;
    case handover::Parsed::Invalid:
        socket->abort();
        return;
    case handover::Parsed::Complete:
        break;
    }
    socket->readAll();
    socket->write(kTaken);
    socket->flush();
    socket->disconnectFromServer();
    // The sender is answered first: the open may wait on the user's questions.
    QTimer::singleShot(0, this, [this, path] {
        if (onHandedFile)
            onHandedFile(path);
    });
}

InstanceServer::HandOver InstanceServer::handOver(const QString &name, const QString &path, int answerTimeoutMs)
{
    if (name.isEmpty())
        return HandOver::NoAnswer;
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(1000))
        return HandOver::NoAnswer;
    // The path of a class file goes to nobody but this user's own program.
    if (!platform::peerIsThisUser(socket.socketDescriptor())) {
        socket.abort();
        return HandOver::Foreign;
    }
    socket.write(handover::request(path));
    if (!socket.waitForBytesWritten(answerTimeoutMs))
        return HandOver::NoAnswer;
    while (!socket.canReadLine()) {
        // The timeout runs anew for each wait, so an answer that arrives in pieces may take longer
        // in all.
        if (!socket.waitForReadyRead(answerTimeoutMs))
            return HandOver::NoAnswer;
    }
    return socket.readLine() == kTaken ? HandOver::Taken : HandOver::NoAnswer;
}
