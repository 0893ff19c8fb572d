#pragma once

#include <QString>
#include <QStringList>

namespace kx {

// What the program was asked to do on its command line.
struct KorvaxCommandLine {
    enum Action { RunWindow, ShowHelp, ShowVersion, UsageError };
    Action action = RunWindow;
    bool traceLog = false;
    QString file;  // a project or board file to open
    QString error; // for UsageError

    static KorvaxCommandLine Parse(const QStringList& arguments);
    static QString HelpText();
};

} // namespace kx
