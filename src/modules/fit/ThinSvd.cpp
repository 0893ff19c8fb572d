#include "ThinSvd.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace kx::fit {

namespace {

// Sweeps converge quadratically; this bound is only a guard.
constexpr int MaxSweeps = 60;

double dot(const double* a, const double* b, int n) {
    double sum = 0;
    for (int i = 0; i < n; ++i)
        sum += a[i] * b[i];
    return sum;
}

void rotate(double* a, double* b, int n, double c, double s) {
    for (int i = 0; i < n; ++i) {
        const double x = a[i];
        const double y = b[i];
        a[i] = c * x - s * y;
        b[i] = s * x + c * y;
    }
}

} // namespace

ThinSvd::ThinSvd(std::vector<double> a, int rows, int cols)
    : rows_(rows)
    , cols_(cols)
    , u_(std::move(a))
    , s_(size_t(cols), 0.0)
    , v_(size_t(cols) * cols, 0.0) {
    finite_ = std::all_of(u_.begin(), u_.end(), [](double x) { return std::isfinite(x); });
    for (int j = 0; j < cols_; ++j)
        v_[size_t(j) * cols_ + j] = 1;
    if (!finite_)
        return;
    for (int sweep = 0; sweep < MaxSweeps; ++sweep) {
        bool rotated = false;
        for (int j = 0; j < cols_ - 1; ++j) {
            for (int k = j + 1; k < cols_; ++k) {
                double* aj = &u_[size_t(j) * rows_];
                double* ak = &u_[size_t(k) * rows_];
                const double alpha = dot(aj, aj, rows_);
                const double beta = dot(ak, ak, rows_);
                const double gamma = dot(aj, ak, rows_);
                if (gamma == 0 || std::abs(gamma) <= DBL_EPSILON * std::sqrt(alpha * beta))
                    continue;
                rotated = true;
                const double zeta = (beta - alpha) / (2 * gamma);
                const double t = std::copysign(1.0, zeta) / (std::abs(zeta) + std::hypot(1.0, zeta));
                const double c = 1 / std::hypot(1.0, t);
                const double s = c * t;
                rotate(aj, ak, rows_, c, s);
                rotate(&v_[size_t(j) * cols_], &v_[size_t(k) * cols_], cols_, c, s);
            }
        }
        if (!rotated)
            break;
    }
    for (int k = 0; k < cols_; ++k) {
        double* uk = &u_[size_t(k) * rows_];
        const double norm = std::sqrt(dot(uk, uk, rows_));
        s_[size_t(k)] = norm;
        if (norm > 0)
            for (int i = 0; i < rows_; ++i)
                uk[i] /= norm;
    }
}

double ThinSvd::largestSingularValue() const {
    return s_.empty() ? 0.0 : *std::max_element(s_.begin(), s_.end());
}

std::vector<double> ThinSvd::projectOnU(const std::vector<double>& b) const {
    std::vector<double> c(size_t(cols_), 0.0);
    for (int k = 0; k < cols_; ++k)
        c[size_t(k)] = dot(&u_[size_t(k) * rows_], b.data(), rows_);
    return c;
}

} // namespace kx::fit
