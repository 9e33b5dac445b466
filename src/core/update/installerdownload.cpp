/*
 * Streams an HTTP answer into a file, driven by the reply's signals. Arriving data runs pump(),
 * whose first call has begin() check the headers and open the file; end() drains the rest and
 * compares the count with the announced length. Once a request runs, every outcome except a cancel
 * goes through finish(), which clears m_reply before it emits. Code that has called finish() or
 * emitted a signal therefore tests m_reply to learn whether the download is over.
 */
#include "core/update/installerdownload.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

InstallerDownload::InstallerDownload(QNetworkAccessManager &network, QObject *parent)
    : QObject(parent), m_network(network)
{
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] { finish(Outcome::TimedOut); });
}

InstallerDownload::~InstallerDownload()
{
    if (m_reply) {
        // Disconnected first, because abort() emits finished() and would call end() during
        // destruction.
        m_reply->disconnect(this);
        m_reply->abort();
        delete m_reply;
    }
    if (m_file.isOpen()) {
        m_file.close();
        m_file.remove();
    }
}

void InstallerDownload::start(const QNetworkRequest &request, const QString &target)
{
    if (m_reply)
        return;
    m_file.setFileName(target);
    m_begun = false;
    m_length = 0;
    m_received = 0;
    if (!request.url().isValid()) {
        // Reported after the caller has connected to us, as a real answer would be.
        QMetaObject::invokeMethod(this, [this] { emit finished(Outcome::ConnectionFailed); }, Qt::QueuedConnection);
        return;
    }
    m_deadline.start(deadlineMs);
    m_reply = m_network.get(request);
    connect(m_reply, &QNetworkReply::readyRead, this, [this] { pump(false); });
    connect(m_reply, &QNetworkReply::finished, this, &InstallerDownload::end);
}

// Runs once the answer's headers are in: status, length and the new file.
bool InstallerDownload::begin()
{
    if (m_begun)
        return m_file.isOpen();
    m_begun = true;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        finish(Outcome::ConnectionFailed);
        return false;
    }
    const int code = status.toInt();
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (code < 200 || code > 299 || !length.isValid() || length.toLongLong() < 0) {
        finish(Outcome::ReadFailed);
        return false;
    }
    m_length = length.toLongLong();
    // Refused before a byte is written.
    if (m_length > maxBytes) {
        finish(Outcome::TooLarge);
        return false;
    }
    emit lengthKnown(m_length);
    // A receiver of lengthKnown may have called cancel(); going on would delete the earlier file
    // and open a new one for a dead request.
    if (!m_reply)
        return false;
    QFile::remove(m_file.fileName());
    // A fresh private file: whatever lies at that name now is not written through.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        finish(Outcome::WriteFailed);
        return false;
    }
    return true;
}

void InstallerDownload::pump(bool atEnd)
{
    if (!m_reply || !begin())
        return;
    // Full reads while the answer runs, the rest at its end.
    while (m_reply && (m_reply->bytesAvailable() >= kReadSize || (atEnd && m_reply->bytesAvailable() > 0))) {
        // With 250 bytes waiting, two reads of 100 are made and 50 stay until more arrives or the
        // answer ends.
        const QByteArray chunk = m_reply->read(kReadSize);
        if (chunk.isEmpty())
            break;
        if (m_received + chunk.size() > qMin(m_length, maxBytes)) {
            finish(Outcome::TooLarge);
            return;
        }
        if (m_file.write(chunk) != chunk.size()) {
            finish(Outcome::WriteFailed);
            return;
        }
        m_received += chunk.size();
        emit bytesRead(chunk.size());
    }
}

void InstallerDownload::end()
{
    if (!m_reply)
        return;
    // Runs even for a failed reply, so that begin() can report a missing status as
    // ConnectionFailed before the error test below turns it into ReadFailed.
    pump(true);
    if (!m_reply)
        return;
    if (m_reply->error() != QNetworkReply::NoError || m_received != m_length) {
        finish(Outcome::ReadFailed);
        return;
    }
    // Buffered bytes may reach the disk only here, so a full disk can still show up now.
    if (!m_file.flush()) {
        finish(Outcome::WriteFailed);
        return;
    }
    finish(Outcome::Complete);
}

void InstallerDownload::cancel()
{
    stop(false);
}

void InstallerDownload::stop(bool keepFile)
{
    m_deadline.stop();
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        // Deleted later because this can run inside a slot called by the reply itself.
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    if (m_file.isOpen()) {
        m_file.close();
        if (!keepFile)
            m_file.remove();
    }
}

void InstallerDownload::finish(Outcome outcome)
{
    if (outcome == Outcome::TimedOut && !m_begun)
        outcome = Outcome::ConnectionFailed;
    // Stopping first leaves running() false, so a receiver of finished() can call start() again at
    // once.
    stop(outcome == Outcome::Complete);
    emit finished(outcome);
}
