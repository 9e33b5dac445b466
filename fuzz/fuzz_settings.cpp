// Any bytes as the settings file: every key reads without a crash, and
// writing a key changes that key's lines only, after which it reads back.
#include "core/data/linefile.h"
#include "core/data/settings.h"
#include "ui/app/windowgeometry.h"
#include "ui/render/pagezoom.h"

#include <QByteArray>
#include <QStringList>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString keys[] = {Settings::kStrikeEmpty, Settings::kSchoolTemplate, Settings::kMargins,
                                   Settings::kRegisterFileType, QStringLiteral("<SERWER AKTUALIZACJI>"),
                                   PageZoom::kPreviewKey, PageZoom::kEditorKey, windowgeometry::kKey};
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList lines = linefile::split(bytes);
    for (const QString &key : keys) {
        bool found = false;
        const QString value = Settings::valueIn(lines, key, &found);
        if (!found && !value.isEmpty())
            __builtin_trap();
        // The values read as the window reads them: a zoom in range or none, a geometry that round-trips.
        if (const auto zoom = PageZoom::parse(value);
            zoom && !zoom->fit && (zoom->percent < PageZoom::kSmallest || zoom->percent > PageZoom::kLargest))
            __builtin_trap();
        if (const auto geometry = windowgeometry::decode(value);
            geometry && !geometry->isEmpty() && windowgeometry::decode(windowgeometry::encode(*geometry)) != geometry)
            __builtin_trap();

        const QString written = QStringLiteral("FALSE");
        const QStringList rewritten = Settings::withValue(lines, key, written);
        // Lines of other keys, comments and blank lines stay, in their order.
        QStringList others, othersAfter;
        for (const QString &line : lines)
            if (!line.contains(key))
                others << line;
        for (const QString &line : rewritten)
            if (!line.contains(key))
                othersAfter << line;
        if (others != othersAfter)
            __builtin_trap();
        bool ok = false;
        const QByteArray again = linefile::join(rewritten, &ok);
        if (!ok)
            __builtin_trap();
        if (Settings::valueIn(linefile::split(again), key, &found) != written || !found)
            __builtin_trap();
    }
    return 0;
}
