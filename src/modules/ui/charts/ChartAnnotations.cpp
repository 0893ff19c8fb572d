/*
 * Draws error bars and point labels over a chart's plot area, mapping value coordinates to pixels
 * through the chart's first series at each paint. The item is a child of the chart and takes the
 * plot area as its bounds. It repaints when the area changes or when a value axis present at
 * construction changes its range. AnnotationsOf finds it again among the chart's children.
 */
#include "ChartAnnotations.h"

#include <QChart>
#include <QPainter>
#include <QValueAxis>

namespace kx {

namespace {

constexpr qreal CapHalfWidth = 3.5; // pixels: the error bar's caps are 7 wide
constexpr qreal LabelLift = 6;      // pixels between a point and its text

} // namespace

ChartAnnotations::ChartAnnotations(QChart& chart)
    : QGraphicsObject(&chart)
    , chart_(chart)
    , area_(chart.plotArea()) {
    setZValue(10); // above the series
    // prepareGeometryChange must come before area_ changes, since boundingRect returns area_ and
    // the scene needs the old bounds to repaint.
    connect(&chart, &QChart::plotAreaChanged, this, [this](const QRectF& area) {
        prepareGeometryChange();
        area_ = area;
    });
    // Only axes present now are watched, so the item must be made after the chart's axes; a new
    // range moves every mapped point, hence the repaint.
    for (QAbstractAxis* axis : chart.axes())
        if (auto* values = qobject_cast<QValueAxis*>(axis))
            connect(values, &QValueAxis::rangeChanged, this, [this] { update(); });
}

void ChartAnnotations::SetErrorBars(std::vector<ErrorBar> bars, const QColor& color) {
    bars_ = std::move(bars);
    barColor_ = color;
    update();
}

void ChartAnnotations::SetLabels(std::vector<PointLabel> labels, const QColor& color) {
    labels_ = std::move(labels);
    labelColor_ = color;
    update();
}

QRectF ChartAnnotations::boundingRect() const {
    return area_;
}

void ChartAnnotations::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    // mapToPosition needs a series to map through, so a chart without one shows nothing.
    if (chart_.series().isEmpty()) return;
    QAbstractSeries* series = chart_.series().front();
    const QRectF area = chart_.plotArea();
    painter->save();
    painter->setClipRect(area);
    painter->setPen(QPen(barColor_, 1));
    for (const ErrorBar& bar : bars_) {
        const QPointF low = chart_.mapToPosition(QPointF(bar.x, bar.low), series);
        const QPointF high = chart_.mapToPosition(QPointF(bar.x, bar.high), series);
        painter->drawLine(low, high);
        painter->drawLine(low - QPointF(CapHalfWidth, 0), low + QPointF(CapHalfWidth, 0));
        painter->drawLine(high - QPointF(CapHalfWidth, 0), high + QPointF(CapHalfWidth, 0));
    }
    painter->setPen(labelColor_);
    for (const PointLabel& label : labels_) {
        const QPointF at = chart_.mapToPosition(label.at, series);
        // An 80 by 20 pixel box centred on the point, its bottom LabelLift pixels above it, so the
        // text sits just over the point.
        const QRectF box(at.x() - 40, at.y() - LabelLift - 20, 80, 20);
        painter->drawText(box, Qt::AlignHCenter | Qt::AlignBottom, label.text);
    }
    painter->restore();
}

ChartAnnotations* AnnotationsOf(const QChart& chart) {
    for (QGraphicsItem* child : chart.childItems())
        if (auto* annotations = qobject_cast<ChartAnnotations*>(child->toGraphicsObject()))
            return annotations;
    return nullptr;
}

} // namespace kx
