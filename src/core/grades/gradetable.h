#pragma once

#include "core/documents/catalogue.h"
#include "core/grades/certificatepair.h"
#include "core/people/studentrecord.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

class Document;
class DocumentSet;
class SchoolTemplate;

// The page-2 grades of one certificate year and edition for the whole class:
// a row a student, in the tree's order, and a column a grade field of the
// blank. Every change is one undo step and stays in the table until saved;
// saving writes each changed student's entry whole, with the student on the
// one certificate of the pair that the grades earn (or that the teacher chose).
class GradeTable
{
public:
    // What a student's entry held of the pair when it was read.
    enum class Holds { None, Plain, Distinction, Both };

    struct Column
    {
        QString field;      // the grade field, the same on both blanks
        QString nameField;  // the field naming the subject on the certificate; empty when the blank prints it
        QString printed;    // the blank's own caption ("język polski"; "język" before the language)
        QString unnamed;    // what the head says while a named row has no name ("przedmiot 7")
        ItemList list;      // of the plain blank
        int maxLength = 0;  // what the field takes; 0: no limit
    };

    explicit GradeTable(const certificatepair::Pair &pair);

    // Every student of the class file bytes. The names of the rows a school
    // names itself come from the students' certificates (the most common
    // one), otherwise from the template, when given.
    void load(const QByteArray &classBytes, const SchoolTemplate *schoolTemplate);

    const certificatepair::Pair &pair() const { return m_pair; }
    int rowCount() const { return int(m_rows.size()); }
    int columnCount() const { return int(m_columns.size()); }
    const Column &column(int c) const { return m_columns[size_t(c)]; }
    int columnOf(const QString &field) const;
    // What the column's head shows.
    QString header(int c) const;
    // The subject's name as certificates print it; empty for a row without one.
    QString columnName(int c) const { return m_names[size_t(c)]; }
    bool canRename(int c) const { return !column(c).nameField.isEmpty(); }

    const QString &key(int row) const { return m_rows[size_t(row)].key; }
    const StudentRecord &student(int row) const { return m_rows[size_t(row)].record; }
    int rowOf(const QString &key) const;

    const QString &value(int row, int c) const { return m_rows[size_t(row)].values[size_t(c)]; }
    // A value the teacher changed since the table was read.
    bool cellChanged(int row, int c) const
    {
        return m_rows[size_t(row)].values[c] != m_rows[size_t(row)].loaded[c];
    }
    // A value that is not on the list of the certificate the row goes to.
    bool offList(int row, int c) const;
    // What a typed text becomes in the cell.
    QString completed(int row, int c, const QString &typed) const;

    // The average as the class check counts it; counted tells how many grades did.
    double average(int row, int *counted = nullptr) const;
    bool earnsDistinction(int row) const;
    Holds holds(int row) const { return m_rows[size_t(row)].holds; }
    // The certificate of the pair that gets the row's grades at the next save.
    DocId target(int row) const;
    // The same without the teacher's choice.
    DocId automaticTarget(int row) const;
    std::optional<DocId> chosen(int row) const { return m_rows[size_t(row)].chosen; }
    // "zwykłe", "z wyróżnieniem", "zwykłe → z wyróżnieniem", "... (ręcznie)", "oba wypełnione".
    QString certificateText(int row) const;
    // Whether the next save writes the row.
    bool rowChanged(int row) const;
    int changedRows() const;
    // Whether the table holds anything the class file does not.
    bool edited() const;

    struct Cell
    {
        int row;
        int column;
        QString text;
    };
    // Puts the texts in, each completed as when its cell is left and cut to
    // what the field takes; one undo step. False when nothing changed.
    bool set(const std::vector<Cell> &cells);
    // A block of rows of cells from (row, column) down and to the right;
    // cells beyond the table are left out and counted in outside.
    bool paste(int row, int column, const std::vector<QStringList> &block, int *outside = nullptr);
    // The teacher's choice of certificate; nothing: the grades decide.
    bool choose(int row, std::optional<DocId> certificate);
    // Names the subject of a named row on every student's certificate.
    bool rename(int column, const QString &name);
    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }
    bool undo();
    bool redo();
    // The rows of the last change, undo or redo: first and last, -1 when it
    // changed column heads only.
    std::pair<int, int> lastRows() const { return m_lastRows; }

    // What saving would write, worked out from the class file as it is now.
    struct Save
    {
        std::vector<std::pair<QString, QByteArray>> entries;  // key as stored, whole new entry
        QStringList changedBehind;  // entries that changed since the table read them: not written
        QStringList bothFilled;     // students whose second certificate of the pair is emptied
        QStringList kept;           // "key: what „value”" left on the certificate the student leaves
        QString error;              // nothing can be written (a character the file cannot hold)
    };
    Save prepare(const QByteArray &classBytes) const;
    // The rows whose entries changed behind the table, read again from the
    // bytes; the teacher's own changes to them stay on top.
    void reread(const QByteArray &classBytes, const QStringList &keys);

private:
    struct Row
    {
        QString key;
        StudentRecord record;
        QByteArray entry;  // as read, to tell a change behind the table
        Holds holds = Holds::None;
        QStringList loaded;  // per column, as read
        QStringList values;  // per column, now
        QStringList names;   // per column: the name field of the shown certificate, as read
        std::optional<DocId> chosen;
        double average = 0;
        int counted = 0;
        bool earns = false;
    };
    struct Change
    {
        enum class Kind { Cell, Choice, Name } kind;
        int row = -1, column = -1;
        QString before, after;
        std::optional<DocId> choiceBefore, choiceAfter;
    };
    using Step = std::vector<Change>;

    void buildColumns();
    Row readRow(const QString &key, const QByteArray &bytes, qsizetype body, DocumentSet &scratch) const;
    void chooseNames(const SchoolTemplate *schoolTemplate);
    void apply(const Step &step, bool forward);
    void record(Step step);
    void recompute(Row &row) const;
    bool gradesChanged(const Row &row) const;
    bool renamed(int c) const { return m_names[size_t(c)] != m_loadedNames[size_t(c)]; }
    QString certificateName(DocId id) const;

    certificatepair::Pair m_pair;
    std::vector<Column> m_columns;
    std::vector<Row> m_rows;
    QStringList m_names, m_loadedNames;
    std::vector<Step> m_undo, m_redo;
    std::pair<int, int> m_lastRows{-1, -1};
};
