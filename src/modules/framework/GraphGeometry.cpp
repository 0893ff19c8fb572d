/*
 * Maps a graph table's columns to chart coordinates and measures the box that the valid points
 * span. ChartCurves chooses, for each GraphKind, which columns are x, y and z. BoundsOf then folds
 * every point into a ChartBounds and skips NaN or infinite ones.
 */
#include "GraphGeometry.h"

#include <algorithm>
#include <cmath>

namespace kx {

bool ChartPoint::Valid() const {
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(z);
}

bool ChartCurve::HasErrors() const {
    return std::any_of(points.begin(), points.end(), [](const ChartPoint& p) { return !p.Valid(); });
}

void ChartBounds::Add(const ChartPoint& p) {
    if (!p.Valid()) return;
    if (empty) {
        *this = ChartBounds{p.x, p.x, p.y, p.y, p.z, p.z, false};
        return;
    }
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
}

void ChartBounds::Add(const ChartBounds& other) {
    if (other.empty) return;
    // Adding the other box's two corners grows this box to cover it; an empty other box adds
    // nothing.
    Add(ChartPoint{other.minX, other.minY, other.minZ});
    Add(ChartPoint{other.maxX, other.maxY, other.maxZ});
}

bool IsThreeD(GraphKind kind) {
    return kind == GraphKind::ExplicitSurface || kind == GraphKind::SpaceCurve ||
           kind == GraphKind::PointCloud;
}

namespace {

// The columns of x, y and z, −1 for none (a 2-D chart's depth).
struct Columns {
    int x, y, z;
};

ChartCurve curveOf(const GraphTable& table, Columns c) {
    // The curve is named after its y column; QStringList::value gives an empty name for a column
    // out of range.
    ChartCurve curve{table.columns.value(c.y), {}};
    curve.points.reserve(table.rows.size());
    auto at = [](const std::vector<double>& row, int column) {
        // Column −1 gives depth 0 on 2-D charts; a column beyond the row gives NaN, so that point
        // is invalid.
        return column < 0 ? 0.0 : column < int(row.size()) ? row[size_t(column)] : std::nan("");
    };
    for (const auto& row : table.rows)
        curve.points.push_back({at(row, c.x), at(row, c.y), at(row, c.z)});
    return curve;
}

} // namespace

std::vector<ChartCurve> ChartCurves(const GraphTable& table) {
    std::vector<ChartCurve> curves;
    const int columns = int(table.columns.size());
    switch (table.kind) {
    case GraphKind::None:
        break;
    case GraphKind::ExplicitCurve:
        for (int f = 1; f < columns; ++f)
            curves.push_back(curveOf(table, {0, f, -1}));
        break;
    case GraphKind::ExplicitSurface:
        for (int f = 2; f < columns; ++f)
            curves.push_back(curveOf(table, {0, f, 1}));
        break;
    case GraphKind::ParametricCurve:
        curves.push_back(curveOf(table, {1, 2, -1}));
        break;
    case GraphKind::SpaceCurve:
        curves.push_back(curveOf(table, {1, 2, 3}));
        break;
    case GraphKind::PointCloud:
        curves.push_back(curveOf(table, {2, 3, 4}));
        break;
    }
    return curves;
}

ChartBounds BoundsOf(const std::vector<ChartCurve>& curves) {
    ChartBounds bounds;
    for (const ChartCurve& curve : curves)
        for (const ChartPoint& p : curve.points)
            bounds.Add(p);
    return bounds;
}

} // namespace kx
