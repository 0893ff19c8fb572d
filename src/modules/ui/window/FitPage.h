#pragma once
// The single fit's page: the variables with their Vary flags and start
// values, the data with their include flags and errors, the criterion, the
// fit's measure, loading data and copying the fitted values back.

#include "ResultPages.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace kx {

class FitChartsView;
class SingleFitModule;
class TCalcSpot;
class UiHooks;

class FitResultPage : public ModuleResultPage {
    Q_OBJECT
public:
    FitResultPage(SingleFitModule& fit, TCalcSpot& spot, UiHooks& ui, QWidget* parent = nullptr);
    void ShowResults(IModuleLogic& logic) override;
    void ClearResults() override;
    void BeforeRun(IModuleLogic& logic) override;
    QString TableText() const override { return TableWidgetText(*sgTable); }
    bool TakesData() const override { return true; }
    bool HasChart() const override { return true; }
    // The fit's Copy button copies its grid.
    bool CopiesChart() const override { return false; }
    QByteArray ChartPicture(ChartImageFormat format, QSize size) const override;
    void OpenDataFile() override;
    void PasteData() override;

    // Reads data lines (x, y and an optional error, separated by a tab or a
    // comma); false when they cannot be used or the user declines lines that
    // are not numbers. `source` names where they came from.
    bool LoadData(const QString& text, const QString& source);
    bool LoadDataFile(const QString& file);
    // Writes the fitted values into the workspace's variables.
    void CopyBack();
    // Toggles the Vary flag of a variable row or the Inc flag of a data row.
    void ToggleVary(int row);
    void ToggleIncluded(int row);
    // A typed x, y or σ goes to the module, or the cell takes its value back with a message.
    void DataEdited(int row);

    QTableWidget* sgVars;
    QTableWidget* sgTable;
    QRadioButton* rbChiSq;
    QRadioButton* rbAbsVal;
    QLabel* lChiSq;
    QLabel* stRangeVar;
    QPushButton* bbFit;
    QPushButton* bbCopyBack;
    // The data with the fitted curve, the residuals and their histogram; a
    // double click on a point toggles its inclusion.
    FitChartsView* fcCharts;
    QCheckBox* cbResiduals;

Q_SIGNALS:
    // The fit button: the frame runs the module.
    void fitRequested();

private:
    void fillData();
    void fillVariables();
    // The data, and the fitted curve when the module has one and `withFit`.
    void showCharts(bool withFit = true);

    SingleFitModule& fit_;
    TCalcSpot& spot_;
    UiHooks& ui_;
    QString source_;
    QString lastFolder_;
};

} // namespace kx
