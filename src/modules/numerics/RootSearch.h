#pragma once

#include "CountingFunction.h"
#include "SolverOptions.h"

#include <optional>
#include <vector>

namespace kx::numerics {

enum class RootKind {
    SignChange, // refined from a bracket where f changes sign
    ExactZero,  // f is 0 at a scanned point
    Touching,   // extended search: a minimum of |f| that comes within tolerance of 0
};

struct Root {
    double x = 0;
    double fx = 0;
    RootKind kind = RootKind::SignChange;
    long evaluations = 0;       // spent refining this root (the scan is counted apart)
    bool converged = true;      // the position is within the tolerance
    bool discontinuity = false; // f changes sign by a jump (a pole), not through 0
};

struct RootSearchResult {
    std::vector<Root> roots; // ascending in x
    long scanEvaluations = 0;
    long evaluations = 0; // all of them, scan included
    double functionScale = 0;
    bool cancelled = false;
};

// The roots of f in [start, end]: the interval is scanned in options.parts
// equal parts, every sign change is refined with Brent's method and scanned
// zeros are kept as they are. With options.extendedSearch, minima of |f|
// between points without a sign change are refined too: one that reaches
// tolerance·(the function's scale) is a touching root, one that crosses 0
// reveals two roots the scan stepped over. Results that refine to the same
// point within the tolerance are one root. Positions are good to tol·|x|
// (tol = 10^precision; near 0, tol times the part width when that is below
// 1); a touching root, found from values near a minimum of |f|, to
// max(tol, 1.5e-8) in the same way.
RootSearchResult findRoots(const Function& f, double start, double end, const SolverOptions& options);

} // namespace kx::numerics
