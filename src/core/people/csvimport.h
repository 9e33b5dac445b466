#pragma once

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class StudentRecord;

// Student lists exported from a spreadsheet, the e-register or the school
// office program as CSV: a header row naming the columns, then one student a
// row. Each row is checked as the student dialog would check it, so that
// adding the valid rows at once stores what adding them one by one would.
namespace csvimport {

// The columns that the header row may name, compared without case and
// without Polish letters ("Imię" is imie).
enum class Column { Nazwisko, Imie, Plec, DataUr, UrodzonyDnia, RokUr, MscUr, WojUr, Nr, Pesel };

// What a header cell names; false for any other text.
bool columnOf(const QString &headerCell, Column *column);

// One record of the file: its cells in order and the spreadsheet row it starts on.
struct Record
{
    QStringList cells;
    int row = 0;
    bool unclosedQuote = false;  // the record runs to the end of the file inside quotes
};

// The file's text: UTF-8 with or without BOM, otherwise Windows-1250.
// error is set when the file cannot be read as either.
struct Text
{
    QString text;
    QString encoding;  // "UTF-8" or "Windows-1250"
    QString error;
};
Text decode(const QByteArray &bytes);

// The separator that the header line uses most, outside quotes: ";" wins a
// tie, as Polish spreadsheets write it. A first line "sep=X" names it.
QChar separatorOf(const QString &text, qsizetype *dataStart = nullptr);

// Fields separated by the separator, records by CR LF, LF or CR; a field in
// double quotes may hold separators, line breaks and doubled quotes.
std::vector<Record> parse(const QString &text, QChar separator, qsizetype from = 0);

struct Row
{
    int row = 0;  // the spreadsheet's row number: the header is row 1
    QString key;  // surname, " ", first name
    // The record's values that the file holds, by stored key ("Imie_DATA_EDIT").
    std::vector<std::pair<QString, QString>> values;
    QStringList problems;  // empty: the row can be imported as it stands

    bool importable() const { return problems.isEmpty(); }
    // Sets the record's values that the file holds; the others stay as they were.
    void applyTo(StudentRecord &record) const;
    // A new student: the file's values over an empty record, the key formed.
    StudentRecord record() const;
    // "wiersz 4: Kowal Jan – brak imienia; PESEL ma 10 cyfr zamiast 11"
    QString line() const;
};

struct Import
{
    QString error;  // the file cannot be used at all; nothing else is set
    QString encoding;
    QChar separator;
    QStringList ignoredColumns;  // header cells naming no column, as written
    std::vector<Row> rows;        // every non-empty row, in file order

    int importableCount() const;
};

// Reads and checks every row; classKeys are the students the class already
// has (compared like student keys: case only in the letters a to z).
Import read(const QByteArray &bytes, const QStringList &classKeys);

// What the user is told after the rows were added: how many, and each row
// left out with why.
QString report(const Import &import, int added);

// "5 maja" and "2001" for "2001-05-05", "05.05.2001" or "5 maja 2001";
// false when the text is no full date.
bool parseDate(const QString &text, QString *dayAndMonth, QString *year);

}  // namespace csvimport
