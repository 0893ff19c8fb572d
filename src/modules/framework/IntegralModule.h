#pragma once
// The logic of the integral module: the definite integral of the first
// expression over the first range variable's interval.

#include "ModuleLogic.h"
#include "SolverModuleOptions.h"
#include "modules/numerics/FunctionTable.h"
#include "modules/numerics/Integrator.h"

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

    const numerics::IntegralResult& Result() const { return result_; }
    // With the table on, a run also tabulates the function, its running
    // integral and derivatives over the interval (the window shows them).
    void SetTabulate(bool on) { tabulate_ = on; }
    const numerics::FunctionTable& Table() const { return table_; }

private:
    SolverModuleOptions options_;
    numerics::IntegralResult result_;
    bool computed_ = false;
    bool tabulate_ = false;
    numerics::FunctionTable table_;
};

} // namespace kx
