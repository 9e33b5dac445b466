#pragma once

#include <QFile>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

// Downloads the installer into a file in reads of at most kReadSize bytes.
// Only an answer with a success status that delivers exactly its content
// length counts as complete; anything less is a failure and removes the file.
// The whole download has a deadline, so that a server that trickles its
// answer cannot keep it going for ever.
class InstallerDownload : public QObject
{
    Q_OBJECT
public:
    explicit InstallerDownload(QNetworkAccessManager &network, QObject *parent = nullptr);
    ~InstallerDownload() override;

    enum class Outcome {
        Complete,
        ConnectionFailed,  // no answer from the server
        ReadFailed,        // no success status, no content length, or fewer bytes than announced
        WriteFailed,       // the file cannot be created or written
        TooLarge,          // the answer is longer than maxBytes
        TimedOut,          // the deadline passed
    };
    static constexpr qint64 kReadSize = 100;
    static constexpr qint64 kMaxBytes = 512LL * 1024 * 1024;
    static constexpr int kDeadlineMs = 30 * 60 * 1000;

    qint64 maxBytes = kMaxBytes;
    int deadlineMs = kDeadlineMs;

    // Starts the request; an earlier file at target is deleted once the
    // answer's length is known. Ends with finished().
    void start(const QNetworkRequest &request, const QString &target);
    bool running() const { return !m_reply.isNull(); }
    // Stops a running download without finished(); the file is deleted.
    void cancel();

signals:
    void lengthKnown(qint64 length);
    void bytesRead(qint64 count);  // one read, appended to the file
    void finished(InstallerDownload::Outcome outcome);

private:
    bool begin();
    void pump(bool atEnd);
    void end();
    void finish(Outcome outcome);
    // Ends the request; the file is kept only when asked.
    void stop(bool keepFile);

    QNetworkAccessManager &m_network;
    QPointer<QNetworkReply> m_reply;
    QFile m_file;
    bool m_begun = false;
    qint64 m_length = 0;
    qint64 m_received = 0;
    QTimer m_deadline;
};
