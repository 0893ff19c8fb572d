/*
 * FitResultPage shows a SingleFitModule's data points and variables in two grids, with the fit
 * charts below, and turns edits and double clicks into module calls. Data arrives as text from a
 * file or the clipboard. LoadData parses it, asks about problem lines and hands the points to the
 * module. fillData and fillVariables then rebuild the grids from the module. Before a run,
 * BeforeRun copies the vary flags, typed start values and criterion into the module, and
 * ShowResults refills everything afterwards. A point's inclusion and a variable's vary state both
 * live in their cells as the Flag text.
 */
#include "FitPage.h"

#include "core/messages/Messages.h"
#include "core/workspace/CalcSpot.h"
#include "modules/fit/FitData.h"
#include "modules/framework/FitChartData.h"
#include "modules/framework/RoundTripText.h"
#include "modules/framework/SingleFitModule.h"
#include "modules/ui/charts/FitChartsView.h"
#include "platform/UiHooks.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kx {

namespace {

// These indexes must match the header lists given to grid in the constructor, column for column.
enum VarColumn { vcNumber, vcVary, vcName, vcStart, vcFitted, vcError };
enum DataColumn { dcNumber, dcInc, dcX, dcY, dcSigma, dcFit, dcResidual };

// Marks an included point or a varied variable; cells are compared against this text.
const QString Flag = QStringLiteral("@");

// The table is created without a parent and is owned once it is added to a layout or splitter.
QTableWidget* grid(const QString& name, const QStringList& header) {
    auto* table = new QTableWidget(0, int(header.size()));
    table->setObjectName(name);
    table->setHorizontalHeaderLabels(header);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

QTableWidgetItem* cell(const QString& text, bool editable = false) {
    auto* item = new QTableWidgetItem(text);
    // With editable false the edit flag is cleared, so the cell cannot be typed over.
    if (!editable) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

} // namespace

FitResultPage::FitResultPage(SingleFitModule& fit, TCalcSpot& spot, UiHooks& ui, QWidget* parent)
    : ModuleResultPage(parent)
    , fit_(fit)
    , spot_(spot)
    , ui_(ui) {
    sgTable =
        grid(QStringLiteral("sgTable"), {"#", "Inc", "X data", "Y data", "Y errors", "Y fit", "Residuals"});
    sgVars = grid(QStringLiteral("sgVars"), {"#", "Vary", "Name", "Init.Val.", "Fit Val.", "Prec."});
    connect(sgVars, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (column == vcVary) ToggleVary(row);
    });
    connect(sgTable, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (column == dcInc) ToggleIncluded(row);
    });
    // cellChanged also fires on setItem and setText from code, so fillData and DataEdited block
    // the grid's signals while they write.
    connect(sgTable, &QTableWidget::cellChanged, this, [this](int row, int column) {
        if (column == dcX || column == dcY || column == dcSigma) DataEdited(row);
    });

    bbFit = new QPushButton(QStringLiteral("    F  I  T"));
    bbFit->setObjectName(QStringLiteral("bbFit"));
    // Fit waits for loaded data, and Copy Back waits for a fit result.
    bbFit->setEnabled(false);
    connect(bbFit, &QPushButton::clicked, this, &FitResultPage::fitRequested);
    bbCopyBack = new QPushButton(QStringLiteral("  Copy Back"));
    bbCopyBack->setObjectName(QStringLiteral("bbCopyBack"));
    bbCopyBack->setEnabled(false);
    connect(bbCopyBack, &QPushButton::clicked, this, &FitResultPage::CopyBack);

    stRangeVar = new QLabel(QStringLiteral(" Abscissa var:"));
    stRangeVar->setObjectName(QStringLiteral("stRangeVar"));
    auto* variables = new QGroupBox(QStringLiteral(" Variables "));
    auto* varLayout = new QVBoxLayout(variables);
    varLayout->addWidget(stRangeVar);
    varLayout->addWidget(sgVars);

    auto* criterion = new QGroupBox(QStringLiteral(" Optimizition criterion "));
    rbChiSq = new QRadioButton(QStringLiteral("Chi Square"));
    rbChiSq->setObjectName(QStringLiteral("rbChiSq"));
    rbChiSq->setChecked(true);
    rbAbsVal = new QRadioButton(QStringLiteral("Abs. Values"));
    rbAbsVal->setObjectName(QStringLiteral("rbAbsVal"));
    lChiSq = new QLabel(QStringLiteral(" Opt.Value"));
    lChiSq->setObjectName(QStringLiteral("lChiSq"));
    lChiSq->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* critLayout = new QVBoxLayout(criterion);
    critLayout->addWidget(rbChiSq);
    critLayout->addWidget(rbAbsVal);
    critLayout->addWidget(lChiSq);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(bbFit);
    buttons->addWidget(bbCopyBack);
    auto* right = new QWidget;
    right->setObjectName(QStringLiteral("pnlRight"));
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addLayout(buttons);
    rightLayout->addWidget(variables, 1);
    rightLayout->addWidget(criterion);

    auto* grids = new QSplitter;
    grids->addWidget(sgTable);
    grids->addWidget(right);

    fcCharts = new FitChartsView;
    fcCharts->setObjectName(QStringLiteral("fcCharts"));
    // A double click on a chart point toggles inclusion just as the Inc column does.
    connect(fcCharts, &FitChartsView::PointDoubleClicked, this, &FitResultPage::ToggleIncluded);
    cbResiduals = new QCheckBox(QStringLiteral("Residuals"));
    cbResiduals->setObjectName(QStringLiteral("cbResiduals"));
    cbResiduals->setChecked(fcCharts->ResidualsVisible());
    connect(cbResiduals, &QCheckBox::toggled, fcCharts, &FitChartsView::SetResidualsVisible);
    auto* charts = new QWidget;
    auto* chartsLayout = new QVBoxLayout(charts);
    chartsLayout->setContentsMargins(0, 0, 0, 0);
    chartsLayout->addWidget(cbResiduals);
    chartsLayout->addWidget(fcCharts, 1);

    auto* splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(grids);
    splitter->addWidget(charts);
    // The charts get twice the stretch of the grids.
    splitter->setStretchFactor(1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
}

void FitResultPage::showCharts(bool withFit) {
    // The fit curve is drawn only when asked for and when the module holds a fit.
    fcCharts->Show(MakeFitChartData(fit_.Data(), withFit && fit_.Fitted() ? &fit_.Result() : nullptr));
}

QByteArray FitResultPage::ChartPicture(ChartImageFormat format, QSize size) const {
    // With no data, the result is empty bytes rather than a picture of empty charts.
    return fit_.Data().empty() ? QByteArray() : fcCharts->PictureBytes(format, size);
}

bool FitResultPage::LoadData(const QString& text, const QString& source) {
    // Blank text is refused without a message.
    if (text.trimmed().isEmpty()) return false;
    fit::FitDataTable table;
    try {
        table = fit::readFitData(text);
    } catch (const fit::FitDataError& e) {
        ui_.showMessage(QString::fromStdString(e.what()));
        return false;
    }
    // Any answer but Yes cancels the load and keeps the current data.
    if (!table.problemLines.empty() &&
        ui_.askYesNo(QString::fromLatin1(fit::DataProblemQuestion)) != MsgButton::Yes)
        return false;
    // Even after the user accepts problem lines, a table with no points is refused.
    if (table.points.empty()) {
        ui_.showMessage(QStringLiteral("No data points in ") + source);
        return false;
    }
    fit_.SetData(std::move(table.points));
    source_ = source;
    fillData();
    bbFit->setEnabled(true);
    // Copy Back stays off because the new data has no fit yet.
    bbCopyBack->setEnabled(false);
    return true;
}

bool FitResultPage::LoadDataFile(const QString& file) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        ui_.showMessage(QStringLiteral("Cannot read the data file \"%1\": %2").arg(file, in.errorString()));
        return false;
    }
    // The folder is remembered only for a file that opened, and the next open dialog starts there.
    lastFolder_ = QFileInfo(file).absolutePath();
    return LoadData(QString::fromUtf8(in.readAll()), file);
}

void FitResultPage::OpenDataFile() {
    const QString file =
        QFileDialog::getOpenFileName(this, QStringLiteral("Open data file (XY type)"), lastFolder_,
                                     QStringLiteral("Data file (*.prn);;All files (*)"));
    // A cancelled dialog gives an empty name, and nothing loads.
    if (!file.isEmpty()) LoadDataFile(file);
}

void FitResultPage::PasteData() {
    LoadData(QApplication::clipboard()->text(), QStringLiteral("<clipboard>"));
}

void FitResultPage::fillData() {
    // Without the blocker, each setItem would fire cellChanged and push the cell back through
    // DataEdited.
    const QSignalBlocker quiet(sgTable);
    const std::vector<fit::FitPoint>& points = fit_.Data();
    const fit::FitResult& result = fit_.Result();
    const bool fitted = fit_.Fitted();
    sgTable->setRowCount(int(points.size()));
    for (int r = 0; r < int(points.size()); ++r) {
        const fit::FitPoint& p = points[size_t(r)];
        // fittedValues may be shorter than the points or hold empty entries; those rows leave fit
        // and residual blank.
        const bool hasFit =
            fitted && size_t(r) < result.fittedValues.size() && result.fittedValues[size_t(r)];
        const double y = hasFit ? *result.fittedValues[size_t(r)] : 0;
        // The residual is the fit minus the data, so a fit of 2.5 over a Y of 2.0 shows 0.5.
        const QString texts[] = {QString::number(p.line),
                                 p.included ? Flag : QString(),
                                 RoundTripText(p.x),
                                 RoundTripText(p.y),
                                 RoundTripText(p.sigma),
                                 hasFit ? RoundTripText(y) : QString(),
                                 hasFit ? RoundTripText(y - p.y) : QString()};
        // The 7 cells follow DataColumn, and only X, Y and sigma can be edited.
        for (int c = 0; c < 7; ++c)
            sgTable->setItem(r, c, cell(texts[c], c == dcX || c == dcY || c == dcSigma));
    }
    sgTable->resizeColumnsToContents();
    // The label uses the first and last X as they appear in the data, not the smallest and
    // largest.
    if (!points.empty())
        stRangeVar->setText(QStringLiteral(" Abscissa var: %1..%2")
                                .arg(RoundTripText(points.front().x), RoundTripText(points.back().x)));
    showCharts();
}

void FitResultPage::fillVariables() {
    const std::vector<fit::FitVariable>& variables = fit_.Variables();
    const fit::FitResult& result = fit_.Result();
    // Fitted values are shown only when their count matches the variables, so a result cannot land
    // on the wrong rows.
    const bool fitted = fit_.Fitted() && result.values.size() == variables.size();
    sgVars->setRowCount(int(variables.size()));
    for (int r = 0; r < int(variables.size()); ++r) {
        const fit::FitVariable& v = variables[size_t(r)];
        sgVars->setItem(r, vcNumber, cell(QString::number(r + 1)));
        sgVars->setItem(r, vcVary, cell(v.varied ? Flag : QString()));
        sgVars->setItem(r, vcName, cell(QString::fromStdString(v.name)));
        // The cell stays editable so a new start value can be typed for the next run.
        QTableWidgetItem* start = cell(RoundTripText(v.start), true);
        // A start value the user typed over replaces the workspace's at the next run.
        start->setData(Qt::UserRole, start->text());
        sgVars->setItem(r, vcStart, start);
        sgVars->setItem(r, vcFitted, cell(fitted ? RoundTripText(result.values[size_t(r)]) : QString()));
        sgVars->setItem(r, vcError,
                        cell(fitted ? RoundTripText(result.standardErrors[size_t(r)]) : QString()));
    }
    sgVars->resizeColumnsToContents();
}

void FitResultPage::ShowResults(IModuleLogic&) {
    fillVariables();
    fillData();
    const bool fitted = fit_.Fitted();
    lChiSq->setText(fitted ? QStringLiteral("Opt.Value: %1  / %2 iter.")
                                 .arg(RoundTripText(fit_.Result().merit))
                                 .arg(fit_.Result().iterations)
                           : QStringLiteral("Opt.Value:"));
    // Fit needs data and Copy Back needs a fit.
    bbCopyBack->setEnabled(fitted);
    bbFit->setEnabled(!fit_.Data().empty());
}

void FitResultPage::ClearResults() {
    lChiSq->setText(QStringLiteral("Opt.Value:"));
    bbCopyBack->setEnabled(false);
    // Only the result columns and label are blanked; data, flags and start values stay.
    for (int r = 0; r < sgVars->rowCount(); ++r)
        for (int c : {vcFitted, vcError})
            if (QTableWidgetItem* item = sgVars->item(r, c)) item->setText(QString());
    for (int r = 0; r < sgTable->rowCount(); ++r)
        for (int c : {dcFit, dcResidual})
            if (QTableWidgetItem* item = sgTable->item(r, c)) item->setText(QString());
    showCharts(false);
}

void FitResultPage::BeforeRun(IModuleLogic&) {
    std::vector<FitVariableChoice> choices;
    for (int r = 0; r < sgVars->rowCount(); ++r) {
        const QTableWidgetItem* name = sgVars->item(r, vcName);
        const QTableWidgetItem* vary = sgVars->item(r, vcVary);
        const QTableWidgetItem* start = sgVars->item(r, vcStart);
        // A row with no name cell is skipped.
        if (!name) continue;
        FitVariableChoice choice{name->text(), vary && vary->text() == Flag, std::nullopt};
        bool ok = false;
        // A start counts as typed only if its text differs from what fillVariables stored. For
        // example, if "1.5" was shown and "2" typed, the start becomes 2. Unchanged or unparsable
        // text leaves start empty, so the workspace value is used.
        const bool typed = start && start->text() != start->data(Qt::UserRole).toString();
        const double value = typed ? start->text().trimmed().toDouble(&ok) : 0;
        if (ok) choice.start = value;
        choices.push_back(std::move(choice));
    }
    fit_.SetVariableChoices(std::move(choices));
    fit_.SetCriterion(rbAbsVal->isChecked() ? fit::FitCriterion::AbsoluteValues
                                            : fit::FitCriterion::ChiSquare);
}

void FitResultPage::ToggleVary(int row) {
    if (QTableWidgetItem* item = sgVars->item(row, vcVary))
        item->setText(item->text() == Flag ? QString() : Flag);
}

void FitResultPage::ToggleIncluded(int row) {
    QTableWidgetItem* item = sgTable->item(row, dcInc);
    // A single point stays in.
    if (!item || sgTable->rowCount() < 2) return;
    // The new state is the opposite of the flag now in the cell.
    const bool include = item->text() != Flag;
    item->setText(include ? Flag : QString());
    // The module changes at once, so the charts redrawn next already leave the point out or take
    // it in.
    fit_.SetIncluded(size_t(row), include);
    showCharts();
}

void FitResultPage::DataEdited(int row) {
    const auto text = [this, row](int column) {
        const QTableWidgetItem* item = sgTable->item(row, column);
        return item ? item->text() : QString();
    };
    try {
        // If the module rejects the edit, the message is shown and the row is then rewritten
        // below, so the cells return to the values it kept.
        fit_.SetPoint(size_t(row), text(dcX), text(dcY), text(dcSigma));
    } catch (const EM& e) {
        ui_.showMessage(e.message());
    }
    // The row shows what the module holds now; its fit is gone with the change.
    const QSignalBlocker quiet(sgTable);
    const fit::FitPoint& p = fit_.Data()[size_t(row)];
    sgTable->item(row, dcX)->setText(RoundTripText(p.x));
    sgTable->item(row, dcY)->setText(RoundTripText(p.y));
    sgTable->item(row, dcSigma)->setText(RoundTripText(p.sigma));
    for (int c : {dcFit, dcResidual})
        sgTable->item(row, c)->setText(QString());
    showCharts();
}

void FitResultPage::CopyBack() {
    // Each returned pair is written into the calc spot field at its index.
    for (const auto& [index, text] : fit_.CopyBackFields())
        spot_.SetCalcField(index, text);
}

} // namespace kx
