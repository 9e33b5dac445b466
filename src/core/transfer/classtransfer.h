#pragma once

#include "core/documents/catalogue.h"
#include "core/grades/certificatepair.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class Document;
class DocumentSet;
class StudentRecord;

// One year's certificates copied onto the grade sheets of the whole class,
// each student by the same copy the page's own button makes.
namespace classtransfer {

// What the copy writes: one page with results, or a page and the page that
// continues its columns (2 and 3, 4 and 5 of MEN-I/45/2).
struct Sheet
{
    std::vector<DocId> pages;
    QString label;  // which page is which, for the choice list
};

// The sheets of the blank that the pair's edition feeds.
std::vector<Sheet> sheetsFor(const certificatepair::Pair &pair);
// The columns the pages have in common; 0 when they are no results pages.
int columnsOf(const std::vector<DocId> &pages);
QString columnLabel(const std::vector<DocId> &pages, int column);

struct Choice
{
    certificatepair::Pair pair{DocId::Klasa1, DocId::Klasa1wyr};
    std::vector<DocId> pages;
    int column = 1;
    bool withNames = true;
};

// Where the year's certificates usually go: class I, class II, then the
// column of the final classification.
Choice suggested(const certificatepair::Pair &pair);

// The register-number field of the page's column; empty when the page has none.
QString numberField(DocId page, int column);

// The certificate onto every page of the choice, then the student's
// register number into the column when it has none.
void copyStudent(const Document &certificate, const StudentRecord &student, DocumentSet &documents,
                 const Choice &choice);

struct Student
{
    enum class Outcome {
        Copies,         // the sheet changes
        Unchanged,      // the sheet holds the certificate already
        NoCertificate,  // neither certificate of the pair is filled
        BothFilled,     // which one counts is the teacher's to say
    };
    QString key;
    Outcome outcome = Outcome::NoCertificate;
    DocId certificate = DocId::Klasa1;  // the filled one of the pair
    bool overwrites = false;            // a field it changes held another value
    bool numberFilled = false;
};

struct Plan
{
    Choice choice;
    std::vector<Student> students;  // in the tree's order
    // The whole new entries of the students the copy changes.
    std::vector<std::pair<QString, QByteArray>> entries;
    // Pages on which it writes the column, or the subject names, for anyone.
    std::vector<DocId> columnPages, namePages;
    QString error;  // nothing may be written

    QStringList keys(Student::Outcome outcome) const;
    int count(Student::Outcome outcome) const;
    QStringList overwritten() const;
    int distinctions() const;
    int numbers() const;
};

// What copying would do to every student of the class file bytes.
Plan plan(const QByteArray &classBytes, const Choice &choice);

// Texts for the teacher: before the copy, the question before overwriting
// other values, and what was written.
QString summary(const Plan &plan);
QString overwriteQuestion(const Plan &plan);
QString report(const Plan &plan);

}  // namespace classtransfer
