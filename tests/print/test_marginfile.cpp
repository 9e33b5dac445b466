#include "core/data/codepage.h"
#include "core/data/linefile.h"
#include "core/print/marginfile.h"
#include "core/print/marginsets.h"
#include "testenv.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

namespace {

QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

QStringList valuesOf(const MarginSet &set)
{
    return QStringList(std::begin(set.values), std::end(set.values));
}

MarginSet setOf(const QString &name, const QStringList &values)
{
    MarginSet set;
    set.name = name;
    for (int i = 0; i < 8; ++i)
        set.values[i] = values.value(i);
    return set;
}

struct MarginFileTest : ::testing::Test
{
    TestEnv t;
    MarginSetFile file{t.env};

    QString setPath() const { return t.dataFile(QStringLiteral("marginesy.set")); }
    QString bakPath() const { return t.dataFile(QStringLiteral("marginesy.bak")); }
};

TEST_F(MarginFileTest, ListsTheNamesInFileOrder)
{
    writeLines(setPath(), {u8("<A4 pionowo>12,198,10,286,12,198,10,286"), QString(), QStringLiteral("bez nawiasu"),
                           u8("<Drugie ustawienia - łąka>1,2,3,4,5,6,7,8"),
                           // The name runs from the second character to the first ">".
                           QStringLiteral("x<dziwne>>9")});
    QStringList names{QStringLiteral("stara lista")};
    EXPECT_TRUE(file.bFunWczytajListeUstawienMarginesow(&names));
    EXPECT_EQ(names, (QStringList{u8("A4 pionowo"), u8("Drugie ustawienia - łąka"), QStringLiteral("<dziwne")}));
    EXPECT_TRUE(t.dialogs.shown.empty());
}

TEST_F(MarginFileTest, LoadingFillsFromTheLeftAndTheLastLineWins)
{
    const struct
    {
        const char *what;
        QStringList lines;
        QStringList expected;
    } cases[] = {
        {"eight values", {u8("<a>10,200,15,287,11,201,16,288")},
         {"10", "200", "15", "287", "11", "201", "16", "288"}},
        {"three values: the rest of the line fills every edit after the commas run out",
         {u8("<a>1,2,3")},
         {"1", "2", "3", "3", "3", "3", "3", "3"}},
        {"no value at all", {u8("<a>")}, {"", "", "", "", "", "", "", ""}},
        {"more than eight: the last edit takes the rest whole", {u8("<a>1,2,3,4,5,6,7,8,9")},
         {"1", "2", "3", "4", "5", "6", "7", "8,9"}},
        {"empty values stay empty", {u8("<a>,,5,,,,,")}, {"", "", "5", "", "", "", "", ""}},
        {"the last line holding the key wins",
         {u8("<a>1,1,1,1,1,1,1,1"), u8("<b>2,2,2,2,2,2,2,2"), u8("<a>3,3,3,3,3,3,3,3")},
         {"3", "3", "3", "3", "3", "3", "3", "3"}},
        {"a later short line fills only what it has, then its rest",
         {u8("<a>1,2,3,4,5,6,7,8"), u8("<a>9,9")},
         {"9", "9", "9", "9", "9", "9", "9", "9"}},
        {"a name that is part of another is not that set",
         {u8("<aa>7,7,7,7,7,7,7,7"), u8("<a>4,4,4,4,4,4,4,4"), u8("<a >5,5,5,5,5,5,5,5")},
         {"4", "4", "4", "4", "4", "4", "4", "4"}},
        {"no line holds the key: the set stays", {u8("<b>2,2,2,2,2,2,2,2")},
         {"k", "k", "k", "k", "k", "k", "k", "k"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        writeLines(setPath(), c.lines);
        MarginSet set = setOf(QStringLiteral("poprzednie"), QStringList(8, QStringLiteral("k")));
        EXPECT_TRUE(file.bFunWczytajWybraneMarginesy(QStringLiteral("<a>"), &set));
        EXPECT_EQ(valuesOf(set), c.expected);
    }
    EXPECT_TRUE(t.dialogs.shown.empty());
}

TEST_F(MarginFileTest, ExistenceIsAnyLineHoldingTheKey)
{
    writeLines(setPath(), {u8("<Świadectwa>1,2,3,4,5,6,7,8"), QString()});
    EXPECT_EQ(file.iFunSprawdzCzyIstnieje(u8("<Świadectwa>")), 1);
    EXPECT_EQ(file.iFunSprawdzCzyIstnieje(u8("<świadectwa>")), 0);
    EXPECT_EQ(file.iFunSprawdzCzyIstnieje(u8("<Świadectw>")), 0);
    EXPECT_TRUE(t.dialogs.shown.empty());
}

TEST_F(MarginFileTest, SavingAppendsALineWithTheEightValues)
{
    writeBytes(setPath(), "<a>1,2,3,4,5,6,7,8\r\n\r\n");
    EXPECT_TRUE(file.bFunZapiszUstawieniaMarginesow(
        setOf(u8("Łódź A3"), {"15", "282", "12", "408", "-1", "", "0", "9,9"})));
    EXPECT_EQ(readBytes(setPath()), "<a>1,2,3,4,5,6,7,8\r\n\r\n"
                                    "<\xa3\xf3" "d\x9f A3>15,282,12,408,-1,,0,9,9\r\n");

    // A last line without its line end keeps its own line.
    writeBytes(setPath(), "<a>1,2,3,4,5,6,7,8");
    EXPECT_TRUE(file.bFunZapiszUstawieniaMarginesow(setOf(QStringLiteral("b"), QStringList(8, QStringLiteral("0")))));
    EXPECT_EQ(readBytes(setPath()), "<a>1,2,3,4,5,6,7,8\r\n<b>0,0,0,0,0,0,0,0\r\n");

    // No file yet: the first set makes it.
    QFile::remove(setPath());
    EXPECT_TRUE(file.bFunZapiszUstawieniaMarginesow(setOf(QStringLiteral("c"), QStringList(8, QStringLiteral("1")))));
    EXPECT_EQ(readBytes(setPath()), "<c>1,1,1,1,1,1,1,1\r\n");
    EXPECT_TRUE(t.dialogs.shown.empty());
}

TEST_F(MarginFileTest, DeletingGoesThroughTheBackupAndKeepsEveryOtherLine)
{
    writeBytes(setPath(), "<a>1,2,3,4,5,6,7,8\r\n"
                          "\r\n"
                          "<b>2,2,2,2,2,2,2,2\r\n"
                          "komentarz <a> w wierszu\r\n"
                          "<ab>3,3,3,3,3,3,3,3\r\n"
                          "<a>9,9,9,9,9,9,9,9\r\n"
                          "\r\n");
    const QByteArray expected = "\r\n"
                                "<b>2,2,2,2,2,2,2,2\r\n"
                                "<ab>3,3,3,3,3,3,3,3\r\n"
                                "\r\n";
    EXPECT_TRUE(file.bFunSkasujWpis(QStringLiteral("a")));
    EXPECT_EQ(readBytes(setPath()), expected);
    EXPECT_EQ(readBytes(bakPath()), expected);
    EXPECT_EQ(t.platform.copiesTo[setPath()], 1);

    // A name no line holds rewrites the file as it was.
    EXPECT_TRUE(file.bFunSkasujWpis(QStringLiteral("nieznane")));
    EXPECT_EQ(readBytes(setPath()), expected);
    EXPECT_TRUE(t.dialogs.shown.empty());
}

TEST_F(MarginFileTest, RestoreCopiesTheMasterOverTheUsersFile)
{
    writeBytes(t.programFile(QStringLiteral("marginesy.set")), "<wzorcowe>1,1,1,1,1,1,1,1\r\n");
    writeBytes(setPath(), "<moje>2,2,2,2,2,2,2,2\r\n");
    EXPECT_TRUE(file.restore());
    EXPECT_EQ(readBytes(setPath()), "<wzorcowe>1,1,1,1,1,1,1,1\r\n");
    EXPECT_TRUE(t.dialogs.shown.empty());
}

// Every failure is reported with its function line, what failed, the path
// and the error code, and leaves the user's file as it was.
TEST_F(MarginFileTest, FailuresAreReportedAndLeaveTheFileAsItWas)
{
    const QByteArray content = "<a>1,2,3,4,5,6,7,8\r\n<b>2,2,2,2,2,2,2,2\r\n";
    const QString missing = QString::number(ENOENT);
    const QString folder = QString::number(EISDIR);
    const QString noSpace = QString::number(ENOSPC);
    using Run = std::function<bool(MarginSetFile &)>;
    const struct
    {
        const char *what;
        bool fileExists;
        std::function<void(TestEnv &)> arrange;
        Run run;
        std::function<QString(const QString &set, const QString &bak, const QString &master)> report;
    } cases[] = {
        {"listing, file missing", false, [](TestEnv &) {},
         [](MarginSetFile &f) {
             QStringList names{QStringLiteral("stare")};
             const bool ok = f.bFunWczytajListeUstawienMarginesow(&names);
             EXPECT_TRUE(names.isEmpty());
             return ok;
         },
         [&](const QString &set, const QString &, const QString &) {
             return u8("Funkcja: bFunWczytajListeUstawienMarginesow()\n\nBłąd otwarcia pliku do odczytu\n") + set +
                    u8("\nKod błędu: ") + missing;
         }},
        {"loading, file missing", false, [](TestEnv &) {},
         [](MarginSetFile &f) {
             MarginSet set = setOf(QStringLiteral("x"), QStringList(8, QStringLiteral("5")));
             const bool ok = f.bFunWczytajWybraneMarginesy(QStringLiteral("<a>"), &set);
             EXPECT_EQ(valuesOf(set), QStringList(8, QStringLiteral("5")));
             return ok;
         },
         [&](const QString &set, const QString &, const QString &) {
             return u8("Funkcja: bFunWczytajWybraneMarginesy()\n\nBłąd otwarcia pliku do odczytu\n") + set +
                    u8("\nKod błędu: ") + missing;
         }},
        {"checking a name, file is a folder", false,
         [](TestEnv &t) { QDir().mkpath(t.dataFile(QStringLiteral("marginesy.set"))); },
         [](MarginSetFile &f) { return f.iFunSprawdzCzyIstnieje(QStringLiteral("<a>")) != -1; },
         [&](const QString &set, const QString &, const QString &) {
             return u8("Funkcja: iFunSprawdzCzyIstnieje()\n\nBłąd otwarcia pliku do odczytu\n") + set +
                    u8("\nKod błędu: ") + folder;
         }},
        {"appending, file is a folder", false,
         [](TestEnv &t) { QDir().mkpath(t.dataFile(QStringLiteral("marginesy.set"))); },
         [](MarginSetFile &f) {
             return f.bFunZapiszUstawieniaMarginesow(setOf(QStringLiteral("c"), QStringList(8, QStringLiteral("1"))));
         },
         [&](const QString &set, const QString &, const QString &) {
             return u8("Funkcja: bFunZapiszUstawieniaMarginesow()\n\nBłąd otwarcia pliku do zapisu\n") + set +
                    u8("\nKod błędu :") + folder;
         }},
        {"appending a name outside the code page", true, [](TestEnv &) {},
         [](MarginSetFile &f) {
             return f.bFunZapiszUstawieniaMarginesow(setOf(u8("Поля"), QStringList(8, QStringLiteral("1"))));
         },
         [](const QString &, const QString &, const QString &) {
             return u8("Funkcja: bFunZapiszUstawieniaMarginesow()\n\n") + linefile::badCharacterMessage(QChar(0x041f));
         }},
        {"deleting, file missing", false, [](TestEnv &) {},
         [](MarginSetFile &f) { return f.bFunSkasujWpis(QStringLiteral("a")); },
         [&](const QString &set, const QString &, const QString &) {
             return u8("Funkcja: bFunSkasujWpis()\n\nBłąd otwarcia pliku do odczytu\n") + set + u8("\nKod błędu: ") +
                    missing;
         }},
        {"deleting, backup not writable", true,
         [](TestEnv &t) { QDir().mkpath(t.dataFile(QStringLiteral("marginesy.bak"))); },
         [](MarginSetFile &f) { return f.bFunSkasujWpis(QStringLiteral("a")); },
         [&](const QString &, const QString &bak, const QString &) {
             return u8("Funkcja: bFunSkasujWpis()\n\nBłąd otwarcia pliku do zapisu\n") + bak + u8("\nKod błędu: ") +
                    folder;
         }},
        {"deleting, copy of the backup fails", true,
         [](TestEnv &t) { t.platform.failCopyTo[t.dataFile(QStringLiteral("marginesy.set"))] = ENOSPC; },
         [](MarginSetFile &f) { return f.bFunSkasujWpis(QStringLiteral("a")); },
         [&](const QString &set, const QString &bak, const QString &) {
             return u8("Funkcja: bFunSkasujWpis()\n\nBłąd kopiowania pliku z\n") + bak + u8("\ndo\n") + set +
                    u8("\nKod błędu: ") + noSpace;
         }},
        {"restoring, copy fails", true,
         [](TestEnv &t) {
             writeBytes(t.programFile(QStringLiteral("marginesy.set")), "<wzorcowe>1,1,1,1,1,1,1,1\r\n");
             t.platform.failCopyTo[t.dataFile(QStringLiteral("marginesy.set"))] = ENOSPC;
         },
         [](MarginSetFile &f) { return f.restore(); },
         [&](const QString &set, const QString &, const QString &master) {
             return u8("Funkcja: ResetButtonClick()\n\nBłąd kopiowania plik z\n") + master + u8("\ndo\n") + set +
                    u8("\nKod błędu :") + noSpace;
         }},
        {"restoring, no master copy", true, [](TestEnv &) {}, [](MarginSetFile &f) { return f.restore(); },
         [&](const QString &set, const QString &, const QString &master) {
             return u8("Funkcja: ResetButtonClick()\n\nBłąd kopiowania plik z\n") + master + u8("\ndo\n") + set +
                    u8("\nKod błędu :") + missing;
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TestEnv t;
        MarginSetFile f(t.env);
        const QString set = t.dataFile(QStringLiteral("marginesy.set"));
        QDir().mkpath(t.dataDir);
        if (c.fileExists)
            writeBytes(set, content);
        c.arrange(t);

        EXPECT_FALSE(c.run(f));
        ASSERT_EQ(t.dialogs.shown.size(), 1u);
        const QString expected = c.report(set, f.backupPath(), f.masterPath());
        EXPECT_EQ(t.dialogs.shown[0].text, expected);
        EXPECT_EQ(t.dialogs.shown[0].caption, u8("Błąd"));
        EXPECT_EQ(t.dialogs.shown[0].icon, MsgIcon::Error);
        QByteArray logged = cp1250::encode(expected);
        EXPECT_TRUE(readBytes(t.dataFile(QStringLiteral("logi.txt"))).contains(logged.replace("\n", "\r\n")));
        if (c.fileExists) {
            EXPECT_EQ(readBytes(set), content);
        }
    }
}

// A document's set is the one of its name in the master copy, wherever saving
// and deleting have moved it in the user's file.
TEST(MarginSetPreset, TheSetIsFoundByItsNameInTheMasterCopy)
{
    const QStringList master{u8("<A4 pionowo>1,2,3,4,5,6,7,8"), u8("<A4 szersze>1,2,3,4,5,6,7,8"),
                             u8("<A4 poziomo>1,2,3,4,5,6,7,8")};
    const struct
    {
        QStringList names;
        int preset;
        int expected;
    } cases[] = {
        {{u8("A4 pionowo"), u8("A4 szersze"), u8("A4 poziomo")}, 0, 0},
        {{u8("A4 szersze"), u8("A4 poziomo"), u8("A4 pionowo")}, 0, 2},  // saved edits moved it to the end
        {{u8("A4 poziomo")}, 2, 0},                                       // the others deleted
        {{u8("Moja"), u8("Druga"), u8("Trzecia")}, 1, 1},                 // renamed: its place counts
        {{u8("Moja")}, 2, -1},
        {{u8("A4 pionowo")}, -1, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.names.join(u',').toStdString() + " " + std::to_string(c.preset));
        EXPECT_EQ(marginsets::presetIndex(c.names, master, c.preset), c.expected);
    }
}

TEST(MarginSetNames, ANameTheFileCannotHoldIsRefusedWithAReason)
{
    const struct
    {
        const char *name;
        const char *problem;  // empty: the name is fine
    } cases[] = {
        {"A4 pionowo - świadectwa", ""},
        {"Żółta drukarka (pokój 12)", ""},
        {" z odstępem na brzegach ", ""},
        {"", "Podaj nazwę ustawień: nazwa nie może być pusta."},
        {"   ", "Podaj nazwę ustawień: nazwa nie może być pusta."},
        {"A4<pionowo", "Nazwa ustawień nie może zawierać znaków „<” ani „>”."},
        {"A4>", "Nazwa ustawień nie może zawierać znaków „<” ani „>”."},
        {"10,20", "Nazwa ustawień nie może zawierać przecinka."},
        {"dwa\nwiersze", "Nazwa ustawień musi się mieścić w jednym wierszu."},
        {"powrót\r", "Nazwa ustawień musi się mieścić w jednym wierszu."},
        {"Поля", "Nazwa ustawień zawiera znak „П” (U+041F), którego nie można zapisać w pliku ustawień marginesów "
                 "(strona kodowa Windows-1250)."},
        {"A4 \xF0\x9F\x96\xA8", "Nazwa ustawień zawiera znak „\xF0\x9F\x96\xA8” (U+1F5A8), którego nie można zapisać "
                                "w pliku ustawień marginesów (strona kodowa Windows-1250)."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MarginSetFile::nameProblem(u8(c.name)), u8(c.problem));
    }
}

// Every name the check lets through comes back from the file as it went in.
TEST_F(MarginFileTest, ANameTheCheckAcceptsSurvivesTheFile)
{
    const QStringList names{u8("A4 pionowo - świadectwa"), u8("Żółta drukarka (pokój 12)"), u8(" brzegi\t ")};
    for (const QString &name : names) {
        ASSERT_TRUE(MarginSetFile::nameProblem(name).isEmpty());
        ASSERT_TRUE(file.bFunZapiszUstawieniaMarginesow(setOf(name, QStringList(8, QStringLiteral("3")))));
    }
    QStringList listed;
    ASSERT_TRUE(file.bFunWczytajListeUstawienMarginesow(&listed));
    EXPECT_EQ(listed, names);
    for (const QString &name : names) {
        MarginSet set;
        ASSERT_TRUE(file.bFunWczytajWybraneMarginesy(u'<' + name + u'>', &set));
        EXPECT_EQ(valuesOf(set), QStringList(8, QStringLiteral("3")));
        EXPECT_EQ(file.iFunSprawdzCzyIstnieje(u'<' + name + u'>'), 1);
    }
}

}  // namespace
