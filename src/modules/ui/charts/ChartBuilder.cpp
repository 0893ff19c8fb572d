/*
 * Builds charts from a graph table: Build makes a plane QChart with line and scatter series plus
 * the user's data series, and the two Fill overloads clear a 3-D graph and refill it with surface
 * or scatter series. All take their curves from ChartCurves and their axis span from BoundsOf or a
 * fixed ChartBounds. Axis names come from AxisTitlesOf, where a title chosen in the options
 * overrides the column name.
 */
#include "ChartBuilder.h"

#include "ChartParts.h"

#include <QChart>
#include <QLineSeries>
#include <QScatterSeries>
#include <QtDataVisualization/Q3DCamera>
#include <QtDataVisualization/Q3DScatter>
#include <QtDataVisualization/Q3DScene>
#include <QtDataVisualization/Q3DSurface>
#include <QtDataVisualization/Q3DTheme>
#include <QtDataVisualization/QScatter3DSeries>
#include <QtDataVisualization/QSurface3DSeries>
#include <QtDataVisualization/QValue3DAxis>
#include <cmath>

namespace kx {

namespace {

// Points that are not Valid() are dropped, so a line through this list would join the neighbours
// of a missing point.
QList<QPointF> planePoints(const ChartCurve& curve) {
    QList<QPointF> points;
    points.reserve(qsizetype(curve.points.size()));
    for (const ChartPoint& p : curve.points)
        if (p.Valid()) points.append(QPointF(p.x, p.y));
    return points;
}

void setRange(QValue3DAxis* axis, double lo, double hi, const QString& title) {
    // AxisSpan widens a zero-width span, so a constant coordinate still gets a usable axis.
    const auto [from, to] = AxisSpan(lo, hi);
    axis->setRange(float(from), float(to));
    axis->setTitle(title);
    axis->setTitleVisible(!title.isEmpty());
}

template <class Graph> void setAxes(Graph& graph, const ChartBounds& b, const AxisTitles& titles) {
    setRange(graph.axisX(), b.minX, b.maxX, titles.x);
    setRange(graph.axisY(), b.minY, b.maxY, titles.y);
    setRange(graph.axisZ(), b.minZ, b.maxZ, titles.z);
}

template <class Graph> void removeSeries(Graph& graph) {
    // seriesList() returns a list by value, so removing series inside the loop does not disturb
    // it; each removed series is then deleted.
    for (auto* series : graph.seriesList()) {
        graph.removeSeries(series);
        delete series;
    }
}

} // namespace

// A curve with exactly two columns puts its second on the vertical axis, and a surface with
// exactly three puts its third up and its second in depth; other counts leave that title empty.
// The parametric kinds name each axis after the first column, e.g. x(t), a point cloud after the
// first two, e.g. x(a, b), and a parametric curve has no depth title.
AxisTitles AxisTitlesOf(const GraphTable& table) {
    const QStringList& c = table.columns;
    switch (table.kind) {
    case GraphKind::None:
        return {};
    case GraphKind::ExplicitCurve:
        return {c.value(0), c.size() == 2 ? c.value(1) : QString(), {}};
    case GraphKind::ExplicitSurface:
        return {c.value(0), c.size() == 3 ? c.value(2) : QString(), c.value(1)};
    case GraphKind::ParametricCurve:
    case GraphKind::SpaceCurve:
    case GraphKind::PointCloud: {
        const QString of =
            table.kind == GraphKind::PointCloud ? c.value(0) + QStringLiteral(", ") + c.value(1) : c.value(0);
        auto name = [&of](const char* axis) { return QStringLiteral("%1(%2)").arg(QLatin1String(axis), of); };
        return {name("x"), name("y"), table.kind == GraphKind::ParametricCurve ? QString() : name("z")};
    }
    }
    return {};
}

QString ChartBuilder::title(const QString& chosen, const QString& column) const {
    return chosen.isEmpty() ? column : chosen;
}

std::unique_ptr<QChart> ChartBuilder::Build(const GraphTable& table, const std::vector<DataSeries>& added,
                                            const ChartBounds* fixed) const {
    // 3-D kinds are drawn through Fill instead.
    if (IsThreeD(table.kind)) return nullptr;
    std::unique_ptr<QChart> chart = NewPlaneChart(options_.background);
    chart->setTitle(options_.title);

    const std::vector<ChartCurve> curves = ChartCurves(table);
    // A fixed span stays as given; otherwise the bounds start from the table's curves and grow
    // with the added data below.
    ChartBounds bounds = fixed ? *fixed : BoundsOf(curves);
    for (const ChartCurve& curve : curves) {
        const QList<QPointF> points = planePoints(curve);
        // Together these cover each look: Lines gives a line only, Points dots only, Both both; a
        // curve with errors always gets dots and never a line.
        const bool lines = options_.look != ChartOptions::Look::Points && !curve.HasErrors();
        const bool dots = options_.look != ChartOptions::Look::Lines || curve.HasErrors();
        if (lines) {
            QLineSeries* line = NewLine(points, options_.lineColor);
            line->setName(curve.name);
            chart->addSeries(line);
        }
        if (dots) {
            QScatterSeries* series = NewScatter(points, options_.pointColor, options_.pointSize);
            series->setName(curve.name);
            chart->addSeries(series);
        }
    }
    for (const DataSeries& data : added) {
        QList<QPointF> points;
        for (const auto& [x, y] : data.points) {
            points.append(QPointF(x, y));
            // With fixed bounds the added points do not widen the axes.
            if (!fixed) bounds.Add(ChartPoint{x, y, 0});
        }
        // Added data stand apart by colour, a marker 1.5 times larger and a rotated square shape.
        QScatterSeries* series = NewScatter(points, options_.dataColor, options_.pointSize * 1.5,
                                            QScatterSeries::MarkerShapeRotatedRectangle);
        series->setName(data.name);
        chart->addSeries(series);
    }

    const AxisTitles titles = AxisTitlesOf(table);
    // Axes come last so that AddValueAxes attaches every series made above.
    AddValueAxes(*chart, bounds, title(options_.xTitle, titles.x), title(options_.yTitle, titles.y));
    return chart;
}

void ChartBuilder::SetUp3D(QAbstract3DGraph& graph) {
    graph.activeTheme()->setType(Q3DTheme::ThemeQt);
    graph.activeTheme()->setLabelBackgroundEnabled(false);
    graph.scene()->activeCamera()->setCameraPreset(Q3DCamera::CameraPresetIsometricRightHigh);
    graph.setShadowQuality(QAbstract3DGraph::ShadowQualityNone);
}

void ChartBuilder::Fill(Q3DSurface& graph, const GraphTable& table, const ChartBounds* fixed) const {
    removeSeries(graph);
    const std::vector<ChartCurve> curves = ChartCurves(table);
    // Any other kind leaves the graph empty after the removal above.
    if (table.kind != GraphKind::ExplicitSurface) return;
    // The table comes z by z, each z with the same x values.
    size_t xCount = 0;
    // xCount is the number of leading rows that share the first row's column 1 value, the length
    // of one row; x = 0, 1, 2 at the first value, then at the next, gives 3.
    while (xCount < table.rows.size() && table.rows[xCount][1] == table.rows[0][1])
        ++xCount;
    for (const ChartCurve& curve : curves) {
        auto* rows = new QSurfaceDataArray;
        // Only whole rows are taken: trailing points short of xCount are left out, and an empty
        // table (xCount 0) gives an empty array.
        for (size_t start = 0; xCount && start + xCount <= curve.points.size(); start += xCount) {
            auto* row = new QSurfaceDataRow(qsizetype(xCount));
            for (size_t i = 0; i < xCount; ++i) {
                const ChartPoint& p = curve.points[start + i];
                (*row)[qsizetype(i)].setPosition(QVector3D(float(p.x), float(p.y), float(p.z)));
            }
            rows->append(row);
        }
        auto* series = new QSurface3DSeries;
        // resetArray hands ownership of the row array to the proxy.
        series->dataProxy()->resetArray(rows);
        series->setName(curve.name);
        series->setDrawMode(QSurface3DSeries::DrawSurface);
        series->setFlatShadingEnabled(false);
        QLinearGradient gradient;
        gradient.setColorAt(0.0, Qt::darkBlue);
        gradient.setColorAt(0.35, Qt::cyan);
        gradient.setColorAt(0.65, Qt::yellow);
        gradient.setColorAt(1.0, Qt::red);
        series->setBaseGradient(gradient);
        // The range gradient colours by height over the shown values, dark blue lowest to red
        // highest.
        series->setColorStyle(Q3DTheme::ColorStyleRangeGradient);
        graph.addSeries(series);
    }
    const AxisTitles titles = AxisTitlesOf(table);
    setAxes(graph, fixed ? *fixed : BoundsOf(curves),
            {title(options_.xTitle, titles.x), title(options_.yTitle, titles.y),
             title(options_.zTitle, titles.z)});
}

void ChartBuilder::Fill(Q3DScatter& graph, const GraphTable& table, const ChartBounds* fixed) const {
    removeSeries(graph);
    if (table.kind != GraphKind::SpaceCurve && table.kind != GraphKind::PointCloud) return;
    const std::vector<ChartCurve> curves = ChartCurves(table);
    for (const ChartCurve& curve : curves) {
        auto* items = new QScatterDataArray;
        for (const ChartPoint& p : curve.points)
            if (p.Valid()) items->append(QScatterDataItem(QVector3D(float(p.x), float(p.y), float(p.z))));
        auto* series = new QScatter3DSeries;
        series->dataProxy()->resetArray(items);
        series->setName(curve.name);
        series->setMesh(QAbstract3DSeries::MeshSphere);
        series->setItemSize(0.05f);
        series->setBaseColor(options_.pointColor);
        graph.addSeries(series);
    }
    const AxisTitles titles = AxisTitlesOf(table);
    setAxes(graph, fixed ? *fixed : BoundsOf(curves),
            {title(options_.xTitle, titles.x), title(options_.yTitle, titles.y),
             title(options_.zTitle, titles.z)});
}

} // namespace kx
