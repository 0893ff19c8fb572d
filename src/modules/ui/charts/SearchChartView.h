#pragma once
// Shows the roots, minima or maxima chart: the results numbered on the
// curve; a click on one says which, the selected one is highlighted, and the
// chart zooms to a result or back to the whole interval.

#include "SearchChart.h"
#include "modules/framework/ChartFileFormat.h"

#include <QImage>
#include <QWidget>

namespace kx {

class PlaneChartView;

class SearchChartView : public QWidget {
    Q_OBJECT
public:
    explicit SearchChartView(QWidget* parent = nullptr);

    // The whole interval, nothing selected.
    void Show(const SearchChartData& data);
    void Clear();
    const SearchChartData& Data() const { return data_; }

    // Highlights a result (by index into the data's marks; -1 for none).
    void SelectMark(int index);
    int SelectedMark() const { return selected_; }
    // Selects a result and shows its neighbourhood; an index out of range selects nothing and shows the whole
    // interval.
    void ZoomToMark(int index);
    // The whole interval again.
    void ResetZoom();

    QChart* Chart() const;
    // The chart's view and the line beneath it (mouse coordinates, progress).
    PlaneChartView* Plane() const { return plane_; }

    // The chart as shown (zoom and selection) in a picture.
    QByteArray PictureBytes(ChartImageFormat format, QSize size) const;
    // The picture in a file; EM when writing fails.
    void Save(const QString& file, ChartImageFormat format, QSize size) const;

signals:
    // A result's point was clicked (its index into the data's marks).
    void MarkClicked(int index);

private:
    void connectMarks();

    PlaneChartView* plane_;
    SearchChartData data_;
    int selected_ = -1;
    ChartBounds home_; // the axes as built: the whole interval
};

} // namespace kx
