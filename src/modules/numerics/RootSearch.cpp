/*
 * Finds the roots of f on an interval. One scan in equal parts comes first; each exact zero is
 * then recorded and each sign change between neighbouring samples is refined by Brent's method.
 * With extendedSearch, local minima of |f| are refined too, and finally coincident roots are
 * merged. The tolerances depend on the scan's part width, so they are set after the scan and
 * before any refinement. The finder owns its counting function, so every count it reads covers
 * this search alone.
 */
#include "RootSearch.h"

#include "Brent.h"
#include "Scan.h"

#include <algorithm>
#include <cmath>

namespace kx::numerics {

namespace {

bool oppositeSigns(double p, double q) {
    return (p < 0 && q > 0) || (p > 0 && q < 0);
}

class RootFinder {
public:
    RootFinder(const Function& f, const SolverOptions& options)
        : f_(f)
        , options_(options.clamped()) {}

    RootSearchResult run(double start, double end) {
        const Scan scan = scanInParts(f_, start, end, options_.parts, options_);
        // Only the scan has called f_ so far, so this count is the scan's cost.
        result_.scanEvaluations = f_.count();
        result_.functionScale = scan.scale;
        result_.cancelled = scan.cancelled;
        tol_ = XTolerance::forRoots(options_.tolerance(), scan.partWidth);
        minimumTol_ = XTolerance::forMinima(options_.tolerance(), scan.partWidth);
        const auto& s = scan.samples;
        for (size_t i = 0; i < s.size() && !stopped(); ++i) {
            if (s[i].y == 0) result_.roots.push_back({s[i].x, 0.0, RootKind::ExactZero, 0, true, false});
            // NaN compares false with 0, so a sample without value never opens a bracket. A zero
            // sample never does either, since it is recorded as it is. An infinite sample does
            // count, by its sign.
            if (i > 0 && oppositeSigns(s[i - 1].y, s[i].y)) refineBracket(s[i - 1], s[i]);
        }
        if (options_.extendedSearch) searchTouching(scan);
        mergeCoincident();
        result_.evaluations = f_.count();
        return result_;
    }

private:
    bool stopped() {
        // Cancellation is latched: once seen, every later check returns true.
        if (!result_.cancelled && options_.cancelled()) result_.cancelled = true;
        return result_.cancelled;
    }

    void refineBracket(const Sample& a, const Sample& b) {
        const long before = f_.count();
        const Refinement r = brentRoot(f_, a.x, a.y, b.x, b.y, tol_, options_);
        result_.cancelled = result_.cancelled || r.cancelled;
        if (r.lostValue) return; // a hole inside the bracket: nothing to report there
        Root root{r.x, r.fx, RootKind::SignChange, f_.count() - before, r.converged, false};
        root.discontinuity = isJump(a, b, r);
        result_.roots.push_back(root);
    }

    // Across a continuous root f changes little over the last, narrow
    // bracket; across a jump or a pole it changes as much as over the first.
    static bool isJump(const Sample& a, const Sample& b, const Refinement& r) {
        // An infinite sample, as beside a pole, is a jump outright.
        if (!std::isfinite(a.y) || !std::isfinite(b.y) || !std::isfinite(r.fx) || !std::isfinite(r.fOther))
            return true;
        const bool narrowed = std::fabs(r.other - r.x) < kNarrowed * std::fabs(b.x - a.x);
        // Example: a first bracket of width 1 with |Δy| = 2 narrows to 1e-9, yet f still differs
        // by 1.8 across it; since 1.8 > 1, this is a jump.
        return narrowed && std::fabs(r.fOther - r.fx) > 0.5 * std::fabs(b.y - a.y);
    }
    static constexpr double kNarrowed = 0.01;

    // Minima of |f| at scanned points whose neighbours have the same sign.
    void searchTouching(const Scan& scan) {
        const auto& s = scan.samples;
        const double touchLimit = options_.tolerance() * scan.scale;
        for (size_t i = 1; i + 1 < s.size() && !stopped(); ++i) {
            const double y0 = s[i - 1].y, y1 = s[i].y, y2 = s[i + 1].y;
            // The test needs both neighbours, one sign throughout and no zero nearby. The strict <
            // on the left counts a flat run of equal |f| once, at its left end.
            if (!s[i - 1].hasValue() || !s[i + 1].hasValue() || y1 == 0) continue;
            if (oppositeSigns(y0, y1) || oppositeSigns(y1, y2) || y0 == 0 || y2 == 0) continue;
            if (!(std::fabs(y1) < std::fabs(y0) && std::fabs(y1) <= std::fabs(y2))) continue;
            // Multiplying by sign makes the values positive, so a minimum of sign·f is a minimum
            // of |f|.
            const double sign = y1 > 0 ? 1 : -1;
            const long before = f_.count();
            const Refinement m = brentMinimum(f_, sign, s[i - 1].x, sign * y0, s[i].x, sign * y1, s[i + 1].x,
                                              sign * y2, minimumTol_, options_);
            result_.cancelled = result_.cancelled || m.cancelled;
            const double fm = sign * m.fx;
            if (oppositeSigns(fm, y1)) {
                // f crosses 0 and back between two scanned points: two roots.
                const Sample mid{m.x, fm};
                refineBracket(s[i - 1], mid);
                refineBracket(mid, s[i + 1]);
            } else if (std::fabs(fm) <= touchLimit) {
                result_.roots.push_back(
                    {m.x, fm, RootKind::Touching, f_.count() - before, m.converged, false});
            }
        }
    }

    void mergeCoincident() {
        // The lambda ranks r ahead of last when its |f| is smaller.
        numerics::mergeCoincident(result_.roots, tol_, [](const Root& r, const Root& last) {
            return std::fabs(r.fx) < std::fabs(last.fx);
        });
    }

    CountingFunction f_;
    SolverOptions options_;
    XTolerance tol_;
    XTolerance minimumTol_; // for the minima of |f|
    RootSearchResult result_;
};

} // namespace

RootSearchResult findRoots(const Function& f, double start, double end, const SolverOptions& options) {
    return RootFinder(f, options).run(start, end);
}

} // namespace kx::numerics
