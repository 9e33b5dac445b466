#pragma once

#include <QStringList>

class QTextStream;

// kordaliva import-csv FILE.csv [--into CLASS.kdl] -o OUT.kdl
// Adds every valid row of a spreadsheet's student list to a class (or to a
// new, empty one) and writes the result; the report goes to out.
// Exit code 0 when every row was added, 1 when rows were skipped, 2 on error.
namespace importcsv {

bool isCommand(const QStringList &args);
int run(const QStringList &args, QTextStream &out, QTextStream &err);

}  // namespace importcsv
