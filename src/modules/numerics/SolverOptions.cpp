/*
 * Keeps the solver options within workable ranges: clamped() bounds each value of a copy,
 * tolerance() turns the bounded precision into a power of ten, and partsCount() derives a part
 * count from a range's step before the same clamp.
 */
#include "SolverOptions.h"

#include <algorithm>
#include <cmath>

namespace kx::numerics {

namespace {
int clampParts(double parts) {
    if (!(parts >= SolverOptions::kMinParts)) // also NaN
        return SolverOptions::kMinParts;
    // Capping while still a double keeps huge requested counts from overflowing the int
    // conversion.
    return int(std::min(parts, double(SolverOptions::kMaxParts)));
}
} // namespace

SolverOptions SolverOptions::clamped() const {
    SolverOptions c = *this;
    c.precision = std::clamp(precision, kFinestPrecision, kCoarsestPrecision);
    c.parts = clampParts(parts);
    c.maxIterations = std::max(maxIterations, kMinIterations);
    return c;
}

double SolverOptions::tolerance() const {
    return std::pow(10.0, std::clamp(precision, kFinestPrecision, kCoarsestPrecision));
}

int partsCount(const SolverOptions& options, double start, double end, double step) {
    // Example: 0 to 1 with step 0.1 gives 10 parts; a zero or non-finite step falls back to the
    // option.
    if (step != 0 && std::isfinite(step))
        return clampParts(std::round(std::fabs(end - start) / std::fabs(step)));
    return clampParts(options.parts);
}

} // namespace kx::numerics
