#pragma once
// What the roots, minima and maxima chart shows: the function over the
// interval searched, the results marked on it, and the views to zoom to.

#include "GraphGeometry.h"
#include "SearchModule.h"

#include <vector>

namespace kx {

// A result on the chart.
struct SearchMark {
    double x = 0;
    double y = 0;
    int number = 0;       // the result list's "#"
    bool inDoubt = false; // the list marks it "?"
};

struct SearchChartData {
    SearchTarget target = SearchTarget::Roots;
    double start = 0, end = 0; // the interval searched, low to high
    double partWidth = 0;      // of the scan
    ChartCurve curve;          // f at every point the search evaluated inside, ascending x; NaN y: no value
    std::vector<SearchMark> marks; // the results, in the list's order
};

// The chart of the module's last search.
SearchChartData MakeSearchChartData(const SearchModule& module);

// The whole interval, high enough for the curve and the marks; the values
// beside a pole (a result in doubt) are left out, or they would flatten the rest.
ChartBounds WholeView(const SearchChartData& data);

// The view around one result: two scan parts either side (within the
// interval), high enough for the curve there and the mark. The whole view for
// an index out of range.
ChartBounds ZoomToMark(const SearchChartData& data, size_t mark);

} // namespace kx
