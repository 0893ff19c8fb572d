#include "SolverProblem.h"

#include "ModuleRun.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace kx {

SolverProblem MakeSolverProblem(ModuleRun& run, const SolverModuleOptions& options) {
    const TVRange range = run.Items().ranges.front();
    SolverProblem problem;
    problem.start = range.Range.start;
    problem.end = range.Range.end;
    problem.options = options.For(problem.start, problem.end, range.Range.step);

    // The latest x tells how far the scan has come; refinements stay near it.
    auto latest = std::make_shared<double>(problem.start);
    problem.f = [&run, range, latest](double x) {
        *latest = x;
        return run.EvalAt(range, 1, x);
    };
    const double start = problem.start, width = problem.end - problem.start;
    problem.options.cancelRequested = [&run, latest, start, width] {
        return !run.Continue(std::clamp((*latest - start) / width, 0.0, 1.0));
    };
    return problem;
}

} // namespace kx
