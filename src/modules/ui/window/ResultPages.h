#pragma once
// What a module frame shows of its module's results: the roots' and extrema's
// result list, the integral's value and table, the graph's table (until its
// chart frame comes). Every number arrives as text from the module's logic.

#include "modules/framework/GraphData.h"

#include <QAbstractTableModel>
#include <QWidget>

class QLabel;
class QTableView;
class QTableWidget;

namespace kx {

class IModuleLogic;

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
    // The page's chart as a report's "Result_chart" element; empty without a chart.
    virtual QString ChartElement() const { return {}; }
    // Whether the module takes data (the frame's "Data" button).
    virtual bool TakesData() const { return false; }
    // The "Data" button's items.
    virtual void OpenDataFile() {}
    virtual void PasteData() {}
};

// The rows of a table widget as tab-separated lines, without the header.
QString TableWidgetText(const QTableWidget& table);
// Fills a read-only table widget: the header, then the rows.
void FillTable(QTableWidget& table, const QStringList& header, const std::vector<QStringList>& rows);

// Roots, Minima, Maxima: the result list.
class SearchResultPage : public ModuleResultPage {
    Q_OBJECT
public:
    // `title` is the module's name (" Roots ", ...).
    explicit SearchResultPage(const QString& title, QWidget* parent = nullptr);
    void ShowResults(IModuleLogic& logic) override;
    void ClearResults() override;
    QString TableText() const override { return TableWidgetText(*sgResults); }

    QTableWidget* sgResults;
    // The lines the module adds below the list (no value here and there, the evaluations).
    QLabel* lbNotes;
};

// Integral: the value, the reached precision, the table of the function.
class IntegralResultPage : public ModuleResultPage {
    Q_OBJECT
public:
    explicit IntegralResultPage(QWidget* parent = nullptr);
    void ShowResults(IModuleLogic& logic) override;
    void ClearResults() override;
    void BeforeRun(IModuleLogic& logic) override;
    QString TableText() const override;

    QLabel* lbIntegral;
    QLabel* lbPrecision;
    QTableWidget* sgTable;
};

// Graph: the table of its points, each number written when it is shown (a
// surface has tens of thousands of rows).
class GraphTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void SetTable(GraphTable table);
    const GraphTable& Table() const { return table_; }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    GraphTable table_;
};

class GraphTablePage : public ModuleResultPage {
    Q_OBJECT
public:
    explicit GraphTablePage(QWidget* parent = nullptr);
    void ShowResults(IModuleLogic& logic) override;
    void ClearResults() override;
    QString TableText() const override { return model->Table().Text(); }

    GraphTableModel* model;
    QTableView* sgTable;
};

} // namespace kx
