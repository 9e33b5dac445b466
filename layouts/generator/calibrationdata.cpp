#include "calibrationdata.h"

#include "datawriter.h"

#include "core/render/calibration.h"

#include <QMap>

namespace datagen {

namespace {

QString line(const LayoutObject &o, const QString &name, int left, int top, int right, int bottom)
{
    CalibrationEntry e = calibration::entryOf(o);
    e.name = name;
    e.left = left;
    e.top = top;
    e.right = right;
    e.bottom = bottom;
    return calibration::formatLine(e);
}

// Pictures are opaque and later lines draw over earlier ones, so the eagle
// and the seal places go first; everything else keeps the layout order.
bool isPicture(const LayoutObject &o)
{
    return o.kind() == FieldKind::Graphic && !o.name.contains(QLatin1String("RAMKA"));
}

void append(QStringList &out, const LayoutObject &o, Family family)
{
    // Certificates print a memo whole through its own name; grade sheets
    // through one entry per line.
    if (o.kind() == FieldKind::Memo && family != Family::Certificate) {
        for (const MemoLineEntry &m : DocumentLayout::memoLineEntries(o))
            out.append(line(o, m.name, m.left, m.top, m.right, m.bottom));
        return;
    }
    out.append(line(o, o.name, o.left, o.top, o.right, o.bottom));
}

}  // namespace

QStringList calibrationLines(const DocumentLayout &layout, Family family)
{
    QStringList out;
    for (const LayoutObject &o : layout.objects)
        if (isPicture(o))
            append(out, o, family);
    for (const LayoutObject &o : layout.objects)
        if (!isPicture(o))
            append(out, o, family);
    return out;
}

void writeCalibrations(DataWriter &out)
{
    // The drawing's files, named by the catalogue; documents that share a
    // file must agree on its content.
    QMap<QString, QStringList> files;
    QStringList order;
    for (const DocumentType &t : catalogue::all()) {
        const QStringList lines = calibrationLines(layouts::of(t.id), t.family);
        const auto it = files.constFind(t.calibrationFile);
        if (it == files.constEnd()) {
            files.insert(t.calibrationFile, lines);
            order.append(t.calibrationFile);
        } else if (*it != lines) {
            out.fail(t.calibrationFile + QStringLiteral(" is shared by documents with different layouts"));
        }
    }
    for (const QString &name : order)
        out.writeLines(name, files.value(name));
}

}  // namespace datagen
