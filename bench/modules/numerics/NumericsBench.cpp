// Evaluation counts and accuracy of the module numerics: each benchmark
// reports "evals" (function evaluations per run) beside its time; the
// integrals also "digits" (correct significant digits) and "reached" (1 when
// the integrator claims the precision). run-numerics-scipy.sh prints them beside
// SciPy's quad and brentq for the same tasks.

#include "modules/numerics/ExtremumSearch.h"
#include "modules/numerics/FunctionTable.h"
#include "modules/numerics/IntegralCases.h"
#include "modules/numerics/Integrator.h"
#include "modules/numerics/RootSearch.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <numbers>
#include <string>

using namespace kx::numerics;

namespace {

double correctDigits(double value, double exact) {
    const double error = std::fabs(value - exact) / std::max(std::fabs(exact), 1e-300);
    return error == 0 ? 16.0 : std::min(16.0, -std::log10(error));
}

void integralBench(benchmark::State& state, cases::IntegralCase c, int precision) {
    SolverOptions o;
    o.precision = precision;
    IntegralResult r;
    for (auto _ : state) {
        r = integrate(c.f, c.a, c.b, o);
        benchmark::DoNotOptimize(r);
    }
    state.counters["evals"] = double(r.evaluations);
    state.counters["digits"] = correctDigits(r.value, c.exact);
    state.counters["reached"] = r.precisionReached ? 1 : 0;
    state.counters["estimate"] = r.errorEstimate / std::fabs(c.exact);
}

std::vector<cases::IntegralCase> moreIntegrals() {
    using std::numbers::pi;
    return {
        {"1+sin^2(4 pi x)", [](double x) { return 1 + std::pow(std::sin(4 * pi * x), 2); }, 0, 1, 1.5},
        {"ln x", [](double x) { return std::log(x); }, 0, 1, -1},
        {"1/sqrt x", [](double x) { return 1 / std::sqrt(x); }, 0, 1, 2},
        {"sin^2 x", [](double x) { return std::sin(x) * std::sin(x); }, 0, pi, pi / 2},
    };
}

struct RootTask {
    const char* name;
    double (*f)(double);
    double start, end;
    int parts;
};

const RootTask kRootTasks[] = {
    {"cos x = x", [](double x) { return std::cos(x) - x; }, 0, 1, 10},
    {"x^3-2x-5", [](double x) { return x * x * x - 2 * x - 5; }, 0, 3, 10},
    {"sin x on 0.5..1000", [](double x) { return std::sin(x); }, 0.5, 1000, 1000},
};

void rootBench(benchmark::State& state, RootTask task) {
    SolverOptions o;
    o.precision = -12;
    o.parts = task.parts;
    RootSearchResult r;
    for (auto _ : state) {
        r = findRoots(task.f, task.start, task.end, o);
        benchmark::DoNotOptimize(r);
    }
    long refine = 0;
    for (const Root& root : r.roots)
        refine += root.evaluations;
    state.counters["evals"] = double(r.evaluations);
    state.counters["refine_evals"] = double(refine);
    state.counters["roots"] = double(r.roots.size());
}

void minimaBench(benchmark::State& state) {
    SolverOptions o;
    o.parts = 1000;
    ExtremumSearchResult r;
    for (auto _ : state) {
        r = findExtrema([](double x) { return std::sin(x); }, 0, 1000, ExtremumKind::Minimum, o);
        benchmark::DoNotOptimize(r);
    }
    state.counters["evals"] = double(r.evaluations);
    state.counters["minima"] = double(r.extrema.size());
}

// The integral page's table: 200 parts, each with its running integral and derivatives.
void tableBench(benchmark::State& state) {
    FunctionTable t;
    for (auto _ : state) {
        t = tabulate([](double x) { return std::sin(x) * std::sin(x); }, 0, std::numbers::pi,
                     SolverOptions{});
        benchmark::DoNotOptimize(t);
    }
    state.counters["evals"] = double(t.evaluations);
    state.counters["digits"] = correctDigits(t.rows.back().integral, std::numbers::pi / 2);
}

[[maybe_unused]] const bool registered = [] {
    int index = 0;
    for (const auto& c : cases::bbcIntegrals()) {
        ++index;
        for (int precision : {-10, -12})
            benchmark::RegisterBenchmark(
                ("Integral/bbc" + std::to_string(index) + "/prec" + std::to_string(-precision)).c_str(),
                integralBench, c, precision);
    }
    for (const auto& c : moreIntegrals())
        for (int precision : {-10, -12})
            benchmark::RegisterBenchmark(
                ("Integral/" + std::string(c.name) + "/prec" + std::to_string(-precision)).c_str(),
                integralBench, c, precision);
    for (const RootTask& task : kRootTasks)
        benchmark::RegisterBenchmark(("Roots/" + std::string(task.name)).c_str(), rootBench, task);
    benchmark::RegisterBenchmark("Minima/sin x on 0..1000", minimaBench);
    benchmark::RegisterBenchmark("Table/sin^2 x on 0..pi", tableBench);
    return true;
}();

} // namespace

BENCHMARK_MAIN();
