#pragma once

#include "core/documents/catalogue.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

class Document;
class DocumentSet;
class SchoolTemplate;
class StudentRecord;

// What a careful secretary would catch before printing, told in the words of
// the forms: the student, the document as the tree names it, where on it
// (the grade sheet's column with its school year, the subject as printed)
// and what is wrong.
struct Finding
{
    QString student;                 // the student's key
    std::optional<DocId> document;   // none: the student as a whole or the personal data
    QString field;                   // the field's name in the class file; never shown
    QString where;                   // "kolumna 3 (rok szkolny 2024 / 2025): Matematyka"; may be empty
    QString text;                    // what is wrong

    // "Nowak Jan: MEN-I/17/2 klasa I: Język polski: „dbry” nie ma na liście …"
    QString line() const;
};

namespace classcheck {

// The value of a grade of the grade scale, 6 to 1; 0 for any other word.
int gradeValue(const QString &grade);

// The average of a certificate's page-2 grades as the check counts them:
// every grade field with a list but behaviour; words off the grade scale are
// left out. 0 when none counts; counted, when given, tells how many did.
double certificateAverage(const Document &certificate, int *counted = nullptr);
// Behaviour at least "bardzo dobre".
bool goodBehaviour(const QString &behaviour);
// An average of at least 4.75 and behaviour at least "bardzo dobre".
bool earnsDistinction(const Document &certificate);
constexpr double kDistinctionAverage = 4.75;

// Whether a value may stand in a grade field: an item of the field's list,
// and the words the program itself writes there (its copy to the grade sheet
// and the class grade table): "zwolniony"/"zwolniona" on every compulsory
// subject, "nieklasyfikowany"/"nieklasyfikowana" on every subject, the
// attendance words on additional activities. Fields that take no grade
// accept anything.
bool accepts(const Document &document, const QString &field, const QString &value);

// The findings of one student whose record and documents are read; changes
// nothing. The template names the school's own subjects that a document
// leaves unnamed (nullptr: none).
std::vector<Finding> checkStudent(const StudentRecord &student, const DocumentSet &documents,
                                  const SchoolTemplate *schoolTemplate = nullptr);

}  // namespace classcheck
