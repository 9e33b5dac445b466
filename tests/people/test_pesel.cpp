/*
 * Checks what can be read from a PESEL, the eleven-digit Polish identity number, and how it
 * completes a student record. parsePesel() yields birth date and sex, peselWarning() puts a failed
 * check into a Polish sentence, and fillFromPesel() fills gaps in a record from the number.
 * parseDayMonth() is tested on its own, with day and month as typed by hand.
 */
#include "core/people/pesel.h"
#include "core/people/studentrecord.h"

#include <gtest/gtest.h>

namespace {

TEST(Pesel, DigitsCenturyAndSex)
{
    // The month carries the century: 80 is added for the 1800s, nothing for the 1900s, then 20, 40
    // and 60 for the next three. In 99923112354 month 92 is December 1899, and the tenth digit, 5,
    // is odd and means a man.
    const struct
    {
        const char *pesel;
        bool valid;
        // A null date goes with a number whose check digit is right but whose day does not exist;
        // it still counts as valid and gives the sex.
        QDate birth;
        bool male;
    } cases[] = {
        {"99923112354", true, QDate(1899, 12, 31), true},
        {"99071503480", true, QDate(1999, 7, 15), false},
        {"00210100127", true, QDate(2000, 1, 1), false},
        {"99322809879", true, QDate(2099, 12, 28), true},
        {"08450501238", true, QDate(2108, 5, 5), true},
        {"08650501234", true, QDate(2208, 5, 5), true},
        {"99130101237", true, QDate(), true},  // month 13: no day
        {"99023001233", true, QDate(), true},  // 30 February
        {"99071503481", false, {}, false},     // check digit
        {"9907150348", false, {}, false},      // ten digits
        {"9907150348a", false, {}, false},
        {"", false, {}, false},
    };
    for (const auto &c : cases) {
        const auto p = people::parsePesel(QLatin1String(c.pesel));
        ASSERT_EQ(p.has_value(), c.valid) << c.pesel;
        if (p) {
            EXPECT_EQ(p->birth, c.birth) << c.pesel;
            EXPECT_EQ(p->male, c.male) << c.pesel;
        }
    }
}

TEST(Pesel, DayAndMonthAsTeachersTypeThem)
{
    const struct
    {
        // Months are read as names in either form, "12 maja" or "3 październik", as numbers and as
        // Roman numerals. Month 13 makes the whole text unreadable.
        QString text;
        int day, month;  // 0: unreadable
    } cases[] = {
        {QStringLiteral("1 stycznia"), 1, 1},   {QStringLiteral("15 LIPCA"), 15, 7},
        {QStringLiteral("3 październik"), 3, 10}, {QStringLiteral("01.01"), 1, 1},
        {QStringLiteral("1.I"), 1, 1},           {QStringLiteral("28 XII"), 28, 12},
        {QStringLiteral("7-11"), 7, 11},         {QStringLiteral("12 maja"), 12, 5},
        {QStringLiteral("początek roku"), 0, 0}, {QStringLiteral("1 13"), 0, 0},
        {QString(), 0, 0},
    };
    for (const auto &c : cases) {
        const auto dm = people::parseDayMonth(c.text);
        EXPECT_EQ(dm.has_value(), c.day != 0) << c.text.toStdString();
        if (dm && c.day) {
            EXPECT_EQ(dm->first, c.day) << c.text.toStdString();
            EXPECT_EQ(dm->second, c.month) << c.text.toStdString();
        }
    }
}

TEST(Pesel, WarningsNameWhatIsWrong)
{
    // Text that is not eleven digits is quoted in the message; a number of the right form stands
    // bare. The empty warning means that nothing is wrong.
    const std::pair<const char *, const char *> cases[] = {
        {"99071503480", ""},
        {"99071503481", "Numer PESEL 99071503481 ma błędną cyfrę kontrolną."},
        {"99130101237", "Numer PESEL 99130101237 nie zawiera poprawnej daty urodzenia."},
        {"9907150348a", "Numer PESEL „9907150348a” nie składa się z 11 cyfr."},
        {"990715034800", "Numer PESEL „990715034800” nie składa się z 11 cyfr."},
    };
    for (const auto &[pesel, warning] : cases)
        EXPECT_EQ(people::peselWarning(QLatin1String(pesel)), QString::fromUtf8(warning)) << pesel;
}

// Only what is empty is filled, and only from a PESEL whose date is a day.
TEST(Pesel, FillsEmptyBirthDataAndSex)
{
    const struct
    {
        // Fields are judged one by one: with 2001 already there, 99071503480 still adds "15
        // lipca", and the year is not compared with 1999. Blanks count as empty. Without a real
        // day not even the sex is filled, though parsePesel() gives one for 99130101237.
        const char *pesel, *day, *year, *sex;        // before
        const char *dayAfter, *yearAfter, *sexAfter;
    } cases[] = {
        {"99923112354", "", "", "", "31 grudnia", "1899", "mężczyzna"},
        {"99071503480", "", "", "", "15 lipca", "1999", "kobieta"},
        {"00210100127", "", "", "", "1 stycznia", "2000", "kobieta"},
        {"08450501238", "", "", "", "5 maja", "2108", "mężczyzna"},
        {"08650501234", "", "", "", "5 maja", "2208", "mężczyzna"},
        {"01221212348", "", "", "", "12 lutego", "2001", "kobieta"},
        {"08250512342", "", "", "", "5 maja", "2008", "kobieta"},
        {"99923112354", "1 stycznia", "1900", "kobieta", "1 stycznia", "1900", "kobieta"},
        {"99071503480", "  ", "2001", "", "15 lipca", "2001", "kobieta"},
        {"99071503481", "", "", "", "", "", ""},  // check digit
        {"99130101237", "", "", "", "", "", ""},  // no such day
        {"9907150348", "", "", "", "", "", ""},
    };
    for (const auto &c : cases) {
        StudentRecord r;
        r.NrPesel_DATA_EDIT = QLatin1String(c.pesel);
        r.UrodzonyDnia_DATA_EDIT = QString::fromUtf8(c.day);
        r.UrodzonyRok_DATA_COMBOBOX = QString::fromUtf8(c.year);
        r.Plec_DATA_COMBOBOX = QString::fromUtf8(c.sex);
        const StudentRecord before = r;
        const bool filled = people::fillFromPesel(r);
        EXPECT_EQ(r.UrodzonyDnia_DATA_EDIT, QString::fromUtf8(c.dayAfter)) << c.pesel;
        EXPECT_EQ(r.UrodzonyRok_DATA_COMBOBOX, QString::fromUtf8(c.yearAfter)) << c.pesel;
        EXPECT_EQ(r.Plec_DATA_COMBOBOX, QString::fromUtf8(c.sexAfter)) << c.pesel;
        // The result must say whether a field changed, so the row with its three fields given
        // expects false.
        EXPECT_EQ(filled, r.UrodzonyDnia_DATA_EDIT != before.UrodzonyDnia_DATA_EDIT ||
                              r.UrodzonyRok_DATA_COMBOBOX != before.UrodzonyRok_DATA_COMBOBOX ||
                              r.Plec_DATA_COMBOBOX != before.Plec_DATA_COMBOBOX)
            << c.pesel;
    }
}

}  // namespace
