/*
 * Tests how the school's entries are set, saved to dane_szkoly.set, read back and used for
 * defaults and a school name. A save writes one tagged line per field in Windows-1250, and a load
 * lays the lines it finds over what the object already holds. Failures are observed through the
 * scripted dialogs of the test environment and its log file. The last two tests need no file: they
 * check school years filled from a given time and name lines built through a lookup function.
 */
#include "core/people/schooltemplate.h"
#include "testenv.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <map>

namespace {
// The order of the lines in the file, written out on its own so that a
// change of the program's table shows here.
const char *const kFileStems[] = {
    "SzkolaWoj",         "SzkolaMiasto",    "RokSzkolny2",     "RokSzkolny1",     "PromocjaDoKlasy",
    "Miejscowosc",       "MiejscowoscRok",  "MiejscowoscDnia", "Klasa",           "JObcy",
    "KordalivaImienia1", "Kordaliva2",      "Kordaliva1",      "DodatkoweEdu3",   "DodatkoweEdu2",
    "DodatkoweEdu1",     "ObowiazkoweEdu3", "ObowiazkoweEdu2", "ObowiazkoweEdu1", "KordalivaImienia2",
    "SzkolaWE",          "OkresNauczania",  "ObowiazkoweEdu4", "ObowiazkoweEdu5", "ObowiazkoweEdu6",
    "NrSzkoly",          "NazwaSzkoly1",    "NazwaSzkoly2",    "NazwaSzkoly3",    "SzkolaNiepublicznaProwadzonaPrzez",
    "SzkolaNiepPodNr",   "UprawnieniaNadanePrzez1",            "UprawnieniaNadanePrzez2",
    "DecyzjaNr",         "DecyzjaZDnia",
};

// The tables below hold just the middle part of a field name; setValue() and value() need the full
// one.
QString name(const char *stem)
{
    return QStringLiteral("ZMIENNA_") + QLatin1String(stem) + QStringLiteral("_DATA_EDIT");
}

struct SchoolTemplateTest : ::testing::Test
{
    // Must stay declared before tpl, which is built from t.env: members are initialised in the
    // order of declaration.
    TestEnv t;
    SchoolTemplate tpl{t.env};
    void SetUp() override { QDir().mkpath(t.dataDir); }
    QString file() const { return t.dataFile(QStringLiteral("dane_szkoly.set")); }
};
}  // namespace

TEST_F(SchoolTemplateTest, SavesEveryFieldInTheFixedOrderAndReadsThemBack)
{
    // Each value names its field; one is empty, one holds ">", all hold a Polish letter.
    for (const char *stem : kFileStems)
        ASSERT_TRUE(tpl.setValue(name(stem), QLatin1String(stem) + QStringLiteral(" ą")));
    // The empty value must still get its line, and ">" and "<" are stored as they are, without
    // escaping.
    tpl.setValue(name("SzkolaWE"), QString());
    tpl.setValue(name("DecyzjaNr"), QStringLiteral("12>b <c>"));
    tpl.vFunZapiszSzablonDanychSzkoly();

    // Built from kFileStems and not from SchoolTemplate::fields(), so that a changed order is
    // caught. The last line ends in CRLF too.
    QByteArray expected;
    for (const char *stem : kFileStems) {
        expected += "<ZMIENNA_" + QByteArray(stem) + "_DATA_EDIT>";
        if (QByteArray(stem) == "DecyzjaNr")
            expected += "12>b <c>";
        else if (QByteArray(stem) != "SzkolaWE")
            expected += QByteArray(stem) + " \xB9";  // "ą" in Windows-1250
        expected += "\r\n";
    }
    EXPECT_EQ(readBytes(file()), expected);
    EXPECT_EQ(std::size(kFileStems), size_t(SchoolTemplate::kFieldCount));

    // A second object has nothing but the file to take its values from.
    SchoolTemplate again(t.env);
    again.vFunWczytajSzablonDanychSzkoly();
    for (const SchoolTemplate::Field &f : SchoolTemplate::fields())
        EXPECT_EQ(again.value(f.name), tpl.value(f.name)) << f.name.toStdString();
    EXPECT_TRUE(t.dialogs.shown.empty());
}

TEST_F(SchoolTemplateTest, ReadsLinesInAnyOrderAndPassesOverTheRest)
{
    // A line counts when the name between "<" and ">" is exactly a known field; blanks before it
    // do not matter. What follows that ">" is the value, later ">" and closing blanks included, so
    // "1 > 2" stays whole. Lines without a tag, with an unknown name, the COMBOBOX ending or small
    // letters are passed over without a message.
    writeBytes(file(), "<ZMIENNA_NrSzkoly_DATA_EDIT>5\r\n"
                       "bez nawiasu\r\n"
                       "<ZMIENNA_Nieznane_DATA_EDIT>x\r\n"
                       "<ZMIENNA_Klasa_DATA_COMBOBOX>drugiej\r\n"
                       "<ZMIENNA_JObcy_DATA_EDIT>niemiecki\n"              // LF alone
                       "<ZMIENNA_Klasa_DATA_EDIT>pierwszej\r\n"
                       "<ZMIENNA_Klasa_DATA_EDIT>trzeciej \r\n"            // the later line wins, blank kept
                       "  <ZMIENNA_SzkolaWoj_DATA_EDIT>\x9Cl\xB9skie\r\n"  // name between "<" and ">"
                       "<ZMIENNA_DecyzjaZDnia_DATA_EDIT>1 > 2\r\n"
                       "<zmienna_nrszkoly_data_edit>inna wielkosc liter\r\n"
                       "<ZMIENNA_RokSzkolny1_DATA_EDIT>");  // last line without its end
    tpl.setValue(name("Kordaliva1"), QStringLiteral("zostaje"));
    // The file names this field with nothing after the tag, so 2000 must become empty, while
    // Kordaliva1, which has no line, keeps its value.
    tpl.setValue(name("RokSzkolny1"), QStringLiteral("2000"));
    tpl.vFunWczytajSzablonDanychSzkoly();

    const struct
    {
        const char *stem;
        QString value;
    } cases[] = {
        {"NrSzkoly", QStringLiteral("5")},
        {"JObcy", QStringLiteral("niemiecki")},
        {"Klasa", QStringLiteral("trzeciej ")},
        {"SzkolaWoj", QStringLiteral("śląskie")},
        {"DecyzjaZDnia", QStringLiteral("1 > 2")},
        {"RokSzkolny1", QString()},
        // Reading does not empty what the file does not name.
        {"Kordaliva1", QStringLiteral("zostaje")},
        {"Miejscowosc", QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tpl.value(name(c.stem)), c.value) << c.stem;
    EXPECT_FALSE(tpl.setValue(QStringLiteral("ZMIENNA_Nieznane_DATA_EDIT"), QStringLiteral("x")));
    EXPECT_TRUE(t.dialogs.shown.empty());
}

TEST_F(SchoolTemplateTest, AFileNotSavedYetReadsAsTheEmptyTemplateWithoutAWord)
{
    // A missing file is the normal first start: no dialog, no log entry, and reading must not
    // create the file.
    tpl.vFunWczytajSzablonDanychSzkoly();
    for (const SchoolTemplate::Field &f : SchoolTemplate::fields())
        EXPECT_EQ(tpl.value(f.name), QString()) << f.name.toStdString();
    EXPECT_TRUE(t.dialogs.shown.empty());
    EXPECT_FALSE(QFile::exists(t.dataFile(QStringLiteral("logi.txt"))));
    EXPECT_FALSE(QFile::exists(file()));
}

TEST_F(SchoolTemplateTest, AFileThatCannotBeReadIsReportedAndChangesNothing)
{
    QDir().mkpath(file());  // a folder in the file's place cannot be read as one
    tpl.setValue(name("Klasa"), QStringLiteral("pierwszej"));
    tpl.vFunWczytajSzablonDanychSzkoly();

    EXPECT_EQ(tpl.value(name("Klasa")), QStringLiteral("pierwszej"));
    ASSERT_EQ(t.dialogs.shown.size(), 1u);
    const ScriptedDialogs::Shown &shown = t.dialogs.shown[0];
    // The message consists of the function's name, the cause with the path, and the system's error
    // code, EISDIR because the path is a folder.
    EXPECT_EQ(shown.text, QStringLiteral("Funkcja: vFunWczytajSzablonDanychSzkoly()\n\nBłąd otwarcia pliku do "
                                         "odczytu\n") +
                              file() + QStringLiteral("\nKod błędu: ") + QString::number(EISDIR));
    EXPECT_EQ(shown.caption, QStringLiteral("Błąd"));
    EXPECT_EQ(shown.icon, MsgIcon::Error);
    EXPECT_TRUE(readLines(t.dataFile(QStringLiteral("logi.txt"))).contains(QStringLiteral("Błąd otwarcia pliku do odczytu")));
}

TEST_F(SchoolTemplateTest, AFailedWriteIsReportedAndLeavesTheOldFile)
{
    const QByteArray old = "<ZMIENNA_Klasa_DATA_EDIT>pierwszej\r\n";
    // An old file has to exist, as the point is that a failed save leaves its bytes as they were.
    writeBytes(file(), old);
    // A character the file cannot hold: nothing of the new content may land.
    tpl.setValue(name("Klasa"), QStringLiteral("\u0436"));
    tpl.vFunZapiszSzablonDanychSzkoly();
    EXPECT_EQ(readBytes(file()), old);
    ASSERT_EQ(t.dialogs.shown.size(), 1u);
    EXPECT_TRUE(t.dialogs.shown[0].text.startsWith(QStringLiteral("Funkcja: vFunZapiszSzablonDanychSzkoly()\n\n")));
    EXPECT_TRUE(t.dialogs.shown[0].text.contains(QStringLiteral("U+0436")));

    // A folder in the file's place cannot be replaced.
    t.dialogs.shown.clear();
    // The file has to go first: mkpath() cannot make a folder where a file of that name stands.
    QFile::remove(file());
    QDir().mkpath(file());
    tpl.setValue(name("Klasa"), QStringLiteral("druga"));
    tpl.vFunZapiszSzablonDanychSzkoly();
    ASSERT_EQ(t.dialogs.shown.size(), 1u);
    EXPECT_EQ(t.dialogs.shown[0].text, QStringLiteral("Funkcja: vFunZapiszSzablonDanychSzkoly()\n\n"
                                                      "Błąd otwarcia pliku do zapisu\n") +
                                           file() + QStringLiteral("\nKod błędu: ") + QString::number(EISDIR));
    EXPECT_EQ(t.dialogs.shown[0].caption, QStringLiteral("Błąd"));
    EXPECT_EQ(t.dialogs.shown[0].icon, MsgIcon::Error);
}

TEST(SchoolTemplateYears, EmptyYearsBecomeTheLastAndTheCurrentYearOfTheUtcDate)
{
    TestEnv t;
    // The turn of the year in UTC. One second earlier is still 2025 and moves both years back by
    // one.
    const QDateTime newYearUtc(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    const struct
    {
        QDateTime now;
        QString stored1, stored2;
        QString year1, year2;
    } cases[] = {
        {QDateTime(QDate(2026, 6, 15), QTime(12, 0), Qt::UTC), {}, {}, QStringLiteral("2025"), QStringLiteral("2026")},
        {newYearUtc.addSecs(-1), {}, {}, QStringLiteral("2024"), QStringLiteral("2025")},
        {newYearUtc, {}, {}, QStringLiteral("2025"), QStringLiteral("2026")},
        // One in the morning of New Year's Day in Warsaw is still the old year in UTC.
        {QDateTime(QDate(2026, 1, 1), QTime(1, 0), Qt::OffsetFromUTC, 7200), {}, {},
         QStringLiteral("2024"), QStringLiteral("2025")},
        {newYearUtc, QStringLiteral("2019"), QStringLiteral("2020"), QStringLiteral("2019"), QStringLiteral("2020")},
        {newYearUtc, QString(), QStringLiteral("2020"), QStringLiteral("2025"), QStringLiteral("2020")},
    };
    // With an offset of 7200 seconds, 01:00 on 1 January is 23:00 UTC on 31 December 2025, hence
    // 2024 and 2025. Each year is filled on its own: a stored 2020 is kept beside a filled 2025,
    // without making them consecutive.
    for (const auto &c : cases) {
        SchoolTemplate tpl(t.env);
        tpl.setValue(name("RokSzkolny1"), c.stored1);
        tpl.setValue(name("RokSzkolny2"), c.stored2);
        tpl.defaultSchoolYears(c.now);
        EXPECT_EQ(tpl.value(name("RokSzkolny1")), c.year1) << c.now.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(tpl.value(name("RokSzkolny2")), c.year2) << c.now.toString(Qt::ISODate).toStdString();
    }
}

// The grade sheet's name as offered from the certificate's entries.
TEST(SchoolTemplateNameTest, SheetNameComesFromTheCertificatesLines)
{
    // Kordaliva1 and Kordaliva2 make a line each unless blank. Number, the names after "im." and
    // the town share the last line: "2", "Jana", "Kilińskiego", "e" and "Wrocławiu" give "nr 2 im.
    // Jana Kilińskiego we Wrocławiu". Without the "e" the word is "w", and a blank number leaves
    // no "nr" behind.
    const struct
    {
        std::map<const char *, const char *> values;
        QStringList lines;
    } cases[] = {
        {{}, {}},
        {{{"Kordaliva1", "Zasadnicza Szkoła Zawodowa"}, {"Kordaliva2", "nr 3"}},
         {QStringLiteral("Zasadnicza Szkoła Zawodowa"), QStringLiteral("nr 3")}},
        {{{"Kordaliva2", "Zespół Szkół"}, {"NrSzkoly", "2"}, {"KordalivaImienia1", "Jana"},
          {"KordalivaImienia2", "Kilińskiego"}, {"SzkolaWE", "e"}, {"SzkolaMiasto", "Wrocławiu"}},
         {QStringLiteral("Zespół Szkół"), QStringLiteral("nr 2 im. Jana Kilińskiego we Wrocławiu")}},
        {{{"SzkolaMiasto", " Łodzi "}, {"NrSzkoly", "  "}, {"Kordaliva1", " "}}, {QStringLiteral("w Łodzi")}},
        // The grade sheet's own lines and the other entries play no part.
        {{{"NazwaSzkoly1", "Technikum"}, {"SzkolaWoj", "łódzkie"}, {"Klasa", "pierwszej"}}, {}},
    };
    for (const auto &c : cases) {
        // Fields are asked for by full name through the callback, so no SchoolTemplate object is
        // needed; an entry the case does not list answers with empty text.
        const QStringList lines = SchoolTemplate::sheetSchoolName([&](const QString &field) {
            // The map's keys are pointers, ordered by address and not by text, so the entry is
            // found by comparing names one at a time.
            for (const auto &[stem, value] : c.values) {
                if (field == name(stem))
                    return QString::fromUtf8(value);
            }
            return QString();
        });
        EXPECT_EQ(lines, c.lines) << lines.join(u'|').toStdString();
    }
}
