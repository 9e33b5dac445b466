#pragma once

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class QProcess;
class QTemporaryDir;

// Checks that a downloaded installer comes from the program's maker: the
// file is an OpenPGP signed message, verified by gpgv against the maker's
// public keyring installed in the program folder. The signed content goes
// straight into a file, never whole into memory.
class InstallerCheck : public QObject
{
    Q_OBJECT
public:
    explicit InstallerCheck(QObject *parent = nullptr);
    ~InstallerCheck() override;

    static const QString kKeyringFile;  // "aktualizacja.gpg", in the program folder
    static constexpr qint64 kMaxContent = 512LL * 1024 * 1024;

    // The verifier and the keyring of trusted keys.
    QString gpgv = QStringLiteral("gpgv");
    QString keyring;
    // More signed content than this stops gpgv: a small compressed message
    // can expand without end.
    qint64 maxContent = kMaxContent;

    enum class Outcome {
        Verified,     // good signature of the maker; the content is in contentFile
        NotVerified,  // anything else gpgv said, or it did not run
        TooLarge,     // the content passed maxContent
        WriteFailed,  // contentFile could not be created or written
    };
    Q_ENUM(Outcome)

    // Starts the check of signedFile, writing the signed content into
    // contentFile, a new private file (an earlier one is deleted). Ends with
    // finished(); contentFile is left only when the outcome is Verified.
    void start(const QString &signedFile, const QString &contentFile);
    // Stops a running check without finished(); the content file is deleted.
    void cancel();
    bool running() const { return !m_process.isNull(); }

    // What kind of content the bytes begin: a program the system can run
    // (ELF, or a script with "#!"), a Debian package, or something else.
    enum class Kind { Executable, DebianPackage, Other };
    static Kind kindOf(const QByteArray &content);

signals:
    // version: the version notation of the signature (Verified only).
    // diagnostics: what gpgv said, for the log; for WriteFailed, the error code text.
    void finished(InstallerCheck::Outcome outcome, const QString &version, const QString &diagnostics);

private:
    void drain();
    void done();
    void stop();
    void fail(Outcome outcome);

    QPointer<QProcess> m_process;
    QTemporaryDir *m_home = nullptr;
    QFile m_content;
    qint64 m_written = 0;
    QByteArray m_status;
    std::optional<Outcome> m_failure;
    QString m_writeError;
};
