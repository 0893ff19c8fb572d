#pragma once
// The graph module's page: the chart and the table on two tabs, and the
// animation panel beside them (hidden until animation is switched on).

#include "AnimationPanel.h"
#include "modules/framework/Animation.h"
#include "modules/framework/ChartFileFormat.h"
#include "modules/framework/DataSeries.h"
#include "modules/framework/GraphData.h"
#include "modules/framework/GraphOptions.h"
#include "modules/ui/charts/ChartOptions.h"

#include <QWidget>

class QTabWidget;

namespace kx {

class GraphChartView;
class GraphTableView;

class GraphFrame : public QWidget {
    Q_OBJECT
public:
    // `frames` computes the animation's frames (ComputeGraphFrame on the
    // workspace, under its lock); without it the animation cannot be switched on.
    GraphFrame(const GraphTable& table, const GraphOptions& options, TfmAnimation::FrameMaker frames = {},
               QWidget* parent = nullptr);
    ~GraphFrame() override;

    // A run's result: chart and table show it (animation is left first).
    void SetTable(const GraphTable& table);
    const GraphTable& Table() const { return table_; }
    // The look of the options ("SeriesLook"); other chart options apart.
    void SetOptions(const GraphOptions& options);
    void SetChartOptions(const ChartOptions& options);

    // The user's own series over the chart; "Clear Data Series" removes them.
    void AddDataSeries(const DataSeries& series);
    void ClearDataSeries();
    const std::vector<DataSeries>& DataSeriesList() const { return added_; }

    // Switches animation on with the workspace's scalars, or off (the run's
    // chart comes back). On with no scalar raises EM "No scalar variables to scan".
    void SetAnimating(bool on, std::vector<TfmAnimation::Candidate> scalars = {});
    bool Animating() const;

    enum class Page { Chart, Table };
    void ShowPage(Page page);

    // Saving and copying; EM on failure.
    void SaveChart(const QString& file, ChartImageFormat format, QSize size) const;
    void SaveTable(const QString& file) const;
    void CopyChart(QSize size) const;
    void CopyTable() const;
    QString TableText() const;

    GraphChartView& ChartView() const { return *chart_; }
    GraphTableView& TableView() const { return *tableView_; }
    AnimationPanel& Animation() const { return *panel_; }
    TfmAnimation& AnimationLogic() { return animation_; }

signals:
    // An animation frame could not be computed.
    void errorOccurred(const QString& message);

private:
    void showTable(const GraphTable& table, const ChartBounds* fixed);

    GraphTable table_;
    GraphOptions options_;
    std::vector<DataSeries> added_;
    bool framesGiven_;
    TfmAnimation animation_;
    QTabWidget* tabs_;
    GraphChartView* chart_;
    GraphTableView* tableView_;
    AnimationPanel* panel_;
};

} // namespace kx
