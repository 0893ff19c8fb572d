#include "core/workspace/RangeSteps.h"

#include <algorithm>
#include <cmath>

namespace kx {

namespace {
double effectiveStep(const TRangeSpec& r) {
    return r.step != 0 ? r.step : (r.end - r.start) / 10;
}
// Tolerance for rounding in step counts: a millionth of a step.
constexpr double Slack = 1e-6;
} // namespace

long long RangeSampleCount(const TRangeSpec& r) {
    if (r.step == 0 || !std::isfinite(r.step) || !std::isfinite(r.start) || !std::isfinite(r.end)) return 0;
    const double n = (r.end - r.start) / r.step;
    if (!(n >= 0) || n > 1e12) return 0;
    const double whole = std::floor(n + Slack);
    // A remainder of the last step counts as one more (shorter) step to the end.
    return (long long)whole + 1 + (n - whole > Slack ? 1 : 0);
}

double RangeSample(const TRangeSpec& r, long long i) {
    const long long count = RangeSampleCount(r);
    if (count > 0 && i >= count - 1) return r.end;
    return r.start + double(i) * r.step;
}

std::optional<double> RangeWheelStep(const TRangeSpec& r, double value, int direction) {
    const double step = effectiveStep(r);
    if (step == 0 || !std::isfinite(step) || !std::isfinite(value)) return std::nullopt;
    const double lo = std::min(r.start, r.end);
    const double hi = std::max(r.start, r.end);
    const double dir = direction > 0 ? 1.0 : -1.0;
    const double steps = (value - r.start) / step;
    const double nearest = std::round(steps);
    double next;
    if (std::abs(steps - nearest) < Slack)
        next = r.start + (nearest + dir) * step;
    else
        next = value + dir * step;
    const double tolerance = std::abs(step) * Slack;
    if (next < lo - tolerance || next > hi + tolerance) return std::nullopt;
    return std::clamp(next, lo, hi);
}

} // namespace kx
