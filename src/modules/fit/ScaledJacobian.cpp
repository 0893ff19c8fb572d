/*
 * Builds the column-scaled linear model at one point and answers the descent's step questions from
 * its SVD. Each Jacobian column is divided by its scale, with a scale of 0 turned into 1 inside
 * scale_ itself. The result is decomposed, and the residuals are projected onto U once. Every step
 * and reduction is then a sum over singular values of these projections, and the scaling is undone
 * only on the steps returned. When the SVD is not finite, the projections are all zeros.
 */
#include "ScaledJacobian.h"

#include <cfloat>
#include <cmath>

namespace kx::fit {

namespace {

// Singular values below this fraction of the largest carry no information.
constexpr double NegligibleSingularValue = 1e2 * DBL_EPSILON;

// The Jacobian is taken by value, so the caller's copy is not changed; scale is changed in place.
std::vector<double> scaledColumns(std::vector<double> jacobian, int n, std::vector<double>& scale) {
    for (size_t k = 0; k < scale.size(); ++k) {
        if (scale[k] == 0)
            scale[k] = 1;
        for (int i = 0; i < n; ++i)
            jacobian[k * size_t(n) + size_t(i)] /= scale[k];
    }
    return jacobian;
}

} // namespace

// scale_ is declared before svd_, so it is moved in before scaledColumns reads and adjusts it; c_
// comes after svd_.
ScaledJacobian::ScaledJacobian(const std::vector<double>& jacobian, int n, int m, std::vector<double> scale,
                               const std::vector<double>& e)
    : scale_(std::move(scale))
    , svd_(scaledColumns(jacobian, n, scale_), n, m)
    , c_(svd_.finite() ? svd_.projectOnU(e) : std::vector<double>(size_t(m), 0.0)) {}

bool ScaledJacobian::negligible(double s) const {
    // The threshold is relative: with a largest singular value of 10, values up to about 2.2e-13
    // are dropped.
    return s <= NegligibleSingularValue * svd_.largestSingularValue();
}

std::vector<double> ScaledJacobian::dampedStep(double mu, const std::vector<double>& c) const {
    const int m = svd_.cols();
    const std::vector<double>& s = svd_.singularValues();
    std::vector<double> step(size_t(m), 0.0);
    for (int k = 0; k < m; ++k) {
        const double sk = s[size_t(k)];
        // Damped steps keep every nonzero direction. The undamped step also drops negligible ones,
        // because 1/s would amplify their rounding noise.
        if (sk == 0 || (mu == 0 && negligible(sk)))
            continue;
        // The component is -c s / (s^2 + mu) in scaled coordinates. For s = 2 and c = 1 it is -0.5
        // at mu = 0 and -0.25 at mu = 4.
        const double w = -c[size_t(k)] * sk / (sk * sk + mu);
        for (int j = 0; j < m; ++j)
            step[size_t(j)] += svd_.v(j, k) * w;
    }
    // Dividing by D turns the scaled step back into parameter units.
    for (int j = 0; j < m; ++j)
        step[size_t(j)] /= scale_[size_t(j)];
    return step;
}

double ScaledJacobian::predictedReduction(double mu) const {
    const std::vector<double>& s = svd_.singularValues();
    double sum = 0;
    for (size_t k = 0; k < s.size(); ++k) {
        // kept is the fraction of c_k left in the residual after the step. For s = 2 and mu = 4,
        // kept = 0.5, so the reduction is 0.75 c^2.
        const double kept = mu / (s[k] * s[k] + mu);
        sum += c_[k] * c_[k] * (1 - kept * kept);
    }
    return sum;
}

std::vector<double> ScaledJacobian::gaussNewtonStep() const { return dampedStep(0); }

double ScaledJacobian::gaussNewtonReduction() const {
    const std::vector<double>& s = svd_.singularValues();
    double sum = 0;
    for (size_t k = 0; k < s.size(); ++k)
        if (!negligible(s[k]))
            sum += c_[k] * c_[k];
    return sum;
}

// Component j of the gradient is the sum over k of V_jk s_k c_k, and the norm of column j is the
// root of the sum of (V_jk s_k)^2. Their ratio does not depend on the column scaling.
double ScaledJacobian::gradientCosine(double residualNorm) const {
    if (residualNorm == 0)
        return 0;
    const int m = svd_.cols();
    const std::vector<double>& s = svd_.singularValues();
    double worst = 0;
    for (int j = 0; j < m; ++j) {
        double gradient = 0;
        double columnNorm = 0;
        for (int k = 0; k < m; ++k) {
            gradient += svd_.v(j, k) * s[size_t(k)] * c_[size_t(k)];
            columnNorm = std::hypot(columnNorm, svd_.v(j, k) * s[size_t(k)]);
        }
        if (columnNorm > 0)
            worst = std::max(worst, std::abs(gradient) / (columnNorm * residualNorm));
    }
    return worst;
}

} // namespace kx::fit
