// The Korvax calculator: one window per user; a later start hands its file
// to the running one.
#include "CommandLine.h"
#include "CommandLineCalc.h"
#include "CommandLineModule.h"
#include "TerminationRequests.h"
#include "WindowProgram.h"
#include "core/app/SingleInstance.h"
#include "platform/FileArguments.h"
#include "platform/Paths.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <optional>

using namespace kx;

int main(int argc, char** argv) {
    // The command line is read before any window system is touched: the
    // options that print need no display.
    // Arguments are read as the system reads file names; one that names a
    // file whose name that cannot carry reaches it through a link.
    std::optional<QTemporaryDir> links;
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (QFile::encodeName(QFile::decodeName(argument)) != argument && !links) links.emplace();
        arguments << fileArgument(argument, links ? links->path() : QString());
    }
    const KorvaxCommandLine line = KorvaxCommandLine::Parse(arguments);
    switch (line.action) {
    case KorvaxCommandLine::ShowHelp:
        std::fputs(KorvaxCommandLine::HelpText().toLocal8Bit().constData(), stdout);
        return 0;
    case KorvaxCommandLine::ShowVersion:
        std::printf("Korvax %s\n", KORVAX_VERSION);
        return 0;
    case KorvaxCommandLine::UsageError:
        std::fprintf(stderr, "%s\n%s", line.error.toLocal8Bit().constData(),
                     KorvaxCommandLine::HelpText().toLocal8Bit().constData());
        return 2;
    case KorvaxCommandLine::Calculate:
    case KorvaxCommandLine::Evaluate: {
        QCoreApplication app(argc, argv);
        return RunCommandLineCalculation(line);
    }
    case KorvaxCommandLine::RunModule: {
        if (ModuleOutputIsChart(line)) {
            ChooseChartPlatform();
            QApplication app(argc, argv);
            return RunCommandLineModule(line);
        }
        QCoreApplication app(argc, argv);
        return RunCommandLineModule(line);
    }
    case KorvaxCommandLine::RunWindow:
        break;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvax"));
    QApplication::setApplicationVersion(QStringLiteral(KORVAX_VERSION));

    const QString file = line.file.isEmpty() ? QString() : QFileInfo(line.file).absoluteFilePath();
    SingleInstance instance;
    if (!instance.Listen()) {
        if (instance.SendToRunning(file)) return 0;
        std::fprintf(stderr, "Korvax seems to run already but does not answer.\n");
        return 1;
    }

    TKorvaxProgram program(RootDir(), line.traceLog);
    QObject::connect(&instance, &SingleInstance::activationRequested, &program.window(),
                     [&program](const QString& request) { program.window().ActivationRequested(request); });
    TerminationRequests termination;
    QObject::connect(&termination, &TerminationRequests::requested, &program.window(), [&program] {
        // Nobody answers a question now: a changed project is kept for the
        // next start, else the window closes as by Exit; the loop then ends.
        program.window().EndOnRequest();
        QApplication::quit();
    });
    program.Show(file);
    const int result = app.exec();
    program.SaveExtOptions();
    return result;
}
