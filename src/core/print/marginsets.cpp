/*
 * Turns the lines of a margin file into names and values, and the values into page rectangles.
 * Values stay text until pageRectMm() converts them. The functions work on lines already read and
 * touch no file.
 */
#include "core/print/marginsets.h"

#include "core/render/calibration.h"

QRectF MarginSet::pageRectMm(int page) const
{
    // Page 0 uses values 0 to 3; any other number uses 4 to 7.
    const int base = page == 0 ? 0 : 4;
    const double left = calibration::toNumber(values[base]);
    const double right = calibration::toNumber(values[base + 1]);
    const double top = calibration::toNumber(values[base + 2]);
    const double bottom = calibration::toNumber(values[base + 3]);
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

namespace marginsets {

QStringList names(const QStringList &lines)
{
    QStringList out;
    for (const QString &line : lines) {
        const qsizetype close = line.indexOf(u'>');
        if (close >= 0)
            out.append(line.mid(1, close - 1));
    }
    return out;
}

bool load(const QStringList &lines, const QString &name, MarginSet *set)
{
    const QString key = u'<' + name + u'>';
    bool found = false;
    for (const QString &line : lines) {
        if (!line.contains(key))
            continue;
        found = true;
        set->name = name;
        QString rest = line.mid(line.indexOf(u'>') + 1);
        // With "1,2,3" after the bracket, values 0 and 1 become "1" and "2", and values 2 to 7 all
        // become "3".
        for (int i = 0; i < 7; ++i) {
            const qsizetype comma = rest.indexOf(u',');
            if (comma < 0) {
                // Without a further "," the edit takes the rest, which stays for the next one too.
                set->values[i] = rest;
                continue;
            }
            set->values[i] = rest.left(comma);
            rest.remove(0, comma + 1);
        }
        set->values[7] = rest;
    }
    return found;
}

int presetIndex(const QStringList &names, const QStringList &masterLines, int preset)
{
    if (preset < 0)
        return -1;
    // The name is tried first because deleting sets shifts positions in the user's list. If it is
    // gone, the preset number itself serves as the index, provided the list is long enough.
    const QString presetName = marginsets::names(masterLines).value(preset);
    const int index = presetName.isEmpty() ? -1 : int(names.indexOf(presetName));
    if (index >= 0)
        return index;
    return preset < names.size() ? preset : -1;
}

}  // namespace marginsets
