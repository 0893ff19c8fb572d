#pragma once

#include "CountingFunction.h"
#include "SolverOptions.h"

namespace kx::numerics {

// How close to a point x its refinement must come: relative·|x| + absolute.
struct XTolerance {
    double relative = 1e-6;
    double absolute = 0;
    double at(double x) const;
};

struct Refinement {
    double x = 0;
    double fx = 0;  // f(x) for a root; sign·f(x) for the minimiser
    double other = 0, fOther = 0; // root finder: the far end of the last bracket
    bool converged = false; // the tolerance was met within the iteration limit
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
// without a value count as higher than any other.
Refinement brentMinimum(CountingFunction& f, double sign, double a, double ga, double b, double gb, double c,
                        double gc, const XTolerance& tol, const SolverOptions& options);

// The best relative tolerance a minimum's position can have: near a minimum
// f changes by the square of the step, so values differ only in the last
// half of their digits.
inline constexpr double kMinimumRelativeFloor = 1.5e-8; // about sqrt(2.2e-16)

} // namespace kx::numerics
