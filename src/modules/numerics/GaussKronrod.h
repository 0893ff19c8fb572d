#pragma once

#include "CountingFunction.h"

namespace kx::numerics {

// The 21-point Kronrod rule on one interval with the 10-point Gauss rule
// embedded in it. The rules differ by far less than the error of the Gauss
// rule, so their difference, scaled as below, is a cautious error estimate.
struct KronrodEstimate {
    double integral = 0;    // the Kronrod value
    double error = 0;       // estimated |error|, never below the rounding of ∫|f|
    double absIntegral = 0; // ∫|f| by the same rule
    double spread = 0;      // ∫|f - mean f|: the estimate is no better than this when it equals it
    double failedAt = 0;    // where f had no finite value, when ok is false
    bool ok = true;
};

// Exact for polynomials of degree 31 (the Gauss rule: 19). f is called 21
// times, never at a or b, so integrable end-point singularities are not hit.
KronrodEstimate kronrod21(CountingFunction& f, double a, double b);

} // namespace kx::numerics
