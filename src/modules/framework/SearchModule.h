#pragma once
// The logic of the roots, minima and maxima modules: the points found in the
// first range variable's interval, one line each.

#include "EvaluationRecord.h"
#include "ModuleLogic.h"
#include "SolverModuleOptions.h"
#include "SolverProblem.h"

#include <vector>

namespace kx {

enum class SearchTarget { Roots, Minima, Maxima };

struct FoundPoint {
    double x = 0;
    double fx = 0;
    bool converged = true;
    bool discontinuity = false; // a root where f jumps across 0 (a pole)
    bool doubtful = false;      // an extremum where f runs off far beyond the scanned range
    // The result list marks it "?".
    bool InDoubt() const { return !converged || discontinuity || doubtful; }
};

class SearchModule : public IModuleLogic {
public:
    explicit SearchModule(SearchTarget target);

    void ApplyOptions(const QStringList& lines) override { options_.Apply(lines); }
    QStringList OptionLines() const override { return options_.Lines(); }
    void Compute(ModuleRun& run) override;
    // «x = … f = …» per point (with its doubts), then the evaluation count.
    QString ResultText() const override;
    // The points found as rows [x, f(x)] (a 2-D array of doubles); Null when none.
    Variant ResultValue() const override;
    // The result list: "#", the variable, "Func.Val." and the doubt mark.
    QString ReportTable() const override;
    // The result list's rows: "#", x, f(x) in full precision, the doubt mark ("?" or empty).
    std::vector<QStringList> ResultRows() const;
    // The header of the result list.
    QStringList ResultHeader() const;

    SearchTarget Target() const { return target_; }
    const std::vector<FoundPoint>& Points() const { return points_; }
    long Evaluations() const { return evaluations_; }
    const NoValuePoints& NoValue() const { return noValue_; }
    // Every point the last search evaluated f at, for its chart.
    const EvaluationRecord& Record() const { return record_; }

private:
    SearchTarget target_;
    SolverModuleOptions options_;
    std::vector<FoundPoint> points_;
    EvaluationRecord record_;
    long evaluations_ = 0;
    NoValuePoints noValue_;
    bool cancelled_ = false;
    QString variable_; // the range variable searched over
};

} // namespace kx
