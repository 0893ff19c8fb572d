/*
 * Builds charts fresh from stored data and gives each to ChartsPictureBytes with a rectangle in
 * fractions of the picture's width and height. The charts live in unique_ptrs until that call
 * returns, so the panels' raw pointers stay valid while drawing.
 */
#include "ModulePictures.h"

#include "ChartExport.h"
#include "PlaneChartView.h"

#include <QChart>

namespace kx {

QByteArray SearchPictureBytes(const SearchChartData& data, const SearchChartState& state,
                              ChartImageFormat format, QSize size) {
    const std::unique_ptr<QChart> chart = BuildSearchChart(data, state);
    return ChartsPictureBytes({{chart.get(), QRectF(0, 0, 1, 1)}}, format, size);
}

QByteArray IntegralPictureBytes(const IntegralChartData& data, IntegralPlot plot, const ChartBounds& window,
                                ChartImageFormat format, QSize size) {
    const std::unique_ptr<QChart> chart = BuildIntegralChart(data, plot);
    // Applied once the axes exist; an empty window leaves the chart's own ranges.
    SetChartWindow(*chart, window);
    return ChartsPictureBytes({{chart.get(), QRectF(0, 0, 1, 1)}}, format, size);
}

QByteArray IntegralSheetBytes(const IntegralChartData& data, ChartImageFormat format, QSize size) {
    // charts owns what panels only points to, so both must live until ChartsPictureBytes returns.
    std::vector<std::unique_ptr<QChart>> charts;
    std::vector<ChartPanel> panels;
    int i = 0;
    for (const IntegralPlot plot : IntegralPlots) {
        charts.push_back(BuildIntegralChart(data, plot, IntegralPlotName(plot)));
        // Column i % 2 and row i / 2: Function top left, running integral top right, first
        // derivative bottom left, second bottom right.
        panels.push_back({charts.back().get(), QRectF(0.5 * (i % 2), 0.5 * (i / 2), 0.5, 0.5)});
        ++i;
    }
    return ChartsPictureBytes(panels, format, size);
}

QByteArray FitPictureBytes(const FitChartData& data, bool residuals, ChartImageFormat format, QSize size) {
    const std::unique_ptr<QChart> main = BuildFitChart(data);
    if (!residuals) return ChartsPictureBytes({{main.get(), QRectF(0, 0, 1, 1)}}, format, size);
    const std::unique_ptr<QChart> bars = BuildResidualChart(data);
    const std::unique_ptr<QChart> histogram = BuildHistogramChart(data);
    // As the window lays them out: the data above, residuals and histogram side by side beneath.
    return ChartsPictureBytes({{main.get(), QRectF(0, 0, 1, 0.65)},
                               {bars.get(), QRectF(0, 0.65, 0.65, 0.35)},
                               {histogram.get(), QRectF(0.65, 0.65, 0.35, 0.35)}},
                              format, size);
}

} // namespace kx
