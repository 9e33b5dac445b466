/*
 * Checks an eleven-digit PESEL, reads the date of birth and sex out of it, and converts days and
 * months between typed text and the documents' wording. parsePesel is the base: peselWarning uses
 * it to name the first thing wrong with a number, and fillFromPesel uses it to complete a
 * student's blank fields. A number with a right check digit can still name no real day, so both of
 * them test the birth date separately.
 */
#include "core/people/pesel.h"

#include "core/people/studentrecord.h"

#include <QRegularExpression>
#include <QStringList>

namespace people {

namespace {
const QRegularExpression &elevenDigits()
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{11}$"));
    return digits;
}
}  // namespace

std::optional<Pesel> parsePesel(const QString &pesel)
{
    if (!elevenDigits().match(pesel).hasMatch())
        return std::nullopt;
    static const int weights[10] = {1, 3, 7, 9, 1, 3, 7, 9, 1, 3};
    int sum = 0;
    for (int i = 0; i < 10; ++i)
        sum += pesel[i].digitValue() * weights[i];
    // The last digit must bring the weighted sum up to a multiple of ten: a sum of 123 needs 7.
    // The outer % 10 is for sums that already end in 0, where 10 - 0 would give 10, which no digit
    // equals.
    if ((10 - sum % 10) % 10 != pesel[10].digitValue())
        return std::nullopt;
    const int yy = pesel.mid(0, 2).toInt(), mm = pesel.mid(2, 2).toInt(), dd = pesel.mid(4, 2).toInt();
    // The month carries the century: +80 for the 1800s, +20, +40, +60 from 2000 on.
    int century = 1900, month = mm;
    // Tested from the highest offset down, since 85 is also above 60, 40 and 20. Month digits 25
    // give May of the 2000s, 85 May of the 1800s. Digits such as 33 leave month 13, which shows up
    // as an invalid birth date, not as an empty result.
    if (mm > 80) {
        century = 1800;
        month = mm - 80;
    } else if (mm > 60) {
        century = 2200;
        month = mm - 60;
    } else if (mm > 40) {
        century = 2100;
        month = mm - 40;
    } else if (mm > 20) {
        century = 2000;
        month = mm - 20;
    }
    Pesel p;
    p.birth = QDate(century + yy, month, dd);
    p.male = pesel[9].digitValue() % 2 == 1;
    return p;
}

std::optional<std::pair<int, int>> parseDayMonth(const QString &text)
{
    // The day comes first, so "05.01" is 5 January. One full stop at the end is dropped; a year
    // after the month, as in "5 maja 2001", makes the match fail.
    static const QRegularExpression form(QStringLiteral("^\\s*([0-9]{1,2})\\s*[.\\-/ ]\\s*(\\S+?)\\s*\\.?\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const int day = m.captured(1).toInt();
    const QString token = m.captured(2).toLower();
    int month = 0;
    bool number = false;
    const int n = token.toInt(&number);
    if (number) {
        month = n;
    } else {
        static const QStringList roman{QStringLiteral("i"),  QStringLiteral("ii"),  QStringLiteral("iii"),
                                       QStringLiteral("iv"), QStringLiteral("v"),   QStringLiteral("vi"),
                                       QStringLiteral("vii"), QStringLiteral("viii"), QStringLiteral("ix"),
                                       QStringLiteral("x"),  QStringLiteral("xi"),  QStringLiteral("xii")};
        // The first letters tell the month in both "stycznia" and "styczeń".
        static const QStringList names{QStringLiteral("sty"), QStringLiteral("lut"), QStringLiteral("mar"),
                                       QStringLiteral("kwi"), QStringLiteral("maj"), QStringLiteral("cze"),
                                       QStringLiteral("lip"), QStringLiteral("sie"), QStringLiteral("wrz"),
                                       QStringLiteral("paź"), QStringLiteral("lis"), QStringLiteral("gru")};
        // indexOf gives -1 for a token that is no Roman numeral, so month becomes 0 and the names
        // are tried next. Numerals must match as a whole word.
        month = int(roman.indexOf(token)) + 1;
        for (int i = 0; month == 0 && i < names.size(); ++i) {
            if (token.startsWith(names[i]))
                month = i + 1;
        }
    }
    // The day is held against 31 whatever the month, so "31.02" comes back as {31, 2}; a caller
    // that needs a real date must check it together with a year.
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    return std::pair{day, month};
}

QString dayMonthText(const QDate &date)
{
    static const QString months[] = {
        QStringLiteral("stycznia"), QStringLiteral("lutego"),   QStringLiteral("marca"),     QStringLiteral("kwietnia"),
        QStringLiteral("maja"),     QStringLiteral("czerwca"),  QStringLiteral("lipca"),     QStringLiteral("sierpnia"),
        QStringLiteral("września"), QStringLiteral("października"), QStringLiteral("listopada"), QStringLiteral("grudnia")};
    // An invalid date has month 0, which would index before the start of the table.
    if (!date.isValid())
        return QString();
    return QString::number(date.day()) + u' ' + months[date.month() - 1];
}

QString peselWarning(const QString &pesel)
{
    if (!elevenDigits().match(pesel).hasMatch())
        return QStringLiteral("Numer PESEL „%1” nie składa się z 11 cyfr.").arg(pesel);
    // The digits were checked above, so an empty result here can only mean a wrong check digit.
    const std::optional<Pesel> p = parsePesel(pesel);
    if (!p)
        return QStringLiteral("Numer PESEL %1 ma błędną cyfrę kontrolną.").arg(pesel);
    if (!p->birth.isValid())
        return QStringLiteral("Numer PESEL %1 nie zawiera poprawnej daty urodzenia.").arg(pesel);
    return QString();
}

bool fillFromPesel(StudentRecord &student)
{
    const std::optional<Pesel> p = parsePesel(student.NrPesel_DATA_EDIT);
    if (!p || !p->birth.isValid())
        return false;
    bool filled = false;
    // Spaces alone count as empty. Each field is judged by itself, so a typed year stays even
    // where the PESEL says otherwise.
    auto fill = [&](QString &field, const QString &value) {
        if (!field.trimmed().isEmpty())
            return;
        field = value;
        filled = true;
    };
    fill(student.UrodzonyDnia_DATA_EDIT, dayMonthText(p->birth));
    fill(student.UrodzonyRok_DATA_COMBOBOX, QString::number(p->birth.year()));
    fill(student.Plec_DATA_COMBOBOX, p->male ? StudentRecord::kMale : StudentRecord::kFemale);
    return filled;
}

}  // namespace people
