#include "CommandLineModule.h"

#include "HeadlessSession.h"
#include "modules/framework/ChartFileFormat.h"
#include "modules/framework/FitChartData.h"
#include "modules/framework/GraphModule.h"
#include "modules/framework/IntegralChartData.h"
#include "modules/framework/IntegralModule.h"
#include "modules/framework/ModuleOptionsFile.h"
#include "modules/framework/ModuleRegistry.h"
#include "modules/framework/ModuleRun.h"
#include "modules/framework/SearchChartData.h"
#include "modules/framework/SingleFitModule.h"
#include "modules/ui/charts/ChartExport.h"
#include "modules/ui/charts/ModulePictures.h"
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
    const std::optional<GraphOutputKind> kind = GraphOutputKindFor(file);
    if (!kind)
        return QStringLiteral("--out %1: the file name ends in .tsv (or .png, .svg for a chart)").arg(file);
    return {};
}

// The picture of the chart a module's run gave; EM when it cannot be drawn
// here (3-D without OpenGL). Empty when the run gave no chart.
QByteArray chartPicture(const IModuleLogic& module, const std::vector<fit::FitPoint>& fitData,
                        ChartImageFormat format) {
    if (const auto* graph = dynamic_cast<const GraphModule*>(&module)) {
        if (graph->Table().kind == GraphKind::None) return {};
        const ChartBuilder builder(ChartOptions::For(graph->Options()));
        return GraphPictureBytes(builder, graph->Table(), {}, format, ModulePictureSize);
    }
    if (const auto* search = dynamic_cast<const SearchModule*>(&module))
        return SearchPictureBytes(MakeSearchChartData(*search), {}, format, ModulePictureSize);
    if (const auto* integral = dynamic_cast<const IntegralModule*>(&module)) {
        if (integral->Table().rows.empty()) return {};
        return IntegralSheetBytes(MakeIntegralChartData(integral->Table()), format, ModulePictureSize);
    }
    if (const auto* fit = dynamic_cast<const SingleFitModule*>(&module))
        return FitPictureBytes(MakeFitChartData(fitData, &fit->Result()), true, format, ModulePictureSize);
    return {};
}

// Draws the module's chart into the --out file: exit 1 when the run gave no
// chart, 2 when it cannot be drawn here (3-D without OpenGL) or written.
int writeChart(const IModuleLogic& module, const std::vector<fit::FitPoint>& fitData, const QString& file,
               ChartImageFormat format) {
    try {
        const QByteArray picture = chartPicture(module, fitData, format);
        if (picture.isEmpty()) return fail(1, QStringLiteral("the run gave no chart to draw"));
        WriteChartFile(file, picture);
    } catch (const EM& e) {
        return fail(2, QStringLiteral("--out %1: %2").arg(file, e.message()));
    }
    return 0;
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

bool ModuleOutputIsChart(const KorvaxCommandLine& line) {
    const std::optional<GraphOutputKind> out = GraphOutputKindFor(line.outFile);
    return out && *out != GraphOutputKind::TableTsv;
}

void ChooseChartPlatform() {
    // Without a display a chart is drawn offscreen (a 3-D chart then says
    // it cannot be drawn); with one, the display's platform gives 3-D its OpenGL.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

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
    std::vector<fit::FitPoint> fitData; // kept for the fit's chart
    if (fit) {
        try {
            fitData = ReadFitDataFile(line.dataFile);
            fit->SetData(fitData);
        } catch (const EM& e) {
            return fail(2, e.message());
        }
    }
    if (auto* integral = dynamic_cast<IntegralModule*>(module.get()); integral && ModuleOutputIsChart(line))
        integral->SetTabulate(true); // the table is what its charts show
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
    const std::optional<GraphOutputKind> out = GraphOutputKindFor(line.outFile);
    if (out && *out != GraphOutputKind::TableTsv)
        return writeChart(*module, fitData, line.outFile,
                          *out == GraphOutputKind::ChartSvg ? ChartImageFormat::Svg : ChartImageFormat::Png);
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
