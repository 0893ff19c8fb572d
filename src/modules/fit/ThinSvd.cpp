/*
 * Computes the thin SVD of a column-major rows x cols matrix entirely in the constructor; the
 * other methods only read the result. The Householder QR leaves the reflection vectors in
 * reflectors_ and the triangle R in u_. One-sided Jacobi rotations then make R's columns
 * orthogonal in place, and the same rotations are applied to v_, so the final column norms are the
 * singular values. projectOnU replays the stored reflections and multiplies by the normalised u_,
 * so the full rows x cols U is never formed.
 */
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

// Applies the plane rotation [c -s; s c] to every pair (a[i], b[i]); the same step turns R's
// columns and V's columns.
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
    , reflectors_(std::move(a))
    , u_(size_t(cols) * cols, 0.0)
    , s_(size_t(cols), 0.0)
    , v_(size_t(cols) * cols, 0.0) {
    // A non-finite matrix skips the whole decomposition: V stays the identity set below, and every
    // singular value and u_ entry stays 0.
    finite_ = std::all_of(reflectors_.begin(), reflectors_.end(), [](double x) { return std::isfinite(x); });
    for (int j = 0; j < cols_; ++j)
        v_[size_t(j) * cols_ + j] = 1;
    if (!finite_)
        return;
    // Householder QR: column k of reflectors_ keeps v_k from row k on; R
    // goes to u_, where the rotations then turn it into U_R diag(s).
    for (int k = 0; k < cols_; ++k) {
        double* x = &reflectors_[size_t(k) * rows_];
        double norm = 0;
        for (int i = k; i < rows_; ++i)
            norm = std::hypot(norm, x[i]);
        // alpha takes the sign opposite to x[k], so x[k] - alpha adds magnitudes instead of
        // cancelling; alpha becomes R's diagonal element.
        const double alpha = -std::copysign(norm, x[k]);
        if (norm > 0) {
            x[k] -= alpha;
            const double vNorm2 = dot(x + k, x + k, rows_ - k);
            for (int j = k + 1; j < cols_; ++j) {
                double* y = &reflectors_[size_t(j) * rows_];
                const double f = 2 * dot(x + k, y + k, rows_ - k) / vNorm2;
                for (int i = k; i < rows_; ++i)
                    y[i] -= f * x[i];
            }
        }
        // Row k of R: the diagonal is alpha, because the column itself now holds the reflector,
        // and the rest are the updated elements of later columns; u_ stays 0 below the diagonal.
        for (int j = k; j < cols_; ++j)
            u_[size_t(j) * cols_ + k] = j == k ? alpha : reflectors_[size_t(j) * rows_ + k];
    }
    for (int sweep = 0; sweep < MaxSweeps; ++sweep) {
        bool rotated = false;
        for (int j = 0; j < cols_ - 1; ++j) {
            for (int k = j + 1; k < cols_; ++k) {
                double* aj = &u_[size_t(j) * cols_];
                double* ak = &u_[size_t(k) * cols_];
                const double alpha = dot(aj, aj, cols_);
                const double beta = dot(ak, ak, cols_);
                const double gamma = dot(aj, ak, cols_);
                // Pairs already orthogonal to working precision are skipped; a sweep with no
                // rotation ends the loop.
                if (gamma == 0 || std::abs(gamma) <= DBL_EPSILON * std::sqrt(alpha * beta))
                    continue;
                rotated = true;
                // t is the smaller root of t^2 + 2 zeta t - 1 = 0, which zeroes the columns' inner
                // product; for alpha = beta, zeta = 0 and t = 1, so c = s = 1/sqrt(2), a 45-degree
                // turn.
                const double zeta = (beta - alpha) / (2 * gamma);
                const double t = std::copysign(1.0, zeta) / (std::abs(zeta) + std::hypot(1.0, zeta));
                const double c = 1 / std::hypot(1.0, t);
                const double s = c * t;
                rotate(aj, ak, cols_, c, s);
                // u_ starts as R and V as the identity, so turning both alike keeps u_ equal to R
                // V throughout.
                rotate(&v_[size_t(j) * cols_], &v_[size_t(k) * cols_], cols_, c, s);
            }
        }
        if (!rotated)
            break;
    }
    // A zero column from rank deficiency keeps norm 0: its singular value is 0 and its U column
    // stays zero instead of being divided by 0.
    for (int k = 0; k < cols_; ++k) {
        double* uk = &u_[size_t(k) * cols_];
        const double norm = std::sqrt(dot(uk, uk, cols_));
        s_[size_t(k)] = norm;
        if (norm > 0)
            for (int i = 0; i < cols_; ++i)
                uk[i] /= norm;
    }
}

double ThinSvd::largestSingularValue() const {
    // s_ is unsorted, so a max search is needed; there is no column when the result is 0.
    return s_.empty() ? 0.0 : *std::max_element(s_.begin(), s_.end());
}

std::vector<double> ThinSvd::projectOnU(const std::vector<double>& b) const {
    // Q^T b by the reflections, then U_R^T on its first `cols` elements.
    std::vector<double> qb = b;
    // The reflections go in build order, H_0 first. Each is skipped when its vector is zero,
    // matching the constructor, which left such a column untouched. b must have rows elements.
    for (int k = 0; k < cols_; ++k) {
        const double* v = &reflectors_[size_t(k) * rows_];
        const double vNorm2 = dot(v + k, v + k, rows_ - k);
        if (vNorm2 == 0)
            continue;
        const double f = 2 * dot(v + k, qb.data() + k, rows_ - k) / vNorm2;
        for (int i = k; i < rows_; ++i)
            qb[size_t(i)] -= f * v[i];
    }
    std::vector<double> c(size_t(cols_), 0.0);
    // Only the first cols elements of Q^T b meet U_R; the rest, the part of b outside A's column
    // space, drop out.
    for (int k = 0; k < cols_; ++k)
        c[size_t(k)] = dot(&u_[size_t(k) * cols_], qb.data(), cols_);
    return c;
}

} // namespace kx::fit
