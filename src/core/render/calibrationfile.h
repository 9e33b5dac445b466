#pragma once

#include "core/documents/catalogue.h"
#include "core/render/calibration.h"

#include <QString>

#include <array>

class AppEnv;

namespace calibration {

// The document types of the formatting dialog and of the restore, by index.
// Each works on the very file its document's drawing reads, so that every
// drawn document can be formatted and every change shows on paper: pages 2
// and 3 of form MEN-I/45b/2 share one file. 22 and 23 (pages 6 and 4 of that
// form) come after the dialog's first 22 so that the others keep their index.
struct FormattingType
{
    QString item;      // the dialog's list item
    QString nameLine;  // names the document in the restore question
    QString file;      // relative to the data folder and to the program folder
    DocId document;    // drawn for the preview
};
constexpr int kFormattingTypeCount = 24;
const std::array<FormattingType, kFormattingTypeCount> &formattingTypes();

// Writes the entry in place of every line of the file whose name (as the line
// is read) equals entry.name, the plain object name. Empty lines are
// dropped, every other line is kept as it is. The file is replaced whole only when the new
// content is complete, so a failure leaves it as it was. Failures are reported.
bool bFunZapiszWpisKalibracji(AppEnv &env, const CalibrationEntry &entry, const QString &path);

// Groups of the group change: 0 variables of page 1, 1 variables of page 2,
// 2 constants of page 1, 3 constants of page 2.
constexpr int kGroupCount = 4;
// The group of an object by its name: "ZMIENNA" or "STALY" and the page from
// "_STR1" or "_STR2"; on a one-page document every variable or constant is
// of page 1. -1 for anything else (dotted lines, frames, graphics).
int groupOf(const QString &name, bool onePage);

// Gives every line of the file whose object is of the group the font name,
// size, alignment and the four flags of style, keeping its name and
// rectangle; such a line with fewer than four "," is dropped. Other lines
// stay as they are. Failures are reported; false on any failure.
bool bFunZastosujGrupowo(AppEnv &env, const QString &path, int group, const CalibrationEntry &style, bool onePage);

// The question asked before a restore of the type's calibration.
QString restoreQuestion(int typeIndex);

// Asks, then replaces the type's working calibration with the master copy from
// the program folder. True when the master copy was copied; false when the
// user said No or the copy failed (reported; the working file is gone then).
bool bFunPrzywrocKalibracje(AppEnv &env, int typeIndex);

}  // namespace calibration
