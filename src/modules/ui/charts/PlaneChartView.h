#pragma once
// A module's 2-D chart on screen: zoom by dragging a rectangle (a right click
// zooms out), and a line beneath with the mouse's coordinates or a run's progress.

#include "modules/framework/GraphGeometry.h"

#include <QWidget>
#include <memory>

class QChart;
class QChartView;
class QLabel;

namespace kx {

class PlaneChartView : public QWidget {
    Q_OBJECT
public:
    explicit PlaneChartView(QWidget* parent = nullptr);

    // Shows `chart` (the view owns it and frees the one before).
    void SetChart(std::unique_ptr<QChart> chart);
    QChart* Chart() const;
    QChartView* View() const { return view_; }

    // The axes' visible ranges (empty when the chart has no value axes).
    ChartBounds VisibleWindow() const;
    // Sets the axes' visible ranges.
    void ShowWindow(const ChartBounds& window);

    void SetFootText(const QString& text);
    QString FootText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QChartView* view_;
    QLabel* foot_;
};

// Shows `chart` in `view`, which owns it, and frees the chart shown before
// (a chart view only lets go of it).
void ReplaceChart(QChartView& view, std::unique_ptr<QChart> chart);

// Sets the chart's value axes to show `window` (nothing for an empty one).
void SetChartWindow(QChart& chart, const ChartBounds& window);

// "X= x  Y= y" (6 significant digits) for a point of the view's viewport
// inside the chart's plot area, " " outside it, empty for a chart without series.
QString CoordinatesText(const QChartView& view, QPoint at);

} // namespace kx
