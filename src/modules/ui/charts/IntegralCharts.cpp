/*
 * Builds one integral chart from IntegralChartData, the function's table as bars and each other
 * plot as a broken line of one stored curve. Both paths gather ChartBounds and hand them to
 * AddValueAxes with a 5% margin.
 */
#include "IntegralCharts.h"

#include "ChartParts.h"

#include <QChart>

namespace kx {

namespace {

constexpr double Margin = 0.05;

const ChartCurve& curveOf(const IntegralChartData& data, IntegralPlot plot) {
    switch (plot) {
    case IntegralPlot::RunningIntegral:
        return data.runningIntegral;
    case IntegralPlot::FirstDerivative:
        return data.firstDerivative;
    // Covers SecondDerivative, and Function too, which BuildIntegralChart handles before it would
    // call this.
    default:
        return data.secondDerivative;
    }
}

} // namespace

QString IntegralPlotName(IntegralPlot plot) {
    switch (plot) {
    case IntegralPlot::Function:
        return QStringLiteral("Function");
    case IntegralPlot::RunningIntegral:
        return QStringLiteral("Integral function");
    case IntegralPlot::FirstDerivative:
        return QStringLiteral("First derivative");
    case IntegralPlot::SecondDerivative:
        return QStringLiteral("Second derivative");
    }
    // Reached only for a value outside the four named plots.
    return {};
}

std::unique_ptr<QChart> BuildIntegralChart(const IntegralChartData& data, IntegralPlot plot,
                                           const QString& title) {
    std::unique_ptr<QChart> chart = NewPlaneChart();
    chart->setTitle(title);
    ChartBounds bounds;
    if (plot == IntegralPlot::Function) {
        AddBars(*chart, data.bars, data.barWidth, IntegralAboveColor, IntegralBelowColor);
        for (const ChartBar& bar : data.bars)
            bounds.Add(ChartPoint{bar.x, bar.value, 0});
        // Half a bar past each end shows the outer bars whole, and y 0 keeps zero in view; with
        // start 0, end 10 and width 1, x spans -0.5 to 10.5.
        bounds.Add(ChartPoint{data.start - data.barWidth / 2, 0, 0});
        bounds.Add(ChartPoint{data.end + data.barWidth / 2, 0, 0});
    } else {
        const ChartCurve& curve = curveOf(data, plot);
        AddBrokenLine(*chart, curve,
                      plot == IntegralPlot::RunningIntegral ? RunningIntegralColor : DerivativeColor,
                      IntegralPlotName(plot));
        bounds = BoundsOf({curve});
        // The x range is the whole interval even where the curve has no values at its ends; an
        // empty curve keeps empty bounds.
        if (!bounds.empty) {
            bounds.minX = data.start;
            bounds.maxX = data.end;
        }
    }
    AddValueAxes(*chart, bounds, {}, {}, Margin);
    return chart;
}

} // namespace kx
