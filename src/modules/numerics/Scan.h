#pragma once

#include "CountingFunction.h"
#include "SolverOptions.h"

#include <vector>

namespace kx::numerics {

struct Sample {
    double x = 0;
    double y = 0; // NaN where the function has no value
    bool hasValue() const { return y == y; }
};

// The function sampled at the ends of equal parts of [start, end]:
// x_i = start + i·h (never summed step by step, so no drift), the last point
// exactly end.
struct Scan {
    std::vector<Sample> samples;
    double partWidth = 0;
    double scale = 0;  // the largest finite |f| sampled: the yardstick for function values
    double lowest = 0; // the range of the finite values sampled
    double highest = 0;
    bool cancelled = false;
};

Scan scanInParts(CountingFunction& f, double start, double end, int parts, const SolverOptions& options);

} // namespace kx::numerics
