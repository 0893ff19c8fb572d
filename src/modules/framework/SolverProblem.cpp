/*
 * Builds a SolverProblem from a module run. f evaluates the run's first range at x, records where
 * it gives NaN and stores x as the latest point. The cancel callback turns that latest x into a
 * progress fraction for run.Continue. Both lambdas capture run by reference.
 */
#include "SolverProblem.h"

#include "ModuleRun.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace kx {

SolverProblem MakeSolverProblem(ModuleRun& run, const SolverModuleOptions& options) {
    // Needs at least one range in the run.
    const TVRange range = run.Items().ranges.front();
    SolverProblem problem;
    problem.start = range.Range.start;
    problem.end = range.Range.end;
    problem.options = options.For(problem.start, problem.end, range.Range.step);

    // The latest x tells how far the scan has come; refinements stay near it.
    auto latest = std::make_shared<double>(problem.start);
    auto noValue = std::make_shared<NoValuePoints>();
    problem.noValue = noValue;
    problem.f = [&run, range, latest, noValue](double x) {
        *latest = x;
        const double y = run.EvalAt(range, 1, x);
        if (std::isnan(y) && noValue->count++ == 0) noValue->first = x;
        return y;
    };
    const double start = problem.start, width = problem.end - problem.start;
    problem.options.cancelRequested = [&run, latest, start, width] {
        // With start 0, end 10 and latest x 2.5 the fraction is 0.25. A reversed range has a
        // negative width and a negative offset, so the fraction stays positive. The clamp keeps
        // points outside the interval within 0..1.
        return !run.Continue(std::clamp((*latest - start) / width, 0.0, 1.0));
    };
    return problem;
}

} // namespace kx
