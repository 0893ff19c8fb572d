/*
 * Builds the result pages a module frame shows after a run, and fills them from the module's
 * logic. Each page's ShowResults casts the IModuleLogic it receives to its own module type and
 * returns unchanged when the cast fails, so a page reads only its own module. The search and
 * integral pages put rows into read-only tables through FillTable and pass chart data to their
 * chart views. The graph page hands chart, table, data series, saving and animation to one
 * GraphFrame. Its toolbar actions exist only after AddTools, and showAnimating keeps the Animate
 * button, the Save button and the toolsHeld signal in step with the frame's animation state.
 */
#include "ResultPages.h"

#include "core/messages/Messages.h"
#include "modules/framework/Animation.h"
#include "modules/framework/DataSeries.h"
#include "modules/framework/GraphModule.h"
#include "modules/framework/IntegralChartData.h"
#include "modules/framework/IntegralModule.h"
#include "modules/framework/ModuleReport.h"
#include "modules/framework/RoundTripText.h"
#include "modules/framework/SearchChartData.h"
#include "modules/framework/SearchModule.h"
#include "modules/ui/charts/ChartExport.h"
#include "modules/ui/charts/GraphChartView.h"
#include "modules/ui/charts/IntegralChartView.h"
#include "modules/ui/charts/ModulePictures.h"
#include "modules/ui/charts/SearchChartView.h"
#include "modules/ui/graph/GraphFrame.h"
#include "platform/UiHooks.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace kx {

namespace {

// The table style all pages share: whole rows are selected, nothing is editable, there are no row
// numbers, and the last column stretches to fill the width.
QTableWidget* resultTable(const QString& name) {
    auto* table = new QTableWidget;
    table->setObjectName(name);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

} // namespace

// A page without a chart gives an empty element. Otherwise the page's picture at ModulePictureSize
// is passed to ChartPictureElement as it is, even when it is empty.
QString ModuleResultPage::ChartElement(ChartImageFormat format) const {
    return HasChart() ? ChartPictureElement(format, ChartPicture(format, ModulePictureSize)) : QString();
}

// Missing items become empty cells, so every line has columnCount cells. For example, a 2×3 table
// with item (0,1) unset gives "a\t\tc\nd\te\tf\n". The text ends with a newline after the last
// row, and a table with no rows gives an empty string.
QString TableWidgetText(const QTableWidget& table) {
    QStringList lines;
    for (int r = 0; r < table.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < table.columnCount(); ++c) {
            const QTableWidgetItem* item = table.item(r, c);
            cells << (item ? item->text() : QString());
        }
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.isEmpty() ? QString() : lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// clear() drops the header and the items but keeps the old counts, so both counts are reset from
// the new data right after it. A row longer than the header is cut at the column count. A shorter
// row leaves its last cells without items, and TableWidgetText reads those as empty.
void FillTable(QTableWidget& table, const QStringList& header, const std::vector<QStringList>& rows) {
    table.clear();
    table.setColumnCount(int(header.size()));
    table.setHorizontalHeaderLabels(header);
    table.setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < int(rows[size_t(r)].size()) && c < table.columnCount(); ++c)
            table.setItem(r, c, new QTableWidgetItem(rows[size_t(r)][c]));
    // Columns are sized only after all items exist, so the widths fit the new contents rather than
    // the previous run's.
    table.resizeColumnsToContents();
}

SearchResultPage::SearchResultPage(const QString& title, QWidget* parent)
    : ModuleResultPage(parent) {
    auto* box = new QGroupBox(QLatin1Char(' ') + title + QLatin1Char(' '));
    box->setObjectName(QStringLiteral("gbResults"));
    sgResults = resultTable(QStringLiteral("sgResults"));
    lbNotes = new QLabel;
    lbNotes->setObjectName(QStringLiteral("lbNotes"));
    lbNotes->setWordWrap(true);
    auto* inner = new QVBoxLayout(box);
    inner->addWidget(sgResults);
    inner->addWidget(lbNotes);
    chart = new SearchChartView;
    chart->setObjectName(QStringLiteral("Chart1"));
    auto* splitter = new QSplitter;
    splitter->addWidget(box);
    splitter->addWidget(chart);
    // The chart gets the larger stretch factor, so most of any extra width goes to it rather than
    // to the list.
    splitter->setStretchFactor(1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
    // A selection in the table zooms the chart, and a clicked mark selects its row. markClicked
    // blocks the table's signals, so the second connection does not bounce back into a zoom.
    connect(sgResults, &QTableWidget::itemSelectionChanged, this, &SearchResultPage::rowSelected);
    connect(chart, &SearchChartView::MarkClicked, this, &SearchResultPage::markClicked);
}

// The row of the first selected item is used as the mark index. Header and marks both come from
// the same module in ShowResults, so row i matches mark i.
void SearchResultPage::rowSelected() {
    // No row: nothing selected, the whole interval.
    const QList<QTableWidgetItem*> selected = sgResults->selectedItems();
    chart->ZoomToMark(selected.isEmpty() ? -1 : selected.first()->row());
}

// The blocker lasts until the method returns, so selectRow emits no itemSelectionChanged and
// rowSelected does not run. The chart is told of the selection directly instead.
void SearchResultPage::markClicked(int mark) {
    // The chart keeps its view: a click picks a result, it does not zoom.
    const QSignalBlocker quiet(sgResults);
    sgResults->selectRow(mark);
    chart->SelectMark(mark);
}

// Empty bytes when the chart has neither a curve nor any marks. A cleared or never-run page
// therefore gives no picture, even though HasChart is true.
QByteArray SearchResultPage::ChartPicture(ChartImageFormat format, QSize size) const {
    return chart->Data().curve.points.empty() && chart->Data().marks.empty()
               ? QByteArray()
               : chart->PictureBytes(format, size);
}

// The header and rows come from the module directly. Only the notes are taken from its result
// text, with empty lines and every line starting with "x = " dropped. For example, "x = 1\nx =
// 2\nno value at 3\n" leaves the single note "no value at 3".
void SearchResultPage::ShowResults(IModuleLogic& logic) {
    auto* search = dynamic_cast<SearchModule*>(&logic);
    if (!search) return;
    FillTable(*sgResults, search->ResultHeader(), search->ResultRows());
    // The module's own lines below the points: what it could not find, where f had no value.
    QStringList notes = search->ResultText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    notes.erase(std::remove_if(notes.begin(), notes.end(),
                               [](const QString& line) { return line.startsWith(QLatin1String("x = ")); }),
                notes.end());
    lbNotes->setText(notes.join(QLatin1Char('\n')));
    chart->Show(MakeSearchChartData(*search));
}

// setRowCount(0) removes the rows but keeps the header from the last FillTable.
void SearchResultPage::ClearResults() {
    sgResults->setRowCount(0);
    lbNotes->clear();
    chart->Clear();
}

IntegralResultPage::IntegralResultPage(QWidget* parent)
    : ModuleResultPage(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("The definite integral is ")));
    lbIntegral = new QLabel;
    lbIntegral->setObjectName(QStringLiteral("LbIntegral"));
    lbIntegral->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont bold = lbIntegral->font();
    bold.setBold(true);
    lbIntegral->setFont(bold);
    row->addWidget(lbIntegral);
    row->addStretch();
    layout->addLayout(row);
    lbPrecision = new QLabel;
    lbPrecision->setObjectName(QStringLiteral("lbPrecision"));
    lbPrecision->setWordWrap(true);
    layout->addWidget(lbPrecision);
    sgTable = resultTable(QStringLiteral("sgTable"));
    tcCharts = new QTabWidget;
    tcCharts->setObjectName(QStringLiteral("tcCharts"));
    tcCharts->setTabPosition(QTabWidget::South);
    // One view is made for each entry of IntegralPlots and added as a tab in the same order, so
    // charts[i] is the widget of tab i.
    for (IntegralPlot plot : IntegralPlots) {
        charts.push_back(new IntegralChartView(plot));
        tcCharts->addTab(charts.back(), IntegralPlotName(plot));
    }
    auto* splitter = new QSplitter;
    splitter->addWidget(sgTable);
    splitter->addWidget(tcCharts);
    splitter->setStretchFactor(1, 2);
    layout->addWidget(splitter, 1);
}

// The static_cast holds because every tab is an IntegralChartView made in the constructor. The
// picture is empty when the shown chart has neither a running-integral curve nor bars.
QByteArray IntegralResultPage::ChartPicture(ChartImageFormat format, QSize size) const {
    const auto* shown = static_cast<const IntegralChartView*>(tcCharts->currentWidget());
    return shown->Data().runningIntegral.points.empty() && shown->Data().bars.empty()
               ? QByteArray()
               : shown->PictureBytes(format, size);
}

// Turns tabulation on before each run, because ShowResults afterwards reads TableRows and Table
// from the same module. Logic of any other type is left alone.
void IntegralResultPage::BeforeRun(IModuleLogic& logic) {
    if (auto* integral = dynamic_cast<IntegralModule*>(&logic)) integral->SetTabulate(true);
}

void IntegralResultPage::ShowResults(IModuleLogic& logic) {
    auto* integral = dynamic_cast<IntegralModule*>(&logic);
    if (!integral) return;
    // A null result means there is no value. The label then shows "?", and the precision line
    // shows the module's trimmed result text in place of its precision text.
    const Variant value = integral->ResultValue();
    lbIntegral->setText(value.isNull() ? QStringLiteral("?") : RoundTripText(value.toDouble()));
    lbPrecision->setText(value.isNull() ? integral->ResultText().trimmed() : integral->PrecisionText());
    FillTable(*sgTable,
              {QStringLiteral("Var."), QStringLiteral("Function"), QStringLiteral("Integ. Func."),
               QStringLiteral("First Drv."), QStringLiteral("Second Drv.")},
              integral->TableRows());
    // The chart data is built once from the module's table, and every view receives that same
    // data.
    const IntegralChartData data = MakeIntegralChartData(integral->Table());
    for (IntegralChartView* view : charts)
        view->Show(data);
}

void IntegralResultPage::ClearResults() {
    lbIntegral->clear();
    lbPrecision->clear();
    sgTable->setRowCount(0);
    for (IntegralChartView* view : charts)
        view->Clear();
}

QString IntegralResultPage::TableText() const {
    // Without a table the value is what there is to copy.
    return sgTable->rowCount() > 0 ? TableWidgetText(*sgTable) : lbIntegral->text();
}

// Frame errors are shown through the UI hooks rather than passed on. tbAnimate and tbSave_ stay
// null until AddTools, and showAnimating checks for that.
GraphResultPage::GraphResultPage(GraphModule& graph, TCalcSpot& spot, UiHooks& ui, QWidget* parent)
    : ModuleResultPage(parent)
    , spot_(spot)
    , ui_(ui) {
    frame = new GraphFrame({}, graph.Options(), WorkspaceFrames(spot, graph.Options()));
    frame->setObjectName(QStringLiteral("GraphFrame"));
    connect(frame, &GraphFrame::errorOccurred, this,
            [this](const QString& message) { ui_.showMessage(message); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
}

void GraphResultPage::ShowResults(IModuleLogic& logic) {
    auto* graph = dynamic_cast<GraphModule*>(&logic);
    if (!graph) return;
    frame->SetOptions(graph->Options());
    frame->SetTable(graph->Table());
    // A new table leaves the animation.
    showAnimating();
}

// An empty table clears the chart. showAnimating then sets Animate and the held buttons to
// whatever state the frame is in afterwards.
void GraphResultPage::ClearResults() {
    frame->SetTable({});
    showAnimating();
}

QString GraphResultPage::TableText() const {
    return frame->TableText();
}

// Renders the frame's chart at the requested size. A null image gives empty bytes; otherwise the
// SVG or PNG bytes are made from that same rendered image.
QByteArray GraphResultPage::ChartPicture(ChartImageFormat format, QSize size) const {
    const QImage picture = frame->ChartView().Picture(size);
    if (picture.isNull()) return {};
    return format == ChartImageFormat::Svg ? ImageAsSvg(picture) : PngBytes(picture);
}

// Read or parse failures arrive as EM exceptions and become a message plus false. Only a
// successful read remembers the file's folder, so the open and save dialogs start there next time.
bool GraphResultPage::AddSeriesFile(const QString& file) {
    try {
        frame->AddDataSeries(ReadDataSeriesFile(file));
    } catch (const EM& e) {
        ui_.showMessage(e.message());
        return false;
    }
    lastFolder_ = QFileInfo(file).absolutePath();
    return true;
}

// Works like AddSeriesFile for text, but leaves the remembered folder as it is.
bool GraphResultPage::AddSeriesText(const QString& text, const QString& name) {
    try {
        frame->AddDataSeries(ParseDataSeries(text, name));
    } catch (const EM& e) {
        ui_.showMessage(e.message());
        return false;
    }
    return true;
}

void GraphResultPage::OpenDataFile() {
    const QString file =
        QFileDialog::getOpenFileName(this, QStringLiteral("Open data file (XY type)"), lastFolder_,
                                     QStringLiteral("Data file (*.prn *.txt *.csv);;All files (*)"));
    // A cancelled dialog returns an empty name, and nothing is added. AddSeriesFile has already
    // shown any failure, so its result is not needed here.
    if (!file.isEmpty()) AddSeriesFile(file);
}

// Creates the Animate and Save actions and stores them in tbAnimate and tbSave_. Until this runs,
// showAnimating does nothing. Clicking Save itself saves the chart image; its menu also offers the
// data table.
void GraphResultPage::AddTools(QToolBar& bar, QMenu& dataMenu) {
    dataMenu.addSeparator();
    dataMenu.addAction(QStringLiteral("Clear Data Series"), frame, &GraphFrame::ClearDataSeries);
    bar.addSeparator();
    tbAnimate = bar.addAction(QStringLiteral("  Animate"));
    tbAnimate->setObjectName(QStringLiteral("tbAnimate"));
    tbAnimate->setCheckable(true);
    connect(tbAnimate, &QAction::toggled, this, &GraphResultPage::SetAnimating);
    auto* saveMenu = new QMenu(this);
    saveMenu->addAction(QStringLiteral("Data Table"), this, &GraphResultPage::SaveDataTable);
    saveMenu->addAction(QStringLiteral("Chart Image"), this, &GraphResultPage::SaveChartImage);
    tbSave_ = bar.addAction(QStringLiteral("   Save"), this, &GraphResultPage::SaveChartImage);
    tbSave_->setObjectName(QStringLiteral("tbSave"));
    tbSave_->setMenu(saveMenu);
}

// Turning on collects animation candidates from the workspace, and that may throw; the message is
// then shown. showAnimating afterwards sets the button from the frame's actual state, so if the
// frame did not start, Animate is unchecked again.
void GraphResultPage::SetAnimating(bool on) {
    try {
        frame->SetAnimating(on, on ? AnimationCandidates(spot_) : std::vector<TfmAnimation::Candidate>{});
    } catch (const EM& e) {
        ui_.showMessage(e.message());
    }
    showAnimating();
}

// The blocker keeps setChecked from firing toggled and re-entering SetAnimating. held_ records the
// last state sent, so toolsHeld is emitted and Save switched only on a change. For example, two
// calls while the frame animates emit once.
void GraphResultPage::showAnimating() {
    if (!tbAnimate) return;
    const bool on = frame->Animating();
    const QSignalBlocker quiet(tbAnimate);
    tbAnimate->setChecked(on);
    // While it animates only Animate, Cancel and Help answer.
    if (on == held_) return;
    held_ = on;
    tbSave_->setEnabled(!on);
    emit toolsHeld(on);
}

void GraphResultPage::SaveChartImage() {
    const QString file =
        QFileDialog::getSaveFileName(this, QStringLiteral("Save Chart Image"), lastFolder_,
                                     QStringLiteral("PNG image (*.png);;SVG picture (*.svg)"));
    if (file.isEmpty()) return;
    // The format follows GraphOutputKindFor on the chosen name: ChartSvg means SVG, and any other
    // kind means PNG.
    const ChartImageFormat format =
        GraphOutputKindFor(file) == GraphOutputKind::ChartSvg ? ChartImageFormat::Svg : ChartImageFormat::Png;
    try {
        frame->SaveChart(file, format, ModulePictureSize);
    } catch (const EM& e) {
        ui_.showMessage(e.message());
    }
}

void GraphResultPage::SaveDataTable() {
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Save Data Table"), lastFolder_,
                                                      QStringLiteral("Tab-separated text (*.tsv *.txt)"));
    if (file.isEmpty()) return;
    try {
        frame->SaveTable(file);
    } catch (const EM& e) {
        ui_.showMessage(e.message());
    }
}

void GraphResultPage::PasteData() {
    // Clipboard text becomes a series named "Clipboard". Text the parser rejects gives
    // AddSeriesText's message and adds nothing.
    AddSeriesText(QApplication::clipboard()->text(), QStringLiteral("Clipboard"));
}

} // namespace kx
