/*
 * Checks the update code from the bytes of a version file to the decision whether a server offers
 * something newer, and the addresses it would be fetched from. Byte strings built by a local
 * helper go through the reader, and hand-written versions are compared with the program's own. The
 * server tests rewrite a settings file in a test environment and read back the host and URLs; no
 * request is sent.
 */
#include "core/update/updateserver.h"
#include "core/update/versionfile.h"

#include "core/data/settings.h"
#include "testenv.h"

#include <gtest/gtest.h>

using update::Version;

namespace {
// Emits each number lowest byte first, so 0x105 becomes 05 01 00 00. Going through quint32 keeps
// the shifts free of sign extension, and -1 comes out as four 0xff bytes.
QByteArray le(std::initializer_list<qint32> numbers)
{
    QByteArray out;
    for (qint32 n : numbers)
        for (int i = 0; i < 4; ++i)
            out.append(char((quint32(n) >> (8 * i)) & 0xff));
    return out;
}
}  // namespace

TEST(VersionFile, ReadsThreeLittleEndianNumbersAndFillsTheRestWithZeros)
{
    // In the cut-short case the bytes 05 01 follow one whole number and give 5 + 1 * 256 = 0x105,
    // the absent high bytes counting as zero. The explicit lengths keep the zero bytes of the last
    // row, where a plain C string would end at the first one.
    const struct
    {
        const char *name;
        QByteArray bytes;
        Version expected;
    } cases[] = {
        {"whole file", le({1, 4, 6}), {1, 4, 6}},
        {"one number (4 bytes)", le({2}), {2, 0, 0}},
        {"empty answer", QByteArray(), {0, 0, 0}},
        {"a number cut short counts its bytes", le({1}) + QByteArray("\x05\x01", 2), {1, 0x105, 0}},
        {"bytes after the twelfth are ignored", le({1, 5, 0}) + le({99}) + "tail", {1, 5, 0}},
        {"signed numbers", le({-1, 0x7fffffff, -2147483647 - 1}), {-1, 0x7fffffff, -2147483647 - 1}},
        {"byte order", QByteArray("\x01\x02\x03\x04\0\0\0\0\0\0\0\0", 12), {0x04030201, 0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Version v = update::readVersionFile(c.bytes);
        EXPECT_EQ(v.majorNo, c.expected.majorNo);
        EXPECT_EQ(v.minorNo, c.expected.minorNo);
        EXPECT_EQ(v.releaseNo, c.expected.releaseNo);
    }
}

TEST(VersionFile, ComparesMajorThenMinorThenReleaseSigned)
{
    // The expected results below hold only against 1.4.6, so a version bump means revising the
    // table too. For 1.5.-7 the minor number decides before the release is looked at; 1.-4.9 would
    // count as newer if -4 were compared as unsigned.
    const Version program = update::programVersion();
    EXPECT_EQ(program.text(), QStringLiteral("1.4.6"));
    const struct
    {
        Version server;
        bool newer;
    } cases[] = {
        {{1, 4, 6}, false}, {{1, 4, 7}, true},  {{1, 5, 0}, true},   {{2, 0, 0}, true},
        {{1, 3, 9}, false}, {{0, 9, 9}, false}, {{1, 3, 99}, false}, {{1, 5, -7}, true},
        {{-1, 9, 9}, false}, {{1, -4, 9}, false}, {{0x7fffffff, 0, 0}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.server.text().toStdString());
        EXPECT_EQ(update::isNewer(c.server, program), c.newer);
    }
}

TEST(UpdateServer, HostComesFromTheSettingsOrIsTheMakers)
{
    TestEnv t;
    Settings settings(t.env);
    // One server object lives through all the rewrites of the file, so host() must reflect the
    // current setting at each call, not one cached at construction.
    UpdateServer server(settings);
    EXPECT_EQ(server.host(), QStringLiteral("www.kestro.pl")) << "no settings file";
    writeLines(t.dataFile(QStringLiteral("ustawienia.set")), {QStringLiteral("<SERWER AKTUALIZACJI>")});
    EXPECT_EQ(server.host(), QStringLiteral("www.kestro.pl")) << "empty setting";
    writeLines(t.dataFile(QStringLiteral("ustawienia.set")),
               {QStringLiteral("<WYKRESKUJ_PUSTE>TRUE"), QStringLiteral("<SERWER AKTUALIZACJI>127.0.0.1:8080")});
    EXPECT_EQ(server.host(), QStringLiteral("127.0.0.1:8080"));
    EXPECT_EQ(server.versionUrl().toString(),
              QStringLiteral("http://127.0.0.1:8080/kestro/kordaliva/program/2013/kdl_wersja.bin"));
    EXPECT_EQ(server.installerUrl().toString(),
              QStringLiteral("http://127.0.0.1:8080/kestro/kordaliva/program/2013/kdlsetup.exe"));
    writeLines(t.dataFile(QStringLiteral("ustawienia.set")), {QStringLiteral("<SERWER AKTUALIZACJI> szkola.local:81\t ")});
    EXPECT_EQ(server.host(), QStringLiteral("szkola.local:81")) << "blanks around the name";
    EXPECT_TRUE(server.versionUrl().isValid());
    writeLines(t.dataFile(QStringLiteral("ustawienia.set")), {QStringLiteral("<SERWER AKTUALIZACJI>  ")});
    EXPECT_EQ(server.host(), QStringLiteral("www.kestro.pl")) << "only blanks";
}

TEST(UpdateServer, AHostSettingCannotChangeSchemePathOrCredentials)
{
    // url() is called directly here, without the fallback in host(), so an empty host has to give
    // an invalid URL. Port 99999 fails because ports end at 65535, and the IPv6 address needs its
    // brackets to separate its colons from the port's.
    const struct
    {
        const char *host;
        bool valid;
    } cases[] = {
        {"www.kestro.pl", true}, {"127.0.0.1:8080", true}, {"[::1]:80", true}, {"serwer.szkola.local", true},
        {"", false}, {"host/inna/sciezka", false}, {"host?x=1", false}, {"host#x", false},
        {"user:pass@host", false}, {"host:port", false}, {"host:99999", false}, {"ho st", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.host);
        const QUrl url = UpdateServer::url(QString::fromUtf8(c.host), UpdateServer::kVersionPath);
        EXPECT_EQ(url.isValid(), c.valid) << url.toString().toStdString();
        if (c.valid) {
            EXPECT_EQ(url.scheme(), QStringLiteral("http"));
            EXPECT_EQ(url.path(), UpdateServer::kVersionPath);
        }
    }
}
