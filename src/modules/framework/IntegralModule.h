#pragma once
// The logic of the integral module: the definite integral of the first
// expression over the first range variable's interval.

#include "ModuleLogic.h"
#include "SolverModuleOptions.h"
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
    // The integral (a double); Null when it has no value.
    Variant ResultValue() const override;
    // The integral as a single value.
    QString ReportTable() const override;

    const numerics::IntegralResult& Result() const { return result_; }

private:
    SolverModuleOptions options_;
    numerics::IntegralResult result_;
    bool computed_ = false;
};

} // namespace kx
