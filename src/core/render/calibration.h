#pragma once

#include <QString>

class AppEnv;
struct LayoutObject;

// One drawn object's placement, as one line of a calibration file:
// "<" name ">" left "," top "," right "," bottom "," font "," size ","
// alignment "," bold "," italic "," underline "," strike-out
struct CalibrationEntry
{
    QString name;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    QString fontName;
    int fontSize = 0;
    int alignment = 0;  // 0 left, 1 centre, 2 right, 3 justified; others centre
    int bold = 0;
    int italic = 0;
    int underline = 0;
    int strikeOut = 0;
};

namespace calibration {

// Reads one line into the current entry. A field whose "," is missing keeps
// the value of the line read before, as the file format has it. False (and
// the entry untouched) for a line without ">".
bool vFunWczytajWpisKalibracji(const QString &line, CalibrationEntry &current);

// The object a line is the entry of: the text between its first character and
// its first ">", as the line is read. False for a line without ">".
bool lineName(const QString &line, QString *name);

// The line of an entry; the name is written as it stands between "<" and ">".
QString formatLine(const CalibrationEntry &entry);

// The master entry of a layout object: its rectangle, font and alignment.
// The name and rectangle can be replaced (a memo prints line by line).
CalibrationEntry entryOf(const LayoutObject &object);

// Leading blanks, an optional sign and the digits that follow; no digits give 0.
int toNumber(const QString &text);

}  // namespace calibration
