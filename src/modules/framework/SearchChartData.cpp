/*
 * Turns a finished search into chart data and works out the bounds of the whole view or of a view
 * zoomed on one result; both views read the curve and the marks from the same SearchChartData.
 */
#include "SearchChartData.h"

#include "PlotShapes.h"

#include <algorithm>
#include <cmath>

namespace kx {

namespace {

// Scan parts either side of a result in its zoomed view.
constexpr double ZoomParts = 2;

bool nearDoubtfulMark(const SearchChartData& data, double x) {
    return std::any_of(data.marks.begin(), data.marks.end(), [&](const SearchMark& m) {
        // Uses the scan's part width as it is, so with no scan parts only a point at exactly the
        // mark's x counts as near.
        return m.inDoubt && std::fabs(m.x - x) <= data.partWidth;
    });
}

double partWidth(const SearchChartData& data) {
    // Without scan parts the zoom reach falls back to a hundredth of the interval.
    return data.partWidth > 0 ? data.partWidth : (data.end - data.start) / 100;
}

} // namespace

SearchChartData MakeSearchChartData(const SearchModule& module) {
    const EvaluationRecord& record = module.Record();
    SearchChartData data;
    data.target = module.Target();
    data.start = record.low;
    data.end = record.high;
    data.partWidth = record.parts > 0 ? (record.high - record.low) / record.parts : 0;
    data.curve = CurveWithin(record.points, record.low, record.high);
    int number = 0;
    for (const FoundPoint& p : module.Points())
        data.marks.push_back({p.x, p.fx, ++number, p.InDoubt()});
    return data;
}

ChartBounds WholeView(const SearchChartData& data) {
    ChartBounds view;
    for (const ChartPoint& p : data.curve.points)
        if (!nearDoubtfulMark(data, p.x)) view.Add(p);
    for (const SearchMark& m : data.marks)
        if (!m.inDoubt) view.Add(ChartPoint{m.x, m.y, 0});
    // The interval across, whatever has values.
    if (!view.empty) {
        view.minX = data.start;
        view.maxX = data.end;
    } else {
        view = ChartBounds{data.start, data.end, 0, 0, 0, 0, false};
    }
    return view;
}

ChartBounds ZoomToMark(const SearchChartData& data, size_t mark) {
    if (mark >= data.marks.size()) return WholeView(data);
    const SearchMark& m = data.marks[mark];
    // Example: an interval of 0 to 10 in 10 parts gives a reach of 2, so a mark at 0.5 is viewed
    // from 0 to 2.5.
    const double reach = ZoomParts * partWidth(data);
    const double from = std::max(data.start, m.x - reach), to = std::min(data.end, m.x + reach);
    ChartBounds view;
    view.Add(ChartPoint{m.x, m.y, 0});
    for (const ChartPoint& p : data.curve.points)
        if (p.x >= from && p.x <= to) view.Add(p);
    view.minX = from;
    view.maxX = to;
    return view;
}

} // namespace kx
