// KorvaxUC: the units converter program. The converter window comes as a
// separate target; this entry point serves the command line.
#include "units-program/CommandLine.h"
#include "units/UnitsConverter.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korvaxuc"));
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (!kx::korvaxuc::IsCommandLineRequest(args)) {
        err << kx::korvaxuc::UsageText();
        err.flush();
        return 2;
    }
    return kx::korvaxuc::RunCommandLine(args, kx::TUnitsConverter::DefaultUnitsFilePath(), out, err);
}
