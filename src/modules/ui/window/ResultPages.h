#pragma once
// What a module frame shows of its module's results: the roots' and extrema's
// result list and chart, the integral's value, table and charts, the graph's
// chart frame. Every number arrives from the module's logic.

#include "modules/framework/ChartFileFormat.h"

#include <QSize>
#include <QWidget>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QTabWidget;
class QToolBar;
class QTableWidget;

namespace kx {

class GraphFrame;
class GraphModule;
class IModuleLogic;
class IntegralChartView;
class SearchChartView;
class TCalcSpot;
class UiHooks;

class ModuleResultPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // Shows what the module's last run left.
    virtual void ShowResults(IModuleLogic& logic) = 0;
    virtual void ClearResults() = 0;
    // Hands the page's choices (flags, start values) to the module before a run.
    virtual void BeforeRun(IModuleLogic&) {}
    // The table for the clipboard: rows on lines, cells separated by tabs, no header.
    virtual QString TableText() const = 0;
    // Whether the page shows a chart (the "Chart Image" copy and the report's picture).
    virtual bool HasChart() const { return false; }
    // The chart as shown, in a picture; empty when nothing is drawn.
    virtual QByteArray ChartPicture(ChartImageFormat, QSize) const { return {}; }
    // What the Copy button itself copies: the chart's image, else the table.
    virtual bool CopiesChart() const { return HasChart(); }
    // The page's chart as a report's "Result_chart" element; empty without a chart.
    virtual QString ChartElement(ChartImageFormat format) const;
    // Whether the module takes data (the frame's "Data" button).
    virtual bool TakesData() const { return false; }
    // The "Data" button's items.
    virtual void OpenDataFile() {}
    virtual void PasteData() {}
    // The page's own buttons after the frame's, and its own items of the "Data" menu.
    virtual void AddTools(QToolBar&, QMenu&) {}

Q_SIGNALS:
    // The page holds the frame's buttons (all but Cancel and Help) off, or lets them go.
    void toolsHeld(bool held);
};

// The rows of a table widget as tab-separated lines, without the header.
QString TableWidgetText(const QTableWidget& table);
// Fills a read-only table widget: the header, then the rows.
void FillTable(QTableWidget& table, const QStringList& header, const std::vector<QStringList>& rows);

// Roots, Minima, Maxima: the result list and the chart beneath it. Selecting
// a row selects and zooms to its result; clicking a result selects its row.
class SearchResultPage : public ModuleResultPage {
    Q_OBJECT
public:
    // `title` is the module's name (" Roots ", ...).
    explicit SearchResultPage(const QString& title, QWidget* parent = nullptr);
    void ShowResults(IModuleLogic& logic) override;
    void ClearResults() override;
    QString TableText() const override { return TableWidgetText(*sgResults); }
    bool HasChart() const override { return true; }
    QByteArray ChartPicture(ChartImageFormat format, QSize size) const override;

    QTableWidget* sgResults;
    // The lines the module adds below the list (no value here and there, the evaluations).
    QLabel* lbNotes;
    SearchChartView* chart;

private:
    void rowSelected();
    void markClicked(int mark);
};

// Integral: the value, the reached precision, the table of the function and
// its four charts (the function, the running integral, both derivatives).
class IntegralResultPage : public ModuleResultPage {
    Q_OBJECT
public:
    explicit IntegralResultPage(QWidget* parent = nullptr);
    void ShowResults(IModuleLogic& logic) override;
    void ClearResults() override;
    void BeforeRun(IModuleLogic& logic) override;
    QString TableText() const override;
    bool HasChart() const override { return true; }
    // The chart of the tab shown.
    QByteArray ChartPicture(ChartImageFormat format, QSize size) const override;

    QLabel* lbIntegral;
    QLabel* lbPrecision;
    QTableWidget* sgTable;
    QTabWidget* tcCharts;
    std::vector<IntegralChartView*> charts; // in the order of IntegralPlots
};

// Graph: the chart frame (chart, table, animation); data series are added
// from a file or the clipboard.
class GraphResultPage : public ModuleResultPage {
    Q_OBJECT
public:
    // The animation's frames are computed on `spot` with the module's options.
    GraphResultPage(GraphModule& graph, TCalcSpot& spot, UiHooks& ui, QWidget* parent = nullptr);
    void ShowResults(IModuleLogic& logic) override;
    void ClearResults() override;
    QString TableText() const override;
    bool HasChart() const override { return true; }
    QByteArray ChartPicture(ChartImageFormat format, QSize size) const override;
    bool TakesData() const override { return true; }
    void OpenDataFile() override;
    void PasteData() override;

    // Adds the series of a data file, or of a text; false (with a message) when it has no points.
    bool AddSeriesFile(const QString& file);
    bool AddSeriesText(const QString& text, const QString& name);
    void AddTools(QToolBar& bar, QMenu& dataMenu) override;
    // The Animate button: the animation panel with the workspace's scalars,
    // or back to the run's chart; without scalars it says so and stays off.
    void SetAnimating(bool on);
    // The Save button's items: the chart as PNG or SVG, the table as text.
    void SaveChartImage();
    void SaveDataTable();

    GraphFrame* frame;
    QAction* tbAnimate = nullptr;

private:
    // The Animate button and the toolbar follow the frame's animation.
    void showAnimating();

    TCalcSpot& spot_;
    UiHooks& ui_;
    QAction* tbSave_ = nullptr;
    bool held_ = false; // the frame's buttons are held off while it animates
    QString lastFolder_;
};

} // namespace kx
