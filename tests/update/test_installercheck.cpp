/*
 * Tests the check that stands between a downloaded file and its start: gpgv verifies the file
 * against a keyring, its status lines are read, and the signed content is written out only for
 * good. Most tests sign a payload, let check() run an InstallerCheck until it reports, and compare
 * the verdict with what is left in the content file. The reading of status lines and the telling
 * of installer kinds are tested on plain bytes, without a process. The last test looks at the
 * keyring that ships with the program.
 */
#include "core/update/gpgvstatus.h"
#include "core/update/installercheck.h"

#include "testenv.h"
#include "testsigner.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// The values carried by the finished signal. The default outcome is NotVerified, so a check that
// never reports cannot pass for a good one.
struct Verdict
{
    InstallerCheck::Outcome outcome = InstallerCheck::Outcome::NotVerified;
    QString version;
    QString diagnostics;
    bool verified() const { return outcome == InstallerCheck::Outcome::Verified; }
};

// Checks file; the signed content lands in contentFile.
Verdict check(InstallerCheck &checker, const QString &file, const QString &contentFile)
{
    // The spy has to be in place before start, or a verdict given during that call would be missed
    // and the wait would run its full 30 seconds.
    QSignalSpy spy(&checker, &InstallerCheck::finished);
    checker.start(file, contentFile);
    EXPECT_TRUE(QTest::qWaitFor([&] { return spy.count() > 0; }, 30000));
    // After a timeout there are no arguments to read; the empty verdict counts as not verified.
    if (spy.isEmpty())
        return {};
    // The signal gives outcome, version and diagnostics in this order. The tests print the
    // diagnostics when an expectation fails.
    return {spy[0][0].value<InstallerCheck::Outcome>(), spy[0][1].toString(), spy[0][2].toString()};
}

struct InstallerCheckTest : ::testing::Test
{
    // Made once for the suite and deleted after its last test, so the tests share the same keys.
    static inline TestSigner *signer = nullptr;
    static void SetUpTestSuite() { signer = new TestSigner; }
    static void TearDownTestSuite()
    {
        delete signer;
        signer = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(signer->ready()) << signer->error().toStdString(); }

    QTemporaryDir dir;
    // Writes to the same path on each call, so a test has one file to check at a time. The bytes
    // have to be checked before the next call replaces them.
    QString file(const QByteArray &bytes)
    {
        const QString path = dir.filePath(QStringLiteral("nowy.exe"));
        writeBytes(path, bytes);
        return path;
    }
    QString content() const { return dir.filePath(QStringLiteral("instalator")); }
};
}  // namespace

TEST_F(InstallerCheckTest, OnlyTheMakersIntactSignatureGivesTheContent)
{
    const QByteArray payload = "#!/bin/sh\necho instalator\n" + QByteArray(3000, 'x') + "\n";
    const QByteArray good = signer->sign(payload);
    ASSERT_FALSE(good.isEmpty()) << signer->error().toStdString();
    QByteArray tampered = good;
    // Flips the lowest bit of the byte in the middle; the length and everything around it stay the
    // same.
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
        // Puts an older file in the way, so a refused check has to remove that too and a good one
        // has to replace it completely.
        writeBytes(content(), "earlier");
        const Verdict v = check(checker, file(c.bytes), content());
        EXPECT_EQ(v.verified(), c.verified) << v.diagnostics.toStdString();
        // gpgv writes content before it knows the verdict: none of it may be left.
        if (c.verified) {
            EXPECT_EQ(readBytes(content()), payload);
            // Qt's user bits are masked out. Reading and writing for the owner alone is expected,
            // with no execute bit: the check does not make its output runnable.
            EXPECT_EQ(QFileInfo(content()).permissions() & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        } else {
            EXPECT_FALSE(QFileInfo::exists(content()));
        }
    }
}

// The version comes only from the maker's valid signature.
TEST_F(InstallerCheckTest, TheSignedVersionComesFromTheSignature)
{
    const QByteArray payload = "#!/bin/sh\necho instalator\n";
    // A missing version does not spoil the signature: the outcome is still Verified, with an empty
    // version. Turning such an installer away is left to the window.
    const struct
    {
        const char *name;
        QByteArray bytes;
        bool verified;
        QString version;
    } cases[] = {
        {"signed with the version", signer->sign(payload, false, QStringLiteral("1.5.0")), true,
         QStringLiteral("1.5.0")},
        {"signed without it", signer->sign(payload), true, QString()},
        {"a stranger's signature with a version", signer->sign(payload, true, QStringLiteral("1.5.0")), false,
         QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // An empty file would be refused as well, so a failed signing could make the stranger's
        // case pass for the wrong reason.
        ASSERT_FALSE(c.bytes.isEmpty()) << signer->error().toStdString();
        InstallerCheck checker;
        checker.keyring = signer->keyring();
        const Verdict v = check(checker, file(c.bytes), content());
        EXPECT_EQ(v.verified(), c.verified) << v.diagnostics.toStdString();
        EXPECT_EQ(v.version, c.version);
    }
}

// A few kilobytes that expand to megabytes: gpgv is stopped at the cap and
// nothing of the content stays.
TEST_F(InstallerCheckTest, SignedContentPastTheCapIsRefused)
{
    // 10 bytes of script line and 4,194,304 zeros make 4,194,314 bytes, which shrink very well.
    const QByteArray payload = "#!/bin/sh\n" + QByteArray(4 * 1024 * 1024, '\0');
    const QByteArray bomb = signer->sign(payload, false, QStringLiteral("1.5.0"));
    ASSERT_FALSE(bomb.isEmpty()) << signer->error().toStdString();
    // Shows that the size of the file says nothing about the size of the content: under 64 KiB
    // stand for over 4 MiB, so a limit on the download alone would not catch it.
    ASSERT_LT(bomb.size(), 64 * 1024) << "gpg compresses what it signs";
    // The cap itself is still allowed. With 4,194,313 the content is one byte too long and
    // refused; with 4,194,314 it fits exactly and is verified. The first cap, 1 MiB, is passed
    // long before the end.
    const struct
    {
        qint64 cap;
        InstallerCheck::Outcome outcome;
    } cases[] = {
        {1024 * 1024, InstallerCheck::Outcome::TooLarge},
        {payload.size() - 1, InstallerCheck::Outcome::TooLarge},
        {payload.size(), InstallerCheck::Outcome::Verified},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cap);
        InstallerCheck checker;
        checker.keyring = signer->keyring();
        checker.maxContent = c.cap;
        const Verdict v = check(checker, file(bomb), content());
        // The signature is good in all three cases, so the outcome has to name the size as the
        // reason and not a failed check.
        EXPECT_EQ(v.outcome, c.outcome) << v.diagnostics.toStdString();
        if (c.outcome == InstallerCheck::Outcome::Verified)
            EXPECT_EQ(QFileInfo(content()).size(), payload.size());
        else
            EXPECT_FALSE(QFileInfo::exists(content()));
    }
}

TEST(GpgvStatus, AVerdictNeedsEverySignatureGoodAndTheVersionOneValue)
{
    // Lines that come before the signatures and decide nothing: by themselves they give neither a
    // valid status nor a version.
    const QByteArray head = "[GNUPG:] PLAINTEXT 62 1797358308 kdlsetup\n[GNUPG:] PLAINTEXT_LENGTH 18\n";
    // One complete signature as gpgv reports it: NEWSIG opens it, GOODSIG and VALIDSIG confirm it,
    // and the notations stand between those two.
    auto sig = [](const QByteArray &who, const QByteArray &notations) {
        return "[GNUPG:] NEWSIG " + who + "\n[GNUPG:] KEY_CONSIDERED ABCD 0\n[GNUPG:] GOODSIG 0EFB " + who + "\n" +
               notations + "[GNUPG:] VALIDSIG BDF0 2026-12-15 1797358308 0 4 0 22 8 00 BDF0\n";
    };
    // A notation is spread over several lines: the name comes first, and the data after it belongs
    // to that name.
    auto version = [](const QByteArray &value) {
        return "[GNUPG:] NOTATION_NAME kordaliva-version@kestro.pl\n[GNUPG:] NOTATION_FLAGS 0 1\n"
               "[GNUPG:] NOTATION_DATA " + value + "\n";
    };
    // A signature whose key is not in the keyring: opened by NEWSIG but never confirmed.
    const QByteArray errsig = "[GNUPG:] NEWSIG\n[GNUPG:] ERRSIG C327 22 8 00 1797358308 9 F49D\n"
                              "[GNUPG:] NO_PUBKEY C327\n";
    // Each signature opened by NEWSIG needs both GOODSIG and VALIDSIG, so one unchecked signature
    // spoils a good one beside it. An expired key has VALIDSIG but EXPKEYSIG in place of GOODSIG,
    // and fails. Keywords count only as whole words, behind a prefix that begins the line.
    const struct
    {
        const char *name;
        QByteArray status;
        bool valid;
        // Empty when the status is not valid, and also when the signatures name different values:
        // 1.5.0 and 1.6.0 give none, 1.5.0 twice gives 1.5.0. Data may be split and escaped:
        // "1.%35" and ".0" join to 1.5.0, as hex 35 is the character 5.
        QString version;
    } cases[] = {
        {"one good signature", head + sig("m", version("1.5.0")), true, QStringLiteral("1.5.0")},
        {"no notation", head + sig("m", {}), true, QString()},
        {"another notation only", head + sig("m", "[GNUPG:] NOTATION_NAME inna@kestro.pl\n[GNUPG:] NOTATION_DATA 1.5.0\n"),
         true, QString()},
        {"two signers, one version", head + sig("m", version("1.5.0")) + sig("n", version("1.5.0")), true,
         QStringLiteral("1.5.0")},
        {"two signers, two versions", head + sig("m", version("1.5.0")) + sig("n", version("1.6.0")), true, QString()},
        {"one signature, the version twice", head + sig("m", version("1.5.0") + version("1.6.0")), true, QString()},
        {"data split over lines and escaped",
         head + sig("m", "[GNUPG:] NOTATION_NAME kordaliva-version@kestro.pl\n[GNUPG:] NOTATION_DATA 1.%35\n"
                         "[GNUPG:] NOTATION_DATA .0\n"),
         true, QStringLiteral("1.5.0")},
        {"a second signature unchecked", head + sig("m", version("1.5.0")) + errsig, false, QString()},
        {"bad signature",
         head + "[GNUPG:] NEWSIG\n[GNUPG:] BADSIG 0EFB m\n", false, QString()},
        {"expired key",
         head + "[GNUPG:] NEWSIG\n[GNUPG:] EXPKEYSIG 0EFB m\n" + version("1.5.0") + "[GNUPG:] VALIDSIG BDF0\n", false,
         QString()},
        {"good but not valid", head + "[GNUPG:] NEWSIG\n[GNUPG:] GOODSIG 0EFB m\n" + version("1.5.0"), false, QString()},
        {"no signature at all", head, false, QString()},
        {"status words inside another line", "gpgv: [GNUPG:] GOODSIG x\n x[GNUPG:] VALIDSIG y\n", false, QString()},
        {"a keyword that only begins the same", head + "[GNUPG:] NEWSIG\n[GNUPG:] GOODSIGX 0EFB m\n"
                                                "[GNUPG:] VALIDSIGX BDF0\n", false, QString()},
        {"CR LF line ends", QByteArray(head + sig("m", version("1.5.0"))).replace("\n", "\r\n"), true,
         QStringLiteral("1.5.0")},
        {"empty", QByteArray(), false, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const update::GpgvStatus status = update::readGpgvStatus(c.status);
        EXPECT_EQ(status.valid, c.valid);
        EXPECT_EQ(status.version, c.version);
    }
}

TEST_F(InstallerCheckTest, AMissingVerifierOrKeyringVerifiesNothing)
{
    // The file carries the maker's good signature, so a refusal can come only from the verifier or
    // the keyring set below.
    const QString signedFile = file(signer->sign("#!/bin/sh\n"));
    // The program true ends with exit code 0 but prints no status lines. Its case shows that a
    // successful exit is not enough without a reported signature.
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
        const Verdict v = check(checker, signedFile, content());
        EXPECT_FALSE(v.verified());
        // Nothing may be left under the content's name, not even an empty file from a verifier
        // that wrote nothing.
        EXPECT_FALSE(QFileInfo::exists(content()));
    }
}

TEST(InstallerKind, ExecutablesAndDebianPackagesAreToldApartByTheirFirstBytes)
{
    const struct
    {
        // The ELF literal is split after \x7f because E is a hex digit and would be taken into the
        // escape. Its length of 7 is the byte 0x7f, three letters and three more bytes. The "MZ"
        // entry ends at its zero byte, so it holds three bytes.
        QByteArray head;
        // The archive mark alone does not make a Debian package; the member debian-binary has to
        // follow it. The bytes must stand at the very start: a space before "#!" or a missing 0x7f
        // before "ELF" gives Other, and so does empty input.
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
    // The macro has to be a string literal, since it is joined with the file name at compile time.
    const QString keyring = QStringLiteral(KORDALIVA_PROGRAM_DIR "/aktualizacja.gpg");
    ASSERT_TRUE(QFileInfo(keyring).isFile());
    // Declared before the process, so the folder is removed only after the process object is gone.
    QTemporaryDir home;  // gpg must not make a home of its own in the user's
    QProcess gpg;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("GNUPGHOME"), home.path());
    gpg.setProcessEnvironment(env);
    // --show-keys lists the keys of a file without importing them, and --with-colons gives one
    // record a line with its type in front, which the checks below rely on.
    gpg.start(QStringLiteral("gpg"), {QStringLiteral("--batch"), QStringLiteral("--with-colons"),
                                      QStringLiteral("--show-keys"), keyring});
    ASSERT_TRUE(gpg.waitForFinished(30000));
    EXPECT_EQ(gpg.exitCode(), 0);
    const QByteArray listing = gpg.readAllStandardOutput();
    EXPECT_TRUE(listing.startsWith("pub:")) << listing.toStdString();
    // sec marks a secret key and ssb a secret subkey. Records begin a line, so they are searched
    // after a line break; sec could also open the listing, while a subkey comes after its main
    // key.
    EXPECT_FALSE(listing.contains("\nsec:") || listing.startsWith("sec:") || listing.contains("\nssb:"));
}
