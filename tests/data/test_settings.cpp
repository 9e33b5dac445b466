#include "core/data/settings.h"
#include "testenv.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {
struct SettingsTest : ::testing::Test
{
    TestEnv t;
    Settings settings{t.env};
    void SetUp() override { QDir().mkpath(t.dataDir); }
    QString setFile() const { return t.dataFile(QStringLiteral("ustawienia.set")); }
};
}  // namespace

TEST_F(SettingsTest, ReadsTheFirstLineThatContainsTheKey)
{
    writeLines(setFile(), {QStringLiteral("komentarz"), QStringLiteral("x<MARGINESY> Zestaw 1"),
                           QStringLiteral("<WYKRESKUJ_PUSTE>TRUE "), QStringLiteral("<WYKRESKUJ_PUSTE>FALSE")});
    const struct
    {
        QString key;
        QString value;
    } cases[] = {
        // A character before the key still matches; the value is after the first ">".
        {Settings::kMargins, QStringLiteral(" Zestaw 1")},
        // The first of two lines; the blank after TRUE stays.
        {Settings::kStrikeEmpty, QStringLiteral("TRUE ")},
        {Settings::kSchoolTemplate, QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(settings.strFunWczytajDanaZPlikuUstawien(c.key), c.value) << c.key.toStdString();
    EXPECT_TRUE(t.dialogs.shown.empty());
}

TEST_F(SettingsTest, WritingReplacesEveryLineOfTheKeyAndKeepsTheRest)
{
    writeLines(setFile(), {QStringLiteral("<WYKRESKUJ_PUSTE>TRUE"), QString(), QStringLiteral("# uwaga"),
                           QStringLiteral("<MARGINESY>A4"), QStringLiteral("<WYKRESKUJ_PUSTE>TRUE")});
    ASSERT_TRUE(settings.bFunZapiszDanaDoPlikuUstawien(Settings::kStrikeEmpty, QStringLiteral("FALSE")));
    ASSERT_TRUE(settings.bFunZapiszDanaDoPlikuUstawien(Settings::kSchoolTemplate, QStringLiteral("TRUE")));
    EXPECT_EQ(readBytes(setFile()), QByteArray("<WYKRESKUJ_PUSTE>FALSE\r\n\r\n# uwaga\r\n<MARGINESY>A4\r\n"
                                               "<WYKRESKUJ_PUSTE>FALSE\r\n<SZABLON DANYCH SZKOLY>TRUE\r\n"));
    // The scratch file stays behind with the last content.
    EXPECT_EQ(readBytes(t.dataFile(QStringLiteral("ustawienia.tmp"))), readBytes(setFile()));
    EXPECT_TRUE(t.dialogs.shown.empty());
}

TEST_F(SettingsTest, AMissingFileReadsEmptyAndIsNotCreatedByAWrite)
{
    EXPECT_EQ(settings.strFunWczytajDanaZPlikuUstawien(Settings::kStrikeEmpty), QString());
    EXPECT_TRUE(t.dialogs.shown.empty());

    EXPECT_FALSE(settings.bFunZapiszDanaDoPlikuUstawien(Settings::kStrikeEmpty, QStringLiteral("TRUE")));
    ASSERT_EQ(t.dialogs.shown.size(), 1u);
    EXPECT_EQ(t.dialogs.shown[0].text, QStringLiteral("Funkcja: bFunZapiszDanaDoPlikuUstawien()\n\n"
                                                      "Błąd otwarcia pliku do odczytu:\n") +
                                           setFile() + QStringLiteral("\nKod błędu: 2"));
    EXPECT_EQ(t.dialogs.shown[0].caption, QStringLiteral("Błąd"));
    EXPECT_EQ(t.dialogs.shown[0].icon, MsgIcon::Error);
    EXPECT_FALSE(QFile::exists(setFile()));
}

TEST_F(SettingsTest, AnUnwritableScratchFileLeavesTheSettingsUnchanged)
{
    writeLines(setFile(), {QStringLiteral("<MARGINESY>A4")});
    QDir().mkpath(t.dataFile(QStringLiteral("ustawienia.tmp")));  // a folder cannot be opened for writing
    EXPECT_FALSE(settings.bFunZapiszDanaDoPlikuUstawien(Settings::kMargins, QStringLiteral("A3")));
    ASSERT_EQ(t.dialogs.shown.size(), 1u);
    EXPECT_EQ(t.dialogs.shown[0].text, QStringLiteral("Funkcja: bFunZapiszDanaDoPlikuUstawien()\n\n"
                                                      "Błąd otwarcia pliku do zapisu:\n") +
                                           t.dataFile(QStringLiteral("ustawienia.tmp")) +
                                           QStringLiteral("\nKod błędu: 21"));
    EXPECT_EQ(readBytes(setFile()), QByteArray("<MARGINESY>A4\r\n"));
}

TEST_F(SettingsTest, AFailedReplaceKeepsTheWholeOldFile)
{
    writeLines(setFile(), {QStringLiteral("<MARGINESY>A4"), QStringLiteral("<WYKRESKUJ_PUSTE>TRUE")});
    t.platform.failCopyTo[setFile()] = ENOSPC;
    EXPECT_FALSE(settings.bFunZapiszDanaDoPlikuUstawien(Settings::kMargins, QStringLiteral("A3")));
    ASSERT_EQ(t.dialogs.shown.size(), 1u);
    EXPECT_EQ(t.dialogs.shown[0].text, QStringLiteral("Funkcja: bFunZapiszDanaDoPlikuUstawien()\n\n"
                                                      "Błąd kopiowania pliku\nz:\n") +
                                           t.dataFile(QStringLiteral("ustawienia.tmp")) + QStringLiteral("\ndo:\n") +
                                           setFile() + QStringLiteral("\nKod błędu: 28"));
    EXPECT_EQ(readBytes(setFile()), QByteArray("<MARGINESY>A4\r\n<WYKRESKUJ_PUSTE>TRUE\r\n"));
    // The complete new content waits in the scratch file.
    EXPECT_EQ(readBytes(t.dataFile(QStringLiteral("ustawienia.tmp"))),
              QByteArray("<MARGINESY>A3\r\n<WYKRESKUJ_PUSTE>TRUE\r\n"));
}

TEST_F(SettingsTest, AValueOutsideTheCodePageIsReportedAndNotWritten)
{
    writeLines(setFile(), {QStringLiteral("<MARGINESY>A4")});
    EXPECT_FALSE(settings.bFunZapiszDanaDoPlikuUstawien(Settings::kMargins, QStringLiteral("Ж")));
    ASSERT_EQ(t.dialogs.shown.size(), 1u);
    EXPECT_TRUE(t.dialogs.shown[0].text.startsWith(QStringLiteral("Funkcja: bFunZapiszDanaDoPlikuUstawien()\n\nTekst zawiera znak U+0416")));
    EXPECT_EQ(readBytes(setFile()), QByteArray("<MARGINESY>A4\r\n"));
}

TEST_F(SettingsTest, AWriteIfChangedSkipsTheValueLastReadOrWritten)
{
    writeLines(setFile(), {QStringLiteral("<MARGINESY>A4"), QStringLiteral("<WYKRESKUJ_PUSTE>TRUE")});
    auto writes = [this] { return t.platform.copiesTo[setFile()]; };
    // Nothing read yet: the value is written even though the file holds it.
    ASSERT_TRUE(settings.bFunZapiszDanaJesliZmieniona(Settings::kStrikeEmpty, QStringLiteral("TRUE")));
    EXPECT_EQ(writes(), 1);

    const struct
    {
        const char *what;
        QString value;
        int writes;
    } steps[] = {
        {"as written", QStringLiteral("TRUE"), 1},
        {"changed", QStringLiteral("FALSE"), 2},
        {"as written again", QStringLiteral("FALSE"), 2},
        {"changed back", QStringLiteral("TRUE"), 3},
    };
    for (const auto &s : steps) {
        EXPECT_TRUE(settings.bFunZapiszDanaJesliZmieniona(Settings::kStrikeEmpty, s.value)) << s.what;
        EXPECT_EQ(writes(), s.writes) << s.what;
        EXPECT_EQ(settings.strFunWczytajDanaZPlikuUstawien(Settings::kStrikeEmpty), s.value) << s.what;
    }
    // Another key is a value of its own.
    EXPECT_TRUE(settings.bFunZapiszDanaJesliZmieniona(Settings::kMargins, QStringLiteral("TRUE")));
    EXPECT_EQ(writes(), 4);

    // What a read finds counts like what was written.
    writeLines(setFile(), {QStringLiteral("<WYKRESKUJ_PUSTE>FALSE")});
    EXPECT_EQ(settings.strFunWczytajDanaZPlikuUstawien(Settings::kStrikeEmpty), QStringLiteral("FALSE"));
    EXPECT_TRUE(settings.bFunZapiszDanaJesliZmieniona(Settings::kStrikeEmpty, QStringLiteral("FALSE")));
    EXPECT_EQ(writes(), 4);
    EXPECT_TRUE(t.dialogs.shown.empty());
}

TEST_F(SettingsTest, AfterAFailedWriteOrAReadWithoutTheKeyTheNextWriteHappens)
{
    writeLines(setFile(), {QStringLiteral("<MARGINESY>A4")});
    auto writes = [this] { return t.platform.copiesTo[setFile()]; };
    // No such key in the file: even an empty value is written.
    EXPECT_EQ(settings.strFunWczytajDanaZPlikuUstawien(Settings::kStrikeEmpty), QString());
    EXPECT_TRUE(settings.bFunZapiszDanaJesliZmieniona(Settings::kStrikeEmpty, QString()));
    EXPECT_EQ(writes(), 1);
    EXPECT_EQ(readBytes(setFile()), QByteArray("<MARGINESY>A4\r\n<WYKRESKUJ_PUSTE>\r\n"));

    ASSERT_TRUE(settings.bFunZapiszDanaJesliZmieniona(Settings::kMargins, QStringLiteral("A3")));
    t.platform.failCopyTo[setFile()] = ENOSPC;
    EXPECT_FALSE(settings.bFunZapiszDanaJesliZmieniona(Settings::kMargins, QStringLiteral("A5")));
    EXPECT_EQ(t.dialogs.shown.size(), 1u);
    t.platform.failCopyTo.clear();
    // The file still holds A3, but the failure left that unknown.
    EXPECT_TRUE(settings.bFunZapiszDanaJesliZmieniona(Settings::kMargins, QStringLiteral("A3")));
    EXPECT_EQ(writes(), 3);
    EXPECT_TRUE(settings.bFunZapiszDanaJesliZmieniona(Settings::kMargins, QStringLiteral("A5")));
    EXPECT_EQ(writes(), 4);
    EXPECT_EQ(readBytes(setFile()), QByteArray("<MARGINESY>A5\r\n<WYKRESKUJ_PUSTE>\r\n"));
}

// A full disk fails every write: shown once a run, then only logged, and a
// value that failed is not tried again until another value is asked for.
TEST_F(SettingsTest, AFailingWriteIsShownOnceARunAndNotRepeatedForTheSameValue)
{
    writeLines(setFile(), {QStringLiteral("<MARGINESY>A4")});
    t.platform.failCopyTo[setFile()] = ENOSPC;
    auto logged = [this] {
        return QString::fromUtf8(readBytes(t.dataFile(QStringLiteral("logi.txt"))))
            .count(QStringLiteral("kopiowania pliku"));
    };
    const struct
    {
        const char *what;
        QString key, value;
        bool changed;  // a write is tried
    } steps[] = {
        {"first failure", Settings::kStrikeEmpty, QStringLiteral("TRUE"), true},
        {"same value", Settings::kStrikeEmpty, QStringLiteral("TRUE"), false},
        {"same value again", Settings::kStrikeEmpty, QStringLiteral("TRUE"), false},
        {"another value", Settings::kStrikeEmpty, QStringLiteral("FALSE"), true},
        {"another key", Settings::kMargins, QStringLiteral("A3"), true},
        {"that key's value again", Settings::kMargins, QStringLiteral("A3"), false},
    };
    int tries = 0;
    for (const auto &s : steps) {
        tries += s.changed;
        EXPECT_FALSE(settings.bFunZapiszDanaJesliZmieniona(s.key, s.value)) << s.what;
        EXPECT_EQ(logged(), tries) << s.what;
        EXPECT_EQ(t.dialogs.shown.size(), 1u) << s.what;
    }
    EXPECT_EQ(readBytes(setFile()), QByteArray("<MARGINESY>A4\r\n"));

    // Once the disk has room again, the next change is stored, and so is a
    // plain write of a value that failed before.
    t.platform.failCopyTo.clear();
    EXPECT_TRUE(settings.bFunZapiszDanaJesliZmieniona(Settings::kStrikeEmpty, QStringLiteral("TRUE")));
    EXPECT_TRUE(settings.bFunZapiszDanaDoPlikuUstawien(Settings::kMargins, QStringLiteral("A3")));
    EXPECT_EQ(readBytes(setFile()), QByteArray("<MARGINESY>A3\r\n<WYKRESKUJ_PUSTE>TRUE\r\n"));
    EXPECT_EQ(t.dialogs.shown.size(), 1u);
}

TEST_F(SettingsTest, AnUnwritableScratchFileIsShownOnceButABadCharacterEveryTime)
{
    writeLines(setFile(), {QStringLiteral("<MARGINESY>A4")});
    const QString scratch = t.dataFile(QStringLiteral("ustawienia.tmp"));
    QDir().mkpath(scratch);  // even root cannot open a folder for writing
    for (const QString &value : {QStringLiteral("A3"), QStringLiteral("A3"), QStringLiteral("A5")})
        EXPECT_FALSE(settings.bFunZapiszDanaJesliZmieniona(Settings::kMargins, value));
    ASSERT_EQ(t.dialogs.shown.size(), 1u);
    EXPECT_EQ(t.dialogs.shown[0].text, QStringLiteral("Funkcja: bFunZapiszDanaDoPlikuUstawien()\n\n"
                                                      "Błąd otwarcia pliku do zapisu:\n") +
                                           scratch + QStringLiteral("\nKod błędu: 21"));
    // A character the file cannot hold is the user's text, not the disk: told every time.
    ASSERT_TRUE(QDir(scratch).removeRecursively());
    EXPECT_FALSE(settings.bFunZapiszDanaDoPlikuUstawien(Settings::kMargins, QStringLiteral("Ж")));
    EXPECT_FALSE(settings.bFunZapiszDanaDoPlikuUstawien(Settings::kMargins, QStringLiteral("Ж")));
    EXPECT_EQ(t.dialogs.shown.size(), 3u);
}
