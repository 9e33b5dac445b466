#include "core/update/installercheck.h"

#include "testenv.h"
#include "testsigner.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {
struct Verdict
{
    bool verified = false;
    QByteArray content;
    QString diagnostics;
};

Verdict check(InstallerCheck &checker, const QString &file)
{
    QSignalSpy spy(&checker, &InstallerCheck::finished);
    checker.start(file);
    EXPECT_TRUE(QTest::qWaitFor([&] { return spy.count() > 0; }, 30000));
    if (spy.isEmpty())
        return {};
    return {spy[0][0].toBool(), spy[0][1].toByteArray(), spy[0][2].toString()};
}

struct InstallerCheckTest : ::testing::Test
{
    static inline TestSigner *signer = nullptr;
    static void SetUpTestSuite() { signer = new TestSigner; }
    static void TearDownTestSuite()
    {
        delete signer;
        signer = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(signer->ready()) << signer->error().toStdString(); }

    QTemporaryDir dir;
    QString file(const QByteArray &bytes)
    {
        const QString path = dir.filePath(QStringLiteral("nowy.exe"));
        writeBytes(path, bytes);
        return path;
    }
};
}  // namespace

TEST_F(InstallerCheckTest, OnlyTheMakersIntactSignatureGivesTheContent)
{
    const QByteArray payload = "#!/bin/sh\necho instalator\n" + QByteArray(3000, 'x') + "\n";
    const QByteArray good = signer->sign(payload);
    ASSERT_FALSE(good.isEmpty()) << signer->error().toStdString();
    QByteArray tampered = good;
    tampered[tampered.size() / 2] = char(tampered[tampered.size() / 2] ^ 0x01);
    const QByteArray stored = signer->literal(payload);  // an OpenPGP message without a signature
    ASSERT_FALSE(stored.isEmpty()) << signer->error().toStdString();
    const struct
    {
        const char *name;
        QByteArray bytes;
        bool verified;
    } cases[] = {
        {"signed by the maker", good, true},
        {"one bit changed", tampered, false},
        {"cut short", good.left(good.size() - 20), false},
        {"cut to the start", good.left(100), false},
        {"not signed at all", payload, false},
        {"an OpenPGP message without a signature", stored, false},
        {"signed by someone else", signer->sign(payload, true), false},
        // gpgv stops at the end of the first message: what follows it is not given out.
        {"the maker's message with a stranger's after it", good + signer->sign("#!/bin/sh\necho obcy\n", true), true},
        {"a stranger's message with the maker's after it", signer->sign("#!/bin/sh\necho obcy\n", true) + good, false},
        {"empty file", QByteArray(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        InstallerCheck checker;
        checker.keyring = signer->keyring();
        const Verdict v = check(checker, file(c.bytes));
        EXPECT_EQ(v.verified, c.verified) << v.diagnostics.toStdString();
        // gpgv writes content before it knows the verdict: none of it may come out.
        EXPECT_EQ(v.content, c.verified ? payload : QByteArray());
    }
}

TEST_F(InstallerCheckTest, AMissingVerifierOrKeyringVerifiesNothing)
{
    const QString signedFile = file(signer->sign("#!/bin/sh\n"));
    const struct
    {
        const char *name;
        QString gpgv, keyring;
    } cases[] = {
        {"no such verifier", dir.filePath(QStringLiteral("brak-gpgv")), signer->keyring()},
        {"no keyring", QStringLiteral("gpgv"), dir.filePath(QStringLiteral("brak.gpg"))},
        {"keyring not set", QStringLiteral("gpgv"), QString()},
        {"a verifier that says yes to everything", QStringLiteral("true"), signer->keyring()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        InstallerCheck checker;
        checker.gpgv = c.gpgv;
        checker.keyring = c.keyring;
        const Verdict v = check(checker, signedFile);
        EXPECT_FALSE(v.verified);
        EXPECT_TRUE(v.content.isEmpty());
    }
}

TEST(InstallerKind, ExecutablesAndDebianPackagesAreToldApartByTheirFirstBytes)
{
    const struct
    {
        QByteArray head;
        InstallerCheck::Kind kind;
    } cases[] = {
        {QByteArray("\x7f" "ELF\x02\x01\x01", 7), InstallerCheck::Kind::Executable},
        {"#!/bin/sh\n", InstallerCheck::Kind::Executable},
        {"!<arch>\ndebian-binary   1342943816  0     0     100644  4         `\n2.0\n",
         InstallerCheck::Kind::DebianPackage},
        {"!<arch>\nother", InstallerCheck::Kind::Other},
        {"MZ\x90\0", InstallerCheck::Kind::Other},
        {"ELF", InstallerCheck::Kind::Other},
        {" #!/bin/sh", InstallerCheck::Kind::Other},
        {"", InstallerCheck::Kind::Other},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.head.toStdString());
        EXPECT_EQ(InstallerCheck::kindOf(c.head), c.kind);
    }
}

// The keyring the program ships: public keys only, readable by gpg.
TEST(InstalledKeyring, HoldsAPublicKeyAndNoSecret)
{
    const QString keyring = QStringLiteral(KORDALIVA_PROGRAM_DIR "/aktualizacja.gpg");
    ASSERT_TRUE(QFileInfo(keyring).isFile());
    QTemporaryDir home;  // gpg must not make a home of its own in the user's
    QProcess gpg;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("GNUPGHOME"), home.path());
    gpg.setProcessEnvironment(env);
    gpg.start(QStringLiteral("gpg"), {QStringLiteral("--batch"), QStringLiteral("--with-colons"),
                                      QStringLiteral("--show-keys"), keyring});
    ASSERT_TRUE(gpg.waitForFinished(30000));
    EXPECT_EQ(gpg.exitCode(), 0);
    const QByteArray listing = gpg.readAllStandardOutput();
    EXPECT_TRUE(listing.startsWith("pub:")) << listing.toStdString();
    EXPECT_FALSE(listing.contains("\nsec:") || listing.startsWith("sec:") || listing.contains("\nssb:"));
}
