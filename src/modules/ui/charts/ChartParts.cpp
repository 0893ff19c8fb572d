/*
 * Makes the building blocks of the plane charts: a chart without legend, line and scatter series,
 * lines split where values are missing, bars drawn as filled areas, and value axes whose span
 * never collapses. Series are created with new and owned by the chart once added.
 */
#include "ChartParts.h"

#include <QAreaSeries>
#include <QChart>
#include <QLineSeries>
#include <QValueAxis>
#include <cmath>

namespace kx {

std::pair<double, double> AxisSpan(double lo, double hi) {
    // Example: lo = hi = 5 gives 4.5..5.5; lo = hi = 0 gives -1..1.
    if (lo < hi) return {lo, hi};
    const double pad = lo == 0 ? 1 : std::abs(lo) * 0.1;
    return {lo - pad, hi + pad};
}

std::unique_ptr<QChart> NewPlaneChart(const QColor& background) {
    auto chart = std::make_unique<QChart>();
    chart->setBackgroundBrush(background);
    chart->legend()->setVisible(false);
    return chart;
}

QScatterSeries* NewScatter(const QList<QPointF>& points, const QColor& color, qreal size,
                           QScatterSeries::MarkerShape shape) {
    auto* series = new QScatterSeries;
    series->replace(points);
    series->setColor(color);
    series->setBorderColor(color);
    series->setMarkerSize(size);
    series->setMarkerShape(shape);
    return series;
}

QLineSeries* NewLine(const QList<QPointF>& points, const QColor& color) {
    auto* line = new QLineSeries;
    line->replace(points);
    line->setColor(color);
    return line;
}

QList<QList<QPointF>> ValidRuns(const ChartCurve& curve) {
    // Starts with one empty run; an invalid point opens a new run only when the current one has
    // points, so valid, invalid, invalid, valid, valid gives runs of 1 and 2 points.
    QList<QList<QPointF>> runs(1);
    for (const ChartPoint& p : curve.points) {
        if (p.Valid())
            runs.back().append(QPointF(p.x, p.y));
        else if (!runs.back().isEmpty())
            runs.append(QList<QPointF>());
    }
    // Only the last run can be empty, when the curve ends in an invalid point or has no valid one.
    if (runs.back().isEmpty()) runs.removeLast();
    return runs;
}

void AddBrokenLine(QChart& chart, const ChartCurve& curve, const QColor& color, const QString& name) {
    for (const QList<QPointF>& run : ValidRuns(curve)) {
        QLineSeries* line = NewLine(run, color);
        line->setName(name);
        chart.addSeries(line);
    }
}

namespace {

// The outline of bars standing on 0, left to right, as an area over the line y = 0.
QAreaSeries* barArea(const std::vector<const ChartBar*>& bars, double width, const QColor& color) {
    auto* area = new QAreaSeries;
    // Both edge series are children of the area, so they go with it.
    auto* upper = new QLineSeries(area);
    auto* lower = new QLineSeries(area);
    const double half = width / 2;
    for (const ChartBar* bar : bars) {
        const double left = bar->x - half, right = bar->x + half;
        // Each bar adds its four corners, so the upper edge drops back to 0 between bars, leaving
        // gaps where neighbours do not touch.
        upper->append(
            {QPointF(left, 0), QPointF(left, bar->value), QPointF(right, bar->value), QPointF(right, 0)});
    }
    // A flat lower edge from the first bar's left side to the last bar's right side; bars must not
    // be empty.
    lower->append({QPointF(bars.front()->x - half, 0), QPointF(bars.back()->x + half, 0)});
    area->setUpperSeries(upper);
    area->setLowerSeries(lower);
    area->setColor(color);
    area->setBorderColor(color.darker(130));
    return area;
}

} // namespace

void AddBars(QChart& chart, const std::vector<ChartBar>& bars, double width, const QColor& positive,
             const QColor& negative) {
    std::vector<const ChartBar*> above, below;
    for (const ChartBar& bar : bars)
        (bar.value > 0 ? above : below).push_back(&bar);
    auto byX = [](const ChartBar* a, const ChartBar* b) { return a->x < b->x; };
    for (auto* side : {&above, &below}) {
        if (side->empty()) continue;
        // The outline runs left to right, so each side is sorted by x; stable keeps equal x in
        // input order.
        std::stable_sort(side->begin(), side->end(), byX);
        chart.addSeries(barArea(*side, width, side == &above ? positive : negative));
    }
}

ChartBounds WithVerticalMargin(ChartBounds bounds, double margin) {
    const double pad = (bounds.maxY - bounds.minY) * margin;
    bounds.minY -= pad;
    bounds.maxY += pad;
    return bounds;
}

void AddValueAxes(QChart& chart, const ChartBounds& bounds, const QString& xTitle, const QString& yTitle,
                  double margin) {
    auto* x = new QValueAxis;
    auto* y = new QValueAxis;
    const auto [x0, x1] = bounds.empty ? std::pair{0.0, 1.0} : AxisSpan(bounds.minX, bounds.maxX);
    const auto [y0, y1] = bounds.empty ? std::pair{0.0, 1.0} : AxisSpan(bounds.minY, bounds.maxY);
    // The margin applies to the already widened span: margin 0.05 on 0..10 gives -0.5..10.5.
    const ChartBounds padded = WithVerticalMargin(ChartBounds{x0, x1, y0, y1, 0, 0, false}, margin);
    x->setRange(x0, x1);
    y->setRange(padded.minY, padded.maxY);
    x->setTitleText(xTitle);
    y->setTitleText(yTitle);
    x->setMinorTickCount(4);
    chart.addAxis(x, Qt::AlignBottom);
    chart.addAxis(y, Qt::AlignLeft);
    // Only series already in the chart are attached, so series must be added before the axes.
    for (QAbstractSeries* series : chart.series()) {
        series->attachAxis(x);
        series->attachAxis(y);
    }
}

} // namespace kx
