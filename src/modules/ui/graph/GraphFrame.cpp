/*
 * Puts the chart and table on two tabs, with an AnimationPanel beside them, and owns the
 * TfmAnimation that the panel drives by reference. The run's table is kept in table_ and shown
 * through showTable. Animation frames arrive through frameShown with fixed bounds and are shown
 * the same way without replacing table_. The user's added series are drawn over whichever table is
 * on the chart.
 */
#include "GraphFrame.h"

#include "GraphTableView.h"
#include "core/messages/Messages.h"
#include "modules/ui/charts/GraphChartView.h"

#include <QHBoxLayout>
#include <QTabWidget>

namespace kx {

GraphFrame::GraphFrame(const GraphTable& table, const GraphOptions& options, TfmAnimation::FrameMaker frames,
                       QWidget* parent)
    : QWidget(parent)
    , options_(options)
    , framesGiven_(bool(frames))
    , animation_(std::move(frames))
    , tabs_(new QTabWidget(this))
    , chart_(new GraphChartView(this))
    , tableView_(new GraphTableView(this))
    , panel_(new AnimationPanel(animation_, this)) {
    tabs_->setTabPosition(QTabWidget::South);
    tabs_->addTab(chart_, tr("    Chart     "));
    tabs_->addTab(tableView_, tr("     Table     "));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tabs_, 1);
    layout->addWidget(panel_);
    // The panel's visibility is the animation state that Animating reads.
    panel_->hide();
    chart_->SetOptions(ChartOptions::For(options_));
    connect(panel_, &AnimationPanel::frameShown, this,
            [this](const GraphTable& frame, const ChartBounds& bounds) { showTable(frame, &bounds); });
    connect(panel_, &AnimationPanel::failed, this, &GraphFrame::errorOccurred);
    // SetTable calls SetAnimating(false), which returns at once here because the panel is hidden.
    SetTable(table);
}

GraphFrame::~GraphFrame() {
    // The panel's timer must not fire into a frame being taken apart.
    panel_->Stop();
}

void GraphFrame::showTable(const GraphTable& table, const ChartBounds* fixed) {
    chart_->Show(table, added_, fixed);
    tableView_->SetTable(table);
}

void GraphFrame::SetTable(const GraphTable& table) {
    SetAnimating(false);
    table_ = table;
    showTable(table_, nullptr);
}

void GraphFrame::SetOptions(const GraphOptions& options) {
    options_ = options;
    ChartOptions chart = chart_->Options();
    // Only the look is replaced; any other chart option set through SetChartOptions is kept.
    chart.look = ChartOptions::For(options).look;
    chart_->SetOptions(chart);
}

void GraphFrame::SetChartOptions(const ChartOptions& options) {
    chart_->SetOptions(options);
}

void GraphFrame::AddDataSeries(const DataSeries& series) {
    added_.push_back(series);
    // During animation the chart shows a frame, so the new series appears with the next frame
    // instead.
    if (!Animating()) chart_->Show(table_, added_);
}

void GraphFrame::ClearDataSeries() {
    added_.clear();
    if (!Animating()) chart_->Show(table_, added_);
}

bool GraphFrame::Animating() const {
    // isVisibleTo is used rather than isVisible, so the answer holds even while the frame itself
    // is hidden.
    return panel_->isVisibleTo(this);
}

void GraphFrame::SetAnimating(bool on, std::vector<TfmAnimation::Candidate> scalars) {
    if (!on) {
        if (!Animating()) return;
        panel_->Stop();
        panel_->hide();
        animation_.Clear();
        // Puts the run's table back with free axes in place of the last frame.
        showTable(table_, nullptr);
        return;
    }
    // Both checks come before the panel is touched, so a throw leaves animation off.
    if (!framesGiven_) throw EM(QStringLiteral("The animation needs a workspace to compute its frames."));
    if (scalars.empty()) throw EM(QStringLiteral("No scalar variables to scan"));
    panel_->SetCandidates(std::move(scalars));
    panel_->show();
    ShowPage(Page::Chart);
}

void GraphFrame::ShowPage(Page page) {
    tabs_->setCurrentWidget(page == Page::Chart ? static_cast<QWidget*>(chart_) : tableView_);
}

void GraphFrame::SaveChart(const QString& file, ChartImageFormat format, QSize size) const {
    chart_->Save(file, format, size);
}

void GraphFrame::SaveTable(const QString& file) const {
    tableView_->SaveTsv(file);
}

void GraphFrame::CopyChart(QSize size) const {
    chart_->CopyToClipboard(size);
}

void GraphFrame::CopyTable() const {
    tableView_->CopyToClipboard();
}

QString GraphFrame::TableText() const {
    return tableView_->TableText();
}

} // namespace kx
