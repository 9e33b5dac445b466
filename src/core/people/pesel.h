#pragma once

#include <QDate>
#include <QString>

#include <optional>
#include <utility>

class StudentRecord;

namespace people {

// The eleven digits: check digit, date of birth with its century, sex.
struct Pesel
{
    QDate birth;     // invalid when the digits name no day
    bool male = false;
};
// Nothing when the text is not 11 digits with a right check digit.
std::optional<Pesel> parsePesel(const QString &pesel);

// Day and month as teachers type them: "1 stycznia", "01.01", "1.I";
// nothing when unreadable.
std::optional<std::pair<int, int>> parseDayMonth(const QString &text);

// "5 maja": the day and month of birth as the documents print them.
QString dayMonthText(const QDate &date);

// What is wrong with a PESEL of 11 characters, in the teacher's words; empty
// when its digits, check digit and date are right.
QString peselWarning(const QString &pesel);

// Fills the empty day and year of birth and the unchosen sex from a right
// PESEL; true when anything was filled.
bool fillFromPesel(StudentRecord &student);

}  // namespace people
