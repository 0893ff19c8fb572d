#pragma once

#include "FitModel.h"

#include <functional>
#include <optional>
#include <vector>

namespace kx::fit {

// How the Jacobian is differenced: each rule costs more model calls and
// leaves a smaller error (about eps^(1/2), eps^(2/3), eps^(4/5) relative).
enum class Differences { Forward, Central, FourPoint };

// Thrown out of a fit when the caller's cancel check says so.
struct FitCancelled {};

// Thrown when the model fails at a point; carries the first such point.
struct ModelFailed {
    ModelFault fault;
};

// The weighted residuals e_i = (f(a, x_i) - y_i) * rootWeight_i of the varied
// parameters, and their Jacobian by finite differences. Fixed parameters keep
// their values in the full parameter vector the model sees. Every model call
// is counted and may be cancelled.
class ResidualEvaluator {
public:
    ResidualEvaluator(const FitModel& model, std::vector<double> x, std::vector<double> y,
                      std::vector<double> rootWeight, std::vector<double> allParameters,
                      std::vector<int> varied, std::function<bool()> cancelled);

    int pointCount() const { return int(x_.size()); }
    int variedCount() const { return int(varied_.size()); }
    const std::vector<double>& x() const { return x_; }
    const std::vector<double>& y() const { return y_; }
    const std::vector<double>& rootWeight() const { return rootWeight_; }
    void setRootWeight(std::vector<double> rootWeight) { rootWeight_ = std::move(rootWeight); }
    long long evaluations() const { return evaluations_; }

    // The full parameter vector with the varied entries taken from p.
    std::vector<double> expand(const std::vector<double>& p) const;
    std::vector<double> variedOf(const std::vector<double>& all) const;

    // Weighted residuals at p; throws ModelFailed or FitCancelled.
    std::vector<double> residuals(const std::vector<double>& p);
    // Model values at p for every point; throws like residuals.
    std::vector<double> values(const std::vector<double>& p);

    // Column-major n x p Jacobian of the weighted residuals at p, whose
    // residuals are e: n*p model calls forward, twice that central, four
    // times with four points.
    std::vector<double> jacobian(const std::vector<double>& p, const std::vector<double>& e, Differences rule);

private:
    double value(const std::vector<double>& all, int i);
    // True when residuals moved by no more than their rounding.
    bool lostInRounding(const double* ahead, const std::vector<double>& e) const;
    void fillResiduals(const std::vector<double>& all, double* out);

    const FitModel& model_;
    std::vector<double> x_;
    std::vector<double> y_;
    std::vector<double> rootWeight_;
    std::vector<double> allParameters_;
    std::vector<int> varied_;
    std::function<bool()> cancelled_;
    long long evaluations_ = 0;
};

} // namespace kx::fit
