#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// A table as a spreadsheet or an e-register exports it: the first sheet's
// cells as text, row by row. Readers never trust the file: sizes are capped,
// and anything they cannot use is told in the user's words.
struct Sheet
{
    QString error;   // the file cannot be used: what to tell the user; rows are then empty
    QString format;  // "CSV", "XLSX", "ODS" or "XLS"
    // Every row of the sheet from the first, empty rows included as empty
    // lists, trailing empty cells dropped; cells as the spreadsheet shows
    // them (a number 5 is "5", never "5.0"), trimmed of blanks.
    std::vector<QStringList> rows;
};

namespace sheetfile {

// The most rows and columns a sheet may bring in; beyond them the file is
// refused, so that a crafted file cannot take the machine's memory.
constexpr int kMaxRows = 5000;
constexpr int kMaxColumns = 256;

// Reads a file by what it holds, not by its name: a zip with
// xl/workbook.xml is XLSX, a zip with content.xml and an OpenDocument
// spreadsheet mimetype is ODS, an OLE compound file is XLS (a password-protected
// XLSX is an OLE file too and is told as such), anything else is read as CSV
// text (UTF-8 or Windows-1250; ";", "," or tab, as the student import reads it).
Sheet read(const QString &path);
// The same for bytes already read.
Sheet fromBytes(const QByteArray &bytes);
// A block copied from a spreadsheet or a web page: rows by line, cells by tab.
std::vector<QStringList> fromClipboard(const QString &text);

}  // namespace sheetfile
