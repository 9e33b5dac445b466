#pragma once

#include <QRectF>
#include <QString>
#include <QStringList>

// A named margin set: the rectangles of both pages on the sheet, in whole
// millimetres from the sheet's left and top edges. Stored as text, as typed.
struct MarginSet
{
    QString name;
    // page 1 left, right, top, bottom, then page 2 in the same order
    QString values[8] = {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                         QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};

    // The page's rectangle in millimetres (page 0 or 1).
    QRectF pageRectMm(int page) const;
};

namespace marginsets {

// The set names of the file, in file order: for every line with ">", the text
// between its first character and its first ">".
QStringList names(const QStringList &lines);
// The values of the set whose line contains "<" + name + ">"; the last such
// line wins. False when no line holds the name.
bool load(const QStringList &lines, const QString &name, MarginSet *set);
// Where in names the set of a document's preset stands: the preset counts in
// the master copy, whose order saving and deleting sets do not change. -1
// when neither its name nor its position is found.
int presetIndex(const QStringList &names, const QStringList &masterLines, int preset);

}  // namespace marginsets
