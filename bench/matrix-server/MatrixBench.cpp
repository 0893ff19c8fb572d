// Accuracy and speed of the matrix library and of the CoTenzo object.
//
// Prints the accuracy figures first (one line each), then times Determ,
// Inver and SolveLS of a 100 x 100 matrix: in the library alone, and through
// the object's dispatch interface with the variant arrays a script passes
// (conversion in and out included). bench/matrix-server/run-numpy.sh compares
// the latter with numpy.

#include "matrix-server/AccuracyCases.h"
#include "matrix-server/CoTenzo.h"

#include <benchmark/benchmark.h>
#include <cfloat>
#include <cstdio>

using namespace kx;
using namespace kx::tenzo;
using namespace kx::tenzo::accuracy;

namespace {

constexpr int N = 100;

struct Problem {
    TMatrix a;
    TVector b;
    Variant av, bv;
};

const Problem& problem() {
    static const Problem p = [] {
        Uniform u(100);
        Problem q;
        q.a = randomMatrix(N, u);
        q.b = randomVector(N, u);
        q.av = q.a.ToVariant();
        q.bv = q.b.ToVariant();
        return q;
    }();
    return p;
}

void printAccuracy() {
    Uniform u(20261213);
    long double worst = 0;
    const int trials = 100;
    for (int t = 0; t < trials; ++t) {
        const TMatrix a = randomMatrix(50, u);
        const TVector b = randomVector(50, u);
        worst = std::max(worst, residualRatio(a, a.SolveLinearSystem(b), b));
    }
    std::printf("accuracy  SolveLS random 50x50 (%d systems): max |Ax-b|/(|A||x|) = %.3g (target < 1e-15)\n",
                trials, double(worst));

    const int n = 8;
    const TMatrix exact = hilbertInverse(n);
    const long double kappa = normInf(hilbert(n, false)) * normInf(exact);
    TMatrix h = hilbert(n, true);
    const long double errDouble = relativeError(h.Inverse(), exact);
    TMatrix hx = hilbert(n, false);
    const long double errExtended = relativeError(hx.Inverse(), exact);
    std::printf("accuracy  Inver Hilbert 8, elements as doubles: max error / max |exact| = %.3g "
                "(condition %.3g, allowed condition*DBL_EPSILON = %.3g)\n",
                double(errDouble), double(kappa), double(kappa * DBL_EPSILON));
    std::printf("accuracy  Inver Hilbert 8, elements in extended:  max error / max |exact| = %.3g "
                "(allowed condition*LDBL_EPSILON = %.3g)\n",
                double(errExtended), double(kappa * LDBL_EPSILON));
    std::fflush(stdout);
}

void LibraryDeterm(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(problem().a.Determinant());
}

void LibraryInver(benchmark::State& state) {
    for (auto _ : state) {
        TMatrix work = problem().a;
        benchmark::DoNotOptimize(work.Inverse());
    }
}

void LibrarySolveLS(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(problem().a.SolveLinearSystem(problem().b));
}

// Through the dispatch interface: the member looked up once, as a compiled
// script call site does, then invoked with a by-reference r.
void dispatch(benchmark::State& state, const char* member, bool withB) {
    Ref<IDispatchObject> tenzo = CreateCoTenzo();
    const int id = tenzo->memberId(QString::fromLatin1(member));
    Variant r;
    for (auto _ : state) {
        Args args;
        args.addValue(problem().av);
        if (withB) args.addValue(problem().bv);
        args.addRef(&r);
        tenzo->invoke(id, InvokeKind::Method, args);
        benchmark::DoNotOptimize(r);
    }
}

void CoTenzoDeterm(benchmark::State& state) {
    dispatch(state, "Determ", false);
}
void CoTenzoInver(benchmark::State& state) {
    dispatch(state, "Inver", false);
}
void CoTenzoSolveLS(benchmark::State& state) {
    dispatch(state, "SolveLS", true);
}

} // namespace

BENCHMARK(LibraryDeterm)->Name("Library/Determ/100")->Unit(benchmark::kMicrosecond);
BENCHMARK(LibraryInver)->Name("Library/Inver/100")->Unit(benchmark::kMicrosecond);
BENCHMARK(LibrarySolveLS)->Name("Library/SolveLS/100")->Unit(benchmark::kMicrosecond);
BENCHMARK(CoTenzoDeterm)->Name("CoTenzo/Determ/100")->Unit(benchmark::kMicrosecond);
BENCHMARK(CoTenzoInver)->Name("CoTenzo/Inver/100")->Unit(benchmark::kMicrosecond);
BENCHMARK(CoTenzoSolveLS)->Name("CoTenzo/SolveLS/100")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    printAccuracy();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
