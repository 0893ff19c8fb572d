#pragma once
// Where a graph table's points lie in the chart: which columns are the
// horizontal (x), vertical (y) and depth (z) coordinates of each curve.

#include "GraphData.h"

#include <vector>

namespace kx {

// A point of a chart; an erroneous one has NaN coordinates.
struct ChartPoint {
    double x = 0, y = 0, z = 0;
    bool Valid() const;
};

// One curve or cloud of a chart, in table order.
struct ChartCurve {
    QString name; // the table column it charts
    std::vector<ChartPoint> points;
    bool HasErrors() const;
};

// The smallest box holding every valid point; empty until a point is added.
struct ChartBounds {
    double minX = 0, maxX = 0, minY = 0, maxY = 0, minZ = 0, maxZ = 0;
    bool empty = true;
    void Add(const ChartPoint& p);
    void Add(const ChartBounds& other);
};

// Charts in 3-D: the surface, the space curve and the point cloud.
bool IsThreeD(GraphKind kind);
// The curves of a table: one per expression column for the explicit curve
// (x, F) and surface (x, F, z: the value is vertical); one for the parametric
// kinds (X_, Y_ and Z_ as they stand).
std::vector<ChartCurve> ChartCurves(const GraphTable& table);
ChartBounds BoundsOf(const std::vector<ChartCurve>& curves);

} // namespace kx
