/*
 * Runs the update check against a local HTTP server and compares the dialogs, callbacks and
 * requests that result. A test stores an answer with serve, scripts the user's reply in t.dialogs,
 * then calls run, which starts a check and waits for its ended signal. The fixture's callbacks
 * record the versions passed on and count the hand-overs. A recurring contrast is between an
 * automatic check, which keeps quiet unless there is a newer version, and a manual one, which also
 * reports failure or that nothing is new.
 */
#include "ui/update/updatecheck.h"

#include "core/data/settings.h"
#include "core/update/updateserver.h"
#include "httpserver.h"
#include "testenv.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using update::Version;

namespace {
// Serves both as the key under which answers are stored and as the path the request is expected to
// have.
const QByteArray kVersionPath = "/kestro/kordaliva/program/2013/kdl_wersja.bin";
// Common start of both version messages. It fixes the program's own version at 1.4.6, the value
// the served versions are measured against.
const QString kCurrent = QStringLiteral("Aktualna wersja programu to: 1.4.6\nWersja dostępna na serwerze to: ");

// Writes each number as four bytes, lowest byte first: {1, 4, 6} becomes 01 00 00 00 04 00 00 00
// 06 00 00 00, 12 bytes in all. The cast to unsigned keeps the shift free of sign bits.
QByteArray versionFile(std::initializer_list<qint32> numbers)
{
    QByteArray out;
    for (qint32 n : numbers)
        for (int i = 0; i < 4; ++i)
            out.append(char((quint32(n) >> (8 * i)) & 0xff));
    return out;
}

// Member order matters: settings needs t, server needs settings, and check needs t, server and
// network, so each is built after what it refers to and destroyed before it.
struct UpdateCheckTest : ::testing::Test
{
    TestEnv t;
    Settings settings{t.env};
    UpdateServer server{settings};
    QNetworkAccessManager network;
    TestHttpServer http;
    UpdateCheck check{t.env, server, network};
    bool modified = false;
    // Each pair holds the program's version first and the server's second.
    std::vector<std::pair<Version, Version>> versionsShown;
    int handOvers = 0;

    void SetUp() override
    {
        // A fatal failure here keeps the test body from running at all.
        ASSERT_TRUE(http.listening());
        server.setHost(http.host());
        // Reads the flag when the check asks, so a test can still change it after SetUp.
        check.modified = [this] { return modified; };
        check.showVersions = [this](const Version &p, const Version &s) { versionsShown.push_back({p, s}); };
        check.handOver = [this] { ++handOvers; };
    }

    // Replaces the whole stored answer, which also wipes the changes an earlier case made to it.
    // Special settings such as hold or headers must therefore be applied after this call.
    void serve(const QByteArray &body, int status = 200)
    {
        TestHttpServer::Answer answer;
        answer.status = status;
        answer.body = body;
        http.answers[kVersionPath] = answer;
    }

    // Runs one check to its end.
    void run(bool manual)
    {
        // The spy exists before the start, so that an ended signal sent from within start is
        // counted too.
        QSignalSpy ended(&check, &UpdateCheck::ended);
        check.start(manual);
        // Waiting this way keeps the event loop going, without which the network request would not
        // advance. A failed assertion leaves only run, and the calling test goes on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return ended.count() > 0; }, 30000));
    }
};
}  // namespace

TEST_F(UpdateCheckTest, AsksForTheVersionFileAsAPlainGetWithTheAgentName)
{
    serve(versionFile({1, 4, 6}));
    run(false);
    ASSERT_EQ(http.requests.size(), 1u);
    EXPECT_EQ(http.requests[0].method, "GET");
    EXPECT_EQ(http.requests[0].path, kVersionPath);
    EXPECT_EQ(http.requests[0].userAgent, "UPDATE CHECK");
}

TEST_F(UpdateCheckTest, TheServerOfTheSettingsIsAsked)
{
    serve(versionFile({1, 4, 6}));
    writeLines(t.dataFile(QStringLiteral("ustawienia.set")),
               {QStringLiteral("<SERWER AKTUALIZACJI>") + http.host()});
    // Takes back the host given in SetUp, so the request can reach the local server only through
    // the address in the settings file.
    server.setHost(QString());
    run(true);
    EXPECT_EQ(http.requests.size(), 1u);
    EXPECT_EQ(t.dialogs.texts(), QStringList{kCurrent + QStringLiteral("1.4.6\n\nBrak nowej wersji do pobrania.")});
}

// Each server version in both modes: what is said, and nothing starts without a Yes.
TEST_F(UpdateCheckTest, VersionsInBothModes)
{
    // The numbers count from the left: 1.3.9 is older than 1.4.6 in spite of its 9, and 2.0.0 is
    // newer in spite of its zeros.
    const struct
    {
        QByteArray file;
        const char *shown;
        bool newer;
    } cases[] = {
        {versionFile({1, 4, 6}), "1.4.6", false}, {versionFile({1, 4, 7}), "1.4.7", true},
        {versionFile({1, 5, 0}), "1.5.0", true},  {versionFile({2, 0, 0}), "2.0.0", true},
        {versionFile({1, 3, 9}), "1.3.9", false}, {versionFile({0, 9, 9}), "0.9.9", false},
    };
    for (const auto &c : cases) {
        for (const bool manual : {false, true}) {
            SCOPED_TRACE(std::string(c.shown) + (manual ? " manual" : " automatic"));
            serve(c.file);
            // The record of dialogs grows from run to run, so it is emptied to let the counts
            // below speak for this round alone.
            t.dialogs.shown.clear();
            t.dialogs.answers = {MsgAnswer::No};
            run(manual);
            if (c.newer) {
                ASSERT_EQ(t.dialogs.shown.size(), 1u);
                const ScriptedDialogs::Shown &q = t.dialogs.shown[0];
                EXPECT_EQ(q.text, kCurrent + QLatin1String(c.shown) +
                                      QStringLiteral("\n\nCzy chcesz pobrać nową wersje programu ?"));
                EXPECT_EQ(q.caption, QStringLiteral("Nowa wersja"));
                EXPECT_EQ(q.icon, MsgIcon::Question);
                EXPECT_EQ(q.buttons, MsgButtons::YesNo);
            } else if (manual) {
                ASSERT_EQ(t.dialogs.shown.size(), 1u);
                const ScriptedDialogs::Shown &m = t.dialogs.shown[0];
                EXPECT_EQ(m.text, kCurrent + QLatin1String(c.shown) + QStringLiteral("\n\nBrak nowej wersji do pobrania."));
                EXPECT_EQ(m.caption, QString());
                EXPECT_EQ(m.icon, MsgIcon::None);
                EXPECT_EQ(m.buttons, MsgButtons::Ok);
            } else {
                EXPECT_TRUE(t.dialogs.shown.empty());
            }
            // Neither record is reset within the loops, so this also covers the rounds before.
            EXPECT_TRUE(versionsShown.empty());
            EXPECT_EQ(handOvers, 0);
        }
    }
}

// Anything but a success status with exactly the 12 bytes is no answer:
// silent at start, the connection error when the user asked.
TEST_F(UpdateCheckTest, OnlyAVersionFileCountsAsAnAnswer)
{
    const QByteArray newer = versionFile({9, 9, 9});  // what would be offered if it were read
    const QByteArray loginPage = "<html><head><title>Zaloguj si\xc4\x99</title></head><body>"
                                 "<form action=\"/login\">Wi-Fi</form></body></html>";
    const struct
    {
        const char *name;
        int status;
        QByteArray body;
        // Optional change to the stored answer, for what status and body alone cannot express.
        std::function<void(TestHttpServer::Answer &)> setUp;
    } cases[] = {
        {"403", 403, newer, {}},
        {"404", 404, newer, {}},
        {"500", 500, newer, {}},
        {"502", 502, newer, {}},
        {"an HTML error page", 503, "<html><body>Service Unavailable</body></html>", {}},
        {"a login page answering 200", 200, loginPage, {}},
        {"11 bytes", 200, newer.left(11), {}},
        {"13 bytes", 200, newer + "x", {}},
        {"empty", 200, QByteArray(), {}},
        {"12 bytes announced, 8 sent", 200, newer, [](TestHttpServer::Answer &a) { a.cutAfter = 8; }},
        {"13 bytes without a length", 200, newer + "x", [](TestHttpServer::Answer &a) { a.sendLength = false; }},
        {"12 bytes and a length of 13", 200, newer,
         [](TestHttpServer::Answer &a) {
             // The 12 bytes sent would make a complete version, but the header promises a 13th
             // that never comes while the connection stays open.
             a.length = 13;
             a.hold = true;
         }},
    };
    for (const auto &c : cases) {
        for (const bool manual : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (manual ? " manual" : " automatic"));
            serve(c.body, c.status);
            // Calling an empty std::function throws, and most cases have none.
            if (c.setUp)
                c.setUp(http.answers[kVersionPath]);
            t.dialogs.shown.clear();
            run(manual);
            if (manual) {
                ASSERT_EQ(t.dialogs.shown.size(), 1u);
                EXPECT_EQ(t.dialogs.shown[0].text, QStringLiteral("Błąd podczas próby połączenia z internetem"));
                EXPECT_EQ(t.dialogs.shown[0].caption, QStringLiteral("Aktualizacja"));
                EXPECT_EQ(t.dialogs.shown[0].icon, MsgIcon::Warning);
            } else {
                EXPECT_TRUE(t.dialogs.shown.empty());
            }
            EXPECT_EQ(handOvers, 0);
        }
    }
    // The same 12 bytes with a success status and no length header are the version file.
    serve(newer);
    // Shows that the 13 bytes without a length were refused for their size and not for the missing
    // header.
    http.answers[kVersionPath].sendLength = false;
    t.dialogs.answers = {MsgAnswer::No};
    t.dialogs.shown.clear();
    run(false);
    ASSERT_EQ(t.dialogs.shown.size(), 1u);
    EXPECT_EQ(t.dialogs.shown[0].caption, QStringLiteral("Nowa wersja"));
}

// A server that trickles its answer or says nothing ends the check at its deadline.
TEST_F(UpdateCheckTest, TheCheckEndsByItsDeadline)
{
    // One byte a second needs about 11 seconds or more for the 12 bytes, so only this deadline can
    // end that case within the 10 second wait.
    check.deadlineMs = 300;
    const struct
    {
        const char *name;
        std::function<void(TestHttpServer::Answer &)> setUp;
    } cases[] = {
        {"one byte a second",
         [](TestHttpServer::Answer &a) {
             a.pieceSize = 1;
             a.pieceDelayMs = 1000;
         }},
        {"headers, then silence",
         [](TestHttpServer::Answer &a) {
             // The announced length is the right one; only the body is missing.
             a.body.clear();
             a.length = 12;
             a.hold = true;
         }},
        {"no answer at all", [](TestHttpServer::Answer &a) { a.silent = true; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        serve(versionFile({1, 5, 0}));
        c.setUp(http.answers[kVersionPath]);
        t.dialogs.shown.clear();
        // Not done through run, whose 30 second wait would leave room for the idle timeout to end
        // the check instead.
        QSignalSpy ended(&check, &UpdateCheck::ended);
        check.start(true);
        // Well below the 30 s idle timeout of the request.
        ASSERT_TRUE(QTest::qWaitFor([&] { return ended.count() > 0; }, 10000));
        EXPECT_EQ(t.dialogs.texts(), QStringList{QStringLiteral("Błąd podczas próby połączenia z internetem")});
        // Held and silent answers leave their connections open, so they are closed before the next
        // case.
        http.dropConnections();
    }
}

// A redirect to another server is not followed; one on the same server is.
TEST_F(UpdateCheckTest, RedirectsStayOnTheServerAsked)
{
    TestHttpServer other;
    ASSERT_TRUE(other.listening());
    TestHttpServer::Answer there;
    there.body = versionFile({1, 5, 0});
    other.answers[kVersionPath] = there;
    serve(QByteArray(), 302);
    // Set after serve, which would otherwise replace the answer and lose the header.
    http.answers[kVersionPath].headers = {"Location: http://" + other.host().toUtf8() + kVersionPath};
    run(true);
    EXPECT_EQ(t.dialogs.texts(), QStringList{QStringLiteral("Błąd podczas próby połączenia z internetem")});
    // The other server offers a newer version, yet must not even be contacted.
    EXPECT_TRUE(other.requests.empty());

    // The same 1.5.0 answer, now under another path of the first server. The question about a new
    // version appears only if the redirect was followed.
    http.answers["/gdzie-indziej"] = there;
    http.answers[kVersionPath].headers = {"Location: /gdzie-indziej"};
    t.dialogs.shown.clear();
    t.dialogs.answers = {MsgAnswer::No};
    run(true);
    ASSERT_EQ(t.dialogs.shown.size(), 1u);
    EXPECT_EQ(t.dialogs.shown[0].caption, QStringLiteral("Nowa wersja"));
}

TEST_F(UpdateCheckTest, NoConnectionIsReportedOnlyWhenAskedByTheUser)
{
    // The first host is a port where nothing listens, the second is no valid host name at all.
    const QString hosts[] = {QStringLiteral("127.0.0.1:%1").arg(TestHttpServer::closedPort()),
                             QStringLiteral("zly host/x")};
    for (const QString &host : hosts) {
        SCOPED_TRACE(host.toStdString());
        server.setHost(host);
        t.dialogs.shown.clear();
        run(false);
        // Nothing is cleared between the two runs, so the single dialog counted below must come
        // from the manual one.
        EXPECT_TRUE(t.dialogs.shown.empty());
        run(true);
        ASSERT_EQ(t.dialogs.shown.size(), 1u);
        EXPECT_EQ(t.dialogs.shown[0].text, QStringLiteral("Błąd podczas próby połączenia z internetem"));
        EXPECT_EQ(t.dialogs.shown[0].caption, QStringLiteral("Aktualizacja"));
        EXPECT_EQ(t.dialogs.shown[0].icon, MsgIcon::Warning);
    }
}

TEST_F(UpdateCheckTest, YesFillsTheVersionsAndHandsOver)
{
    serve(versionFile({1, 5, 0}));
    t.dialogs.answers = {MsgAnswer::Yes};
    run(false);
    EXPECT_EQ(t.dialogs.shown.size(), 1u);
    // Has to be fatal, since the next lines index the first entry.
    ASSERT_EQ(versionsShown.size(), 1u);
    EXPECT_EQ(versionsShown[0].first.text(), QStringLiteral("1.4.6"));
    EXPECT_EQ(versionsShown[0].second.text(), QStringLiteral("1.5.0"));
    EXPECT_EQ(handOvers, 1);
}

TEST_F(UpdateCheckTest, UnsavedChangesGetTheReminderAndNoDownload)
{
    serve(versionFile({2, 0, 0}));
    modified = true;
    t.dialogs.answers = {MsgAnswer::Yes};
    run(true);
    // The first dialog is the question answered with Yes, the second the reminder.
    ASSERT_EQ(t.dialogs.shown.size(), 2u);
    const ScriptedDialogs::Shown &r = t.dialogs.shown[1];
    // The space after \x07 ends the escape. With the letter a directly behind it, the compiler
    // would read \x07a as one character.
    EXPECT_EQ(r.text, QStringLiteral("Przed aktualizacją programu zapisz dane\x07 a następnie uruchom aktualizację.\n"
                                     "Pomoc->Sprawdź czy jest nowa wersja"));
    EXPECT_EQ(r.text.count(QChar(7)), 1);
    EXPECT_EQ(r.caption, QStringLiteral("Zapisz dane"));
    EXPECT_EQ(r.icon, MsgIcon::None);
    EXPECT_EQ(r.buttons, MsgButtons::Ok);
    EXPECT_EQ(versionsShown.size(), 1u) << "the labels are filled before the reminder";
    // The Yes alone is not enough: unsaved changes hold the hand-over back.
    EXPECT_EQ(handOvers, 0);
}

TEST_F(UpdateCheckTest, TwoChecksAtOnceEachEndOnTheirOwn)
{
    serve(versionFile({1, 4, 6}));
    QSignalSpy ended(&check, &UpdateCheck::ended);
    check.start(true);
    check.start(true);
    // run would return at the first ended signal, so this waits for both. The second start neither
    // cancels the first nor joins it: two requests, two dialogs.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended.count() == 2; }, 30000));
    EXPECT_EQ(http.requests.size(), 2u);
    EXPECT_EQ(t.dialogs.shown.size(), 2u);
}

TEST_F(UpdateCheckTest, AnAnswerLongerThanTheVersionIsRefusedWithoutWaiting)
{
    // A server that announces far more and never ends its answer: refused
    // long before the deadline.
    check.deadlineMs = 3600 * 1000;
    TestHttpServer::Answer answer;
    // 17 bytes whose first 12 are a valid 1.4.6. Reading just those would give the message that
    // nothing is new instead of the connection error.
    answer.body = versionFile({1, 4, 6}) + "dalej";
    answer.length = 100000000;
    answer.hold = true;
    http.answers[kVersionPath] = answer;
    // With a deadline of an hour, waiting for it would outlast the 30 seconds run allows and fail
    // the test.
    run(true);
    EXPECT_EQ(t.dialogs.texts(), QStringList{QStringLiteral("Błąd podczas próby połączenia z internetem")});
}
