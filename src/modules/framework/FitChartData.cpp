/*
 * Turns fit data and an optional fit result into chart pieces: points, error bars, the model
 * curve, residual bars and a histogram of the included residuals. MakeFitChartData walks the data
 * once, collecting the x values for the bar width and the included residuals, which then go to
 * MakeHistogram with a bin count from HistogramBinCount.
 */
#include "FitChartData.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace kx {

namespace {

// Residual bars are this part of the points' smallest spacing wide.
constexpr double ResidualBarShare = 0.4;

} // namespace

int Histogram::Total() const {
    return std::accumulate(counts.begin(), counts.end(), 0);
}

int HistogramBinCount(int values) {
    // Example: 20 values give round(6.67) = 7 bins, 6 values give 2 raised to 5, and 300 give 100
    // cut to 50.
    return std::clamp(int(std::lround(values / 3.0)), 5, 50);
}

Histogram MakeHistogram(const std::vector<double>& values, int bins) {
    Histogram h;
    if (values.empty() || bins < 1) return h;
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    h.counts.assign(size_t(bins), 0);
    if (*hi > *lo) {
        h.low = *lo;
        h.binWidth = (*hi - *lo) / bins;
    } else {
        // With all values equal, say 4 in 5 bins, the width is 0.8 and low is 4 − 0.8·2.5 = 2, so
        // 4 falls in bin floor(2/0.8) = 2, the middle one.
        h.binWidth = std::max(std::fabs(*lo), 1.0) / bins;
        h.low = *lo - h.binWidth * (bins / 2 + 0.5);
    }
    for (const double v : values) {
        // Computed from the value, not by stepping the edges, so rounding cannot lose one.
        const double at = std::floor((v - h.low) / h.binWidth);
        // The largest value computes to index `bins`, and the clamp puts it into the last bin.
        h.counts[size_t(std::clamp(at, 0.0, double(bins - 1)))] += 1;
    }
    return h;
}

FitChartData MakeFitChartData(const std::vector<fit::FitPoint>& data, const fit::FitResult* result) {
    FitChartData chart;
    const bool errors =
        std::any_of(data.begin(), data.end(), [](const fit::FitPoint& p) { return p.hasSigma; });
    // A result whose value count differs from the data's is ignored, and the chart then shows the
    // data alone.
    const bool fitted = result && result->fittedValues.size() == data.size();
    std::vector<double> xs, included;
    for (size_t i = 0; i < data.size(); ++i) {
        const fit::FitPoint& p = data[i];
        chart.points.push_back({p.x, p.y, p.included});
        if (errors) chart.errorBars.push_back({p.x, p.y - std::fabs(p.sigma), p.y + std::fabs(p.sigma)});
        xs.push_back(p.x);
        if (!fitted || !result->fittedValues[i]) continue;
        const double model = *result->fittedValues[i];
        chart.fit.points.push_back({p.x, model, 0});
        chart.residuals.push_back({p.x, model - p.y});
        if (p.included) included.push_back(model - p.y);
    }
    chart.fit = CurveWithin(chart.fit.points, -INFINITY, INFINITY);
    chart.residualBarWidth = ResidualBarShare * SmallestSpacing(std::move(xs));
    if (int(included.size()) >= MinHistogramPoints)
        chart.histogram = MakeHistogram(included, HistogramBinCount(int(included.size())));
    return chart;
}

} // namespace kx
