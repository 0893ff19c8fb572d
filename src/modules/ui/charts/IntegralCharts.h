#pragma once
// The integral's four charts: the function's table as bars (red above 0,
// blue below), the running integral, the first and the second derivative.

#include "modules/framework/IntegralChartData.h"

#include <QColor>
#include <QString>
#include <memory>

class QChart;

namespace kx {

enum class IntegralPlot { Function, RunningIntegral, FirstDerivative, SecondDerivative };
inline constexpr IntegralPlot IntegralPlots[] = {IntegralPlot::Function, IntegralPlot::RunningIntegral,
                                                 IntegralPlot::FirstDerivative,
                                                 IntegralPlot::SecondDerivative};

inline const QColor IntegralAboveColor = Qt::red;
inline const QColor IntegralBelowColor = Qt::blue;
inline const QColor RunningIntegralColor = Qt::darkGreen;
inline const QColor DerivativeColor = QColor(0, 0, 160);

// "Function", "Integral function", "First derivative", "Second derivative".
QString IntegralPlotName(IntegralPlot plot);

// The bars' chart has an area series for the bars above 0 and one for those
// below; the others a line per run of points with values. The bottom axis
// spans the interval (and the outer bars' halves). `title` empty: none.
std::unique_ptr<QChart> BuildIntegralChart(const IntegralChartData& data, IntegralPlot plot,
                                           const QString& title = {});

} // namespace kx
