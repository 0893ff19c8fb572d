#pragma once

#include "ThinSvd.h"

#include <vector>

namespace kx::fit {

// The linearised problem at a point: the Jacobian J of the residuals e with
// its columns divided by scales D, decomposed as J D^-1 = U S V^T, and U^T e.
// Steps are returned in the parameters' own units.
class ScaledJacobian {
public:
    // Column-major n x m Jacobian; a scale of 0 counts as 1.
    ScaledJacobian(const std::vector<double>& jacobian, int n, int m, std::vector<double> scale,
                   const std::vector<double>& e);

    bool finite() const { return svd_.finite(); }
    const std::vector<double>& scale() const { return scale_; }
    double largestSingularValue() const { return svd_.largestSingularValue(); }

    // The step minimising |e + J d|^2 + mu |D d|^2 for a right-hand side
    // whose projection is c = U^T r (the residuals' own by default).
    std::vector<double> dampedStep(double mu) const { return dampedStep(mu, c_); }
    std::vector<double> dampedStep(double mu, const std::vector<double>& c) const;
    std::vector<double> project(const std::vector<double>& r) const { return svd_.projectOnU(r); }
    // |e|^2 - |e + J d|^2 for the damped step of mu.
    double predictedReduction(double mu) const;

    // The undamped step and its reduction, leaving out directions whose
    // singular values are lost in rounding.
    std::vector<double> gaussNewtonStep() const;
    double gaussNewtonReduction() const;
    // The largest cosine between a column of J and e: 0 at a stationary point.
    double gradientCosine(double residualNorm) const;

private:
    bool negligible(double s) const;

    std::vector<double> scale_;
    ThinSvd svd_;
    std::vector<double> c_;
};

} // namespace kx::fit
