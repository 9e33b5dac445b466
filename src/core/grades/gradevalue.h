#pragma once

#include "core/documents/catalogue.h"

#include <QString>

// What a teacher types or pastes into a grade cell, and what it stands for.
namespace gradevalue {

// The item of the field's list that the text stands for: a digit 6 to 1 of
// the grade (or behaviour) scale, a usual abbreviation ("bdb", "ndst", "zw",
// "popr" ...), the item itself in any case and with or without Polish letters,
// or any beginning that only one item has. Where the list holds a word for
// both sexes ("zwolniony", "zwolniona") the student's own is taken. Any other
// text comes back as typed, without its surrounding blanks.
QString complete(const QString &typed, ItemList list, bool male);

// Whether the value is an item of the list, blanks around it aside. The class
// check takes more: the words the program writes beside the lists.
bool isListed(const QString &value, ItemList list);

// Lower case with the Polish letters as their base letters, blanks collapsed.
QString folded(const QString &text);

}  // namespace gradevalue
