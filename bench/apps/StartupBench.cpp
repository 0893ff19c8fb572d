// The window's start-up, from the program's creation until the start-up
// project is shown and calculated: a root whose last run had no groups
// against a first start, which opens the shipped groups in their piles.
// Runs on the offscreen platform; each start has a fresh copy of the root.
// compare-startup.sh runs it by turns with an earlier commit's build.
#include "WindowProgram.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace kx {
namespace {

void copyRoot(const QString& to) {
    const QString from = QStringLiteral(KORVAX_SOURCE_DIR "/root/");
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + QDir(from).relativeFilePath(file);
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(file, target);
    }
    for (const char* folder : {"Bin", "Temp", "Projects", "Templates"})
        QDir().mkpath(to + QString::fromLatin1(folder));
    QFile::copy(QStringLiteral(KORVAX_REGSVR), to + QStringLiteral("Bin/korvax-regsvr"));
}

void startOnce(const QString& root) {
    TKorvaxProgram program(root, false);
    program.options().retrieveLastProject = false;
    program.Show(root + QStringLiteral("Projects/Projectile.kxp"));
    while (!program.window().Started())
        QCoreApplication::processEvents();
    program.window().hide();
}

// state.range(0): 0 a root whose last run had no groups; 1 a first start,
// which opens the shipped groups and registers their function boards; 2 a
// later start that reopens them.
void BM_WindowStartup(benchmark::State& state) {
    const bool groups = state.range(0) >= 1;
    const bool again = state.range(0) == 2;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const QString root = dir.path() + QLatin1Char('/');
        copyRoot(root);
        qputenv("KORVAX_ROOT", root.toUtf8());
        if (!groups) {
            QFile ext(root + QStringLiteral("Bin/Korvax.ext"));
            ext.open(QIODevice::WriteOnly);
            ext.write("[General]\nTipOfTheDay=0\n[Groups]\n");
        }
        if (again) startOnce(root);
        state.ResumeTiming();
        {
            TKorvaxProgram program(root, false);
            program.options().retrieveLastProject = false;
            program.Show(root + QStringLiteral("Projects/Projectile.kxp"));
            while (!program.window().Started())
                QCoreApplication::processEvents();
            benchmark::DoNotOptimize(program.window().windowTitle());
            state.PauseTiming();
            program.window().hide();
        }
        state.ResumeTiming();
    }
    state.SetLabel(again ? "shipped groups reopened" : groups ? "shipped groups (first start)" : "no groups");
}
BENCHMARK(BM_WindowStartup)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
} // namespace kx

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
