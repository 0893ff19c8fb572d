#include "CommandLineModule.h"

#include "HeadlessSession.h"
#include "modules/framework/ModuleOptionsFile.h"
#include "modules/framework/ModuleRegistry.h"
#include "modules/framework/ModuleRun.h"
#include "modules/framework/SingleFitModule.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"

#include <QFileInfo>
#include <QSaveFile>
#include <cstdio>
#include <unistd.h>

namespace kx {

namespace {

int fail(int status, const QString& message) {
    std::fprintf(stderr, "korvax: %s\n", message.toLocal8Bit().constData());
    return status;
}

// Why the output file cannot be written as asked; empty when it can.
QString outFileRefusal(const QString& file) {
    if (file.isEmpty()) return {};
    const QString suffix = QFileInfo(file).suffix().toLower();
    if (suffix == QLatin1String("tsv")) return {};
    if (suffix == QLatin1String("png") || suffix == QLatin1String("svg"))
        return QStringLiteral("--out %1: charts cannot be drawn by this build yet; write the table as .tsv")
            .arg(file);
    return QStringLiteral("--out %1: the file name ends in .tsv (or .png, .svg for a chart)").arg(file);
}

bool writeText(const QString& file, const QString& text) {
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) return false;
    out.write(text.toUtf8());
    return out.commit();
}

// A progress line that rewrites itself, for a person watching a terminal.
ModuleRun::Progress terminalProgress() {
    if (!isatty(STDERR_FILENO)) return {};
    return [last = -1](double fraction) mutable {
        const int percent = int(fraction * 100);
        if (percent == last) return;
        last = percent;
        std::fprintf(stderr, "\r %d %% done%s", percent, percent >= 100 ? "\n" : "");
    };
}

} // namespace

int RunCommandLineModule(const KorvaxCommandLine& line) {
    const ModuleRegistry registry = ModuleRegistry::Standard();
    const int index = registry.IndexOf(line.module);
    if (index < 0) return fail(2, QStringLiteral("Error: No such module ") + line.module);
    if (!registry.Available(index))
        return fail(2, QStringLiteral("module not available: ") + registry.Name(index));
    if (const QString refusal = outFileRefusal(line.outFile); !refusal.isEmpty()) return fail(2, refusal);
    if (!QFileInfo(line.file).isFile())
        return fail(2, QStringLiteral("the project \"%1\" does not exist").arg(line.file));

    HeadlessSession headless(line);
    if (!headless.openBoards(line.openFiles)) return 2;
    if (!headless.session().projectFile().OpenXML(QFileInfo(line.file).absoluteFilePath())) return 2;

    const std::unique_ptr<IModuleLogic> module = registry.Create(index);
    auto* fit = dynamic_cast<SingleFitModule*>(module.get());
    if (fit && line.dataFile.isEmpty())
        return fail(2, registry.Name(index) + QStringLiteral(" needs its points: --data FILE"));
    if (!fit && !line.dataFile.isEmpty())
        return fail(2, QStringLiteral("--data goes with --module Single_Fit"));
    if (fit) {
        try {
            fit->SetData(ReadFitDataFile(line.dataFile));
        } catch (const EM& e) {
            return fail(2, e.message());
        }
    }
    // The options the user last chose in the window.
    module->ApplyOptions(
        ReadModuleOptions(TIniFile(RootDir() + QStringLiteral("Bin/Korvax.ini")), registry.Name(index)));
    ModuleRun run(headless.workspace(), registry.Name(index));
    run.SetProgress(terminalProgress());
    try {
        run.Run([&module](ModuleRun& r) { module->Compute(r); });
    } catch (const EM& e) {
        return fail(1, e.message());
    }

    const QString text = module->ResultText();
    if (!line.outFile.isEmpty()) {
        if (!writeText(line.outFile, text))
            return fail(2, QStringLiteral("cannot write \"%1\"").arg(line.outFile));
        return 0;
    }
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
    return 0;
}

} // namespace kx
