/*
 * A chart view with a coordinates line beneath, plus helpers other views share: ReplaceChart swaps
 * charts and deletes the old one, SetChartWindow sets value axes from bounds, and CoordinatesText
 * maps a viewport point to data values. The view's event filter sends mouse moves through
 * CoordinatesText into the line.
 */
#include "PlaneChartView.h"

#include "ChartParts.h"

#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QValueAxis>

namespace kx {

namespace {

QValueAxis* valueAxis(const QChart* chart, Qt::Orientation orientation) {
    if (!chart) return nullptr;
    const QList<QAbstractAxis*> axes = chart->axes(orientation);
    // Only the first axis of that orientation counts; qobject_cast gives null when it is not a
    // value axis.
    return axes.isEmpty() ? nullptr : qobject_cast<QValueAxis*>(axes.front());
}

} // namespace

void ReplaceChart(QChartView& view, std::unique_ptr<QChart> chart) {
    QChart* old = view.chart();
    view.setChart(chart.release());
    // Deleted only after the view holds the new chart, so it never points at a freed one.
    delete old;
}

void SetChartWindow(QChart& chart, const ChartBounds& window) {
    QValueAxis* x = valueAxis(&chart, Qt::Horizontal);
    QValueAxis* y = valueAxis(&chart, Qt::Vertical);
    // Both value axes are needed; an empty window leaves the ranges alone.
    if (!x || !y || window.empty) return;
    const auto [x0, x1] = AxisSpan(window.minX, window.maxX);
    const auto [y0, y1] = AxisSpan(window.minY, window.maxY);
    x->setRange(x0, x1);
    y->setRange(y0, y1);
}

QString CoordinatesText(const QChartView& view, QPoint at) {
    QChart* chart = view.chart();
    if (!chart || chart->series().isEmpty()) return {};
    // Viewport point to scene, then to the chart's own coordinates, where plotArea is given.
    const QPointF position = chart->mapFromScene(view.mapToScene(at));
    // A space, not empty: empty tells callers to keep the line, while a space blanks it when the
    // mouse leaves the plot area.
    if (!chart->plotArea().contains(position)) return QStringLiteral(" ");
    // Values come from the first series' axes.
    const QPointF value = chart->mapToValue(position, chart->series().at(0));
    // With 'g' and 6 digits, pi shows as 3.14159 and 15000000 as 1.5e+07.
    return QStringLiteral("X= %1  Y= %2").arg(value.x(), 0, 'g', 6).arg(value.y(), 0, 'g', 6);
}

PlaneChartView::PlaneChartView(QWidget* parent)
    : QWidget(parent)
    , view_(new QChartView(this))
    , foot_(new QLabel(this)) {
    view_->setRenderHint(QPainter::Antialiasing);
    view_->setRubberBand(QChartView::RectangleRubberBand);
    view_->viewport()->setMouseTracking(true);
    view_->viewport()->installEventFilter(this);
    foot_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(view_, 1);
    layout->addWidget(foot_);
    // An empty plane chart from the start, so Chart() has a chart after construction.
    SetChart(NewPlaneChart());
}

void PlaneChartView::SetChart(std::unique_ptr<QChart> chart) {
    ReplaceChart(*view_, std::move(chart));
}

QChart* PlaneChartView::Chart() const {
    return view_->chart();
}

ChartBounds PlaneChartView::VisibleWindow() const {
    const QValueAxis* x = valueAxis(Chart(), Qt::Horizontal);
    const QValueAxis* y = valueAxis(Chart(), Qt::Vertical);
    if (!x || !y) return {};
    // Read back from the axes, so a zoom made by dragging is what the integral's picture receives.
    return ChartBounds{x->min(), x->max(), y->min(), y->max(), 0, 0, false};
}

void PlaneChartView::ShowWindow(const ChartBounds& window) {
    SetChartWindow(*Chart(), window);
}

void PlaneChartView::SetFootText(const QString& text) {
    foot_->setText(text);
}

QString PlaneChartView::FootText() const {
    return foot_->text();
}

bool PlaneChartView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_->viewport() && event->type() == QEvent::MouseMove) {
        const QString text = CoordinatesText(*view_, static_cast<QMouseEvent*>(event)->position().toPoint());
        if (!text.isEmpty()) SetFootText(text);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kx
