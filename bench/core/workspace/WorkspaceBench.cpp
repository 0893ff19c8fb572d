// A module's inner loop over the workspace: SetRangeValue, EvalNext and two
// GetCalcResult per step, in VBScript and JScript, beside the bare
// evaluation of the same expression in the engine.
#include "boards/highlighter/SynVBScriptSyn.h"
#include "core/messages/Messages.h"
#include "core/script/BrdManager.h"
#include "core/script/EngineFactory.h"
#include "core/app/BrdManagerPort.h"
#include "core/workspace/CalcSpot.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace kx {
namespace {

struct Workspace {
    explicit Workspace(int language)
        : center(ui, dir.path())
        , manager(CreateScriptEngine, dir.filePath(QStringLiteral("Components.ini")))
        , port(manager)
        , options(QString()) {
        MessageCenter::install(&center);
        manager.SetUiHooks(&ui);
        manager.SetHighlighter(&syn);
        manager.InitHost();
        manager.SetScriptLanguage(ScriptLanguageOfCode(language));
        env.host = &port;
        env.options = &options;
        spot = std::make_unique<TCalcSpot>(env);
        spot->Init();
        manager.Reload();
        spot->SetCalcModeAll(TCalcMode::Manual);
        spot->Parse();
        spot->SetCalcField(1, QStringLiteral("x = 0..1;0.00001"));
        spot->SetCalcField(2, QStringLiteral("k = 2*x"));
        spot->Exprs.SetExprMode(emParametric);
        spot->SetCalcField(-1, language == 1 ? QStringLiteral("Sin(x)*Exp(-x/10)+x^2")
                                             : QStringLiteral("Math.sin(x)*Math.exp(-x/10)+Math.pow(x,2)"));
        spot->SetCalcField(-2, QStringLiteral("k*x"));
        ok = spot->Evaluate();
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
    std::unique_ptr<TCalcSpot> spot;
    bool ok = false;
};

void ModuleSteps(benchmark::State& state) {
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
        sum += w.spot->GetCalcResult(-1).toDouble() + w.spot->GetCalcResult(-2).toDouble();
        ++i;
    }
    benchmark::DoNotOptimize(sum);
    state.counters["steps/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// The engine alone: assign x, evaluate the expression.
void BareExpression(benchmark::State& state) {
    Workspace w(int(state.range(0)));
    ScriptEngine* engine = w.manager.Site().Engine();
    const QString expr = state.range(0) == 1 ? QStringLiteral("Sin(x)*Exp(-x/10)+x^2")
                                             : QStringLiteral("Math.sin(x)*Math.exp(-x/10)+Math.pow(x,2)");
    long long i = 0;
    double sum = 0;
    for (auto _ : state) {
        engine->execute(QStringLiteral("x = ") + QString::number(double(i % 100001) * 0.00001));
        sum += engine->evaluate(expr).toDouble();
        ++i;
    }
    benchmark::DoNotOptimize(sum);
    state.counters["evals/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(ModuleSteps)
    ->ArgName("language")
    ->Arg(1)
    ->Arg(2)
    ->Iterations(100000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BareExpression)
    ->ArgName("language")
    ->Arg(1)
    ->Arg(2)
    ->Iterations(100000)
    ->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kx

namespace {

// The console report, and then the time of a JScript step against a VBScript
// step: the languages must stay comparable for the modules' loops.
class StepsReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string name = run.benchmark_name();
            if (name.rfind("ModuleSteps/language:", 0) != 0 || run.error_occurred) continue;
            const bool vbscript = name.find("language:1") != std::string::npos;
            (vbscript ? vbscript_ : jscript_) = run.GetAdjustedCPUTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        if (vbscript_ <= 0 || jscript_ <= 0) return;
        std::printf("Module step: VBScript %.0f steps/s, JScript %.0f steps/s, JScript/VBScript time %.2f\n",
                    1e6 / vbscript_, 1e6 / jscript_, jscript_ / vbscript_);
    }

private:
    // CPU microseconds per step, as the rates above: a busy machine
    // stretches the wall time of both languages unevenly.
    double vbscript_ = 0;
    double jscript_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    StepsReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
