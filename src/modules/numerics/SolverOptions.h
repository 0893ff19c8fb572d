#pragma once

#include <functional>

namespace kx::numerics {

// The solver options the user sets ("Prec", "NParts", "MaxIter", "Extended
// Search"). Out-of-range values are clamped by clamped(), so no algorithm
// runs with zero parts or iterations.
struct SolverOptions {
    int precision = -6;          // tolerance exponent: tol = 10^precision
    int parts = 200;             // equal parts the interval is scanned in
    int maxIterations = 100;     // per refinement; the integral's subdivision limit
    bool extendedSearch = false; // roots only: also near-zero minima of |f|

    // Polled between evaluations; true stops the run with what was found so far.
    // The window also keeps itself responsive in it.
    std::function<bool()> cancelRequested;

    static constexpr int kFinestPrecision = -15; // a double holds no more
    static constexpr int kCoarsestPrecision = 0;
    static constexpr int kMinParts = 2;
    static constexpr int kMaxParts = 1'000'000; // a range's step can ask for any count
    static constexpr int kMinIterations = 1;

    SolverOptions clamped() const;
    double tolerance() const; // 10^precision of the clamped precision
    bool cancelled() const { return cancelRequested && cancelRequested(); }
};

// The number of parts of an interval: |end - start| / step rounded when the
// range has a step (step != 0), else the option's count; clamped like the option.
int partsCount(const SolverOptions& options, double start, double end, double step = 0);

} // namespace kx::numerics
