#pragma once

#include "CountingFunction.h"
#include "SolverOptions.h"

#include <vector>

namespace kx::numerics {

enum class ExtremumKind { Minimum, Maximum };

struct Extremum {
    double x = 0;
    double fx = 0;
    long evaluations = 0;  // spent refining this extremum (the scan is counted apart)
    bool converged = true; // the position is within the tolerance
    bool doubtful = false; // f runs off far beyond the scanned range there: a pole, not an extremum
};

struct ExtremumSearchResult {
    std::vector<Extremum> extrema; // ascending in x, strictly inside the interval
    long scanEvaluations = 0;      // the scan and the probes beside its ends
    long evaluations = 0;          // all of them, scan included
    bool cancelled = false;
};

// The local minima or maxima of f strictly inside [start, end]: the interval
// is scanned in options.parts equal parts, every scanned point lower (higher)
// than its neighbours is refined with Brent's parabolic minimiser, and results
// are one extremum only when they refine to the same point within the
// tolerance. Values closer than rounding noise of the function's scale count
// as equal, so a flat stretch is no extremum. A position is located to
// max(10^precision, 1.5e-8) relative: values near an extremum change with the
// square of the step.
ExtremumSearchResult findExtrema(const Function& f, double start, double end, ExtremumKind kind,
                                 const SolverOptions& options);

} // namespace kx::numerics
