/*
 * Makes signed and unsigned OpenPGP messages with the gpg program, using two keys generated in a
 * home of their own. Only the maker's public key is exported to the keyring file, so a signature
 * by the stranger comes from a key that the file does not hold. Every gpg call goes through gpg(),
 * which leaves the reason for a failure in m_error.
 */
#include "testsigner.h"

#include <QFile>
#include <QProcess>

namespace {
const QString kMaker = QStringLiteral("Producent testowy <producent@example.invalid>");
const QString kStranger = QStringLiteral("Obcy <obcy@example.invalid>");
}  // namespace

TestSigner::TestSigner()
{
    QByteArray key;
    // The chain stops at the first step that fails, and m_ready stays false. Both keys can only
    // sign and do not expire.
    m_ready = m_home.isValid() &&
              gpg({QStringLiteral("--quick-gen-key"), kMaker, QStringLiteral("ed25519"), QStringLiteral("sign"),
                   QStringLiteral("never")}) &&
              gpg({QStringLiteral("--quick-gen-key"), kStranger, QStringLiteral("ed25519"), QStringLiteral("sign"),
                   QStringLiteral("never")}) &&
              gpg({QStringLiteral("--export"), kMaker}, &key) && !key.isEmpty();
    if (m_ready) {
        QFile file(keyring());
        // A partly written keyring does not count as ready.
        m_ready = file.open(QIODevice::WriteOnly) && file.write(key) == key.size();
    }
}

TestSigner::~TestSigner()
{
    // The agent that gpg started for this home ends with it.
    QProcess kill;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Selects the agent of this home; without it the user's own agent would be stopped. The
    // members are destroyed after this body, so m_home still exists here.
    env.insert(QStringLiteral("GNUPGHOME"), m_home.path());
    kill.setProcessEnvironment(env);
    kill.start(QStringLiteral("gpgconf"), {QStringLiteral("--kill"), QStringLiteral("gpg-agent")});
    kill.waitForFinished(10000);
}

bool TestSigner::gpg(const QStringList &args, QByteArray *out, const QByteArray &in)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("GNUPGHOME"), m_home.path());
    p.setProcessEnvironment(env);
    // Batch mode and loopback pinentry keep gpg from opening a prompt that nobody would answer.
    p.start(QStringLiteral("gpg"), QStringList{QStringLiteral("--batch"), QStringLiteral("--quiet"),
                                               QStringLiteral("--pinentry-mode"), QStringLiteral("loopback"),
                                               QStringLiteral("--passphrase"), QString()} +
                                       args);
    if (!p.waitForStarted(10000)) {
        // gpg never ran here, so the reason comes from QProcess and not from gpg's error output.
        m_error = QStringLiteral("gpg: ") + p.errorString();
        return false;
    }
    p.write(in);
    // Tells gpg that its input has ended; without it, signing would wait for more until the
    // timeout.
    p.closeWriteChannel();
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        m_error = QString::fromUtf8(p.readAllStandardError());
        return false;
    }
    // Filled only on success; a caller that does not need the output passes null.
    if (out)
        *out = p.readAllStandardOutput();
    return true;
}

// Returns a message that contains the payload along with the signature, or an empty array on
// failure. A null version leaves the notation out, while one that is empty but not null still adds
// it.
QByteArray TestSigner::sign(const QByteArray &payload, bool byStranger, const QString &version)
{
    QStringList args{QStringLiteral("--local-user"), byStranger ? kStranger : kMaker};
    if (!version.isNull())
        args << QStringLiteral("--sig-notation") << QStringLiteral("kordaliva-version@kestro.pl=") + version;
    args << QStringLiteral("--sign") << QStringLiteral("--output") << QStringLiteral("-");
    QByteArray out;
    if (!gpg(args, &out, payload))
        return {};
    return out;
}

// Wraps the payload in the OpenPGP message format without any signature.
QByteArray TestSigner::literal(const QByteArray &payload)
{
    QByteArray out;
    if (!gpg({QStringLiteral("--store"), QStringLiteral("--output"), QStringLiteral("-")}, &out, payload))
        return {};
    return out;
}
