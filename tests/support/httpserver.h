#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <QList>
#include <QPointer>

#include <map>
#include <optional>

class QTcpServer;
class QTcpSocket;

// A small HTTP server on 127.0.0.1 for the update tests: each path answers
// with exact bytes, and can lie about its length or break off mid-body.
// It runs on the test's own event loop.
class TestHttpServer : public QObject
{
    Q_OBJECT
public:
    struct Answer
    {
        int status = 200;
        QByteArray body;
        // The Content-Length header: the body's size unless set; none when sendLength is false.
        std::optional<qint64> length;
        bool sendLength = true;
        // Ends the connection abruptly after this many bytes of the body.
        std::optional<qint64> cutAfter;
        // Keeps the connection open after the body, until dropConnections().
        bool hold = false;
        // Sends the body in pieces of this size, one per turn of the event loop.
        qint64 pieceSize = 0;
        // The pause between two pieces.
        int pieceDelayMs = 5;
        // More header lines, such as "Location: http://...".
        QList<QByteArray> headers;
        // Reads the request and never answers.
        bool silent = false;
    };
    struct Request
    {
        QByteArray method, path, userAgent;
    };

    TestHttpServer();
    ~TestHttpServer() override;

    bool listening() const;
    quint16 port() const;
    QString host() const;  // "127.0.0.1:port"

    std::map<QByteArray, Answer> answers;  // by path; others get 404
    std::vector<Request> requests;

    // Breaks off every open connection.
    void dropConnections();

    // A port on 127.0.0.1 where nothing listens.
    static quint16 closedPort();

private:
    void serve(QTcpSocket *socket);
    void send(QTcpSocket *socket, const Answer &answer);

    QTcpServer *m_server;
    QList<QPointer<QTcpSocket>> m_sockets;
};
