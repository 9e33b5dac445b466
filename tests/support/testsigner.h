#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// Two OpenPGP key pairs of the test's own, made with gpg in a temporary
// GNUPGHOME: the maker's, whose public key is the keyring the program
// trusts, and a stranger's. Signs payloads as "gpg --sign" does.
class TestSigner
{
public:
    TestSigner();
    ~TestSigner();

    bool ready() const { return m_ready; }
    QString error() const { return m_error; }
    // The maker's public keyring file.
    QString keyring() const { return m_home.filePath(QStringLiteral("producent.gpg")); }

    // payload as a signed message, by the maker or by the stranger, with the
    // version notation when version is given; empty on failure.
    QByteArray sign(const QByteArray &payload, bool byStranger = false, const QString &version = QString());

    // payload as an OpenPGP message that carries no signature ("gpg --store").
    QByteArray literal(const QByteArray &payload);

private:
    bool gpg(const QStringList &args, QByteArray *out = nullptr, const QByteArray &in = {});

    QTemporaryDir m_home;
    bool m_ready = false;
    QString m_error;
};
