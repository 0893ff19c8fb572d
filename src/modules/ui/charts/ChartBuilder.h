#pragma once
// Turns a graph's table into a chart: a QChart for the curves in the plane,
// a surface or a scatter graph for the 3-D kinds.

#include "ChartOptions.h"
#include "modules/framework/DataSeries.h"
#include "modules/framework/GraphData.h"
#include "modules/framework/GraphGeometry.h"

#include <memory>
#include <vector>

class QChart;
class Q3DScatter;
class Q3DSurface;
class QAbstract3DGraph;

namespace kx {

class ChartBuilder {
public:
    explicit ChartBuilder(ChartOptions options)
        : options_(std::move(options)) {}

    // The chart of a 2-D kind (explicit or parametric curve) with the added
    // series; null for a 3-D kind. Each curve is one line series, one scatter
    // series, or both (by the look); a curve with an erroneous point is drawn
    // as points only, so no line bridges the gap. The axes span `fixed` when
    // given (the animation keeps them still), else the points.
    std::unique_ptr<QChart> Build(const GraphTable& table, const std::vector<DataSeries>& added = {},
                                  const ChartBounds* fixed = nullptr) const;

    // The explicit surface: one surface series per expression, a row per z.
    // A point without a value is left at NaN height.
    void Fill(Q3DSurface& graph, const GraphTable& table, const ChartBounds* fixed = nullptr) const;
    // The space curve and the point cloud: one scatter series of the valid points.
    void Fill(Q3DScatter& graph, const GraphTable& table, const ChartBounds* fixed = nullptr) const;

    const ChartOptions& Options() const { return options_; }

    // A new 3-D graph's look and view: seen from above at an angle.
    static void SetUp3D(QAbstract3DGraph& graph);

private:
    QString title(const QString& chosen, const QString& column) const;

    ChartOptions options_;
};

// The table's axis names: horizontal, vertical, depth.
struct AxisTitles {
    QString x, y, z;
};
AxisTitles AxisTitlesOf(const GraphTable& table);

} // namespace kx
