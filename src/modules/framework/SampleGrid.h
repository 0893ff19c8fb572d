#pragma once
// The points a module visits over a range variable.

#include "core/values/Range.h"

namespace kx {

class SampleGrid {
public:
    // More intervals than this would run for hours; a finer step is coarsened.
    static constexpr long long MaxIntervals = 1'000'000;

    // The grid over `range`: as many intervals as its step fits (rounded),
    // or `defaultIntervals` when it has no step; at least one, so a step
    // larger than the range gives its two ends. A range whose end lies below
    // its start has no points.
    static SampleGrid For(const TRangeSpec& range, long long defaultIntervals);

    // The number of points: intervals + 1, or 0.
    long long Count() const { return empty_ ? 0 : intervals_ + 1; }
    long long Intervals() const { return intervals_; }
    // Point i is start + i·h, computed afresh (never summed up, which drifts);
    // the last is exactly the end.
    double At(long long i) const;

private:
    double start_ = 0, end_ = 0;
    long long intervals_ = 1;
    bool empty_ = true;
};

} // namespace kx
