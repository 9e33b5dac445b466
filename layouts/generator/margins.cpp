#include "margins.h"

namespace datagen {

// Each set: name, then left, right, top and bottom of page 1 and of page 2,
// in whole millimetres from the sheet's left and top edges (right and bottom
// are positions, not margins). The page is 885 x 1314 units.
QStringList marginSets()
{
    struct Set
    {
        const char *name;
        int left, right, top, bottom;
    };
    static const Set sets[] = {
        // A4 portrait, 210 x 297: 186 x 276 mm, 0.210 mm a unit both ways,
        // centred on the sheet and clear of any printer's unprintable edge.
        {"A4 pionowo - świadectwa", 12, 198, 10, 286},
        // The same page a little smaller (0.204 mm a unit) for printers
        // with wide unprintable edges.
        {"A4 pionowo - szersze marginesy", 15, 195, 14, 283},
        // Landscape A4, 297 x 210: the grade-sheet tables stretched across the
        // sheet, about twice as wide a unit as it is tall.
        {"A4 poziomo - arkusz ocen", 10, 287, 10, 200},
        // A3 portrait, 297 x 420: the inserts and page 6b of form MEN-I/45b/2
        // nearly undistorted, 0.302 mm a unit.
        {"A3 pionowo - arkusz ocen", 15, 282, 12, 408},
    };
    QStringList out;
    for (const Set &s : sets) {
        QStringList values;
        for (int i = 0; i < 2; ++i)
            values << QString::number(s.left) << QString::number(s.right) << QString::number(s.top)
                   << QString::number(s.bottom);
        out.append(u'<' + QString::fromUtf8(s.name) + u'>' + values.join(u','));
    }
    return out;
}

}  // namespace datagen
