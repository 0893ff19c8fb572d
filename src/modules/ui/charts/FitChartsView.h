#pragma once
// Shows the fit's charts: the data with the fitted curve above, the
// residuals and their histogram beneath (they can be hidden). Zooming the
// data's chart gives the residuals the same horizontal range; a double click
// on a data point says which (the window toggles its inclusion).

#include "FitCharts.h"
#include "modules/framework/ChartFileFormat.h"

#include <QWidget>

class QSplitter;

namespace kx {

class PlaneChartView;

class FitChartsView : public QWidget {
    Q_OBJECT
public:
    explicit FitChartsView(QWidget* parent = nullptr);

    void Show(const FitChartData& data);
    void Clear();
    const FitChartData& Data() const { return data_; }

    void SetResidualsVisible(bool visible);
    bool ResidualsVisible() const { return residualsVisible_; }

    QChart* MainChart() const;
    QChart* ResidualChart() const;
    QChart* HistogramChart() const;
    PlaneChartView* Main() const { return main_; }

    // The charts shown (the residuals' only when visible) in one picture, and in a file (EM when writing
    // fails).
    QByteArray PictureBytes(ChartImageFormat format, QSize size) const;
    void Save(const QString& file, ChartImageFormat format, QSize size) const;

signals:
    // A data point was double-clicked (its index into the data's points).
    void PointDoubleClicked(int index);

private:
    void connectCharts();

    PlaneChartView* main_;
    PlaneChartView* residuals_;
    PlaneChartView* histogram_;
    QWidget* bottom_;
    FitChartData data_;
    bool residualsVisible_ = true;
};

} // namespace kx
