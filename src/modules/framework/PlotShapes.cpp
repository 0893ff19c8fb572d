/*
 * Turns evaluated points into chart curves and measures how finely sample xs are spaced.
 */
#include "PlotShapes.h"

#include <algorithm>
#include <cmath>

namespace kx {

ChartCurve CurveWithin(const std::vector<ChartPoint>& points, double low, double high) {
    ChartCurve curve;
    for (const ChartPoint& p : points)
        if (p.x >= low && p.x <= high) curve.points.push_back({p.x, p.y, 0});
    // stable_sort keeps equal xs in evaluation order, so unique below keeps the first evaluated; a
    // NaN x has already failed the range test.
    std::stable_sort(curve.points.begin(), curve.points.end(),
                     [](const ChartPoint& a, const ChartPoint& b) { return a.x < b.x; });
    curve.points.erase(std::unique(curve.points.begin(), curve.points.end(),
                                   [](const ChartPoint& a, const ChartPoint& b) { return a.x == b.x; }),
                       curve.points.end());
    return curve;
}

double SmallestSpacing(std::vector<double> xs) {
    std::sort(xs.begin(), xs.end());
    double smallest = 0;
    for (size_t i = 1; i < xs.size(); ++i)
        if (const double d = xs[i] - xs[i - 1]; d > 0 && (smallest == 0 || d < smallest)) smallest = d;
    return smallest;
}

} // namespace kx
