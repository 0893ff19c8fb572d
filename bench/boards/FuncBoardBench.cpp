// A board function called from the workspace against the same formula
// written inline in the expression, VBScript, as a module's inner loop runs
// it (SetRangeValue, EvalNext, GetCalcResult). Beside it, the engine alone:
// the formula inline, as a function of the workspace's own script, and as
// the board component's method, which shows where a board call's time goes.
#include "boards/file/BoardText.h"
#include "boards/func/Func.h"
#include "boards/highlighter/SynVBScriptSyn.h"
#include "core/app/BrdManagerPort.h"
#include "core/messages/Messages.h"
#include "core/script/BrdManager.h"
#include "core/script/EngineFactory.h"
#include "core/workspace/CalcSpot.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <unistd.h>

namespace kx {
namespace {

// The three ways an expression reaches the formula.
enum Call { Inline = 0, ShortName = 1, FullName = 2 };

QString expressionOf(int call) {
    switch (call) {
    case ShortName:
        return QStringLiteral("Hyp(x, 4) + x");
    case FullName:
        return QStringLiteral("Bench.Hyp(x, 4) + x");
    default:
        return QStringLiteral("Sqr(x*x + 4*4) + x");
    }
}

// A root with BrdFunc/Bench.wsc, its one function Hyp(a, b) = Sqr(a*a + b*b).
void writeBoard(const QString& root) {
    QDir(root).mkpath(QStringLiteral("BrdFunc"));
    TInnerFB b;
    b.BoardName = QStringLiteral("Bench");
    b.Language = ScriptLanguage::VBScript;
    tFn& f = b.Fn(1);
    f.Defined = true;
    f.FnName = QStringLiteral("Hyp");
    f.Code = QStringLiteral("function Hyp(a, b)\nHyp = Sqr(a*a + b*b)\nend function");
    TBrdInfo info;
    info.Name = b.BoardName;
    info.Classid = QUuid::createUuid();
    QFile file(root + QStringLiteral("/BrdFunc/Bench.wsc"));
    if (file.open(QIODevice::WriteOnly)) file.write(ComposeBoardText(b, info).toUtf8());
}

struct Workspace {
    explicit Workspace(int call)
        : center(ui, dir.path())
        , manager(CreateScriptEngine, dir.filePath(QStringLiteral("Components.ini")))
        , port(manager)
        , options(QString())
        , board(manager, ui, dir.path(), QStringLiteral("Bench")) {
        MessageCenter::install(&center);
        manager.SetUiHooks(&ui);
        manager.SetHighlighter(&syn);
        manager.SetBeginners(false);
        manager.SetRegistrarRunner([](const QStringList&) { return 0; });
        manager.InitHost();
        writeBoard(dir.path());
        opened = board.Create(QStringLiteral("Bench"));
        env.host = &port;
        env.options = &options;
        spot = std::make_unique<TCalcSpot>(env);
        spot->Init();
        manager.Reload();
        spot->SetCalcModeAll(TCalcMode::Manual);
        spot->Parse();
        spot->SetCalcField(1, QStringLiteral("x = 0..1;0.00001"));
        spot->SetCalcField(-1, expressionOf(call));
        ok = opened && spot->Evaluate();
    }
    ~Workspace() {
        spot.reset();
        MessageCenter::install(nullptr);
    }

    RecordingUiHooks ui;
    QTemporaryDir dir;
    MessageCenter center;
    TSynVBScriptSyn syn;
    TBrdManager manager;
    TBrdManagerPort port;
    TOptions options;
    TWorkspaceEnv env;
    TFunc board;
    std::unique_ptr<TCalcSpot> spot;
    bool opened = false;
    bool ok = false;
};

// The module's inner loop over an expression that calls the formula.
void WorkspaceCall(benchmark::State& state) {
    Workspace w(int(state.range(0)));
    if (!w.ok) {
        state.SkipWithError("the workspace does not calculate");
        return;
    }
    TCalcLock lock(*w.spot, QStringLiteral("bench"));
    long long i = 0;
    double sum = 0;
    for (auto _ : state) {
        w.spot->SetRangeValue(1, double(i % 100001) * 0.00001);
        if (!w.spot->EvalNext()) {
            state.SkipWithError("a step failed");
            break;
        }
        sum += w.spot->GetCalcResult(-1).toDouble();
        ++i;
    }
    benchmark::DoNotOptimize(sum);
    state.counters["steps/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// The engine alone: 0 the formula inline, 1 a function of the same script,
// 2 the board component's method.
void EngineCall(benchmark::State& state) {
    Workspace w(Inline);
    ScriptEngine* engine = w.manager.Site().Engine();
    engine->execute(QStringLiteral("function HypHere(a, b)\nHypHere = Sqr(a*a + b*b)\nend function"));
    const QString expr = state.range(0) == 0   ? QStringLiteral("Sqr(x*x + 4*4) + x")
                         : state.range(0) == 1 ? QStringLiteral("HypHere(x, 4) + x")
                                               : QStringLiteral("Bench.Hyp(x, 4) + x");
    // One text moves x on, so that it is compiled once, as the workspace's texts are.
    const QString step = QStringLiteral("x = x + 0.00001");
    engine->execute(QStringLiteral("x = 0"));
    double sum = 0;
    for (auto _ : state) {
        engine->execute(step);
        sum += engine->evaluate(expr).toDouble();
    }
    benchmark::DoNotOptimize(sum);
    state.counters["evals/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(WorkspaceCall)
    ->ArgName("call")
    ->Arg(Inline)
    ->Arg(ShortName)
    ->Arg(FullName)
    ->Iterations(100000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(EngineCall)
    ->ArgName("call")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(100000)
    ->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kx

namespace {

// The console report, then the cost of a board call against the inline
// formula in the workspace (the goal is at most 3 times).
class CallReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal, so that scripts can read the figures.
    CallReporter()
        : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (!run.error_occurred) {
                // "WorkspaceCall/call:0/iterations:100000" is kept as "WorkspaceCall/call:0".
                const std::string name = run.benchmark_name();
                times_[name.substr(0, name.find("/iterations"))] = run.GetAdjustedCPUTime();
            }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const double inlined = time("WorkspaceCall/call:0"), shortName = time("WorkspaceCall/call:1"),
                     fullName = time("WorkspaceCall/call:2");
        if (inlined <= 0 || shortName <= 0 || fullName <= 0) return;
        std::printf("Board function from the workspace (VBScript): inline %.0f steps/s, Fn(x) %.0f steps/s, "
                    "Board.Fn(x) %.0f steps/s; board/inline time %.2f (goal <= 3)\n",
                    1e6 / inlined, 1e6 / shortName, 1e6 / fullName, std::max(shortName, fullName) / inlined);
        const double e0 = time("EngineCall/call:0"), e1 = time("EngineCall/call:1"),
                     e2 = time("EngineCall/call:2");
        if (e0 > 0 && e1 > 0 && e2 > 0)
            std::printf(
                "Engine alone: inline %.2f us, own function %.2f us, board method %.2f us per evaluation\n",
                e0, e1, e2);
    }

private:
    double time(const std::string& name) const {
        const auto it = times_.find(name);
        return it == times_.end() ? 0 : it->second;
    }
    // CPU microseconds per step.
    std::map<std::string, double> times_;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    CallReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
