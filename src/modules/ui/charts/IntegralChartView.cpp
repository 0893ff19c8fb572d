/*
 * Holds one PlaneChartView for the IntegralPlot fixed at construction; Show stores the data and
 * rebuilds the chart, and pictures are rebuilt from that stored copy.
 */
#include "IntegralChartView.h"

#include "ChartExport.h"
#include "ModulePictures.h"
#include "PlaneChartView.h"

#include <QChart>
#include <QVBoxLayout>

namespace kx {

IntegralChartView::IntegralChartView(IntegralPlot plot, QWidget* parent)
    : QWidget(parent)
    , plot_(plot)
    , plane_(new PlaneChartView(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(plane_);
    Clear();
}

void IntegralChartView::Show(const IntegralChartData& data) {
    data_ = data;
    plane_->SetChart(BuildIntegralChart(data_, plot_));
}

void IntegralChartView::Clear() {
    Show(IntegralChartData{});
}

QChart* IntegralChartView::Chart() const {
    return plane_->Chart();
}

QByteArray IntegralChartView::PictureBytes(ChartImageFormat format, QSize size) const {
    // The view's current axis ranges go with the data, so the picture keeps the zoom seen on
    // screen.
    return IntegralPictureBytes(data_, plot_, plane_->VisibleWindow(), format, size);
}

void IntegralChartView::Save(const QString& file, ChartImageFormat format, QSize size) const {
    WriteChartFile(file, PictureBytes(format, size));
}

} // namespace kx
