/*
 * Builds the integral window's chart data from a function table in one pass: bars for finite f
 * values, three curves that keep their NaN points, and a bar width from the smallest spacing of
 * the points.
 */
#include "IntegralChartData.h"

#include <algorithm>
#include <cmath>

namespace kx {

IntegralChartData MakeIntegralChartData(const numerics::FunctionTable& table) {
    IntegralChartData data;
    if (table.rows.empty()) return data;
    const double first = table.rows.front().x, last = table.rows.back().x;
    // min and max give start below end even for a table that runs from high to low.
    data.start = std::min(first, last);
    data.end = std::max(first, last);
    std::vector<double> xs;
    for (const numerics::TableRow& row : table.rows) {
        xs.push_back(row.x);
        if (std::isfinite(row.y)) data.bars.push_back({row.x, row.y});
        data.runningIntegral.points.push_back({row.x, row.integral, 0});
        data.firstDerivative.points.push_back({row.x, row.firstDerivative, 0});
        data.secondDerivative.points.push_back({row.x, row.secondDerivative, 0});
    }
    data.barWidth = SmallestSpacing(std::move(xs));
    return data;
}

} // namespace kx
