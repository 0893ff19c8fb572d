#include "ExtremumSearch.h"

#include "Brent.h"
#include "Scan.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kx::numerics {

namespace {

// How far into an end part the probe for a descent away from the end looks:
// an extremum closer to the end than this is the end's own value.
constexpr double kEndProbe = 1e-3;
// Values within this many units of rounding of the function's scale are equal.
constexpr double kNoiseUlps = 64;

class ExtremumFinder {
public:
    ExtremumFinder(const Function& f, ExtremumKind kind, const SolverOptions& options)
        : f_(f)
        , sign_(kind == ExtremumKind::Minimum ? 1.0 : -1.0)
        , options_(options.clamped()) {}

    ExtremumSearchResult run(double start, double end) {
        const Scan scan = scanInParts(f_, start, end, options_.parts, options_);
        result_.scanEvaluations = f_.count();
        result_.cancelled = scan.cancelled;
        tol_ = XTolerance::forMinima(options_.tolerance(), scan.partWidth);
        noise_ = kNoiseUlps * std::numeric_limits<double>::epsilon() * scan.scale;
        range_ = scan.highest - scan.lowest;
        g_.reserve(scan.samples.size());
        for (const Sample& s : scan.samples)
            g_.push_back(s.hasValue() ? sign_ * s.y : std::numeric_limits<double>::quiet_NaN());
        const auto& s = scan.samples;
        const size_t n = s.size();
        for (size_t i = 1; i + 1 < n && !stopped(); ++i) {
            // A dip of one point, or of two equal points (an extremum halfway between them).
            if (!lower(i, i - 1)) continue;
            if (lower(i, i + 1))
                refine(s[i - 1], s[i], s[i + 1]);
            else if (i + 2 < n && equal(i, i + 1) && lower(i + 1, i + 2))
                refine(s[i - 1], g_[i] <= g_[i + 1] ? s[i] : s[i + 1], s[i + 2]);
        }
        // A scanned end lower than its neighbour may hide an extremum in its part.
        if (n >= 2 && !stopped()) {
            if (lower(0, 1)) probeEndPart(s[0], s[1]);
            if (lower(n - 1, n - 2)) probeEndPart(s[n - 1], s[n - 2]);
        }
        keepInside(start, end);
        mergeCoincident();
        result_.evaluations = f_.count();
        return result_;
    }

private:
    bool stopped() {
        if (!result_.cancelled && options_.cancelled()) result_.cancelled = true;
        return result_.cancelled;
    }
    // Both values exist and g[i] is below g[j] by more than noise.
    bool lower(size_t i, size_t j) const { return g_[i] < g_[j] - noise_; }
    bool equal(size_t i, size_t j) const { return std::fabs(g_[i] - g_[j]) <= noise_; }

    void probeEndPart(const Sample& end, const Sample& inner) {
        const double x = end.x + kEndProbe * (inner.x - end.x);
        const double gx = sign_ * f_(x);
        ++result_.scanEvaluations;
        if (gx < sign_ * end.y - noise_) refine(end, {x, sign_ * gx}, inner);
    }

    void refine(const Sample& a, const Sample& b, const Sample& c) {
        const long before = f_.count();
        const Refinement m =
            brentMinimum(f_, sign_, a.x, sign_ * a.y, b.x, sign_ * b.y, c.x, sign_ * c.y, tol_, options_);
        result_.cancelled = result_.cancelled || m.cancelled;
        if (std::isnan(m.fx)) return;
        Extremum e{m.x, sign_ * m.fx, f_.count() - before, m.converged, false};
        e.doubtful = !std::isfinite(m.fx) || sign_ * b.y - m.fx > range_;
        result_.extrema.push_back(e);
    }

    void keepInside(double start, double end) {
        const double lo = std::min(start, end), hi = std::max(start, end);
        std::erase_if(result_.extrema, [&](const Extremum& e) { return !(e.x > lo && e.x < hi); });
    }

    void mergeCoincident() {
        numerics::mergeCoincident(result_.extrema, tol_, [this](const Extremum& e, const Extremum& last) {
            return sign_ * e.fx < sign_ * last.fx;
        });
    }

    CountingFunction f_;
    double sign_;
    SolverOptions options_;
    XTolerance tol_;
    double noise_ = 0;
    double range_ = 0;
    std::vector<double> g_;
    ExtremumSearchResult result_;
};

} // namespace

ExtremumSearchResult findExtrema(const Function& f, double start, double end, ExtremumKind kind,
                                 const SolverOptions& options) {
    return ExtremumFinder(f, kind, options).run(start, end);
}

} // namespace kx::numerics
