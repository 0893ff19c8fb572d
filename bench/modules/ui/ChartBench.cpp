// Showing a graph: a 10,000-point curve built and drawn, a 200 × 200 surface
// built, filled into its 3-D graph and drawn (where OpenGL is), and the
// surface's 40,000 rows put into the table view.
#include "modules/ui/charts/ChartBuilder.h"
#include "modules/ui/charts/ChartExport.h"
#include "modules/ui/charts/ThreeDSupport.h"
#include "modules/ui/graph/GraphTableView.h"

#include <QApplication>
#include <QChart>
#include <QtDataVisualization/Q3DSurface>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>

namespace kx {
namespace {

GraphTable curve(int points) {
    GraphTable t{GraphKind::ExplicitCurve, {QStringLiteral("x"), QStringLiteral("F1")}, {}};
    for (int i = 0; i < points; ++i) {
        const double x = 10.0 * i / (points - 1);
        t.rows.push_back({x, std::sin(x) * std::exp(-x / 10) + x * x});
    }
    return t;
}

GraphTable surface(int side) {
    GraphTable t{
        GraphKind::ExplicitSurface, {QStringLiteral("x"), QStringLiteral("z"), QStringLiteral("F1")}, {}};
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            const double x = -3 + 6.0 * i / (side - 1), z = -3 + 6.0 * j / (side - 1);
            t.rows.push_back({x, z, std::sin(x * z) + x * x / 4});
        }
    return t;
}

void CurveChartDrawn(benchmark::State& state) {
    const GraphTable table = curve(10'000);
    const ChartBuilder builder{ChartOptions{}};
    for (auto _ : state) {
        const auto chart = builder.Build(table);
        benchmark::DoNotOptimize(RenderChartImage(*chart, QSize(800, 600)));
    }
}
BENCHMARK(CurveChartDrawn)->Unit(benchmark::kMillisecond);

void SurfaceTableShown(benchmark::State& state) {
    const GraphTable table = surface(200);
    GraphTableView view;
    for (auto _ : state)
        view.SetTable(table);
}
BENCHMARK(SurfaceTableShown)->Unit(benchmark::kMillisecond);

void SurfaceGraphFilledAndDrawn(benchmark::State& state) {
    const GraphTable table = surface(200);
    const ChartBuilder builder{ChartOptions{}};
    Q3DSurface graph;
    ChartBuilder::SetUp3D(graph);
    for (auto _ : state) {
        builder.Fill(graph, table);
        benchmark::DoNotOptimize(Render3DImage(graph, QSize(800, 600)));
    }
}

} // namespace
} // namespace kx

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (const QString reason = kx::ThreeDUnavailableReason(); reason.isEmpty())
        benchmark::RegisterBenchmark("SurfaceGraphFilledAndDrawn", kx::SurfaceGraphFilledAndDrawn)
            ->Unit(benchmark::kMillisecond);
    else
        std::printf("SurfaceGraphFilledAndDrawn: not measured (%s; run under xvfb-run)\n",
                    qPrintable(reason));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
