#pragma once
// The fit's three charts: the data (red when included in the fit, white when
// not) with their error bars and the fitted curve; the residuals as bars; and
// the residuals' histogram.

#include "modules/framework/FitChartData.h"

#include <QColor>
#include <memory>

class QChart;
class QScatterSeries;

namespace kx {

// Not pure black: the chart's theme takes a black line for an unstyled one and recolours it.
inline const QColor FitCurveColor = QColor(16, 16, 16);
inline const QColor FitDataColor = Qt::red;
inline const QColor FitExcludedColor = Qt::white;
inline const QColor FitErrorBarColor = QColor(0, 0, 128);
inline const QColor FitResidualColor = QColor(70, 110, 180);

// Series: a line per run of the fitted curve, the included points, the
// excluded points (each scatter only when it has points); error bars as the
// chart's annotations.
std::unique_ptr<QChart> BuildFitChart(const FitChartData& data);
// The residuals' bars over the data's x range.
std::unique_ptr<QChart> BuildResidualChart(const FitChartData& data);
// The histogram's bars, the counts from 0 up.
std::unique_ptr<QChart> BuildHistogramChart(const FitChartData& data);

// The scatter series of the included or the excluded points; null when there is none.
QScatterSeries* FitPointsOf(const QChart& chart, bool included);

} // namespace kx
