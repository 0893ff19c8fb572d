/*
 * Places evenly spaced sample points over a range, each computed from its index.
 */
#include "SampleGrid.h"

#include <algorithm>
#include <cmath>

namespace kx {

SampleGrid SampleGrid::For(const TRangeSpec& range, long long defaultIntervals) {
    SampleGrid grid;
    grid.start_ = range.start;
    grid.end_ = range.end;
    // A NaN bound, or a span that overflows to infinity, also makes the grid empty.
    grid.empty_ = !(range.end > range.start) || !std::isfinite(range.end - range.start);
    double n = double(defaultIntervals);
    // Example: 0 to 1 with step 0.3 gives round(3.33) = 3 intervals; a step over twice the range
    // rounds to 0, which is lifted to 1 below.
    if (range.step != 0) n = std::round(std::fabs(range.end - range.start) / std::fabs(range.step));
    if (!std::isfinite(n)) n = double(MaxIntervals);
    grid.intervals_ = std::clamp<long long>((long long)std::min(n, double(MaxIntervals)), 1, MaxIntervals);
    return grid;
}

double SampleGrid::At(long long i) const {
    if (i >= intervals_) return end_;
    return start_ + double(i) * ((end_ - start_) / double(intervals_));
}

} // namespace kx
