#pragma once

#include <QStringList>
#include <QTextStream>

namespace kx {

// The command-line face of KorvaxUC:
//   korvaxuc --convert "VALUE [UNITS]" TARGET_UNITS [--prec N]
//   korvaxuc --list [SYMBOL]
// Results go to `out`, errors to `err`.
namespace korvaxuc {

// Whether the arguments (without the program name) ask for a command-line run.
bool IsCommandLineRequest(const QStringList& args);

// Runs the request with the units file at unitsFile; returns the exit code:
// 0 done, 1 the converter's error, 2 a usage error.
int RunCommandLine(const QStringList& args, const QString& unitsFile, QTextStream& out, QTextStream& err);

// The usage text.
QString UsageText();

} // namespace korvaxuc
} // namespace kx
