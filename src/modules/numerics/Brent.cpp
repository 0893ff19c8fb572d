/*
 * Holds the two Brent refinements run after a scan and the tolerance they stop on. XTolerance::at
 * gives the allowed distance at x, built by forRoots or forMinima from the precision and the part
 * width. brentRoot keeps a sign-changing bracket [b, c] and steps by interpolation or bisection
 * until half its width is within tolerance. brentMinimum keeps [lo, hi] around its best point x
 * and steps by a parabola through x, w and v, or by golden section. Both stop on convergence, the
 * iteration limit or cancellation, and report through Refinement.
 */
#include "Brent.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kx::numerics {

namespace {
constexpr double kEps = std::numeric_limits<double>::epsilon();
constexpr double kGoldenSection = 0.3819660112501051; // (3 - sqrt 5) / 2
constexpr double kMinimumFloor = 1.5e-8;              // about sqrt(eps)

// Like copysign, except that -0 counts as positive.
double withSignOf(double magnitude, double sign) {
    return sign >= 0 ? std::fabs(magnitude) : -std::fabs(magnitude);
}
} // namespace

double XTolerance::at(double x) const {
    return relative * std::fabs(x) + absolute;
}

XTolerance XTolerance::forRoots(double tol, double partWidth) {
    // tol 1e-6 with part width 0.5 gives relative 1e-6 and absolute 5e-7; a width of 20 caps the
    // absolute part at 1e-6.
    return {tol, tol * std::min(1.0, std::fabs(partWidth))};
}

XTolerance XTolerance::forMinima(double tol, double partWidth) {
    // E.g. tol 1e-10 is raised to 1.5e-8 before the part-width scaling.
    return forRoots(std::max(tol, kMinimumFloor), partWidth);
}

Refinement brentRoot(CountingFunction& f, double a, double fa, double b, double fb, const XTolerance& tol,
                     const SolverOptions& options) {
    Refinement r;
    double c = a, fc = fa;
    double d = b - a, e = d;
    double checkedWidth = std::fabs(b - a);
    for (int iteration = 0;; ++iteration) {
        // When b and c share a sign, the previous b (now a) becomes c again to restore the
        // bracket, and both step records reset to its width.
        if ((fb > 0 && fc > 0) || (fb < 0 && fc < 0)) {
            c = a;
            fc = fa;
            d = e = b - a;
        }
        // Keeps b as the end with the smaller |f|, the current estimate; c stays the far end.
        if (std::fabs(fc) < std::fabs(fb)) {
            a = b, b = c, c = a;
            fa = fb, fb = fc, fc = fa;
        }
        // The 2·eps·|b| term keeps the stop reachable when the requested tolerance is finer than
        // rounding at b.
        const double tol1 = 2 * kEps * std::fabs(b) + 0.5 * tol.at(b);
        const double xm = 0.5 * (c - b);
        // Filled before the tests so that a stop by limit or cancellation still reports the latest
        // bracket.
        r.x = b;
        r.fx = fb;
        r.other = c;
        r.fOther = fc;
        if (std::fabs(xm) <= tol1 || fb == 0) {
            r.converged = true;
            return r;
        }
        if (iteration >= options.maxIterations) return r;
        if (options.cancelled()) {
            r.cancelled = true;
            return r;
        }
        bool bisect = false;
        // Every third iteration the bracket is compared with its width three steps earlier. If it
        // has not at least halved, this step bisects.
        if (iteration % 3 == 0) {
            bisect = iteration > 0 && std::fabs(c - b) > 0.5 * checkedWidth;
            checkedWidth = std::fabs(c - b);
        }
        if (!bisect && std::fabs(e) >= tol1 && std::fabs(fa) > std::fabs(fb)) {
            // Inverse quadratic interpolation, or the secant when only two points differ.
            const double s = fb / fa;
            double p, q;
            if (a == c) {
                p = 2 * xm * s;
                q = 1 - s;
            } else {
                const double qa = fa / fc, rb = fb / fc;
                p = s * (2 * xm * qa * (qa - rb) - (b - a) * (rb - 1));
                q = (qa - 1) * (rb - 1) * (s - 1);
            }
            if (p > 0) q = -q;
            p = std::fabs(p);
            // The interpolated step is kept only if it goes less than three quarters of the way to
            // c and is under half the step before last. Otherwise the search bisects.
            if (2 * p < std::min(3 * xm * q - std::fabs(tol1 * q), std::fabs(e * q))) {
                e = d;
                d = p / q;
            } else {
                d = xm;
                e = d;
            }
        } else {
            d = xm;
            e = d;
        }
        a = b;
        fa = fb;
        // A step shorter than tol1 becomes tol1 toward c, so b always moves.
        b += std::fabs(d) > tol1 ? d : withSignOf(tol1, xm);
        fb = f(b);
        // A point without a value inside the bracket ends the search there.
        if (std::isnan(fb)) {
            r.lostValue = true;
            r.x = b;
            r.fx = fb;
            return r;
        }
    }
}

Refinement brentMinimum(CountingFunction& f, double sign, double a, double ga, double b, double gb, double c,
                        double gc, const XTolerance& tol, const SolverOptions& options) {
    // A lost value reads as +infinity, so it is never taken as a new best point.
    auto g = [&](double x) {
        const double y = sign * f(x);
        return std::isnan(y) ? std::numeric_limits<double>::infinity() : y;
    };
    if (a > c) {
        std::swap(a, c);
        std::swap(ga, gc);
    }
    // The three known points seed the first parabola: x the best, w the next, v the last.
    double x = b, fx = gb;
    // The lower end becomes w and the higher v: with ga 3 and gc 5, w is a and v is c.
    double w = ga <= gc ? a : c, fw = std::min(ga, gc);
    double v = ga <= gc ? c : a, fv = std::max(ga, gc);
    double lo = a, hi = c;
    // e starts at the full width so that the first iteration can try a parabola.
    double d = 0, e = hi - lo;
    Refinement r;
    for (int iteration = 0;; ++iteration) {
        const double xm = 0.5 * (lo + hi);
        const double tol1 = tol.at(x) + kEps * std::fabs(x);
        const double tol2 = 2 * tol1;
        r.x = x;
        r.fx = fx;
        // True once the whole interval [lo, hi] lies within tol2 of x.
        if (std::fabs(x - xm) <= tol2 - 0.5 * (hi - lo)) {
            r.converged = true;
            return r;
        }
        if (iteration >= options.maxIterations) return r;
        if (options.cancelled()) {
            r.cancelled = true;
            return r;
        }
        bool golden = true;
        if (std::fabs(e) > tol1) {
            double rr = (x - w) * (fx - fv);
            double q = (x - v) * (fx - fw);
            double p = (x - v) * q - (x - w) * rr;
            q = 2 * (q - rr);
            if (q > 0)
                p = -p;
            else
                q = -q;
            const double eOld = e;
            e = d;
            // The parabolic step must be finite, shorter than half the step before last, and land
            // strictly inside (lo, hi).
            if (std::isfinite(p) && std::fabs(p) < std::fabs(0.5 * q * eOld) && p > q * (lo - x) &&
                p < q * (hi - x)) {
                d = p / q;
                const double u = x + d;
                // Too near either bound, so it steps tol1 toward the midpoint instead.
                if (u - lo < tol2 || hi - u < tol2) d = withSignOf(tol1, xm - x);
                golden = false;
            }
        }
        if (golden) {
            // Golden section into the larger of the two sides of x.
            e = x >= xm ? lo - x : hi - x;
            d = kGoldenSection * e;
        }
        const double u = x + (std::fabs(d) >= tol1 ? d : withSignOf(tol1, d));
        const double fu = g(u);
        // A new best point moves the bound on the old x's side and shifts the history. Otherwise u
        // becomes the bound on its side and may replace w or v.
        if (fu <= fx) {
            (u >= x ? lo : hi) = x;
            v = w, fv = fw;
            w = x, fw = fx;
            x = u, fx = fu;
        } else {
            (u < x ? lo : hi) = u;
            if (fu <= fw || w == x) {
                v = w, fv = fw;
                w = u, fw = fu;
            } else if (fu <= fv || v == x || v == w) {
                v = u, fv = fu;
            }
        }
    }
}

} // namespace kx::numerics
