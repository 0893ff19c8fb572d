#pragma once

#include "core/values/ScriptLanguage.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace kx {

// What the program was asked to do on its command line.
struct KorvaxCommandLine {
    enum Action { RunWindow, ShowHelp, ShowVersion, Calculate, Evaluate, RunModule, UsageError };
    Action action = RunWindow;
    bool traceLog = false;
    QString file;          // a file to open, or the project to calculate or run a module on
    QString module;        // --module: the module's name
    QStringList openFiles; // --open: boards and groups opened first
    QString outFile;       // --out: where a module's results go
    QString dataFile;      // --data: the points a fit module fits
    QString expression;    // --eval
    QStringList variables; // --eval: NAME=VALUE texts
    bool showVariables = false;
    ScriptLanguage language = ScriptLanguage::VBScript;
    bool degrees = false;
    QString error; // for UsageError

    static KorvaxCommandLine Parse(const QStringList& arguments);
    static QString HelpText();
};

} // namespace kx
