#pragma once
// What the fit's charts show: the data with their errors and the fitted
// curve, the residuals, and the residuals' histogram.

#include "GraphGeometry.h"
#include "PlotShapes.h"
#include "modules/fit/SingleFit.h"

#include <vector>

namespace kx {

struct FitChartPoint {
    double x = 0;
    double y = 0;
    bool included = true;
};

// Counts of values in equal bins from low up; the last bin also takes the largest value.
struct Histogram {
    double low = 0;
    double binWidth = 0;
    std::vector<int> counts;
    int Total() const;
};

struct FitChartData {
    std::vector<FitChartPoint> points; // the data, in their order
    std::vector<ErrorBar> errorBars;   // y ± σ at every point, when the data gave errors
    ChartCurve fit;                    // the fitted model at the data's x, ascending (empty before a fit)
    std::vector<ChartBar> residuals;   // model − y where the model has a value
    double residualBarWidth = 0;
    Histogram histogram; // of the included points' residuals; no bins below MinHistogramPoints
};

inline constexpr int MinHistogramPoints = 5;

// The data alone before a fit (result null), with the model's values after one.
FitChartData MakeFitChartData(const std::vector<fit::FitPoint>& data, const fit::FitResult* result);

// round(n / 3) bins, at least 5 and at most 50.
int HistogramBinCount(int values);
// The values' histogram in `bins` equal bins from their smallest to their
// largest; values all equal fall into the middle bin of unit-wide bins.
Histogram MakeHistogram(const std::vector<double>& values, int bins);

} // namespace kx
