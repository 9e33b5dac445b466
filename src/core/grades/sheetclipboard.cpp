/*
 * Splits copied text into rows of trimmed cells in one pass over its characters. Text gathers in
 * cell, endCell moves it to row and endRow moves row to the result, while quoted decides whether a
 * tab or line break divides cells or belongs to one.
 */
#include "core/grades/sheetfile.h"

namespace sheetfile {

std::vector<QStringList> fromClipboard(const QString &text)
{
    std::vector<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false;   // inside a cell that a spreadsheet put in quotes
    bool cellStart = true;
    const auto endCell = [&] {
        row << cell.trimmed();
        cell.clear();
        cellStart = true;
    };
    const auto endRow = [&] {
        endCell();
        while (!row.isEmpty() && row.last().isEmpty())
            row.removeLast();
        // An empty line is kept as an empty row, so the rows after it hold their places.
        rows.push_back(row);
        row.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one, so it must be tested before the
            // closing quote.
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                cell += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                cell += c;
            }
            continue;
        }
        if (c == u'"' && cellStart) {
            quoted = true;
            cellStart = false;
        } else if (c == u'\t') {
            endCell();
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            endRow();
        } else {
            cell += c;
            if (!c.isSpace())
                cellStart = false;
        }
    }
    // A copied block ends with a line break, which opens no row.
    if (!cell.isEmpty() || !row.isEmpty() || quoted)
        endRow();
    while (rows.size() > size_t(kMaxRows))
        rows.pop_back();
    return rows;
}

}  // namespace sheetfile
