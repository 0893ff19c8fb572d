#pragma once

#include "CountingFunction.h"
#include "SolverOptions.h"

#include <optional>
#include <vector>

namespace kx::numerics {

// Why an integral fell short of the requested precision.
enum class IntegralShortfall {
    None,
    SubdivisionLimit, // "MaxIter" subintervals were not enough
    Roundoff,         // rounding stops the error from falling further
    BadIntegrand,     // a non-integrable singularity or a jump the subdivision cannot resolve
    NoConvergence,    // the extrapolation did not settle
    Divergent,        // the integral probably diverges or converges very slowly
    NoValue,          // the function had no value at a point (see failure)
    Cancelling,       // the parts on both sides of a point without value cancel below the precision
    Cancelled,
};

struct IntegralResult {
    double value = 0;
    double errorEstimate = 0; // an estimate of |value - true integral|
    double absIntegral = 0;   // ∫|f|, the integrand's size
    bool precisionReached = false;
    IntegralShortfall shortfall = IntegralShortfall::None;
    std::optional<EvaluationFailure> failure;     // where and why f had no value: no result
    std::vector<EvaluationFailure> pointsAvoided; // lone points without value the integral went around
    long evaluations = 0;
    int subintervals = 0;
};

// The definite integral of f over [a, b] by adaptive subdivision with the
// 21-point Kronrod rule, bisecting where the error is largest, and Wynn's
// epsilon extrapolation of the subdivision toward integrable end-point
// singularities (∫₀¹ ln x, ∫₀¹ 1/√x). The precision is reached when the
// estimated error is at most tol·|I| (tol = 10^precision) or, for an integral
// that cancels to nearly 0, at most tol·∫|f|/1000 (never below the rounding
// of ∫|f|). options.maxIterations bounds the number of subintervals.
// A point inside where f has no value (an error, NaN or an infinity: sin x/x
// at 0, the pole of 1/√|x|) is taken for a lone point and the integral is
// split there, up to four times; the result lists the points it went around.
// Where that does not help (f has no values on a stretch) the computation
// ends with no value, and the result says where.
IntegralResult integrate(const Function& f, double a, double b, const SolverOptions& options);

// The same on a counting function that the caller shares between several computations.
IntegralResult integrate(CountingFunction& f, double a, double b, const SolverOptions& options);

// The error an integral must reach: tol·|I|, or for cancelling integrals the
// absolute tolerance from the integrand's size ∫|f|.
double integralTolerance(double tolerance, double integral, double absIntegral);

} // namespace kx::numerics
