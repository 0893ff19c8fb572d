#pragma once
// The logic of the integral module: the definite integral of the first
// expression over the first range variable's interval.

#include "ModuleLogic.h"
#include "SolverModuleOptions.h"
#include "modules/numerics/FunctionTable.h"
#include "modules/numerics/Integrator.h"

#include <vector>

namespace kx {

class IntegralModule : public IModuleLogic {
public:
    IntegralModule()
        : options_(false) {}

    void ApplyOptions(const QStringList& lines) override { options_.Apply(lines); }
    QStringList OptionLines() const override { return options_.Lines(); }
    void Compute(ModuleRun& run) override;
    // The value in full, its estimated error, whether the precision was reached
    // (and why not), the points gone around, and the evaluation count.
    QString ResultText() const override;
    // The integral (a double); Null when it has no value.
    Variant ResultValue() const override;
    // The integral as a single value.
    QString ReportTable() const override;

    const numerics::IntegralResult& Result() const { return result_; }
    // With the table on, a run also tabulates the function, its running
    // integral and derivatives over the interval (the window shows them).
    void SetTabulate(bool on) { tabulate_ = on; }
    const numerics::FunctionTable& Table() const { return table_; }
    // The table's rows as texts in full precision: x, f, running integral, f', f''.
    std::vector<QStringList> TableRows() const;
    // The reached precision as a sentence: the estimated error and whether the
    // requested precision was reached (and why not).
    QString PrecisionText() const;

private:
    SolverModuleOptions options_;
    numerics::IntegralResult result_;
    bool computed_ = false;
    bool tabulate_ = false;
    numerics::FunctionTable table_;
};

} // namespace kx
