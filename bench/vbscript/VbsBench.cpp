// Speed of the VBScript engine: a numeric loop, recursion, the workspace's
// repeated short texts against the same work in a compiled loop, and the
// memory of a long run.
#include "vbscript/VbsEngine.h"

#include <QFile>
#include <benchmark/benchmark.h>

using kx::vbs::VbsEngine;

namespace {

void mustRun(VbsEngine& e, const QString& text, benchmark::State& state) {
    if (!e.execute(text)) state.SkipWithError(e.lastError().description.toUtf8().constData());
}

void BM_SinLoop3M(benchmark::State& state) {
    VbsEngine e;
    for (auto _ : state)
        mustRun(e, QStringLiteral("s = 0\nFor i = 1 To 3000000: s = s + Sin(i) * i: Next"), state);
}
BENCHMARK(BM_SinLoop3M)->Unit(benchmark::kMillisecond);

void BM_Fib27(benchmark::State& state) {
    VbsEngine e;
    mustRun(e,
            QStringLiteral("Function Fib(n)\nIf n < 2 Then\nFib = n\nElse\nFib = Fib(n - 1) + Fib(n - "
                           "2)\nEnd If\nEnd Function"),
            state);
    for (auto _ : state)
        mustRun(e, QStringLiteral("r = Fib(27)"), state);
}
BENCHMARK(BM_Fib27)->Unit(benchmark::kMillisecond);

// The workspace's pattern: assign a variable, evaluate an expression, through the interface.
void BM_RepeatedStatementPair(benchmark::State& state) {
    VbsEngine e;
    const QString assign = QStringLiteral("x = 0.125");
    const QString expr = QStringLiteral("Sin(x)*Exp(-x/10)+x^2");
    for (auto _ : state) {
        e.execute(assign);
        benchmark::DoNotOptimize(e.evaluate(expr));
    }
}
BENCHMARK(BM_RepeatedStatementPair);

// The same work as one iteration of a compiled loop, for the ratio.
void BM_CompiledLoopBody(benchmark::State& state) {
    VbsEngine e;
    const int64_t n = 100000;
    for (auto _ : state) {
        mustRun(e, QStringLiteral("For i = 1 To 100000: x = 0.125: y = Sin(x)*Exp(-x/10)+x^2: Next"), state);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CompiledLoopBody)->Unit(benchmark::kMillisecond);

long residentKiB() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toLong() * 4 : 0;
}

// Memory over 10,000,000 iterations that call a procedure, build strings,
// arrays and objects: the resident size must stay where it was.
void BM_MemoryFlat10M(benchmark::State& state) {
    VbsEngine e;
    mustRun(
        e,
        QStringLiteral("Class P\nPublic V\nEnd Class\n"
                       "Function F(a, ByRef b): Dim t: t = Array(a, b): b = b + 1: Set o = New P: o.V = t: "
                       "F = CStr(a) & \"x\": End Function"),
        state);
    long before = 0, after = 0;
    for (auto _ : state) {
        mustRun(e, QStringLiteral("k = 0: For i = 1 To 100000: s = F(i, k): Next"), state); // warm up
        before = residentKiB();
        mustRun(e, QStringLiteral("k = 0: For i = 1 To 10000000: s = F(i, k): Next"), state);
        after = residentKiB();
    }
    state.counters["rss_before_KiB"] = double(before);
    state.counters["rss_after_KiB"] = double(after);
    state.counters["growth_KiB"] = double(after - before);
}
BENCHMARK(BM_MemoryFlat10M)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
