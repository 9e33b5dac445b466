/*
 * Drives the whole application against a local HTTP server to test the update check and the
 * hand-over to the installer. Each test puts a body under the path the program will ask for,
 * starts the program through runCheck, and then looks at the recorded requests, the dialogs shown
 * or the state of the windows. Answers for the server and the dialogs have to be in place before
 * the step that uses them.
 */
#include "apptest.h"
#include "testsigner.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
const QByteArray kVersionPath = "/kestro/kordaliva/program/2013/kdl_wersja.bin";
const QByteArray kInstallerPath = "/kestro/kordaliva/program/2013/kdlsetup.exe";

TestHttpServer::Answer answer(const QByteArray &body)
{
    TestHttpServer::Answer a;
    a.body = body;
    return a;
}

// 1.5.0 as the server's version file holds it.
const QByteArray kNewer("\x01\0\0\0\x05\0\0\0\0\0\0\0", 12);
// Laid out as kNewer; served where the check should end without an offer. The length is passed
// because the data holds zero bytes, and a plain C string would end at the first.
const QByteArray kSame("\x01\0\0\0\x04\0\0\0\x06\0\0\0", 12);

struct UpdateAppTest : ::testing::Test
{
    AppTest a;
    TestHttpServer http;
    Application *app = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(http.listening());
        app = &a.make();
        app->updateServer().setHost(http.host());
    }
    // Lets the check started at start or from the menu reach its end.
    void runCheck(const std::function<void()> &start)
    {
        // Attached before start() so that a check ending within that call is counted too; the wait
        // below then succeeds at once.
        QSignalSpy ended(&app->updateCheck(), &UpdateCheck::ended);
        start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return ended.count() > 0; }, 30000));
    }
};
}  // namespace

TEST_F(UpdateAppTest, TheStartChecksQuietlyForANewVersion)
{
    http.answers[kVersionPath] = answer(kSame);
    runCheck([&] { ASSERT_TRUE(app->start(QString())); });
    ASSERT_EQ(http.requests.size(), 1u);
    EXPECT_EQ(http.requests[0].path, kVersionPath);
    EXPECT_EQ(http.requests[0].userAgent, "UPDATE CHECK");
    EXPECT_TRUE(a.t.dialogs.shown.empty());
    EXPECT_FALSE(app->mainWindow().AktualizacjaTimer->isActive());
}

TEST_F(UpdateAppTest, ANewerVersionAtStartIsOfferedAndYesStartsTheHandOver)
{
    http.answers[kVersionPath] = answer(kNewer);
    a.t.dialogs.answers = {MsgAnswer::Yes};
    runCheck([&] { ASSERT_TRUE(app->start(QString())); });
    ASSERT_EQ(a.t.dialogs.shown.size(), 1u);
    EXPECT_EQ(a.t.dialogs.shown[0].caption, QStringLiteral("Nowa wersja"));
    EXPECT_TRUE(app->mainWindow().AktualizacjaTimer->isActive());
    EXPECT_EQ(app->updateWindow().NowaWersjaLabel->text(), QStringLiteral("1.5.0"));
    // The armed timer is all this test wants. Stopping it keeps the hand-over from beginning, for
    // which no installer body is set up.
    app->mainWindow().AktualizacjaTimer->stop();
}

TEST_F(UpdateAppTest, TheMenuCommandRemindsToSaveUnsavedChanges)
{
    http.answers[kVersionPath] = answer(kSame);
    // The check at the start finds nothing to offer, so both dialogs counted below come from the
    // menu command: the offer first, then the reminder.
    runCheck([&] { ASSERT_TRUE(app->start(QString())); });
    http.answers[kVersionPath] = answer(kNewer);
    app->mainWindow().setModified(true);
    a.t.dialogs.answers = {MsgAnswer::Yes};
    auto *command = app->mainWindow().findChild<QAction *>(QStringLiteral("Sprawdczyjestnowawersja1"));
    ASSERT_NE(command, nullptr);
    runCheck([&] { command->trigger(); });
    ASSERT_EQ(a.t.dialogs.shown.size(), 2u);
    EXPECT_EQ(a.t.dialogs.shown[1].caption, QStringLiteral("Zapisz dane"));
    EXPECT_FALSE(app->mainWindow().AktualizacjaTimer->isActive());
    EXPECT_EQ(http.requests.size(), 2u) << "no download was asked for";
    app->mainWindow().setModified(false);
}

// From the timer to the installer: the window downloads, the button starts
// the verified installer, and the main window closes without questions only
// when it did.
TEST_F(UpdateAppTest, TheHandOverEndsTheProgramOnlyForAVerifiedInstaller)
{
    TestSigner signer;
    ASSERT_TRUE(signer.ready()) << signer.error().toStdString();
    const QString marker = a.t.root.filePath(QStringLiteral("uruchomiony"));
    // Served as the installer: running it leaves the marker file, which is how the test tells
    // whether it was started.
    const QByteArray script = "#!/bin/sh\necho ok > '" + marker.toUtf8() + "'\n";
    http.answers[kVersionPath] = answer(kSame);
    runCheck([&] { ASSERT_TRUE(app->start(QString())); });
    ASSERT_TRUE(a.t.env.bFunUtworzKatalog(a.t.dataFile(QStringLiteral("aktualizacja"))));
    app->updateWindow().installerCheck().keyring = signer.keyring();
    // The check found no newer version, so the offered one is set by hand; it equals the version
    // passed to sign() below.
    app->updateWindow().setVersions(update::programVersion(), {1, 5, 0});
    TFGlowna &w = app->mainWindow();
    app->show();

    // The unsigned round has to come first, since the signed one closes the main window.
    for (const bool genuine : {false, true}) {
        SCOPED_TRACE(genuine ? "signed by the maker" : "not signed");
        a.t.dialogs.shown.clear();
        http.answers[kInstallerPath] = answer(genuine ? signer.sign(script, false, QStringLiteral("1.5.0")) : script);
        // The update window is modal: press its button once the download is done.
        QTimer press;
        press.setInterval(10);
        QObject::connect(&press, &QTimer::timeout, [&] {
            TFAktualizacja &u = app->updateWindow();
            if (u.isVisible() && u.Button->isEnabled() && u.downloadComplete())
                u.Button->click();
        });
        press.start();
        w.AktualizacjaTimer->start();
        // Both conditions are needed: until the timer fires the update window is not visible yet,
        // and waiting for that alone would end at once.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w.AktualizacjaTimer->isActive() && !app->updateWindow().isVisible(); },
                                    30000));
        press.stop();
        if (!genuine) {
            ASSERT_EQ(a.t.dialogs.shown.size(), 1u);
            EXPECT_EQ(a.t.dialogs.shown[0].caption, QStringLiteral("Aktualizacja"));
            EXPECT_FALSE(w.quietClose);
            EXPECT_TRUE(w.isVisible()) << "the program keeps running";
            EXPECT_FALSE(QFileInfo::exists(marker));
        } else {
            EXPECT_TRUE(a.t.dialogs.shown.empty()) << "no question on the way out";
            EXPECT_TRUE(w.quietClose);
            EXPECT_FALSE(w.isVisible());
            // The installer runs as a process of its own, so its result is awaited. The shell
            // creates the marker empty before echo writes to it, hence the test for size and not
            // for existence.
            EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo(marker).size() > 0; }, 30000));
        }
    }
}

// What an earlier update left in the data folder goes at the next start.
TEST_F(UpdateAppTest, TheStartDeletesTheFilesOfAnEarlierUpdate)
{
    const QString folder = a.t.dataFile(QStringLiteral("aktualizacja"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QStringList leftovers = {QStringLiteral("nowy.exe"), QStringLiteral("instalator"),
                                   QStringLiteral("instalator.deb")};
    for (const QString &name : leftovers)
        writeBytes(folder + u'/' + name, "stare");
    // A file the update did not make, in the same folder: it shows that the folder is not simply
    // emptied.
    writeBytes(folder + QStringLiteral("/inny.txt"), "cudzy");
    http.answers[kVersionPath] = answer(kSame);
    runCheck([&] { ASSERT_TRUE(app->start(QString())); });
    for (const QString &name : leftovers)
        EXPECT_FALSE(QFileInfo::exists(folder + u'/' + name)) << name.toStdString();
    EXPECT_EQ(readBytes(folder + QStringLiteral("/inny.txt")), "cudzy") << "only the update's own files";
}
