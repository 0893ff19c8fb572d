#pragma once
// The pictures of the roots/extrema, integral and fit charts, for the
// windows' Save and the command line's --out alike.

#include "FitCharts.h"
#include "IntegralCharts.h"
#include "SearchChart.h"
#include "modules/framework/ChartFileFormat.h"

#include <QByteArray>
#include <QSize>

namespace kx {

// The size of a module's picture unless asked otherwise.
inline constexpr QSize ModulePictureSize(800, 600);

// The search's chart as `state` shows it.
QByteArray SearchPictureBytes(const SearchChartData& data, const SearchChartState& state,
                              ChartImageFormat format, QSize size);
// One of the integral's charts; `window` (when not empty) is what its axes show.
QByteArray IntegralPictureBytes(const IntegralChartData& data, IntegralPlot plot, const ChartBounds& window,
                                ChartImageFormat format, QSize size);
// All four of the integral's charts, two by two, each named.
QByteArray IntegralSheetBytes(const IntegralChartData& data, ChartImageFormat format, QSize size);
// The data and fitted curve above, and with `residuals` the residuals and
// their histogram beneath.
QByteArray FitPictureBytes(const FitChartData& data, bool residuals, ChartImageFormat format, QSize size);

} // namespace kx
