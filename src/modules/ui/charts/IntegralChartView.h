#pragma once
// Shows one of the integral's charts (a page of the module's window each).

#include "IntegralCharts.h"
#include "modules/framework/ChartFileFormat.h"

#include <QWidget>

namespace kx {

class PlaneChartView;

class IntegralChartView : public QWidget {
    Q_OBJECT
public:
    explicit IntegralChartView(IntegralPlot plot, QWidget* parent = nullptr);

    void Show(const IntegralChartData& data);
    void Clear();
    IntegralPlot Plot() const { return plot_; }
    const IntegralChartData& Data() const { return data_; }

    QChart* Chart() const;
    PlaneChartView* Plane() const { return plane_; }

    // The chart as shown (zoomed or not) in a picture, and in a file (EM when writing fails).
    QByteArray PictureBytes(ChartImageFormat format, QSize size) const;
    void Save(const QString& file, ChartImageFormat format, QSize size) const;

private:
    IntegralPlot plot_;
    PlaneChartView* plane_;
    IntegralChartData data_;
};

} // namespace kx
