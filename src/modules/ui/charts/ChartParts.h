#pragma once
// Pieces every 2-D chart of the modules is made of: a plain chart, value
// axes that never collapse, points, lines broken where a curve has no value,
// and bars (Qt Charts draws bars only over categories, so these are areas).

#include "modules/framework/GraphGeometry.h"
#include "modules/framework/PlotShapes.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QScatterSeries>
#include <memory>
#include <utility>
#include <vector>

class QChart;
class QLineSeries;

namespace kx {

// An axis over a span that is never empty: a constant curve still gets room.
std::pair<double, double> AxisSpan(double lo, double hi);

// White (or `background`), no legend, no title.
std::unique_ptr<QChart> NewPlaneChart(const QColor& background = Qt::white);

QScatterSeries* NewScatter(const QList<QPointF>& points, const QColor& color, qreal size,
                           QScatterSeries::MarkerShape shape = QScatterSeries::MarkerShapeCircle);
QLineSeries* NewLine(const QList<QPointF>& points, const QColor& color);

// The runs of valid points of a curve: a line must not bridge a point without value.
QList<QList<QPointF>> ValidRuns(const ChartCurve& curve);
// One line series per run, all named `name`.
void AddBrokenLine(QChart& chart, const ChartCurve& curve, const QColor& color, const QString& name = {});

// Bars `width` wide from 0 to their values: one area series for the bars
// above 0 and one for the rest, each only when it has bars.
void AddBars(QChart& chart, const std::vector<ChartBar>& bars, double width, const QColor& positive,
             const QColor& negative);

// `bounds` with `margin` of its height added above and below.
ChartBounds WithVerticalMargin(ChartBounds bounds, double margin);

// A bottom and a left value axis over `bounds` (0..1 when empty), the
// vertical one with `margin` of its span added above and below, every series
// of the chart attached to both.
void AddValueAxes(QChart& chart, const ChartBounds& bounds, const QString& xTitle, const QString& yTitle,
                  double margin = 0);

} // namespace kx
