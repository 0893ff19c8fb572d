/*
 * Builds the three fit charts from one FitChartData and lays them out, with the data chart on top
 * taking two thirds of the height and the residuals and histogram beneath in a 2:1 split. Show
 * keeps a copy of the data, replaces all three charts, then wires the signals again, because those
 * connections belong to axes and series of charts that replacing deletes. Exported pictures are
 * rebuilt from the stored copy, not taken from the screen.
 */
#include "FitChartsView.h"

#include "ChartExport.h"
#include "ModulePictures.h"
#include "PlaneChartView.h"

#include <QChart>
#include <QHBoxLayout>
#include <QScatterSeries>
#include <QVBoxLayout>
#include <QValueAxis>

namespace kx {

FitChartsView::FitChartsView(QWidget* parent)
    : QWidget(parent)
    , main_(new PlaneChartView(this))
    , residuals_(new PlaneChartView(this))
    , histogram_(new PlaneChartView(this))
    , bottom_(new QWidget(this)) {
    auto* beneath = new QHBoxLayout(bottom_);
    beneath->setContentsMargins(0, 0, 0, 0);
    beneath->addWidget(residuals_, 2);
    beneath->addWidget(histogram_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(main_, 2);
    layout->addWidget(bottom_, 1);
    // Starts from empty data, so each view holds a chart built the same way as later ones.
    Clear();
}

void FitChartsView::Show(const FitChartData& data) {
    data_ = data;
    main_->SetChart(BuildFitChart(data_));
    residuals_->SetChart(BuildResidualChart(data_));
    histogram_->SetChart(BuildHistogramChart(data_));
    // Must come after all three SetChart calls, since it looks up axes and series in the new
    // charts.
    connectCharts();
}

void FitChartsView::Clear() {
    Show(FitChartData{});
}

void FitChartsView::connectCharts() {
    // The residuals follow the data's horizontal range.
    const QList<QAbstractAxis*> from = MainChart()->axes(Qt::Horizontal);
    const QList<QAbstractAxis*> to = ResidualChart()->axes(Qt::Horizontal);
    // Skipped when either chart lacks a horizontal axis; the residual axis is the connection's
    // context, so the connection ends when that chart is replaced.
    if (!from.isEmpty() && !to.isEmpty())
        connect(static_cast<QValueAxis*>(from.front()), &QValueAxis::rangeChanged, to.front(),
                [axis = static_cast<QValueAxis*>(to.front())](qreal min, qreal max) {
                    axis->setRange(min, max);
                });
    // The included and excluded scatters get the same handler; a kind with no points has no series
    // and is skipped.
    for (const bool included : {true, false}) {
        QScatterSeries* series = FitPointsOf(*MainChart(), included);
        if (!series) continue;
        connect(series, &QScatterSeries::doubleClicked, this, [this, included](const QPointF& at) {
            // A double click gives coordinates, not an index, so the point is found by matching x,
            // y and inclusion against the stored data; of two identical points the lower index is
            // emitted, and no match emits nothing.
            for (size_t i = 0; i < data_.points.size(); ++i) {
                const FitChartPoint& p = data_.points[i];
                if (p.included == included && p.x == at.x() && p.y == at.y())
                    return emit PointDoubleClicked(int(i));
            }
        });
    }
}

void FitChartsView::SetResidualsVisible(bool visible) {
    // Kept so PictureBytes adds the residuals only while they are shown.
    residualsVisible_ = visible;
    bottom_->setVisible(visible);
}

QChart* FitChartsView::MainChart() const {
    return main_->Chart();
}

QChart* FitChartsView::ResidualChart() const {
    return residuals_->Chart();
}

QChart* FitChartsView::HistogramChart() const {
    return histogram_->Chart();
}

QByteArray FitChartsView::PictureBytes(ChartImageFormat format, QSize size) const {
    // Only data_ and visibility are passed, with no axis window, so a zoom made on screen is not
    // in the picture.
    return FitPictureBytes(data_, residualsVisible_, format, size);
}

void FitChartsView::Save(const QString& file, ChartImageFormat format, QSize size) const {
    WriteChartFile(file, PictureBytes(format, size));
}

} // namespace kx
