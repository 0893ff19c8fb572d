#pragma once
// What the integral's charts show: the function's table as bars, its running
// integral and its first and second derivatives over the same points.

#include "GraphGeometry.h"
#include "PlotShapes.h"
#include "modules/numerics/FunctionTable.h"

#include <vector>

namespace kx {

struct IntegralChartData {
    double start = 0, end = 0;  // the interval, low to high
    double barWidth = 0;        // the table's step: neighbouring bars touch
    std::vector<ChartBar> bars; // f at the table's points that have a value
    ChartCurve runningIntegral; // from 0 at the interval's start; NaN y where it has no value
    ChartCurve firstDerivative;
    ChartCurve secondDerivative;
};

IntegralChartData MakeIntegralChartData(const numerics::FunctionTable& table);

} // namespace kx
