#pragma once
#include "core/documents/catalogue.h"
#include <QString>
#include <QStringList>
#include <optional>
class Document;
class SchoolTemplate;

namespace transfer {
// "Załaduj szablon danych szkoły" on a certificate, "Wczytaj szablon arkusza" on
// ArkuszStr1/ArkuszStr1b: copies the mapped template fields into the document,
// also when the template field is empty; fields the document lacks are skipped.
// Does nothing for other documents.
void loadSchoolTemplate(Document &document, const SchoolTemplate &schoolTemplate);
// The one letter after "promocj" on a plain certificate of class I or II, when
// empty: "ę" ("otrzymał promocję"), "i" after "nie" ("nie otrzymał promocji").
// False when the certificate has no such field or it holds something.
bool fillPromotionEnding(Document &certificate);
// "Wczytaj dane ze starego arkusza": ArkuszStr1's current values into ArkuszStr1b,
// with the two renamed fields; student-derived fields, place of birth and
// specialisation are not copied.
void copyOldSheet(const Document &arkuszStr1, Document &arkuszStr1b);
// Copies a certificate's names (when withNames) then the results of `column`
// into the grade-sheet page `page` (ArkuszStr2..5 for first-edition certificates,
// ArkuszStr2b/3b/4b for "a" edition ones). pageNumber is the page's own number
// (2..5, or 2..4 for the b pages) and a column out of the page's range writes no
// results. A certificate/page pair of different editions changes nothing.
void vFunPrzepiszDoArkusza(const Document &certificate, Document &page, int pageNumber, int column, bool withNames);
// The certificate that the page's choice list item `index` (0..5) names; nothing
// for a page without a choice list or an index out of range.
std::optional<DocId> certificateForChoice(DocId page, int index);
// The compulsory subjects the edition's certificate blank prints on page 2,
// in its order; the language's row as "język obcy".
QStringList printedSubjects(Edition edition);
// The page number passed as pageNumber: 2..5 for ArkuszStr2..5, 2, 3, 4 for 2b, 3b, 4b; 0 otherwise.
int pageNumberOf(DocId page);
// The columns a page with results takes (4, 1 or 2); 0 for any other document.
int columnsOf(DocId page);
// The name of the row a certificate's grade field stands in, as the blank
// prints it ("język polski", "zachowanie") or the certificate names it (the
// language, the school's own subjects and activities; when the certificate
// leaves one empty, the template's name, when given, else "przedmiot 7").
// Empty for a field that holds no grade.
QString subjectName(const Document &certificate, const QString &gradeField, const SchoolTemplate *schoolTemplate);
// The edition of the certificates that feed the page.
std::optional<Edition> editionOf(DocId page);
}  // namespace transfer
