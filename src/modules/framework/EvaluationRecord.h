#pragma once
// The points a computation evaluated its function at: its chart draws the
// function from them without a second round of script evaluations.

#include "GraphGeometry.h"
#include "modules/numerics/CountingFunction.h"

#include <vector>

namespace kx {

struct EvaluationRecord {
    double low = 0, high = 0;       // the interval looked at
    int parts = 0;                  // the equal parts it was scanned in
    std::vector<ChartPoint> points; // in the order evaluated; y NaN where f had no value
};

// f that also notes every point it gives (an error as NaN, and rethrown) in
// `into`, which must outlive it.
numerics::Function Recording(numerics::Function f, std::vector<ChartPoint>& into);

} // namespace kx
