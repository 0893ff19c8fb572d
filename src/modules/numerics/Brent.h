#pragma once

#include "CountingFunction.h"
#include "SolverOptions.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kx::numerics {

// How close to a point x its refinement must come: relative·|x| + absolute.
struct XTolerance {
    double relative = 1e-6;
    double absolute = 0;
    double at(double x) const;

    // tol relative to x, and for points near 0 relative to the scan's part
    // width (at most 1).
    static XTolerance forRoots(double tol, double partWidth);
    // The same, but never finer than about sqrt(eps): near a minimum f changes
    // with the square of the step, so its values cannot place it closer.
    static XTolerance forMinima(double tol, double partWidth);
};

// Sorts results by x and keeps one of each group that refined to the same
// point within the tolerance: the one `better` prefers. Distinct points stay
// apart however close they are.
template <class Result, class Better>
void mergeCoincident(std::vector<Result>& found, const XTolerance& tol, Better better) {
    std::sort(found.begin(), found.end(), [](const Result& p, const Result& q) { return p.x < q.x; });
    std::vector<Result> merged;
    for (const Result& r : found) {
        if (!merged.empty()) {
            Result& last = merged.back();
            if (std::fabs(r.x - last.x) <= tol.at(r.x) + tol.at(last.x)) {
                if (better(r, last)) last = r;
                continue;
            }
        }
        merged.push_back(r);
    }
    found = std::move(merged);
}

struct Refinement {
    double x = 0;
    double fx = 0;                // f(x) for a root; sign·f(x) for the minimiser
    double other = 0, fOther = 0; // root finder: the far end of the last bracket
    bool converged = false;       // the tolerance was met within the iteration limit
    bool cancelled = false;
    bool lostValue = false; // the function had no value at a point inside the bracket
};

// Brent's root finder (inverse quadratic interpolation guarded by bisection)
// on a bracket [a, b] with f(a), f(b) of opposite signs, known from the scan.
// A bracket that has not halved in three steps is bisected, so a multiple
// root costs at most about three times what bisection would.
Refinement brentRoot(CountingFunction& f, double a, double fa, double b, double fb, const XTolerance& tol,
                     const SolverOptions& options);

// Brent's parabolic minimiser of sign·f on [a, c] from an inner point b whose
// value is below both ends' (all three values known from the scan). Points
// without a value count as higher than any other. Give it a tolerance from
// XTolerance::forMinima.
Refinement brentMinimum(CountingFunction& f, double sign, double a, double ga, double b, double gb, double c,
                        double gc, const XTolerance& tol, const SolverOptions& options);

} // namespace kx::numerics
