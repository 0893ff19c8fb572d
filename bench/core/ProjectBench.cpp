// Saving and loading a project of 60 variables and 6 expressions, loading and
// calculating projects of thousands of variables, and rebuilding the index of
// an undo log of 99 records of 50 kB.
#include "core/app/CalculatorSession.h"
#include "core/messages/Messages.h"
#include "platform/TextFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace kx;

namespace {

struct Workspace {
    QTemporaryDir dir;
    QString root = dir.path() + QLatin1Char('/');
    RecordingUiHooks ui;
    MessageCenter messages{ui, root};
    TOptions options{QString()};
    std::unique_ptr<TCalculatorSession> session;

    explicit Workspace(int variables = 60) {
        for (const char* f : {"Bin", "Temp", "Projects"})
            QDir().mkpath(root + QLatin1String(f));
        MessageCenter::install(&messages);
        session = std::make_unique<TCalculatorSession>(root, options, nullptr, ui);
        TCalcSpot& spot = session->workspace();
        spot.SetCalcModeAll(TCalcMode::Manual);
        spot.Exprs.SetEquations(6);
        spot.Exprs.SetExprMode(emEquations);
        spot.loading = true; // typed in one go, as a project loads
        for (int i = 0; i < variables; ++i) {
            TPmt* v = i < spot.Vars.Count() ? spot.Vars.Var(i) : spot.Vars.AddVar(QString(), QString());
            v->SetText(i % 3 == 0   ? QStringLiteral("a%1 = %2").arg(i).arg(i * 0.25)
                       : i % 3 == 1 ? QStringLiteral("a%1 = 0..%2;0.5").arg(i).arg(i + 1)
                                    : QStringLiteral("a%1 = a%2 * 2 + 1").arg(i).arg(i - 2));
        }
        for (int i = 0; i < 6; ++i)
            spot.Exprs.Expr(i)->SetText(QStringLiteral("a%1 + a%2 / 3").arg(i * 9).arg(i * 9 + 1));
        spot.loading = false;
        spot.Vars.ArrangeVars();
    }
    ~Workspace() { MessageCenter::install(nullptr); }
};

void BM_SaveProject(benchmark::State& state) {
    Workspace w;
    const QString file = w.root + QStringLiteral("Projects/Bench.kxp");
    for (auto _ : state)
        benchmark::DoNotOptimize(w.session->projectFile().SaveXML(file));
}
BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond);

void BM_LoadProject(benchmark::State& state) {
    Workspace w;
    const QString file = w.root + QStringLiteral("Projects/Bench.kxp");
    w.session->projectFile().SaveXML(file);
    for (auto _ : state)
        benchmark::DoNotOptimize(w.session->projectFile().SetXML(textfile::load(file)));
}
BENCHMARK(BM_LoadProject)->Unit(benchmark::kMillisecond);

// A project of N variables (values, ranges and rules) read and calculated,
// as opening it in Automatic mode does.
void BM_LoadAndCalculateLargeProject(benchmark::State& state) {
    const int variables = int(state.range(0));
    QString xml;
    {
        Workspace w(variables);
        xml = w.session->projectFile().GetXML();
    }
    Workspace w(0);
    TCalcSpot& spot = w.session->workspace();
    for (auto _ : state) {
        if (!w.session->projectFile().SetXML(xml)) state.SkipWithError("the project did not load");
        spot.Parse();
        benchmark::DoNotOptimize(spot.Evaluate());
    }
    if (spot.Vars.Count() < variables) state.SkipWithError("variables were lost");
    state.SetItemsProcessed(int64_t(state.iterations()) * variables);
}
BENCHMARK(BM_LoadAndCalculateLargeProject)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ReindexUndoLog(benchmark::State& state) {
    QTemporaryDir dir;
    const QString temp = dir.path() + QLatin1Char('/');
    QByteArray log;
    const QByteArray filler(50 * 1024 - 200, 'x');
    for (int i = 0; i < 99; ++i)
        log += "<Korvax_report Modified=\"13/12/2026 10:" + QByteArray::number(i) + "\">\r\n<Memo>" + filler +
               "</Memo>\r\n</Korvax_report>\r\n";
    RecordingUiHooks ui;
    for (auto _ : state) {
        state.PauseTiming();
        textfile::writeBytes(temp + QStringLiteral("Undo.log"), log);
        QFile::remove(temp + QStringLiteral("Undo.idx"));
        state.ResumeTiming();
        TUndoLog undo(temp, ui, {});
        benchmark::DoNotOptimize(undo.RecordCount());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * log.size());
}
BENCHMARK(BM_ReindexUndoLog)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
