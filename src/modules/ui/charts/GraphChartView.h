#pragma once
// Shows a graph's chart: a chart view for the curves in the plane, a
// rotatable 3-D graph for surfaces, space curves and point clouds. Where 3-D
// cannot be drawn it says why instead.

#include "ChartBuilder.h"
#include "modules/framework/ChartFileFormat.h"

#include <QImage>
#include <QWidget>

class QChartView;
class QLabel;
class QStackedLayout;
class Q3DScatter;
class Q3DSurface;
class QAbstract3DGraph;

namespace kx {

class GraphChartView : public QWidget {
    Q_OBJECT
public:
    explicit GraphChartView(QWidget* parent = nullptr);
    ~GraphChartView() override;

    void SetOptions(const ChartOptions& options);
    const ChartOptions& Options() const { return builder_.Options(); }

    // Draws a table with the added series; `fixed` holds the axes still.
    void Show(const GraphTable& table, const std::vector<DataSeries>& added = {},
              const ChartBounds* fixed = nullptr);
    void Clear();

    // What is shown: the 2-D chart (null otherwise), the 3-D graph (null
    // otherwise), or the text that says why a 3-D chart is missing.
    QChart* Chart() const;
    QAbstract3DGraph* Graph3D() const;
    QString Message() const;

    // The chart as shown (a 3-D graph keeps its camera) at `size`; a null image when nothing is drawn.
    QImage Picture(QSize size) const;
    // The chart in a file (PNG or SVG); EM when there is nothing to save or writing fails.
    void Save(const QString& file, ChartImageFormat format, QSize size) const;
    // The chart's picture on the clipboard.
    void CopyToClipboard(QSize size) const;

    // The line under the chart: progress while a run draws (set by the
    // module), else the mouse's coordinates over a 2-D chart's plot area.
    void SetFootText(const QString& text);
    QString FootText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showMessage(const QString& text);
    template <class Graph> Graph* graph3D(Graph*& graph, QWidget*& container);

    ChartBuilder builder_;
    GraphTable table_;
    std::vector<DataSeries> added_;
    QStackedLayout* pages_;
    QChartView* view_;
    QLabel* message_;
    QLabel* foot_;
    Q3DSurface* surface_ = nullptr;
    Q3DScatter* scatter_ = nullptr;
    QWidget* surfacePage_ = nullptr;
    QWidget* scatterPage_ = nullptr;
};

} // namespace kx
