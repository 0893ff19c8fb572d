#pragma once
// The single fit's logic: the workspace's first expression is the model
// y = f(x, b1, b2, ...), fitted to a table of points by least squares.

#include "ModuleLogic.h"
#include "modules/fit/SingleFit.h"

#include <vector>

namespace kx {

struct TVRange;
struct TVValue;

class SingleFitModule : public IModuleLogic {
public:
    void ApplyOptions(const QStringList& lines) override;
    QStringList OptionLines() const override;
    // Fits the scalars other than x, starting from their values; the
    // workspace is put back as it was whichever way the fit ends. A fit that
    // fails or does not converge raises EM with the reason.
    void Compute(ModuleRun& run) override;
    // One line per variable (name, start, value, standard error), then the
    // fit's measures and the convention of the errors.
    QString ResultText() const override;

    void SetData(std::vector<fit::FitPoint> points) { points_ = std::move(points); }
    const fit::FitResult& Result() const { return result_; }
    const std::vector<fit::FitVariable>& Variables() const { return variables_; }

private:
    fit::FitSettings settings_;
    std::vector<fit::FitPoint> points_;
    std::vector<fit::FitVariable> variables_;
    fit::FitResult result_;
};

// Reads a data file for the fit. Raises EM naming the file and the line when
// it cannot be read, breaks the data rules, or has lines that are not numbers.
std::vector<fit::FitPoint> ReadFitDataFile(const QString& file);

} // namespace kx
