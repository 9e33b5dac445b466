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
const QByteArray kVersionPath = "/kestro/kordaliva/program/2013/kdl_wersja.bin";
const QString kCurrent = QStringLiteral("Aktualna wersja programu to: 1.4.6\nWersja dostępna na serwerze to: ");

QByteArray versionFile(std::initializer_list<qint32> numbers)
{
    QByteArray out;
    for (qint32 n : numbers)
        for (int i = 0; i < 4; ++i)
            out.append(char((quint32(n) >> (8 * i)) & 0xff));
    return out;
}

struct UpdateCheckTest : ::testing::Test
{
    TestEnv t;
    Settings settings{t.env};
    UpdateServer server{settings};
    QNetworkAccessManager network;
    TestHttpServer http;
    UpdateCheck check{t.env, server, network};
    bool modified = false;
    std::vector<std::pair<Version, Version>> versionsShown;
    int handOvers = 0;

    void SetUp() override
    {
        ASSERT_TRUE(http.listening());
        server.setHost(http.host());
        check.modified = [this] { return modified; };
        check.showVersions = [this](const Version &p, const Version &s) { versionsShown.push_back({p, s}); };
        check.handOver = [this] { ++handOvers; };
    }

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
        QSignalSpy ended(&check, &UpdateCheck::ended);
        check.start(manual);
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
    server.setHost(QString());
    run(true);
    EXPECT_EQ(http.requests.size(), 1u);
    EXPECT_EQ(t.dialogs.texts(), QStringList{kCurrent + QStringLiteral("1.4.6\n\nBrak nowej wersji do pobrania.")});
}

// Each server version in both modes: what is said, and nothing starts without a Yes.
TEST_F(UpdateCheckTest, VersionsInBothModes)
{
    const struct
    {
        QByteArray file;
        const char *shown;
        bool newer;
    } cases[] = {
        {versionFile({1, 4, 6}), "1.4.6", false}, {versionFile({1, 4, 7}), "1.4.7", true},
        {versionFile({1, 5, 0}), "1.5.0", true},  {versionFile({2}), "2.0.0", true},
        {versionFile({1, 3, 9}), "1.3.9", false}, {versionFile({0, 9, 9}), "0.9.9", false},
    };
    for (const auto &c : cases) {
        for (const bool manual : {false, true}) {
            SCOPED_TRACE(std::string(c.shown) + (manual ? " manual" : " automatic"));
            serve(c.file);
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
            EXPECT_TRUE(versionsShown.empty());
            EXPECT_EQ(handOvers, 0);
        }
    }
}

TEST_F(UpdateCheckTest, NotFoundAndServerErrorStaySilentInBothModes)
{
    for (const int status : {404, 500}) {
        for (const bool manual : {false, true}) {
            SCOPED_TRACE(std::to_string(status) + (manual ? " manual" : " automatic"));
            // A body that would read as a newer version if it were looked at.
            serve(versionFile({9, 9, 9}), status);
            t.dialogs.shown.clear();
            run(manual);
            EXPECT_TRUE(t.dialogs.shown.empty());
        }
    }
}

TEST_F(UpdateCheckTest, OtherStatusesReadTheAnswerAsItIs)
{
    // Only 404 and 500 end the check; a short answer of another status is zeros.
    serve("", 403);
    run(true);
    EXPECT_EQ(t.dialogs.texts(), QStringList{kCurrent + QStringLiteral("0.0.0\n\nBrak nowej wersji do pobrania.")});
}

TEST_F(UpdateCheckTest, NoConnectionIsReportedOnlyWhenAskedByTheUser)
{
    const QString hosts[] = {QStringLiteral("127.0.0.1:%1").arg(TestHttpServer::closedPort()),
                             QStringLiteral("zly host/x")};
    for (const QString &host : hosts) {
        SCOPED_TRACE(host.toStdString());
        server.setHost(host);
        t.dialogs.shown.clear();
        run(false);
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
    ASSERT_EQ(versionsShown.size(), 1u);
    EXPECT_EQ(versionsShown[0].first.text(), QStringLiteral("1.4.6"));
    EXPECT_EQ(versionsShown[0].second.text(), QStringLiteral("1.5.0"));
    EXPECT_EQ(handOvers, 1);
}

TEST_F(UpdateCheckTest, UnsavedChangesGetTheReminderAndNoDownload)
{
    serve(versionFile({2}));
    modified = true;
    t.dialogs.answers = {MsgAnswer::Yes};
    run(true);
    ASSERT_EQ(t.dialogs.shown.size(), 2u);
    const ScriptedDialogs::Shown &r = t.dialogs.shown[1];
    EXPECT_EQ(r.text, QStringLiteral("Przed aktualizacją programu zapisz dane\x07 a następnie uruchom aktualizację.\n"
                                     "Pomoc->Sprawdź czy jest nowa wersja"));
    EXPECT_EQ(r.text.count(QChar(7)), 1);
    EXPECT_EQ(r.caption, QStringLiteral("Zapisz dane"));
    EXPECT_EQ(r.icon, MsgIcon::None);
    EXPECT_EQ(r.buttons, MsgButtons::Ok);
    EXPECT_EQ(versionsShown.size(), 1u) << "the labels are filled before the reminder";
    EXPECT_EQ(handOvers, 0);
}

TEST_F(UpdateCheckTest, TwoChecksAtOnceEachEndOnTheirOwn)
{
    serve(versionFile({1, 4, 6}));
    QSignalSpy ended(&check, &UpdateCheck::ended);
    check.start(true);
    check.start(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended.count() == 2; }, 30000));
    EXPECT_EQ(http.requests.size(), 2u);
    EXPECT_EQ(t.dialogs.shown.size(), 2u);
}

TEST_F(UpdateCheckTest, TheCheckDoesNotWaitForMoreThanTheVersion)
{
    // A server that announces far more and never ends its answer.
    TestHttpServer::Answer answer;
    answer.body = versionFile({1, 4, 6}) + "dalej";
    answer.length = 100000000;
    answer.hold = true;
    http.answers[kVersionPath] = answer;
    run(true);
    EXPECT_EQ(t.dialogs.texts(), QStringList{kCurrent + QStringLiteral("1.4.6\n\nBrak nowej wersji do pobrania.")});
}
