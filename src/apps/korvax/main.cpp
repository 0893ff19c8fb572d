// The Korvax calculator: one window per user; a later start hands its file
// to the running one.
#include "CommandLine.h"
#include "CommandLineCalc.h"
#include "core/app/SingleInstance.h"
#include "core/messages/Messages.h"
#include "core/options/Options.h"
#include "core/ui/MainWindow.h"
#include "core/ui/MessageWindow.h"
#include "core/ui/QtUiHooks.h"
#include "platform/Paths.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QScreen>
#include <cstdio>

using namespace kx;

int main(int argc, char** argv) {
    // The command line is read before any window system is touched: the
    // options that print need no display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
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

    const QString root = RootDir();
    ProgramTrace().start(root + QStringLiteral("Temp/TraceLog.txt"), line.traceLog);
    QElapsedTimer runTime;
    runTime.start();

    TExtOptions extOptions(root + QStringLiteral("Bin/Korvax.ext"), root);
    QtUiHooks ui;
    MessageCenter messages(ui, root + QStringLiteral("Bin/"), &extOptions.counters());
    messages.setDiagnostics(DebuggerAttached());
    MessageCenter::install(&messages);
    TraceLog(QStringLiteral("Options create"));

    const int dpi = app.primaryScreen() ? int(app.primaryScreen()->logicalDotsPerInch()) : 96;
    TOptions options(root + QStringLiteral("Bin/Korvax.ini"), dpi);
    options.LoadOptions();
    TraceLog(QStringLiteral("Options load"));

    TfrmKorvax window(options, extOptions, ui);
    ui.setWindow(&window);
    ui.setMessageWindow(&window.messageWindow());
    window.ApplyOptions(true);
    QObject::connect(&instance, &SingleInstance::activationRequested, &window, [&window](const QString&) {
        window.showNormal();
        window.raise();
        window.activateWindow();
    });
    window.show();
    TraceLog(QStringLiteral("Creating forms"));
    if (extOptions.tipOfTheDay) window.messageWindow().ShowTip(true);

    const int result = app.exec();

    QString error;
    if (!options.SaveOptions(true, &error))
        std::fprintf(stderr, "Korvax.ini: %s\n", error.toLocal8Bit().constData());
    if (!extOptions.Save(options.saveModes, options.savePosition, int(runTime.elapsed() / 60000), &error))
        std::fprintf(stderr, "Korvax.ext: %s\n", error.toLocal8Bit().constData());
    MessageCenter::install(nullptr);
    return result;
}
