#pragma once
// What a solver module hands its numerics: f(x) is the first expression with
// the first range variable at x, over that variable's interval.

#include "SolverModuleOptions.h"
#include "modules/numerics/CountingFunction.h"

namespace kx {

class ModuleRun;

struct SolverProblem {
    numerics::Function f; // NaN where the workspace gives no number (a script error)
    double start = 0;     // as the range runs (start may be above end)
    double end = 0;
    numerics::SolverOptions options; // cancelled with the run; reports progress by the latest x
};

// Valid while `run` lives; call it inside the run.
SolverProblem MakeSolverProblem(ModuleRun& run, const SolverModuleOptions& options);

} // namespace kx
