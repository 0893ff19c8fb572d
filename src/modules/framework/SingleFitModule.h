#pragma once
// The single fit's logic: the workspace's first expression is the model
// y = f(x, b1, b2, ...), fitted to a table of points by least squares.

#include "ModuleLogic.h"
#include "modules/fit/SingleFit.h"

#include <QString>
#include <optional>
#include <vector>

namespace kx {

struct TVRange;
struct TVValue;

// The user's choice for one variable: held fixed, or started elsewhere than
// the workspace's value.
struct FitVariableChoice {
    QString name;
    bool varied = true;
    std::optional<double> start; // none: the workspace's value
};

class SingleFitModule : public IModuleLogic {
public:
    void ApplyOptions(const QStringList& lines) override;
    QStringList OptionLines() const override;
    // "Prec" (the tolerance 10^Prec) and "MaxIter"; "Tolerance" and
    // "MaxIterations" are read too.
    // Fits the scalars other than x, starting from their values; the
    // workspace is put back as it was whichever way the fit ends. A fit that
    // fails or does not converge raises EM with the reason. Without data it
    // only lists the variables (the window shows them before data are loaded).
    void Compute(ModuleRun& run) override;
    // One line per variable (name, start, value, standard error), then the
    // fit's measures and the convention of the errors.
    QString ResultText() const override;

    // Rows [name, start, fitted value, standard error] (texts in full precision); Null before a fit.
    Variant ResultValue() const override;
    // The data with the fitted values, described by the fitted variables.
    QString ReportTable() const override;

    void SetData(std::vector<fit::FitPoint> points) { points_ = std::move(points); }
    const std::vector<fit::FitPoint>& Data() const { return points_; }
    // Includes or excludes a point of the data (by position).
    void SetIncluded(size_t point, bool included);
    // Changes a point of the data (by position) as the user typed it. Raises
    // EM, and changes nothing, for a value that is no number, an error σ of 0
    // or an x out of the increasing order.
    void SetPoint(size_t point, const QString& x, const QString& y, const QString& sigma);
    // Vary flags and start values by name; names the workspace does not have are ignored.
    void SetVariableChoices(std::vector<FitVariableChoice> choices) { choices_ = std::move(choices); }
    void SetCriterion(fit::FitCriterion criterion) { settings_.criterion = criterion; }
    fit::FitCriterion Criterion() const { return settings_.criterion; }
    const fit::FitResult& Result() const { return result_; }
    // Whether the last run fitted (else it only listed the variables).
    bool Fitted() const { return fitted_; }
    const std::vector<fit::FitVariable>& Variables() const { return variables_; }
    // For Copy Back: each varied variable's workspace index and its field
    // text «name = value», the fitted value in full precision.
    std::vector<std::pair<int, QString>> CopyBackFields() const;
    // The workspace indexes of the variables, in their order.
    const std::vector<int>& VariableIndexes() const { return variableIndexes_; }

private:
    fit::FitSettings settings_;
    std::vector<fit::FitPoint> points_;
    std::vector<fit::FitVariable> variables_;
    fit::FitResult result_;
    std::vector<FitVariableChoice> choices_;
    std::vector<int> variableIndexes_;
    bool fitted_ = false;
};

// Reads a data file for the fit. Raises EM naming the file and the line when
// it cannot be read, breaks the data rules, or has lines that are not numbers.
std::vector<fit::FitPoint> ReadFitDataFile(const QString& file);

} // namespace kx
