// A graph of 10,000 points through the whole run protocol (lock, listing,
// stepping, table, unlock), in VBScript and JScript, beside the bare stepping
// of the workspace that the protocol wraps.
#include "core/app/CalculatorSession.h"
#include "core/messages/Messages.h"
#include "modules/framework/GraphModule.h"
#include "modules/framework/ModuleRun.h"
#include "platform/UiHooks.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <map>

namespace kx {
namespace {

constexpr int Points = 10'000;

QString expressionIn(int language) {
    return language == 1 ? QStringLiteral("Sin(x)*Exp(-x/10)+x^2")
                         : QStringLiteral("Math.sin(x)*Math.exp(-x/10)+Math.pow(x,2)");
}

struct GraphWorkspace {
    explicit GraphWorkspace(int language)
        : root(makeRoot(dir))
        , messages(ui, root + QStringLiteral("Bin/"))
        , options(root + QStringLiteral("Bin/Korvax.ini"))
        , session((MessageCenter::install(&messages), root), options, nullptr, ui) {
        session.SetLanguage(ScriptLanguageOfCode(language));
        TCalcSpot& spot = session.workspace();
        spot.SetCalcModeAll(TCalcMode::Manual);
        spot.SetCalcField(1, QStringLiteral("x = 0..10;0.001"));
        spot.SetCalcField(-1, expressionIn(language));
        spot.Vars.ArrangeVars();
        ok = spot.Evaluate();
    }
    ~GraphWorkspace() { MessageCenter::install(nullptr); }
    static QString makeRoot(const QTemporaryDir& dir) {
        const QString r = dir.path() + QLatin1Char('/');
        for (const char* sub : {"Bin", "Temp", "Projects"})
            QDir(r).mkpath(QLatin1String(sub));
        return r;
    }

    RecordingUiHooks ui;
    QTemporaryDir dir;
    QString root;
    MessageCenter messages;
    TOptions options;
    TCalculatorSession session;
    bool ok = false;
};

// Points per second of each benchmark, for the summary line.
std::map<std::string, double> rates;

void GraphRun(benchmark::State& state) {
    GraphWorkspace w(int(state.range(0)));
    if (!w.ok) {
        state.SkipWithError("the workspace does not calculate");
        return;
    }
    GraphModule graph;
    for (auto _ : state) {
        ModuleRun run(w.session.workspace(), QStringLiteral("Graph"));
        run.Run([&graph](ModuleRun& r) { graph.Compute(r); });
        const auto& rows = graph.Table().rows;
        if (rows.size() != size_t(Points + 1) || !std::isfinite(rows.back()[1])) {
            state.SkipWithError("the table is incomplete");
            break;
        }
        benchmark::DoNotOptimize(graph.Table().rows.back()[1]);
    }
    state.counters["points/s"] =
        benchmark::Counter(double(state.iterations()) * (Points + 1), benchmark::Counter::kIsRate);
}

// The same points stepped on the locked workspace directly.
void BareSteps(benchmark::State& state) {
    GraphWorkspace w(int(state.range(0)));
    TCalcSpot& spot = w.session.workspace();
    TCalcLock lock(spot, QStringLiteral("bench"));
    double sum = 0;
    for (auto _ : state) {
        for (int i = 0; i <= Points; ++i) {
            spot.SetRangeValue(1, double(i) * 0.001);
            spot.EvalNext();
            sum += spot.GetCalcResult(-1).toDouble();
        }
        if (!std::isfinite(sum)) {
            state.SkipWithError("a step failed");
            break;
        }
    }
    benchmark::DoNotOptimize(sum);
    state.counters["points/s"] =
        benchmark::Counter(double(state.iterations()) * (Points + 1), benchmark::Counter::kIsRate);
}

BENCHMARK(GraphRun)->ArgName("language")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BareSteps)->ArgName("language")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(2);

// One line per language: the protocol's rate beside the bare stepping's.
class GraphReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const auto it = run.counters.find("points/s");
            // "GraphRun/language:1/min_time:2.000" → "GraphRun/language:1"
            const std::string name = run.benchmark_name();
            if (it != run.counters.end())
                rates[name.substr(0, name.find('/', name.find(':')))] = it->second.value;
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto& [language, arg] : {std::pair{"VBScript", "1"}, std::pair{"JScript", "2"}}) {
            const double run = rates[std::string("GraphRun/language:") + arg];
            const double bare = rates[std::string("BareSteps/language:") + arg];
            std::printf("Graph of %d points, %s: %.0f points/s through the run, %.0f bare steps/s\n", Points,
                        language, run, bare);
        }
    }
};

} // namespace
} // namespace kx

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    kx::GraphReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
