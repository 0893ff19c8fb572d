/*
 * Computes the weighted residuals of a model over the included points and their Jacobian in the
 * varied parameters by finite differences. Every residual goes through value, which checks the
 * cancel callback, counts the call, and turns a thrown exception or a non-finite result into
 * ModelFailed carrying the x where it happened. Callers pass the short varied vector p; expand
 * copies it into the full vector the model sees, and variedOf goes the other way. jacobian
 * perturbs one entry of that full vector at a time and restores it before the next column.
 */
#include "ResidualEvaluator.h"

#include <cfloat>
#include <cmath>
#include <exception>

namespace kx::fit {

namespace {

// Widening of a difference step the model did not notice.
constexpr double WideningFactor = 1e4;

// The step actually taken from a, after rounding a + h.
double roundedStep(double a, double h) {
    // The volatile store forces a + h to be rounded to a double, so the optimiser cannot fold (a +
    // h) - a back into h. Dividing by the step actually taken removes the rounding of a + h from
    // every difference quotient.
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

// p must hold one entry per varied index; fixed entries keep the values given at construction.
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

// The cancel check comes before the count, so a cancelled call is not counted; a call that then
// fails is counted.
double ResidualEvaluator::value(const std::vector<double>& all, int i) {
    if (cancelled_ && cancelled_())
        throw FitCancelled{};
    ++evaluations_;
    const double xi = x_[size_t(i)];
    double v;
    try {
        v = model_(std::span<const double>(all), xi);
    } catch (const std::exception& e) {
        // ModelEvaluationError, or anything else the model let escape.
        throw ModelFailed{{xi, e.what()}};
    }
    if (!std::isfinite(v))
        throw ModelFailed{{xi, "the model value is not a finite number"}};
    return v;
}

// out needs pointCount entries; the first failing point throws and leaves the later entries as
// they were.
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

bool ResidualEvaluator::lostInRounding(const double* ahead, const std::vector<double>& e) const {
    for (size_t i = 0; i < e.size(); ++i) {
        const double w = rootWeight_[i];
        // The bound is 8 eps times the sizes that enter e. For example, y = 10, w = 1 and e = 0.5
        // give 1.78e-15 * 20.5, about 3.6e-14.
        const double noise = 8 * DBL_EPSILON * (2 * std::abs(y_[i]) * w + std::abs(e[i]));
        // A single residual that moved more than its bound means the model noticed the step; an
        // empty e counts as lost.
        if (std::abs(ahead[i] - e[i]) > noise)
            return false;
    }
    return true;
}

std::vector<double> ResidualEvaluator::jacobian(const std::vector<double>& p, const std::vector<double>& e,
                                                Differences rule) {
    const int n = pointCount();
    const int m = variedCount();
    std::vector<double> jac(size_t(n) * m);
    std::vector<double> all = expand(p);
    // Four slots of n residuals each, reused for every column: slot 0 holds a + h, 1 holds a - h,
    // 2 holds a + 2h and 3 holds a - 2h.
    std::vector<double> at(size_t(n) * 4, 0.0); // residuals at a + h, a - h, a + 2h, a - 2h
    // These relative steps are about 1.5e-8, 6.1e-6 and 7.4e-4. Each balances the truncation error
    // of its rule against rounding.
    const double relative = rule == Differences::Forward   ? std::sqrt(DBL_EPSILON)
                            : rule == Differences::Central ? std::cbrt(DBL_EPSILON)
                                                           : std::pow(DBL_EPSILON, 0.2);
    auto residualsAt = [&](size_t index, double value, int slot) {
        all[index] = value;
        fillResiduals(all, &at[size_t(slot) * n]);
        return &at[size_t(slot) * n];
    };
    for (int k = 0; k < m; ++k) {
        const size_t index = size_t(varied_[size_t(k)]);
        const double a = p[size_t(k)];
        // The step follows the parameter's size, so parameters of 1e-4 and
        // of 1e4 are differentiated alike; at 0 it steps from 1. A parameter
        // close to 0 may get a step the model does not notice: it is widened
        // towards the size of 1 until the model does.
        double scale = std::abs(a) > DBL_MIN ? std::abs(a) : 1.0;
        double h = roundedStep(a, relative * scale);
        const double* ahead = residualsAt(index, a + h, 0);
        // Each pass multiplies the scale by 1e4, capped at 1, and costs n more model calls. For a
        // = 1e-10 the scale goes to 1e-6, then 1e-2, then 1, and stops there even if the change is
        // still lost.
        while (scale < 1 && lostInRounding(ahead, e)) {
            scale = std::min(1.0, scale * WideningFactor);
            h = roundedStep(a, relative * scale);
            ahead = residualsAt(index, a + h, 0);
        }
        double* column = &jac[size_t(k) * n];
        // Forward differences use the caller's e as the value at a, so e must be the residuals at
        // p under the current weights.
        if (rule == Differences::Forward) {
            for (int i = 0; i < n; ++i)
                column[i] = (ahead[i] - e[size_t(i)]) / h;
        } else {
            // The central and four-point rules reuse the h found by the forward probe, including
            // any widening.
            const double* behind = residualsAt(index, a - h, 1);
            if (rule == Differences::Central) {
                for (int i = 0; i < n; ++i)
                    column[i] = (ahead[i] - behind[i]) / (2 * h);
            } else {
                const double* farAhead = residualsAt(index, a + 2 * h, 2);
                const double* farBehind = residualsAt(index, a - 2 * h, 3);
                // This is the fourth-order five-point derivative; the value at a itself has a
                // weight of 0.
                for (int i = 0; i < n; ++i)
                    column[i] = (8 * (ahead[i] - behind[i]) - (farAhead[i] - farBehind[i])) / (12 * h);
            }
        }
        // This restores the entry so the next column is differenced from p itself.
        all[index] = a;
    }
    return jac;
}

} // namespace kx::fit
