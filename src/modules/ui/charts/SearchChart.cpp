/*
 * Builds the search chart: the curve, then a single scatter of the results under a fixed name that
 * SearchMarksOf looks for, and a label per result with its number. The axes show the given window
 * exactly, or the whole view with a margin.
 */
#include "SearchChart.h"

#include "ChartAnnotations.h"
#include "ChartParts.h"

#include <QChart>

namespace kx {

namespace {

// SearchMarksOf finds the results' series by this name.
const QString MarksName = QStringLiteral("results");
constexpr qreal MarkSize = 9;

} // namespace

std::unique_ptr<QChart> BuildSearchChart(const SearchChartData& data, const SearchChartState& state) {
    std::unique_ptr<QChart> chart = NewPlaneChart();
    AddBrokenLine(*chart, data.curve, SearchCurveColor, QStringLiteral("f"));
    std::vector<PointLabel> labels;
    if (!data.marks.empty()) {
        QList<QPointF> points;
        for (const SearchMark& m : data.marks) {
            points.append(QPointF(m.x, m.y));
            labels.push_back({QPointF(m.x, m.y),
                              QString::number(m.number) + (m.inDoubt ? QStringLiteral("?") : QString())});
        }
        QScatterSeries* marks = NewScatter(points, SearchMarkColor, MarkSize);
        marks->setName(MarksName);
        marks->setSelectedColor(SearchSelectedColor);
        // A selection outside the marks is ignored; nothing is selected.
        if (state.selected >= 0 && state.selected < int(points.size())) marks->selectPoint(state.selected);
        chart->addSeries(marks);
    }
    const ChartBounds window = state.window.value_or(WholeView(data));
    // The margin applies only to the whole view, so a stored window is shown exactly.
    AddValueAxes(*chart, window, {}, {}, state.window ? 0 : SearchChartMargin);
    if (!labels.empty()) (new ChartAnnotations(*chart))->SetLabels(std::move(labels), SearchMarkColor);
    return chart;
}

QScatterSeries* SearchMarksOf(const QChart& chart) {
    for (QAbstractSeries* series : chart.series())
        if (series->name() == MarksName) return qobject_cast<QScatterSeries*>(series);
    return nullptr;
}

} // namespace kx
