#pragma once

#include "core/documents/catalogue.h"

#include <QStringList>

class Document;
class SchoolTemplate;
class StudentRecord;

namespace completeness {
// Whether the student's document holds anything of its own:
// a certificate or the parents' list when it holds behaviour or any grade;
// a grade-sheet page when any column holds a grade or, for pages 1/1b/6/6b,
// any value beyond the school template and the student's own data.
// Without a template (nullptr) "Załaduj szablon danych szkoły" would put in
// nothing, as with an empty one.
// A value of blanks only holds nothing.
bool isFilled(DocId id, const Document &document, const StudentRecord &student, const SchoolTemplate *schoolTemplate);

// The saved fields whose values isFilled looks at: a reader that wants only
// the answer may pass over every other line of the document's block. A
// document is filled exactly when one of these fields would make it filled
// on its own.
const QStringList &decidingFields(DocId id);
}
