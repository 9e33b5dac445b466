#pragma once

#include "core/grades/gradetable.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

// A table exported from an e-register or a spreadsheet laid over the grade
// table of one certificate pair: which sheet column holds which subject,
// which sheet row which student, and what every value becomes. Nothing
// changes in the grade table until cells() are set into it.
//
// The plan reads the table it was made for, which must outlive it. After the
// table changed (undo, a reread), refresh() works the rows and values out again.
class GradeImport
{
public:
    // What a sheet column holds.
    enum class Kind {
        Pesel,
        Surname,
        FirstName,
        FullName,  // surname and first name in one cell, in either order
        Grades,    // a subject's values, or anything else that is no student's name
    };

    struct SheetColumn
    {
        QString head;           // as the header row writes it; empty when it has none
        Kind kind = Kind::Grades;
        int tableColumn = -1;   // the grade table's column it goes to; -1: none
        // Left out on purpose: a column that holds no grades ("Lp.", "Średnia")
        // or one the user skipped. Grades without a table column and not
        // skipped are unmatched: found, but placed nowhere.
        bool skipped = false;
        bool chosen = false;    // the match or the skip is the user's, not the head's
        bool hasData = false;   // some row below the header has a value in it
        // The subject's name the column gives a named row that has none yet
        // (the language of "Język angielski": "angielski"); empty: none.
        QString name;

        bool unmatched() const { return kind == Kind::Grades && tableColumn < 0 && !skipped; }
    };

    enum class Found {
        Yes,
        NotInClass,     // no student of the class has that name or PESEL
        Several,        // the name fits more than one student
        OtherPesel,     // the name fits a student whose PESEL differs from the sheet's
        Twice,          // an earlier sheet row has taken the student
    };

    struct SheetRow
    {
        int row = 0;           // index in the sheet's rows; the spreadsheet numbers it row + 1
        QString student;       // what the row says of the student: "Kowalski Jan", "PESEL 05210112345"
        Found found = Found::NotInClass;
        int tableRow = -1;     // the student, with Found::Yes
        int takenBy = -1;      // with Found::Twice: the index in rows() of the row that has the student
        bool hasData = false;  // a value in a grade column (matched or not)
    };

    // A non-empty cell of a found row in a column that goes to the table.
    struct Value
    {
        int sheetRow;     // index in rows()
        int sheetColumn;  // index in columns()
        int tableRow;
        int tableColumn;
        QString text;       // as the sheet writes it
        QString completed;  // what the table's cell will hold, completed as a typed text
        bool offList;       // not an item of the list of the certificate the student goes to
    };

    // A table column the user may pick for a sheet column.
    struct Candidate
    {
        int column;       // the grade table's column
        QString head;     // as the grade table's head shows it
        int sheetColumn;  // the sheet column that goes there now; -1: none
    };

    // What to do with values that are not on the field's list: put them in as
    // they are (the table marks them), or leave the table's values there.
    enum class OffList { Put, Leave };

    // Looks for the header row among the first rows, then matches columns and
    // students. Rows as the sheet reader gives them.
    GradeImport(const GradeTable &table, std::vector<QStringList> rows);
    GradeImport(GradeTable &&, std::vector<QStringList>) = delete;  // the plan keeps the table by reference

    // What stops the import: the sheet has no header row (then nothing else is
    // set), or sheet columns go to one table column. Empty: cells can be set.
    QString error() const;
    bool applicable() const { return error().isEmpty(); }
    bool hasHeader() const { return m_header >= 0; }
    int headerRow() const { return m_header; }  // index in the sheet's rows; -1: none

    const std::vector<SheetColumn> &columns() const { return m_columns; }
    // Sends the sheet column to a table column, or skips it with -1; values
    // are worked out again. False for a column that tells the student, or
    // any index out of range.
    bool setColumnMatch(int sheetColumn, int tableColumn);
    // Every table column, in the table's order.
    std::vector<Candidate> candidates() const;

    const std::vector<SheetRow> &rows() const { return m_rows; }
    const std::vector<Value> &values() const { return m_values; }
    // The cells to set into the table: every value, or only those on the
    // list. Empty when the plan is not applicable.
    std::vector<GradeTable::Cell> cells(OffList offList = OffList::Put) const;
    // Names for named rows of the table without one, that matched columns
    // give: rename each column to its name along with setting the cells.
    std::vector<std::pair<int, QString>> names() const;

    // Every row with data found, every column with data matched or skipped,
    // every value on its list.
    bool allPlaced() const;
    int offListCount() const;
    // Sheet rows with data, and of them those whose values go into the table.
    int rowsWithData() const;
    int rowsPlaced(OffList offList = OffList::Put) const;

    // What was matched and what was left out, for the user, line by line.
    QString report(OffList offList = OffList::Put) const;

    // The rows and values worked out again from the table as it is now.
    void refresh();

private:
    void findHeader();
    void matchRows();
    void workOutValues();
    int columnCount() const { return int(m_columns.size()); }
    QString cell(int row, int column) const;

    const GradeTable &m_table;
    std::vector<QStringList> m_sheet;
    int m_header = -1;
    QString m_headerError;
    std::vector<SheetColumn> m_columns;
    std::vector<SheetRow> m_rows;
    std::vector<Value> m_values;
};
