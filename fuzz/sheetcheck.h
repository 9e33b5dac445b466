// What every sheet read from any bytes must be: an error with no rows, or
// rows within the caps, trimmed, with no trailing empty cell or row.
#pragma once

#include "core/grades/sheetfile.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

inline void checkSheet(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const Sheet sheet = sheetfile::fromBytes(bytes);
    if (!sheet.error.isEmpty()) {
        if (!sheet.rows.empty())
            __builtin_trap();
        return;
    }
    if (sheet.rows.size() > size_t(sheetfile::kMaxRows) || (!sheet.rows.empty() && sheet.rows.back().isEmpty()))
        __builtin_trap();
    for (const QStringList &row : sheet.rows) {
        if (row.size() > sheetfile::kMaxColumns || (!row.isEmpty() && row.last().isEmpty()))
            __builtin_trap();
        for (const QString &cell : row) {
            if (cell != cell.trimmed())
                __builtin_trap();
        }
    }
}
