#pragma once
// What a solver module hands its numerics: f(x) is the first expression with
// the first range variable at x, over that variable's interval.

#include "SolverModuleOptions.h"
#include "modules/numerics/CountingFunction.h"

#include <memory>

namespace kx {

class ModuleRun;

// The points where f had no value during a run.
struct NoValuePoints {
    long count = 0;
    double first = 0; // x of the first
};

struct SolverProblem {
    numerics::Function f; // NaN where the workspace gives no number (a script error)
    double start = 0;     // as the range runs (start may be above end)
    double end = 0;
    numerics::SolverOptions options; // cancelled with the run; reports progress by the latest x
    std::shared_ptr<const NoValuePoints> noValue = std::make_shared<NoValuePoints>(); // filled as f is called
};

// Valid while `run` lives; call it inside the run.
SolverProblem MakeSolverProblem(ModuleRun& run, const SolverModuleOptions& options);

} // namespace kx
