#include "ResidualEvaluator.h"

#include <cfloat>
#include <cmath>

namespace kx::fit {

namespace {

// The difference step follows the parameter's size, so parameters of 1e-4
// and of 1e4 are differentiated alike; a parameter at 0 steps from 1.
double stepFor(double a, double relative) {
    const double scale = std::abs(a) > DBL_MIN ? std::abs(a) : 1.0;
    const double h = relative * scale;
    // The step actually taken, after rounding a + h.
    const volatile double moved = a + h;
    return moved - a;
}

} // namespace

ResidualEvaluator::ResidualEvaluator(const FitModel& model, std::vector<double> x, std::vector<double> y,
                                     std::vector<double> rootWeight, std::vector<double> allParameters,
                                     std::vector<int> varied, std::function<bool()> cancelled)
    : model_(model)
    , x_(std::move(x))
    , y_(std::move(y))
    , rootWeight_(std::move(rootWeight))
    , allParameters_(std::move(allParameters))
    , varied_(std::move(varied))
    , cancelled_(std::move(cancelled)) {}

std::vector<double> ResidualEvaluator::expand(const std::vector<double>& p) const {
    std::vector<double> all = allParameters_;
    for (size_t k = 0; k < varied_.size(); ++k)
        all[size_t(varied_[k])] = p[k];
    return all;
}

std::vector<double> ResidualEvaluator::variedOf(const std::vector<double>& all) const {
    std::vector<double> p(varied_.size());
    for (size_t k = 0; k < varied_.size(); ++k)
        p[k] = all[size_t(varied_[k])];
    return p;
}

double ResidualEvaluator::value(const std::vector<double>& all, int i) {
    if (cancelled_ && cancelled_())
        throw FitCancelled{};
    ++evaluations_;
    const double xi = x_[size_t(i)];
    double v;
    try {
        v = model_(std::span<const double>(all), xi);
    } catch (const ModelEvaluationError& e) {
        throw ModelFailed{{xi, e.what()}};
    }
    if (!std::isfinite(v))
        throw ModelFailed{{xi, "the model value is not a finite number"}};
    return v;
}

void ResidualEvaluator::fillResiduals(const std::vector<double>& all, double* out) {
    for (int i = 0; i < pointCount(); ++i)
        out[i] = (value(all, i) - y_[size_t(i)]) * rootWeight_[size_t(i)];
}

std::vector<double> ResidualEvaluator::residuals(const std::vector<double>& p) {
    std::vector<double> e(x_.size());
    fillResiduals(expand(p), e.data());
    return e;
}

std::vector<double> ResidualEvaluator::values(const std::vector<double>& p) {
    const std::vector<double> all = expand(p);
    std::vector<double> v(x_.size());
    for (int i = 0; i < pointCount(); ++i)
        v[size_t(i)] = value(all, i);
    return v;
}

std::vector<double> ResidualEvaluator::jacobian(const std::vector<double>& p, const std::vector<double>& e,
                                                bool central) {
    const int n = pointCount();
    const int m = variedCount();
    std::vector<double> jac(size_t(n) * m);
    std::vector<double> all = expand(p);
    std::vector<double> ahead(size_t(n), 0.0);
    std::vector<double> behind(size_t(n), 0.0);
    const double relative = central ? std::cbrt(DBL_EPSILON) : std::sqrt(DBL_EPSILON);
    for (int k = 0; k < m; ++k) {
        const size_t index = size_t(varied_[size_t(k)]);
        const double a = p[size_t(k)];
        const double h = stepFor(a, relative);
        double* column = &jac[size_t(k) * n];
        all[index] = a + h;
        fillResiduals(all, ahead.data());
        if (central) {
            all[index] = a - h;
            fillResiduals(all, behind.data());
            for (int i = 0; i < n; ++i)
                column[i] = (ahead[size_t(i)] - behind[size_t(i)]) / (2 * h);
        } else {
            for (int i = 0; i < n; ++i)
                column[i] = (ahead[size_t(i)] - e[size_t(i)]) / h;
        }
        all[index] = a;
    }
    return jac;
}

} // namespace kx::fit
