/*
 * Takes the update window through whole downloads from a test HTTP server, then through the
 * signature check and the start of the fetched installer. A test sets the server's answer for the
 * installer's path, and runModal shows the window while a lambda waits, clicks and checks. The
 * second fixture adds a signer, so that a finished download can go on to the check. Afterwards the
 * tests look at the files left on disk, the recorded requests and dialogs, and the count of
 * started installers. Cases in one loop share one window, so what a case changes must be reset or
 * set again for the next.
 */
#include "ui/update/updatewindow.h"

#include "core/data/settings.h"
#include "core/update/updateserver.h"
#include "httpserver.h"
#include "modal.h"
#include "testenv.h"
#include "testsigner.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {
const QByteArray kInstallerPath = "/kestro/kordaliva/program/2013/kdlsetup.exe";

// 7 and 256 have no common factor, so the values 3, 10, 17 and so on repeat only after 256 bytes.
// The 250 bytes used by the tests therefore all differ, and a lost, doubled or swapped piece shows
// when the file is compared.
QByteArray bytes(qsizetype count)
{
    QByteArray out;
    for (qsizetype i = 0; i < count; ++i)
        out.append(char(i * 7 + 3));
    return out;
}

// Members are built from top to bottom and destroyed in reverse. The window takes t.env, server
// and network, so it has to stay below them; declared higher, it would be handed objects that do
// not exist yet.
struct UpdateWindowTest : ::testing::Test
{
    TestEnv t;
    Settings settings{t.env};
    UpdateServer server{settings};
    QNetworkAccessManager network;
    TestHttpServer http;
    TFAktualizacja window{t.env, server, network};
    // Raised by the callback set in SetUp. gtest makes a new fixture for each test, but a loop
    // inside a test goes on with the old count unless it resets it.
    int started = 0;

    void SetUp() override
    {
        // Checked before the host is read. An ASSERT that fails in SetUp makes gtest skip the test
        // body.
        ASSERT_TRUE(http.listening());
        server.setHost(http.host());
        // The data folder comes first because the folder aktualizacja, where the download is
        // written, lies inside it.
        ASSERT_TRUE(t.env.bFunUtworzKatalog(t.dataDir));
        ASSERT_TRUE(t.env.bFunUtworzKatalog(t.dataFile(QStringLiteral("aktualizacja"))));
        // The window reports a launch through this callback, so counting the calls tells one start
        // from none or from two.
        window.onInstallerStarted = [this] { ++started; };
    }

    QString downloaded() const { return t.dataFile(QStringLiteral("aktualizacja/nowy.exe")); }

    // Replaces the whole answer for the installer's path, so a loop can call it again for each
    // case. Other paths, such as the target of a redirect, are set in http.answers directly.
    void serve(const TestHttpServer::Answer &answer) { http.answers[kInstallerPath] = answer; }
    static TestHttpServer::Answer answer(const QByteArray &body)
    {
        TestHttpServer::Answer a;
        a.body = body;
        return a;
    }

    // Until the download or the check has ended.
    bool waitForButton()
    {
        // An enabled button is not enough: during a download it is enabled too, as "Anuluj".
        // Returns false after 30 seconds, which the callers turn into a failure.
        return QTest::qWaitFor([&] { return !window.working() && window.Button->isEnabled(); }, 30000);
    }
};
}  // namespace

TEST_F(UpdateWindowTest, LooksAsDesigned)
{
    window.setVersions({1, 4, 6}, {1, 5, 0});
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Aktualizacja"));
    EXPECT_EQ(window.size(), QSize(402, 118));
    // Equal minimum and maximum sizes mean that the user cannot resize the window.
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_FALSE(window.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowSystemMenuHint);
    EXPECT_EQ(window.AktualnaWersjaLabel->text(), QStringLiteral("1.4.6"));
    EXPECT_EQ(window.NowaWersjaLabel->text(), QStringLiteral("1.5.0"));
    QStringList captions;
    for (const QLabel *l : window.findChildren<QLabel *>())
        captions << l->text();
    for (const char *caption : {"Aktualna wersja:", "Nowa wersja:", "Postęp pobierania:"})
        EXPECT_TRUE(captions.contains(QString::fromUtf8(caption))) << caption;
    // One button serves the whole course of an update: "Zamknij" before a download or after a
    // failed one, "Anuluj" while the window works, "Uruchom" once the file is complete.
    EXPECT_EQ(window.findChildren<QPushButton *>().size(), 1);
    EXPECT_EQ(window.Button->text(), QStringLiteral("Zamknij"));
}

// 250 bytes arriving in pieces of 30 are read as 100, 100 and 50.
TEST_F(UpdateWindowTest, DownloadsTheInstallerInReadsOfAHundredBytes)
{
    const QByteArray installer = bytes(250);
    TestHttpServer::Answer a = answer(installer);
    // 30 does not divide 100, so the borders of the pieces sent and of the reads do not line up:
    // the window has to gather bytes from several pieces for one read.
    a.pieceSize = 30;
    serve(a);
    // Longer than the new file on purpose. If the old content were overwritten without being cut
    // off, 750 bytes of 'S' would remain and the comparison with the installer would fail.
    writeBytes(downloaded(), QByteArray(1000, 'S'));  // an earlier download
    std::vector<qint64> reads;
    std::vector<int> positions;
    QObject::connect(&window.download(), &InstallerDownload::bytesRead, &window,
                     [&](qint64 n) { reads.push_back(n); });
    QObject::connect(window.ProgressBar, &QProgressBar::valueChanged, &window, [&](int v) {
        // A return of the bar to 0 is left out, so that the list holds just the steps made by
        // reads.
        if (v > 0)
            positions.push_back(v);
    });

    // A failed ASSERT inside the lambda leaves only the lambda; the checks after runModal still
    // run.
    runModal(window, [&] {
        // Nothing has been clicked yet: showing the window is what starts the download.
        EXPECT_TRUE(window.working());
        EXPECT_TRUE(window.Button->isEnabled()) << "the download can be stopped";
        EXPECT_EQ(window.Button->text(), QStringLiteral("Anuluj"));
        ASSERT_TRUE(waitForButton());
        EXPECT_EQ(window.Button->text(), QStringLiteral("Uruchom"));
        EXPECT_EQ(window.StatusLabel->text(), QStringLiteral("Pobieranie nowej wersji programu"));
        EXPECT_EQ(window.ProgressBar->maximum(), 250);
        EXPECT_EQ(window.ProgressBar->value(), 250);
        EXPECT_TRUE(window.downloadComplete());
        window.reject();
    });
    EXPECT_EQ(reads, (std::vector<qint64>{100, 100, 50}));
    EXPECT_EQ(positions, (std::vector<int>{100, 200, 250}));
    EXPECT_EQ(readBytes(downloaded()), installer);
    // The mask keeps the owner, group and other bits and drops Qt's user bits (0x0700), which
    // repeat the rights of the current user. The expected value is 0x6000; a file readable by the
    // group would give 0x6040 and fail.
    EXPECT_EQ(QFileInfo(downloaded()).permissions() & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ASSERT_EQ(http.requests.size(), 1u);
    EXPECT_EQ(http.requests[0].path, kInstallerPath);
    EXPECT_EQ(http.requests[0].userAgent, "UPDATE CHECK");
}

// A redirect on the same server is followed (one to another server is not:
// see FailedDownloads).
TEST_F(UpdateWindowTest, ARedirectOnTheSameServerIsFollowed)
{
    TestHttpServer::Answer moved;
    moved.status = 301;
    // The location has a path but no host, so it resolves to the server that sent the redirect.
    moved.headers = {"Location: /inne/kdlsetup.exe"};
    serve(moved);
    http.answers["/inne/kdlsetup.exe"] = answer(bytes(250));
    runModal(window, [&] {
        ASSERT_TRUE(waitForButton());
        EXPECT_TRUE(window.downloadComplete());
        window.reject();
    });
    EXPECT_EQ(readBytes(downloaded()), bytes(250));
    // One request for the installer's path and one for the target of the redirect.
    EXPECT_EQ(http.requests.size(), 2u);
}

// Every way a download can fail ends with "Zamknij", no complete download and no file.
TEST_F(UpdateWindowTest, FailedDownloads)
{
    const QString read = QStringLiteral("Błąd podczas próby czytania pliku...");
    TestHttpServer other;
    ASSERT_TRUE(other.listening());
    // The other server would give a complete installer at the same path. Following the redirect
    // would thus end in success, and its request list, checked after the loop, would no longer be
    // empty.
    other.answers[kInstallerPath] = answer(bytes(250));
    // The three flags at the end are filled by position, and those left out keep their defaults.
    // "no folder aktualizacja" gives false, false, true: the earlier file is not kept, the server
    // is there, the folder is not.
    const struct
    {
        const char *name;
        std::function<void(TestHttpServer::Answer &)> setUp;
        QString status;
        // An earlier download is deleted only once the answer's length is known.
        bool earlierKept = true;
        bool noServer = false;
        bool noFolder = false;
    } cases[] = {
        {"connection cut mid-download", [](TestHttpServer::Answer &a) { a.cutAfter = 120; }, read, false},
        {"fewer bytes than the content length", [](TestHttpServer::Answer &a) { a.length = 400; }, read, false},
        {"no content length", [](TestHttpServer::Answer &a) { a.sendLength = false; }, read},
        {"server error", [](TestHttpServer::Answer &a) { a.status = 500; }, read},
        {"not found", [](TestHttpServer::Answer &a) { a.status = 404; }, read},
        {"forbidden", [](TestHttpServer::Answer &a) { a.status = 403; }, read},
        {"redirected to another server",
         [&](TestHttpServer::Answer &a) {
             a.status = 302;
             a.headers = {"Location: http://" + other.host().toUtf8() + kInstallerPath};
         },
         read},
        // Refused from its length, before a byte is written.
        {"longer than the largest installer",
         [](TestHttpServer::Answer &a) {
             // 513 MiB are announced, 537,919,488 bytes, while the body has only 250. The refusal
             // can therefore come only from the announced length, not from counting what arrives.
             a.length = 513LL * 1024 * 1024;
             a.hold = true;
         },
         QStringLiteral("Plik do pobrania jest za duży")},
        {"no server", {}, QStringLiteral("Błąd połączenia..."), true, true},
        {"no folder aktualizacja", {}, QStringLiteral("Błąd zapisu do pliku"), false, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TestHttpServer::Answer a = answer(bytes(250));
        // Two cases have no function here, and calling an empty std::function throws.
        if (c.setUp)
            c.setUp(a);
        serve(a);
        // Set anew for each case, or the closed port of "no server" would stay in place for the
        // case after it.
        server.setHost(c.noServer ? QStringLiteral("127.0.0.1:%1").arg(TestHttpServer::closedPort()) : http.host());
        // Known content shows whether a failure came before or after the point at which the old
        // file is deleted.
        writeBytes(downloaded(), "earlier");
        if (c.noFolder) {
            // This takes the earlier file away together with its folder, which is why the case
            // expects nothing to be kept.
            ASSERT_TRUE(QDir(t.dataFile(QStringLiteral("aktualizacja"))).removeRecursively());
        }

        runModal(window, [&] {
            ASSERT_TRUE(waitForButton());
            EXPECT_EQ(window.StatusLabel->text(), c.status);
            EXPECT_EQ(window.Button->text(), QStringLiteral("Zamknij"));
            EXPECT_FALSE(window.downloadComplete());
            window.Button->click();
            EXPECT_FALSE(window.isVisible()) << "Zamknij closes the window";
        });
        // Failures known from the status, the headers or the connection leave the old file alone.
        // Those in the middle of the body come after its deletion, so neither the old file nor the
        // part of the new one may remain.
        if (c.earlierKept) {
            EXPECT_EQ(readBytes(downloaded()), "earlier");
        } else {
            EXPECT_FALSE(QFileInfo::exists(downloaded())) << "no half download is left";
        }
        EXPECT_EQ(started, 0);
        // A failed download is reported in StatusLabel only; message boxes belong to the check and
        // the start of the installer.
        EXPECT_TRUE(t.dialogs.shown.empty());
        // Gives the folder back after the case that removed it. In the other cases it is still
        // there, and the call has to succeed then as well.
        ASSERT_TRUE(t.env.bFunUtworzKatalog(t.dataFile(QStringLiteral("aktualizacja"))));
        http.dropConnections();
    }
    EXPECT_TRUE(other.requests.empty()) << "the redirect was followed";
}

// A download that never ends holds the window only until its deadline.
TEST_F(UpdateWindowTest, ATricklingDownloadEndsAtItsDeadline)
{
    // At one byte a second the 250 bytes would take over four minutes, far beyond the 30 seconds
    // of waitForButton. The wait can succeed only if the deadline of half a second ends the
    // download.
    window.download().deadlineMs = 500;
    TestHttpServer::Answer a = answer(bytes(250));
    a.pieceSize = 1;
    a.pieceDelayMs = 1000;
    serve(a);
    runModal(window, [&] {
        ASSERT_TRUE(waitForButton());
        EXPECT_EQ(window.StatusLabel->text(), QStringLiteral("Błąd podczas próby czytania pliku..."));
        EXPECT_EQ(window.Button->text(), QStringLiteral("Zamknij"));
        window.Button->click();
    });
    EXPECT_FALSE(QFileInfo::exists(downloaded()));
    http.dropConnections();
}

// "Anuluj", Escape or closing the window stop the download or the signature
// check at once and delete what was written; the program keeps running.
TEST_F(UpdateWindowTest, StoppingTheWorkDeletesItsFiles)
{
    // A verifier that writes some content and then takes its time.
    const QString slowGpgv = t.root.filePath(QStringLiteral("wolny-gpgv"));
    // The exec puts sleep in the place of the shell, so stopping the process that was started
    // stops the sleep too and leaves no child behind. The 60 seconds are longer than any wait in
    // this test.
    writeBytes(slowGpgv, "#!/bin/sh\nprintf 'czesc'\nexec sleep 60\n");
    ASSERT_TRUE(QFile::setPermissions(slowGpgv, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    window.installerCheck().gpgv = slowGpgv;
    // No file is written at this path; the script does not look at its arguments.
    window.installerCheck().keyring = t.root.filePath(QStringLiteral("klucze.gpg"));
    const QString installer = t.dataFile(QStringLiteral("aktualizacja/instalator"));
    const struct
    {
        const char *name;
        // Tells the lambda which work to interrupt: the download, or the check that a click on
        // "Uruchom" begins after a complete download.
        bool duringCheck;
        std::function<void()> stop;
    } cases[] = {
        {"Anuluj while downloading", false, [&] { window.Button->click(); }},
        {"Escape while downloading", false, [&] { QTest::keyClick(&window, Qt::Key_Escape); }},
        {"closing the window while downloading", false, [&] { window.close(); }},
        {"Anuluj while the signature is checked", true, [&] { window.Button->click(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TestHttpServer::Answer a = answer(bytes(250));
        if (!c.duringCheck) {
            // With 1000 bytes announced and 250 sent, the last 50 do not fill a read of 100 and
            // the download is not at its end, so the bar rests at 200 and the window keeps working
            // until it is stopped.
            a.length = 1000;  // and never more comes
            a.hold = true;
        }
        serve(a);
        runModal(window, [&] {
            if (c.duringCheck) {
                ASSERT_TRUE(waitForButton());
                window.Button->click();
                // The content file appears once the check is under way, so from here on there is
                // something to delete.
                ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(installer); }, 30000));
                QTest::qWait(100);  // the verifier has begun to write
            } else {
                // 200 of the 250 bytes sent are taken in reads of 100.
                ASSERT_TRUE(QTest::qWaitFor([&] { return window.ProgressBar->value() == 200; }, 30000));
                ASSERT_TRUE(QFileInfo::exists(downloaded()));
            }
            EXPECT_TRUE(window.working());
            EXPECT_EQ(window.Button->text(), QStringLiteral("Anuluj"));
            c.stop();
            // Checked straight after the stop, with no waiting in between: the window may not stay
            // open until the network or the verifier has finished.
            EXPECT_FALSE(window.isVisible());
        });
        EXPECT_FALSE(window.working());
        // Holds for the stopped check too, although its download was complete: the user has to
        // fetch the file again.
        EXPECT_FALSE(QFileInfo::exists(downloaded()));
        EXPECT_FALSE(QFileInfo::exists(installer));
        EXPECT_EQ(started, 0);
        EXPECT_TRUE(t.dialogs.shown.empty());
        http.dropConnections();
    }
}

namespace {
struct SignedInstallerTest : UpdateWindowTest
{
    // Shared by the tests of the suite: made before the first of them and deleted after the last,
    // so the keys stay the same from test to test.
    static inline TestSigner *signer = nullptr;
    static void SetUpTestSuite() { signer = new TestSigner; }
    static void TearDownTestSuite()
    {
        delete signer;
        signer = nullptr;
    }
    void SetUp() override
    {
        // The base goes first, since it points the window at the test server and makes the
        // folders. The keyring and the versions are then what a genuine installer needs to pass
        // the check.
        UpdateWindowTest::SetUp();
        ASSERT_TRUE(signer->ready()) << signer->error().toStdString();
        window.installerCheck().keyring = signer->keyring();
        window.setVersions({1, 4, 6}, {1, 5, 0});
    }
    // Signed as the maker releases it: with the announced version.
    static QByteArray release(const QByteArray &content) { return signer->sign(content, false, QStringLiteral("1.5.0")); }

    // Downloads the bytes and presses "Uruchom"; the window must close.
    void downloadAndRun(const QByteArray &installer)
    {
        serve(answer(installer));
        runModal(window, [&] {
            ASSERT_TRUE(waitForButton());
            ASSERT_EQ(window.Button->text(), QStringLiteral("Uruchom"));
            window.Button->click();
            // The window closes whether the installer was started or refused, so callers learn the
            // outcome from the dialogs, the count and the files.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 30000));
        });
    }
};
}  // namespace

TEST_F(SignedInstallerTest, TheMakersInstallerIsStartedAndTheProgramClosesQuietly)
{
    const QString marker = t.root.filePath(QStringLiteral("uruchomiony"));
    // The script writes down the path it was started by, which proves both that it ran and that it
    // ran from the checked file.
    const QByteArray script = "#!/bin/sh\necho \"$0\" > '" + marker.toUtf8() + "'\n";
    downloadAndRun(release(script));
    EXPECT_TRUE(t.dialogs.shown.empty()) << t.dialogs.texts().join(u'|').toStdString();
    EXPECT_FALSE(QFileInfo::exists(downloaded())) << "the signed message is not kept";
    EXPECT_EQ(started, 1);
    const QString installer = t.dataFile(QStringLiteral("aktualizacja/instalator"));
    EXPECT_EQ(window.installerPath(), installer);
    EXPECT_EQ(readBytes(installer), script) << "the signed content, without the signature";
    // Owner only, as for the download, but with the execute bit: 0x7000 instead of 0x6000.
    EXPECT_EQ(QFileInfo(installer).permissions() & 0x7077,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The installer runs on its own after the window has closed. The shell creates the marker
    // before echo fills it, so waiting for the file to exist could read it empty.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(marker).size() > 0; }, 30000)) << "the installer did not run";
    EXPECT_EQ(readBytes(marker).trimmed(), installer.toUtf8());
    // A script is started directly and not handed to the desktop as well.
    EXPECT_TRUE(t.platform.opened.isEmpty());
}

TEST_F(SignedInstallerTest, OtherContentGoesToTheDesktopsHandler)
{
    const struct
    {
        const char *name;
        QByteArray content;
        // A Debian package gets the ending .deb, other content keeps the bare name. Both are
        // opened by the desktop and not run, so they get no execute bit.
        const char *file;
    } cases[] = {
        {"Debian package", "!<arch>\ndebian-binary   0           0     0     100644  4         `\n2.0\n",
         "aktualizacja/instalator.deb"},
        {"anything else", "PK\x03\x04 archiwum", "aktualizacja/instalator"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        t.platform.opened.clear();
        // The window and its callback live on from the case before; without the reset the second
        // case would count 2.
        started = 0;
        downloadAndRun(release(c.content));
        const QString installer = t.dataFile(QLatin1String(c.file));
        EXPECT_EQ(t.platform.opened, QStringList{installer});
        EXPECT_EQ(readBytes(installer), c.content);
        EXPECT_EQ(QFileInfo(installer).permissions() & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        EXPECT_EQ(started, 1);
    }
}

// Nothing unverified ever starts; the user is told and the program keeps running.
TEST_F(SignedInstallerTest, AnInstallerThatCannotBeVerifiedNeverStarts)
{
    const QString marker = t.root.filePath(QStringLiteral("uruchomiony"));
    const QByteArray script = "#!/bin/sh\necho zly > '" + marker.toUtf8() + "'\n";
    const QByteArray good = release(script);
    ASSERT_FALSE(good.isEmpty());
    QByteArray tampered = good;
    // Flips one bit 30 bytes before the end. The length stays the same, so only the check of the
    // signature can notice it.
    tampered[tampered.size() - 30] = char(tampered[tampered.size() - 30] ^ 0x20);
    const struct
    {
        const char *name;
        QByteArray bytes;
        // Cases that name no verifier use the system's gpgv; the last one points to a path where
        // there is none, to show that a good file is refused as well when nothing can check it.
        QString gpgv = QStringLiteral("gpgv");
    } cases[] = {
        {"tampered", tampered},
        {"truncated", good.left(good.size() - 10)},
        {"unsigned", script},
        {"signed by a stranger", signer->sign(script, true, QStringLiteral("1.5.0"))},
        {"no gpgv on the system", good, t.root.filePath(QStringLiteral("brak/gpgv"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        t.dialogs.shown.clear();
        // Set in each case, because the checker belongs to the window and keeps its settings.
        window.installerCheck().gpgv = c.gpgv;
        downloadAndRun(c.bytes);
        ASSERT_EQ(t.dialogs.shown.size(), 1u);
        EXPECT_EQ(t.dialogs.shown[0].text,
                  QStringLiteral("Nie można potwierdzić, że pobrany instalator pochodzi od producenta programu: "
                                 "jego podpis jest nieprawidłowy lub go brak.\nInstalator nie został uruchomiony."));
        EXPECT_EQ(t.dialogs.shown[0].caption, QStringLiteral("Aktualizacja"));
        EXPECT_EQ(t.dialogs.shown[0].icon, MsgIcon::Error);
        EXPECT_EQ(started, 0);
        EXPECT_FALSE(QFileInfo::exists(t.dataFile(QStringLiteral("aktualizacja/instalator"))));
        EXPECT_TRUE(t.platform.opened.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(marker));
        EXPECT_FALSE(window.downloadComplete());
        EXPECT_FALSE(QFileInfo::exists(downloaded())) << "a download that failed its check is deleted";
    }
}

// A genuine installer of the maker runs only when its signature names the
// announced version and that version is newer than the running program.
TEST_F(SignedInstallerTest, TheSignedVersionMustBeTheAnnouncedNewerOne)
{
    const QString marker = t.root.filePath(QStringLiteral("uruchomiony"));
    const QByteArray script = "#!/bin/sh\necho ok > '" + marker.toUtf8() + "'\n";
    // The running version is 1.4.6 throughout. Two conditions have to hold: the signed text equals
    // the announced version, and that version is newer. 1.4.5 signed and announced passes the
    // first but not the second; "01.5.0" fails the first although its numbers are those of 1.5.0.
    const struct
    {
        const char *name;
        update::Version announced;
        QString signedVersion;
        bool runs;
    } cases[] = {
        {"mismatch", {1, 5, 0}, QStringLiteral("1.6.0"), false},
        {"no version in the signature", {1, 5, 0}, QString(), false},
        {"an old installer announced as newer", {1, 5, 0}, QStringLiteral("1.4.5"), false},
        {"downgrade announced as it is", {1, 4, 5}, QStringLiteral("1.4.5"), false},
        {"the running version", {1, 4, 6}, QStringLiteral("1.4.6"), false},
        {"written otherwise", {1, 5, 0}, QStringLiteral("01.5.0"), false},
        {"the announced newer version", {1, 5, 0}, QStringLiteral("1.5.0"), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        t.dialogs.shown.clear();
        // Both versions are given again for each case, since the window keeps them from the one
        // before.
        window.setVersions({1, 4, 6}, c.announced);
        downloadAndRun(signer->sign(script, false, c.signedVersion));
        // Deleted whether the installer runs or is refused.
        EXPECT_FALSE(QFileInfo::exists(downloaded()));
        if (c.runs) {
            EXPECT_TRUE(t.dialogs.shown.empty());
            EXPECT_EQ(started, 1);
            EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo(marker).size() > 0; }, 30000));
            continue;
        }
        ASSERT_EQ(t.dialogs.shown.size(), 1u);
        EXPECT_EQ(t.dialogs.shown[0].text,
                  QStringLiteral("Pobrana wersja nie zgadza się z zapowiedzianą na serwerze albo nie jest nowsza od "
                                 "używanej wersji programu.\nInstalator nie został uruchomiony."));
        EXPECT_EQ(t.dialogs.shown[0].caption, QStringLiteral("Aktualizacja"));
        EXPECT_EQ(t.dialogs.shown[0].icon, MsgIcon::Error);
        EXPECT_EQ(started, 0);
        EXPECT_FALSE(QFileInfo::exists(t.dataFile(QStringLiteral("aktualizacja/instalator"))));
        EXPECT_FALSE(QFileInfo::exists(marker));
    }
}

// A genuine installer that cannot be written or started: the user is told why
// and the program keeps running.
TEST_F(SignedInstallerTest, AnInstallerThatCannotBePutOrStartedLeavesTheProgramRunning)
{
    const QString installer = t.dataFile(QStringLiteral("aktualizacja/instalator"));
    // Both contents carry a good signature and the announced version, so the failure arises after
    // the check: when the content is put in place, or when the file is started.
    const struct
    {
        const char *name;
        QByteArray content;
        bool blockTheName;
        QString message;
    } cases[] = {
        {"a folder holds its name", "#!/bin/sh\n", true, QStringLiteral("Błąd zapisu do pliku\n") + installer},
        {"its interpreter is missing", "#!/brak/interpretera\n", false,
         QStringLiteral("Nie można uruchomić instalatora:\n") + installer},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        t.dialogs.shown.clear();
        // The name may be held by a folder or by a file from an earlier case. One of the two calls
        // fits and the other does nothing, so their results are not looked at.
        QDir(installer).removeRecursively();
        QFile::remove(installer);
        if (c.blockTheName) {
            // A folder inside the folder keeps it from being empty, so a plain remove or rename
            // cannot clear the name.
            ASSERT_TRUE(QDir().mkpath(installer + QStringLiteral("/zajete")));
        }
        downloadAndRun(release(c.content));
        ASSERT_EQ(t.dialogs.shown.size(), 1u);
        // Only the beginning is compared; a reason from the system may follow it.
        EXPECT_TRUE(t.dialogs.shown[0].text.startsWith(c.message)) << t.dialogs.shown[0].text.toStdString();
        EXPECT_EQ(t.dialogs.shown[0].caption, QStringLiteral("Aktualizacja"));
        EXPECT_EQ(t.dialogs.shown[0].icon, MsgIcon::Error);
        EXPECT_EQ(started, 0);
        // A script that does not start is not passed on to the desktop instead.
        EXPECT_TRUE(t.platform.opened.isEmpty());
    }
}
