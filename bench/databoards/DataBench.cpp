// Speed of a data board read by scripts: element reads from VBScript (goal:
// at least 1,000,000 reads a second) and a 1000 × 10 block by SubM (goal:
// under 5 ms).
#include "databoards/Data.h"
#include "vbscript/VbsEngine.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace kx;

namespace {

// A user board of 1000 rows by 10 columns of numbers, read from a file as a user would open it.
struct Table {
    QTemporaryDir dir;
    TData board;
    Table() {
        const QString path = dir.filePath(QStringLiteral("Bench.dat"));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) return;
        for (int r = 0; r < 1000; ++r) {
            QByteArray line;
            for (int c = 0; c < 10; ++c)
                line += (c ? "\t" : "") + QByteArray::number(r * 10 + c + 0.25, 'g', 17);
            f.write(line + "\n");
        }
        f.close();
        board.Load(path);
    }
};

void BM_ElemReadsFromVBScript(benchmark::State& state) {
    Table t;
    vbs::VbsEngine e;
    e.addNamedObject(QStringLiteral("Bench"), t.board.Dispatch());
    const QString loop = QStringLiteral("s = 0\nFor i = 0 To 9999\nFor j = 0 To 9\n"
                                        "s = s + Bench.Elem(i Mod 1000, j)\nNext\nNext");
    for (auto _ : state)
        if (!e.execute(loop)) state.SkipWithError(e.lastError().description.toUtf8().constData());
    // 100,000 reads per run.
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_ElemReadsFromVBScript)->Unit(benchmark::kMillisecond);

void BM_SubMBlock1000x10(benchmark::State& state) {
    Table t;
    for (auto _ : state)
        benchmark::DoNotOptimize(t.board.SubM(QStringLiteral("0..999,0..9")));
}
BENCHMARK(BM_SubMBlock1000x10)->Unit(benchmark::kMillisecond);

// The first read after loading, when no cell's value has been parsed yet.
void BM_SubMBlockFirstRead(benchmark::State& state) {
    Table t;
    for (auto _ : state) {
        state.PauseTiming();
        t.board.LoadData();
        state.ResumeTiming();
        benchmark::DoNotOptimize(t.board.SubM(QStringLiteral("0..999,0..9")));
    }
}
BENCHMARK(BM_SubMBlockFirstRead)->Unit(benchmark::kMillisecond);

// The same block through the script object, as «Bench.SubM("*,*")» reaches it.
void BM_SubMBlockFromVBScript(benchmark::State& state) {
    Table t;
    vbs::VbsEngine e;
    e.addNamedObject(QStringLiteral("Bench"), t.board.Dispatch());
    for (auto _ : state)
        if (!e.execute(QStringLiteral("m = Bench.SubM(\"*,*\")")))
            state.SkipWithError(e.lastError().description.toUtf8().constData());
}
BENCHMARK(BM_SubMBlockFromVBScript)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
