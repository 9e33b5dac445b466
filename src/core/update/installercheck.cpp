#include "core/update/installercheck.h"

#include "core/data/appenv.h"
#include "core/update/gpgvstatus.h"

#include <QProcess>
#include <QTemporaryDir>

const QString InstallerCheck::kKeyringFile = QStringLiteral("aktualizacja.gpg");

namespace {
// gpgv's status lines for one message are a few kilobytes; more is not gpgv's doing.
constexpr qsizetype kMaxStatus = 1024 * 1024;
constexpr qint64 kChunk = 64 * 1024;
}  // namespace

InstallerCheck::InstallerCheck(QObject *parent) : QObject(parent) {}

InstallerCheck::~InstallerCheck()
{
    stop();
    if (m_content.isOpen()) {
        m_content.close();
        m_content.remove();
    }
    delete m_home;
}

void InstallerCheck::stop()
{
    if (!m_process)
        return;
    QProcess *process = m_process;
    m_process = nullptr;
    process->disconnect(this);
    process->kill();
    process->waitForFinished(5000);
    delete process;
}

void InstallerCheck::cancel()
{
    stop();
    if (m_content.isOpen()) {
        m_content.close();
        m_content.remove();
    }
}

void InstallerCheck::start(const QString &signedFile, const QString &contentFile)
{
    if (m_process)
        return;
    delete m_home;
    // An empty home of its own: no options file or default keyring of the
    // user's can add trust.
    m_home = new QTemporaryDir;
    m_written = 0;
    m_status.clear();
    m_failure.reset();
    m_writeError.clear();
    m_content.setFileName(contentFile);
    m_process = new QProcess(this);
    m_process->setProgram(gpgv);
    // Status lines alone on stderr (the human messages go to a log file), so
    // that nothing gpgv quotes from the message can pass for a status line.
    m_process->setArguments({QStringLiteral("--homedir"), m_home->path(), QStringLiteral("--keyring"), keyring,
                             QStringLiteral("--status-fd"), QStringLiteral("2"), QStringLiteral("--log-file"),
                             m_home->filePath(QStringLiteral("gpgv.log")), QStringLiteral("--output"),
                             QStringLiteral("-"), QStringLiteral("--"), signedFile});
    m_process->setReadChannel(QProcess::StandardOutput);
    connect(m_process, &QProcess::readyReadStandardOutput, this, &InstallerCheck::drain);
    connect(m_process, &QProcess::readyReadStandardError, this, [this] {
        m_status += m_process->readAllStandardError();
        if (m_status.size() > kMaxStatus)
            fail(Outcome::NotVerified);
    });
    connect(m_process, &QProcess::finished, this, &InstallerCheck::done);
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            done();
    });
    if (!m_home->isValid() || keyring.isEmpty()) {
        QMetaObject::invokeMethod(this, &InstallerCheck::done, Qt::QueuedConnection);
        return;
    }
    QFile::remove(contentFile);
    // A fresh private file: whatever lies at that name now is not written through.
    if (!m_content.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        m_writeError = AppEnv::errorCodeText();
        m_failure = Outcome::WriteFailed;
        QMetaObject::invokeMethod(this, &InstallerCheck::done, Qt::QueuedConnection);
        return;
    }
    m_process->start(QIODevice::ReadOnly);
}

void InstallerCheck::fail(Outcome outcome)
{
    if (!m_failure)
        m_failure = outcome;
    // done() follows from the process's end.
    if (m_process)
        m_process->kill();
}

void InstallerCheck::drain()
{
    while (m_process && !m_failure && m_process->bytesAvailable() > 0) {
        const QByteArray chunk = m_process->read(kChunk);
        if (m_written + chunk.size() > maxContent) {
            fail(Outcome::TooLarge);
            return;
        }
        if (m_content.write(chunk) != chunk.size()) {
            m_writeError = AppEnv::errorCodeText();
            fail(Outcome::WriteFailed);
            return;
        }
        m_written += chunk.size();
    }
}

void InstallerCheck::done()
{
    if (!m_process)
        return;
    QProcess *process = m_process;
    // A process that was never started has not run, whatever its state says.
    const bool ran = process->isOpen() && process->state() == QProcess::NotRunning &&
                     process->error() != QProcess::FailedToStart && process->exitStatus() == QProcess::NormalExit;
    if (ran) {
        drain();
        if (m_status.size() <= kMaxStatus)
            m_status += process->readAllStandardError();
    }
    m_process = nullptr;
    process->disconnect(this);
    process->deleteLater();

    QString diagnostics = QString::fromUtf8(m_status).trimmed();
    if (m_home && m_home->isValid()) {
        QFile log(m_home->filePath(QStringLiteral("gpgv.log")));
        if (log.open(QIODevice::ReadOnly))
            diagnostics += u'\n' + QString::fromUtf8(log.read(kMaxStatus)).trimmed();
    }
    if (process->error() == QProcess::FailedToStart)
        diagnostics = gpgv + QStringLiteral(": ") + process->errorString();

    // gpgv writes the content before it knows the signature; only its
    // verdict, a good and valid signature and nothing bad, makes it count.
    const update::GpgvStatus status = update::readGpgvStatus(m_status);
    Outcome outcome = Outcome::NotVerified;
    if (m_failure)
        outcome = *m_failure;
    else if (ran && process->exitCode() == 0 && status.valid && m_written > 0)
        outcome = Outcome::Verified;
    if (outcome == Outcome::Verified && !(m_content.flush() && m_content.error() == QFileDevice::NoError)) {
        m_writeError = AppEnv::errorCodeText();
        outcome = Outcome::WriteFailed;
    }
    if (m_content.isOpen()) {
        m_content.close();
        if (outcome == Outcome::Verified && m_content.error() != QFileDevice::NoError) {
            m_writeError = AppEnv::errorCodeText();
            outcome = Outcome::WriteFailed;
        }
        if (outcome != Outcome::Verified)
            m_content.remove();
    }
    if (outcome == Outcome::TooLarge)
        diagnostics += QStringLiteral("\nPodpisana treść przekracza %1 bajtów.").arg(maxContent);
    emit finished(outcome, outcome == Outcome::Verified ? status.version : QString(),
                  outcome == Outcome::WriteFailed ? m_writeError : diagnostics);
}

InstallerCheck::Kind InstallerCheck::kindOf(const QByteArray &content)
{
    if (content.startsWith("\x7f" "ELF") || content.startsWith("#!"))
        return Kind::Executable;
    if (content.startsWith("!<arch>\ndebian-binary"))
        return Kind::DebianPackage;
    return Kind::Other;
}
