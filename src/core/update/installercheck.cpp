#include "core/update/installercheck.h"

#include <QProcess>
#include <QTemporaryDir>

const QString InstallerCheck::kKeyringFile = QStringLiteral("aktualizacja.gpg");

InstallerCheck::InstallerCheck(QObject *parent) : QObject(parent) {}

InstallerCheck::~InstallerCheck()
{
    if (m_process) {
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(5000);
        delete m_process;
    }
    delete m_home;
}

void InstallerCheck::start(const QString &signedFile)
{
    if (m_process)
        return;
    delete m_home;
    // An empty home of its own: no options file or default keyring of the
    // user's can add trust.
    m_home = new QTemporaryDir;
    m_process = new QProcess(this);
    m_process->setProgram(gpgv);
    m_process->setArguments({QStringLiteral("--homedir"), m_home->path(), QStringLiteral("--keyring"), keyring,
                             QStringLiteral("--status-fd"), QStringLiteral("2"), QStringLiteral("--output"),
                             QStringLiteral("-"), QStringLiteral("--"), signedFile});
    connect(m_process, &QProcess::finished, this, &InstallerCheck::done);
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            done();
    });
    if (!m_home->isValid() || keyring.isEmpty()) {
        QMetaObject::invokeMethod(this, &InstallerCheck::done, Qt::QueuedConnection);
        return;
    }
    m_process->start(QIODevice::ReadOnly);
}

void InstallerCheck::done()
{
    if (!m_process)
        return;
    QProcess *process = m_process;
    m_process = nullptr;
    process->disconnect(this);
    const bool ran = process->state() == QProcess::NotRunning && process->error() != QProcess::FailedToStart &&
                     process->exitStatus() == QProcess::NormalExit;
    const QByteArray content = ran ? process->readAllStandardOutput() : QByteArray();
    const QByteArray status = ran ? process->readAllStandardError() : QByteArray();
    QString diagnostics = QString::fromUtf8(status).trimmed();
    if (process->error() == QProcess::FailedToStart)
        diagnostics = gpgv + QStringLiteral(": ") + process->errorString();
    // gpgv writes the content before it knows the signature; only its
    // verdict, a good and valid signature and nothing bad, makes it count.
    bool good = false, valid = false, bad = false;
    for (const QByteArray &line : status.split('\n')) {
        good = good || line.startsWith("[GNUPG:] GOODSIG ");
        valid = valid || line.startsWith("[GNUPG:] VALIDSIG ");
        bad = bad || line.startsWith("[GNUPG:] BADSIG ") || line.startsWith("[GNUPG:] ERRSIG ") ||
              line.startsWith("[GNUPG:] EXPSIG ") || line.startsWith("[GNUPG:] REVKEYSIG ");
    }
    const bool verified = ran && process->exitCode() == 0 && good && valid && !bad && !content.isEmpty();
    process->deleteLater();
    emit finished(verified, verified ? content : QByteArray(), diagnostics);
}

InstallerCheck::Kind InstallerCheck::kindOf(const QByteArray &content)
{
    if (content.startsWith("\x7f" "ELF") || content.startsWith("#!"))
        return Kind::Executable;
    if (content.startsWith("!<arch>\ndebian-binary"))
        return Kind::DebianPackage;
    return Kind::Other;
}
