// The units converter's figures: accuracy of the shipped units file (round
// trips through the SI units, agreement with GNU units) and the speed of the
// formula parser and of conversions.
#include "units/GnuUnitsTable.h"
#include "units/UnitsConverter.h"

#include <QProcess>
#include <QStandardPaths>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>

using namespace kx;

namespace {

const QString kUnitsFile = QStringLiteral(KORVAX_SOURCE_DIR "/root/Bin/DimUnits.tre");

void printAccuracy() {
    TUnitsConverter conv;
    QString error;
    if (!conv.Load(kUnitsFile, &error)) {
        std::printf("units file: %s\n", qPrintable(error));
        return;
    }
    int units = 0, trips = 0, exact = 0;
    double worst = 0;
    for (const tDimFl& d : conv.UnitFile.Dims) {
        units += int(d.DimUnits.size());
        const QString& si = d.DimUnits[0].Symbol;
        const bool formula = d.DimKind == dkFormula;
        for (size_t i = 1; i < d.DimUnits.size(); ++i) {
            for (double x : formula ? std::vector<double>{1000.0, 98765.4321, -5000.0, 1e6}
                                    : std::vector<double>{1.0, 0.00123456789, 98765.4321, -271.5}) {
                double v = x;
                const int power = formula ? 0 : 1;
                const bool ok = conv.ConvertUnit(v, d.DimUnits[i].Symbol, power, si) &&
                                conv.ConvertUnit(v, si, power, d.DimUnits[i].Symbol);
                const double rel = ok ? std::fabs(v - x) / std::fabs(x) : 1.0;
                worst = std::max(worst, rel);
                ++trips;
                if (rel <= 1e-15) ++exact;
            }
        }
    }
    std::printf("units file: %d units in %zu dimensions\n", units, conv.UnitFile.Dims.size());
    std::printf("units round trip through SI: %d of %d exact to 1e-15 (worst relative error %.3g)\n", exact,
                trips, worst);

    const QString program = QStandardPaths::findExecutable(QStringLiteral("units"));
    if (program.isEmpty()) {
        std::printf("units vs GNU units: skipped (GNU units not installed)\n");
        return;
    }
    conv.Precision = 17;
    int agree = 0, total = 0;
    double worstGnu = 0;
    for (const unitstest::Comparison& c : unitstest::kComparisons) {
        ++total;
        QProcess p;
        p.start(program, {QStringLiteral("-t"), QStringLiteral("-d"), QStringLiteral("15"),
                          QString::fromUtf8(c.gnuFrom), QString::fromUtf8(c.gnuTo)});
        if (!p.waitForFinished(10000)) continue;
        bool ok = false;
        const double expected = QString::fromUtf8(p.readAllStandardOutput()).trimmed().toDouble(&ok);
        double v = c.value;
        bool flag = false;
        if (!ok || !conv.ConvertValue(v, QString::fromUtf8(c.from), flag, QString::fromUtf8(c.to))) continue;
        const double rel = std::fabs(v - expected) / std::fabs(expected);
        worstGnu = std::max(worstGnu, rel);
        if (rel <= 1e-9) ++agree;
    }
    std::printf("units vs GNU units: %d of %d conversions agree to 1e-9 (worst relative difference %.3g)\n",
                agree, total, worstGnu);
}

void BM_ParserCompile(benchmark::State& state) {
    TParser p;
    for (auto _ : state) {
        p.SetExpression("(X-32)*5/9+273.15");
        benchmark::DoNotOptimize(p.OperationCodes());
    }
}
BENCHMARK(BM_ParserCompile);

void BM_ParserCompileLongChain(benchmark::State& state) {
    std::string chain = "1";
    for (int i = 1; i < 20; ++i)
        chain += "-X";
    TParser p;
    for (auto _ : state)
        p.SetExpression(chain);
}
BENCHMARK(BM_ParserCompileLongChain);

void BM_ParserEvaluate(benchmark::State& state) {
    TParser p;
    p.SetExpression("A*X^2+B*X+C+SQRT(ABS(X))");
    p.A = 1.5, p.B = -2, p.C = 0.25;
    double x = 0;
    for (auto _ : state) {
        p.X = x;
        x += 0.001;
        benchmark::DoNotOptimize(p.Value());
    }
}
BENCHMARK(BM_ParserEvaluate);

void BM_ConvertValue(benchmark::State& state) {
    TUnitsConverter conv;
    conv.Load(kUnitsFile);
    for (auto _ : state) {
        double v = 36;
        bool flag = false;
        conv.ConvertValue(v, QStringLiteral("km/h"), flag, QStringLiteral("m/s"));
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_ConvertValue);

void BM_ConvertTemperature(benchmark::State& state) {
    TUnitsConverter conv;
    conv.Load(kUnitsFile);
    for (auto _ : state) {
        double v = -40;
        bool flag = false;
        conv.ConvertValue(v, QStringLiteral("\u00B0F"), flag, QStringLiteral("\u00B0C"));
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_ConvertTemperature);

void BM_LoadUnitsFile(benchmark::State& state) {
    for (auto _ : state) {
        tUnitFile file;
        file.LoadFromFile(kUnitsFile);
        benchmark::DoNotOptimize(file.Dims.size());
    }
}
BENCHMARK(BM_LoadUnitsFile);

} // namespace

int main(int argc, char** argv) {
    printAccuracy();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
