/*
 * Samples f at the n + 1 ends of equal parts of [start, end] and tracks the largest |f| and the
 * lowest and highest finite values. Cancellation ends the sampling early, with fewer samples.
 */
#include "Scan.h"

#include <algorithm>
#include <cmath>

namespace kx::numerics {

Scan scanInParts(CountingFunction& f, double start, double end, int parts, const SolverOptions& options) {
    Scan scan;
    const int n = std::max(parts, SolverOptions::kMinParts);
    scan.partWidth = (end - start) / n;
    scan.samples.reserve(n + 1);
    bool first = true;
    for (int i = 0; i <= n; ++i) {
        if (options.cancelled()) {
            scan.cancelled = true;
            break;
        }
        // The last point is end exactly, not start + n·width with its rounding.
        const double x = i == n ? end : start + i * scan.partWidth;
        const double y = f(x);
        scan.samples.push_back({x, y});
        if (!std::isfinite(y)) continue;
        scan.scale = std::max(scan.scale, std::fabs(y));
        scan.lowest = first ? y : std::min(scan.lowest, y);
        scan.highest = first ? y : std::max(scan.highest, y);
        first = false;
    }
    return scan;
}

} // namespace kx::numerics
