#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

class QProcess;
class QTemporaryDir;

// Checks that a downloaded installer comes from the program's maker: the
// file is an OpenPGP signed message, verified by gpgv against the maker's
// public keyring installed in the program folder.
class InstallerCheck : public QObject
{
    Q_OBJECT
public:
    explicit InstallerCheck(QObject *parent = nullptr);
    ~InstallerCheck() override;

    static const QString kKeyringFile;  // "aktualizacja.gpg", in the program folder

    // The verifier and the keyring of trusted keys.
    QString gpgv = QStringLiteral("gpgv");
    QString keyring;

    // Starts the check of signedFile; ends with finished().
    void start(const QString &signedFile);
    bool running() const { return !m_process.isNull(); }

    // What kind of content the bytes begin: a program the system can run
    // (ELF, or a script with "#!"), a Debian package, or something else.
    enum class Kind { Executable, DebianPackage, Other };
    static Kind kindOf(const QByteArray &content);

signals:
    // verified: the signature is good and made by a key of the keyring;
    // content: the signed content then, empty otherwise. diagnostics: what
    // gpgv said, for the log.
    void finished(bool verified, const QByteArray &content, const QString &diagnostics);

private:
    void done();

    QPointer<QProcess> m_process;
    QTemporaryDir *m_home = nullptr;
};
