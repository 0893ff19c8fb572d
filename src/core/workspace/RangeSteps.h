#pragma once
// Stepping through a range: its samples and the wheel's step.

#include "core/values/Range.h"

#include <optional>

namespace kx {

// The number of samples of a range with a step (start, start + step, ...,
// end); 0 for a range without a step. A last step shorter than the step
// ends exactly at the end.
long long RangeSampleCount(const TRangeSpec& range);
// Sample i, computed as start + i·step (never by adding steps up, which
// drifts), and exactly the end for the last one.
double RangeSample(const TRangeSpec& range, long long i);

// One wheel step from `value`: up (+1) or down (−1) by the range's step, or
// by a tenth of the range without one. A value on the range's grid moves to
// the next sample of the grid; the result is empty when it would leave the range.
std::optional<double> RangeWheelStep(const TRangeSpec& range, double value, int direction);

} // namespace kx
