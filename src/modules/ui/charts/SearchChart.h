#pragma once
// The roots, minima and maxima chart: the function's curve over the interval
// searched, each result a numbered point on it, the selected one highlighted.

#include "modules/framework/SearchChartData.h"

#include <QColor>
#include <memory>
#include <optional>

class QChart;
class QScatterSeries;

namespace kx {

struct SearchChartState {
    int selected = -1;                 // the selected result's index, -1 for none
    std::optional<ChartBounds> window; // what the axes show; none: the whole view
};

// Room above and below the curve (a part of its height), so that marks at its ends are seen whole.
inline constexpr double SearchChartMargin = 0.05;

inline const QColor SearchCurveColor = QColor(0, 0, 160);
inline const QColor SearchMarkColor = Qt::blue;
inline const QColor SearchSelectedColor = Qt::red;

// Series: one line per run of the curve with values, then the results' points.
std::unique_ptr<QChart> BuildSearchChart(const SearchChartData& data, const SearchChartState& state = {});

// The series of the results' points in a chart BuildSearchChart made; null when there is none.
QScatterSeries* SearchMarksOf(const QChart& chart);

} // namespace kx
