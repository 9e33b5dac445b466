#pragma once

#include "core/documents/catalogue.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

class Document;
class DocumentSet;
class StudentRecord;

// What a careful secretary would catch before printing: one finding names
// the student, the document (none for the student's own data) and the field.
struct Finding
{
    QString student;                 // the student's key
    std::optional<DocId> document;   // none: the student's personal data
    QString field;                   // the field's name in the class file
    QString text;                    // what is wrong, in the user's words

    // "Nowak Jan: MEN-I/17/2 klasa I: PolskiOcn: ..." as the list shows it.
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

// The findings of one student whose record and documents are read; changes nothing.
std::vector<Finding> checkStudent(const StudentRecord &student, const DocumentSet &documents);

}  // namespace classcheck
