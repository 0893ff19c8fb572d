/*
 * Builds the three charts of a fit: the data with the fitted curve and any error bars, the
 * residuals as bars, and a histogram of counts. Each collects bounds from what it draws, then adds
 * value axes with a 5% vertical margin. The data points are split into included and excluded
 * scatter series, whose names FitPointsOf looks up later.
 */
#include "FitCharts.h"

#include "ChartAnnotations.h"
#include "ChartParts.h"

#include <QChart>
#include <QValueAxis>

namespace kx {

namespace {

const QString IncludedName = QStringLiteral("included");
const QString ExcludedName = QStringLiteral("excluded");
constexpr qreal PointSize = 7;
constexpr double Margin = 0.05;
// The histogram's bars are this part of a bin wide.
constexpr double HistogramBarShare = 0.4;

// Only the data points' x values, so the residual chart spans the same x as the data.
ChartBounds xRangeOf(const FitChartData& data) {
    ChartBounds bounds;
    for (const FitChartPoint& p : data.points)
        bounds.Add(ChartPoint{p.x, 0, 0});
    return bounds;
}

} // namespace

std::unique_ptr<QChart> BuildFitChart(const FitChartData& data) {
    std::unique_ptr<QChart> chart = NewPlaneChart();
    AddBrokenLine(*chart, data.fit, FitCurveColor, QStringLiteral("fit"));
    ChartBounds bounds = BoundsOf({data.fit});
    for (const bool included : {true, false}) {
        QList<QPointF> points;
        for (const FitChartPoint& p : data.points)
            if (p.included == included) {
                points.append(QPointF(p.x, p.y));
                bounds.Add(ChartPoint{p.x, p.y, 0});
            }
        if (points.isEmpty()) continue;
        QScatterSeries* series = NewScatter(points, included ? FitDataColor : FitExcludedColor, PointSize);
        // Excluded points keep the data colour as border: the same outline with a different fill.
        series->setBorderColor(FitDataColor);
        series->setName(included ? IncludedName : ExcludedName);
        chart->addSeries(series);
    }
    for (const ErrorBar& bar : data.errorBars) {
        bounds.Add(ChartPoint{bar.x, bar.low, 0});
        bounds.Add(ChartPoint{bar.x, bar.high, 0});
    }
    // Axes come before the annotations, since ChartAnnotations watches only axes that exist when
    // it is made.
    AddValueAxes(*chart, bounds, {}, {}, Margin);
    if (!data.errorBars.empty())
        (new ChartAnnotations(*chart))->SetErrorBars(data.errorBars, FitErrorBarColor);
    return chart;
}

std::unique_ptr<QChart> BuildResidualChart(const FitChartData& data) {
    std::unique_ptr<QChart> chart = NewPlaneChart();
    AddBars(*chart, data.residuals, data.residualBarWidth, FitResidualColor, FitResidualColor);
    ChartBounds bounds = xRangeOf(data);
    for (const ChartBar& bar : data.residuals)
        bounds.Add(ChartPoint{bar.x, bar.value, 0});
    // Adds y = 0 at the left edge so the vertical axis always includes the bars' base line.
    if (!bounds.empty) bounds.Add(ChartPoint{bounds.minX, 0, 0});
    AddValueAxes(*chart, bounds, {}, {}, Margin);
    return chart;
}

std::unique_ptr<QChart> BuildHistogramChart(const FitChartData& data) {
    std::unique_ptr<QChart> chart = NewPlaneChart();
    const Histogram& h = data.histogram;
    std::vector<ChartBar> bars;
    ChartBounds bounds;
    for (size_t j = 0; j < h.counts.size(); ++j) {
        // Bin j's middle: low 0 and width 2 put bin 1 at 3.
        const double middle = h.low + (double(j) + 0.5) * h.binWidth;
        bars.push_back({middle, double(h.counts[j])});
        bounds.Add(ChartPoint{middle, double(h.counts[j]), 0});
    }
    if (!bars.empty()) {
        // The outer bin edges at height 0 make the axes cover whole bins and start from zero.
        bounds.Add(ChartPoint{h.low, 0, 0});
        bounds.Add(ChartPoint{h.low + h.binWidth * double(h.counts.size()), 0, 0});
    }
    AddBars(*chart, bars, HistogramBarShare * h.binWidth, FitResidualColor, FitResidualColor);
    AddValueAxes(*chart, bounds, {}, {}, Margin);
    // A narrow chart: short labels.
    for (QAbstractAxis* axis : chart->axes())
        static_cast<QValueAxis*>(axis)->setLabelFormat(QStringLiteral("%.2g"));
    return chart;
}

QScatterSeries* FitPointsOf(const QChart& chart, bool included) {
    for (QAbstractSeries* series : chart.series())
        if (series->name() == (included ? IncludedName : ExcludedName))
            return qobject_cast<QScatterSeries*>(series);
    return nullptr;
}

} // namespace kx
