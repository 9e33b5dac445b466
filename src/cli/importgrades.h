#pragma once

#include <QStringList>

class QTextStream;

// kordaliva import-grades TABLE CLASS.kdl --document ID [--dry-run] -o OUT.kdl
// Puts the grades of a table exported from an e-register or a spreadsheet
// into one certificate pair of a class and writes the class with the changed
// students' entries replaced; the report goes to out. Exit code 0 when every
// value found its place, 1 when something was left out (a student not in the
// class, a column without a subject, a value off the list), 2 on an error,
// with nothing written.
namespace importgrades {

bool isCommand(const QStringList &args);
int run(const QStringList &args, QTextStream &out, QTextStream &err);

}  // namespace importgrades
