/*
 * Wraps a PlaneChartView and keeps three pieces of state: the search data, the selected mark index
 * and the axes window as the chart was first built. Show stores the data, rebuilds the chart,
 * records that window as home and hooks a click handler onto the chart's marks series. SelectMark,
 * ZoomToMark and ResetZoom then all work from that stored state. Picture export does not grab the
 * widget; it rebuilds the picture from the same data, passing the current selection and visible
 * window.
 */
#include "SearchChartView.h"

#include "ChartExport.h"
#include "ChartParts.h"
#include "ModulePictures.h"
#include "PlaneChartView.h"

#include <QChart>
#include <QScatterSeries>
#include <QVBoxLayout>

namespace kx {

SearchChartView::SearchChartView(QWidget* parent)
    : QWidget(parent)
    , plane_(new PlaneChartView(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(plane_);
    // Clear goes through Show with empty data, so even a fresh view has a built chart, a home
    // window and no selection.
    Clear();
}

void SearchChartView::Show(const SearchChartData& data) {
    data_ = data;
    selected_ = -1;
    plane_->SetChart(BuildSearchChart(data_));
    // Read after SetChart, so home_ is the window of the chart just built, and ResetZoom returns
    // to it.
    home_ = plane_->VisibleWindow();
    // Hooked again on each Show because every built chart has its own marks series.
    connectMarks();
}

void SearchChartView::Clear() {
    Show(SearchChartData{});
}

void SearchChartView::connectMarks() {
    QScatterSeries* marks = SearchMarksOf(*Chart());
    if (!marks) return;
    connect(marks, &QScatterSeries::clicked, this, [this, marks](const QPointF& at) {
        // The clicked point is the nearest mark in pixels.
        int nearest = -1;
        // best is only read once nearest is set, so its starting value never wins a comparison.
        qreal best = 0;
        // Distances are measured in pixels after mapToPosition, so an axis with large units does
        // not outweigh the other.
        const QPointF clicked = Chart()->mapToPosition(at, marks);
        for (int i = 0; i < marks->count(); ++i) {
            const QPointF d = Chart()->mapToPosition(marks->at(i), marks) - clicked;
            // This is the squared distance, which keeps the same order as the true distance
            // without a square root; an offset of (3, 4) gives 25.
            const qreal distance = QPointF::dotProduct(d, d);
            if (nearest < 0 || distance < best) nearest = i, best = distance;
        }
        // When the series has no points, nearest stays -1, so nothing is selected and no signal is
        // sent.
        if (nearest < 0) return;
        SelectMark(nearest);
        emit MarkClicked(nearest);
    });
}

void SearchChartView::SelectMark(int index) {
    // Any index outside the marks, such as 5 with three marks, becomes -1 and only clears the
    // highlight.
    selected_ = index >= 0 && index < int(data_.marks.size()) ? index : -1;
    if (QScatterSeries* marks = SearchMarksOf(*Chart())) {
        marks->deselectAllPoints();
        if (selected_ >= 0) marks->selectPoint(selected_);
    }
}

void SearchChartView::ZoomToMark(int index) {
    SelectMark(index);
    // Room above and below, so that a minimum or maximum is seen whole.
    plane_->ShowWindow(selected_ >= 0
                           ? WithVerticalMargin(kx::ZoomToMark(data_, size_t(selected_)), SearchChartMargin)
                           : home_);
}

void SearchChartView::ResetZoom() {
    plane_->ShowWindow(home_);
}

QChart* SearchChartView::Chart() const {
    return plane_->Chart();
}

QByteArray SearchChartView::PictureBytes(ChartImageFormat format, QSize size) const {
    // The selection and the visible window are passed along, so the picture matches what is on
    // screen rather than the whole interval.
    return SearchPictureBytes(data_, {selected_, plane_->VisibleWindow()}, format, size);
}

void SearchChartView::Save(const QString& file, ChartImageFormat format, QSize size) const {
    WriteChartFile(file, PictureBytes(format, size));
}

} // namespace kx
