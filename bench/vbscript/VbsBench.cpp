// Speed of the VBScript engine: a numeric loop, recursion, the workspace's
// repeated short texts against the same work in a compiled loop, the memory
// of a long run, and compiling the shipped function boards' scripts.
#include "vbscript/VbsEngine.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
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

// The VBScript bodies of the shipped function boards, one text per board.
QStringList boardScripts() {
    static const QRegularExpression script(
        QStringLiteral("<script language=\"VBScript\">\\s*<!\\[CDATA\\[(.*?)\\]\\]>"),
        QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption);
    QStringList texts;
    const QDir dir(QStringLiteral(KORVAX_SOURCE_DIR "/root/BrdFunc"));
    for (const QString& name : dir.entryList({QStringLiteral("*.wsc")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly)) continue;
        const auto m = script.match(QString::fromUtf8(f.readAll()));
        if (m.hasMatch()) texts << m.captured(1);
    }
    return texts;
}

qsizetype totalBytes(const QStringList& texts) {
    qsizetype n = 0;
    for (const QString& t : texts)
        n += t.toUtf8().size();
    return n;
}

// The syntax check every open function board's script takes at start.
void BM_CompileBoardsCheckSyntax(benchmark::State& state) {
    const QStringList texts = boardScripts();
    if (texts.isEmpty()) state.SkipWithError("no board scripts found");
    VbsEngine e;
    for (auto _ : state) {
        for (const QString& t : texts) {
            if (auto err = e.checkSyntax(t)) state.SkipWithError(err->description.toUtf8().constData());
        }
    }
    state.SetBytesProcessed(state.iterations() * totalBytes(texts));
}
BENCHMARK(BM_CompileBoardsCheckSyntax)->Unit(benchmark::kMicrosecond);

// The same texts run once by a fresh engine: compiled (with the source's
// lines kept for errors) and their procedures installed.
void BM_CompileBoardsExecute(benchmark::State& state) {
    const QStringList texts = boardScripts();
    if (texts.isEmpty()) state.SkipWithError("no board scripts found");
    for (auto _ : state) {
        VbsEngine e;
        for (const QString& t : texts)
            mustRun(e, t, state);
    }
    state.SetBytesProcessed(state.iterations() * totalBytes(texts));
}
BENCHMARK(BM_CompileBoardsExecute)->Unit(benchmark::kMicrosecond);

// The workspace's new expression texts: each one is compiled, none is in
// the cache.
void BM_CompileNewExpressions(benchmark::State& state) {
    VbsEngine e;
    mustRun(e, QStringLiteral("x = 0.125"), state);
    int n = 0;
    for (auto _ : state) {
        const QString text = QStringLiteral("Sin(x)*Exp(-x/10)+x^2 + %1").arg(++n);
        benchmark::DoNotOptimize(e.evaluate(text));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CompileNewExpressions);

} // namespace

BENCHMARK_MAIN();
