#pragma once
// The graph's points as a table: one row per point, the parameters first.

#include "GraphOptions.h"

#include <QStringList>
#include <vector>

namespace kx {

class ModuleRun;

enum class GraphKind {
    None,            // nothing to chart
    ExplicitCurve,   // y(x): x, then one column per expression
    ExplicitSurface, // y(x, z): x, z, then one column per expression
    ParametricCurve, // (x(t), y(t)): t, x, y
    SpaceCurve,      // (x(t), y(t), z(t)): t, x, y, z
    PointCloud,      // (x, y, z) over t and s: t, s, x, y, z
};

struct GraphTable {
    GraphKind kind = GraphKind::None;
    QStringList columns;
    // Erroneous values are NaN; every row has one value per column.
    std::vector<std::vector<double>> rows;

    // One line per row, values tab-separated in shortest round-trip form.
    QString Text() const;
    // A surface as a grid: row 0 the corner (NaN) and each z, then per x
    // its value at each z of result column `column` (0 the first expression).
    std::vector<std::vector<double>> SurfaceGrid(int column = 0) const;
};

// The graph's computation inside a run: picks the chart by the number of
// expressions and ranges and steps the workspace over the grid.
GraphTable ComputeGraph(ModuleRun& run, const GraphOptions& options);

} // namespace kx
