#pragma once
// What Qt Charts has no series for, drawn over a chart's plot area in the
// chart's value coordinates: vertical error bars with caps, and texts beside
// points (a result's number). It follows zooming and resizing, and goes into
// pictures with the chart.

#include "modules/framework/PlotShapes.h"

#include <QColor>
#include <QGraphicsObject>
#include <QPointF>
#include <QString>
#include <vector>

class QChart;

namespace kx {

struct PointLabel {
    QPointF at; // in values
    QString text;
};

class ChartAnnotations : public QGraphicsObject {
    Q_OBJECT
public:
    // Made after the chart's axes, as the chart's child (the chart owns it).
    explicit ChartAnnotations(QChart& chart);

    void SetErrorBars(std::vector<ErrorBar> bars, const QColor& color);
    void SetLabels(std::vector<PointLabel> labels, const QColor& color);
    const std::vector<ErrorBar>& ErrorBars() const { return bars_; }
    const std::vector<PointLabel>& Labels() const { return labels_; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    QChart& chart_;
    QRectF area_; // the plot area when last laid out
    std::vector<ErrorBar> bars_;
    QColor barColor_;
    std::vector<PointLabel> labels_;
    QColor labelColor_;
};

// The annotations of a chart, null when it has none.
ChartAnnotations* AnnotationsOf(const QChart& chart);

} // namespace kx
