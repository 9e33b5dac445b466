#include "core/data/codepage.h"
#include "core/data/linefile.h"
#include "testenv.h"

#include <gtest/gtest.h>

TEST(CodePage, EveryByteSurvivesReadAndWrite)
{
    ASSERT_TRUE(cp1250::isAvailable());
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        if (i != '\n')
            all.append(char(i));
    const QStringList lines = linefile::split(all);
    ASSERT_EQ(lines.size(), 1);
    bool ok = false;
    EXPECT_EQ(linefile::join(lines, &ok), all + "\r\n");
    EXPECT_TRUE(ok);
}

TEST(CodePage, PolishLettersHaveTheirWindows1250Bytes)
{
    const QString letters = QStringLiteral("ąćęłńóśźżĄĆĘŁŃÓŚŹŻ");
    const QByteArray bytes("\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF");
    EXPECT_EQ(cp1250::encode(letters), bytes);
    EXPECT_EQ(cp1250::decode(bytes), letters);
}

TEST(LineFile, SplitsOnLfWithOrWithoutCrAndTrimsNothing)
{
    const struct
    {
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\nb", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"\r\n", {""}},
        {"a\n\nb\n", {"a", "", "b"}},
        {"  x \t\r\n", {"  x \t"}},
        {"a\rb\n", {"a\rb"}},
        {"<K>v\r\r\n", {"<K>v\r"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(linefile::split(c.bytes), c.lines) << c.bytes.toStdString();
}

TEST(LineFile, WritesCrLfAndRefusesCharactersOutsideTheCodePage)
{
    TestEnv t;
    const QString path = t.root.filePath(QStringLiteral("f.txt"));
    ASSERT_TRUE(linefile::writeReplacing(path, {QStringLiteral("Żółć"), QString(), QStringLiteral(" x")}));
    EXPECT_EQ(readBytes(path), QByteArray("\xAF\xF3\xB3\xE6\r\n\r\n x\r\n"));

    const auto result = linefile::writeReplacing(path, {QStringLiteral("Ж")});
    EXPECT_EQ(result.status, linefile::WriteStatus::BadCharacter);
    EXPECT_EQ(result.badChar, QChar(0x0416));
    // The old content stays, nothing is written as 0x1A.
    EXPECT_EQ(readBytes(path), QByteArray("\xAF\xF3\xB3\xE6\r\n\r\n x\r\n"));
    EXPECT_EQ(linefile::badCharacterMessage(QChar(0x0416)),
              QStringLiteral("Tekst zawiera znak U+0416, którego nie można zapisać w pliku (strona kodowa Windows-1250)."));
}

TEST(LineFile, ReadingAMissingFileFailsWithItsErrorCode)
{
    TestEnv t;
    QStringList lines{QStringLiteral("old")};
    EXPECT_FALSE(linefile::read(t.root.filePath(QStringLiteral("none.txt")), &lines));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_TRUE(lines.isEmpty());
}

// The toolkit refuses a folder without a code of its own; the report must not say 0.
TEST(LineFile, AFolderInTheFilesPlaceFailsWithItsErrorCode)
{
    TestEnv t;
    QStringList lines;
    EXPECT_FALSE(linefile::read(t.root.path(), &lines));
    EXPECT_EQ(errno, EISDIR);
    EXPECT_EQ(linefile::writeReplacing(t.root.path(), {QStringLiteral("x")}).status, linefile::WriteStatus::OpenFailed);
    EXPECT_EQ(errno, EISDIR);
}
