/*
 * Serves scripted HTTP answers over loopback. serve() gathers a request's head, records it and
 * hands the entry of answers for its path, or a 404, to send(), which writes the head and leaves
 * the body to a PieceSender. Signals and timers drive it all, so an exchange moves on only while
 * the test's event loop runs. What is known about a connection is kept in dynamic properties of
 * its socket.
 */
#include "httpserver.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <utility>

namespace {
// Writes a body piece by piece, then closes the connection or breaks it off.
class PieceSender : public QObject
{
public:
    // The socket is the parent, so the sender and its pending timer call go away with it.
    PieceSender(QTcpSocket *socket, QList<QByteArray> pieces, bool cut, bool hold, int delayMs)
        : QObject(socket), m_socket(socket), m_pieces(std::move(pieces)), m_cut(cut), m_hold(hold), m_delayMs(delayMs)
    {
    }
    // Writes one piece a call and schedules itself again. With two pieces and a delay of 5 ms, the
    // second goes out 5 ms after the first, and a third call follows without delay to end the
    // connection.
    void next()
    {
        if (!m_pieces.isEmpty()) {
            m_socket->write(m_pieces.takeFirst());
            m_socket->flush();
            QTimer::singleShot(m_pieces.isEmpty() ? 0 : m_delayMs, this, &PieceSender::next);
            return;
        }
        // A cut wins over a hold. abort() drops the connection at once, while disconnectFromHost()
        // lets pending bytes go out first.
        if (m_cut)
            m_socket->abort();
        else if (m_hold)
            return;
        else
            m_socket->disconnectFromHost();
    }

private:
    QTcpSocket *m_socket;
    QList<QByteArray> m_pieces;
    bool m_cut;
    bool m_hold;
    int m_delayMs;
};
}  // namespace

TestHttpServer::TestHttpServer() : m_server(new QTcpServer(this))
{
    // Port 0 lets the system pick a free port, which port() then reports.
    m_server->listen(QHostAddress::LocalHost, 0);
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server->nextPendingConnection()) {
            m_sockets.append(socket);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

TestHttpServer::~TestHttpServer() = default;

bool TestHttpServer::listening() const
{
    return m_server->isListening();
}

quint16 TestHttpServer::port() const
{
    return m_server->serverPort();
}

QString TestHttpServer::host() const
{
    return QStringLiteral("127.0.0.1:%1").arg(port());
}

void TestHttpServer::dropConnections()
{
    // A socket deleted after its disconnect leaves a null pointer here. abort() deletes nothing at
    // once, as deleteLater waits for the event loop.
    for (const QPointer<QTcpSocket> &socket : std::as_const(m_sockets))
        if (socket)
            socket->abort();
    m_sockets.clear();
}

quint16 TestHttpServer::closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

void TestHttpServer::serve(QTcpSocket *socket)
{
    // One request a connection; its head ends with an empty line.
    QByteArray head = socket->property("head").toByteArray() + socket->readAll();
    // TCP may deliver a head in several parts, so what has come so far is kept for the next
    // readyRead.
    socket->setProperty("head", head);
    const qsizetype end = head.indexOf("\r\n\r\n");
    if (end < 0 || socket->property("answered").toBool())
        return;
    socket->setProperty("answered", true);
    const QList<QByteArray> lines = head.left(end).split('\n');
    // "GET /a HTTP/1.1" gives the method "GET" and the path "/a"; value() yields an empty array
    // for a part that is not there.
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    Request request{first.value(0), first.value(1), {}};
    for (const QByteArray &line : lines) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == "user-agent")
            request.userAgent = line.mid(colon + 1).trimmed();
    }
    requests.push_back(request);
    const auto it = answers.find(request.path);
    Answer notFound;
    notFound.status = 404;
    notFound.body = "Not Found";
    send(socket, it != answers.end() ? it->second : notFound);
}

void TestHttpServer::send(QTcpSocket *socket, const Answer &answer)
{
    if (answer.silent)
        return;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " Status\r\nConnection: close\r\n";
    for (const QByteArray &line : answer.headers)
        head += line + "\r\n";
    // The length ignores cutAfter: a body of 100 bytes cut after 40 still announces 100, so the
    // client can notice the loss.
    if (answer.sendLength)
        head += "Content-Length: " + QByteArray::number(answer.length.value_or(answer.body.size())) + "\r\n";
    head += "\r\n";
    socket->write(head);
    const QByteArray body = answer.cutAfter ? answer.body.left(*answer.cutAfter) : answer.body;
    const qint64 piece = answer.pieceSize > 0 ? answer.pieceSize : qMax<qint64>(1, body.size());
    // The pieces go out one per turn of the loop so that the client sees them apart.
    QList<QByteArray> pieces;
    // Ten bytes in pieces of 4 become 4, 4 and 2. An empty body gives no pieces, and next() goes
    // straight to the ending.
    for (qint64 at = 0; at < body.size(); at += piece)
        pieces.append(body.mid(at, piece));
    (new PieceSender(socket, pieces, answer.cutAfter.has_value(), answer.hold, answer.pieceDelayMs))->next();
}
