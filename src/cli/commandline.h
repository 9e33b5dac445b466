#pragma once

#include <QStringList>

class Platform;
class QTextStream;

// Commands for scripts and for checking a class without the window:
//   kordaliva list CLASS.kdl
//   kordaliva export-pdf CLASS.kdl --document ID|LABEL [--student KEY]...
//             [--margins NAME] [--strike-empty] [--data-dir DIR] -o OUT.pdf
//   kordaliva print CLASS.kdl --document ID|LABEL [--student KEY]... [--printer NAME]
//             [--margins NAME] [--duplex] [--strike-empty] [--yes] [--data-dir DIR]
//   kordaliva printers
//   kordaliva check CLASS.kdl
//   kordaliva --help, kordaliva --version
namespace commandline {

// Whether the arguments (without the program name) name a command.
bool isCommand(const QStringList &args);
// Runs a command; the exit code. Messages go to err, results to out; in
// answers the turn-over question of printing (none: printing stops there).
int run(const QStringList &args, Platform &platform, QTextStream &out, QTextStream &err, QTextStream *in = nullptr);

}  // namespace commandline
