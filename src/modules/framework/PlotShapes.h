#pragma once
// Shapes the module charts are made of, in the functions' own numbers: bars,
// error bars and curves through the points a computation evaluated.

#include "GraphGeometry.h"

#include <vector>

namespace kx {

// A bar from 0 up (or down) to value, centred on x.
struct ChartBar {
    double x = 0;
    double value = 0;
};

// A vertical error bar at x from low to high.
struct ErrorBar {
    double x = 0;
    double low = 0;
    double high = 0;
};

// The points with x inside [low, high], ascending in x, one per x (the first
// evaluated wins); a point whose y is not a number stays as a gap in the curve.
ChartCurve CurveWithin(const std::vector<ChartPoint>& points, double low, double high);

// The smallest distance between neighbouring xs (sorted or not); 0 with fewer than two distinct xs.
double SmallestSpacing(std::vector<double> xs);

} // namespace kx
