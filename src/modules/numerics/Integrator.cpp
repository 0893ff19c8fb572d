#include "Integrator.h"

#include "EpsilonTable.h"
#include "GaussKronrod.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace kx::numerics {

namespace {

constexpr double kEps = std::numeric_limits<double>::epsilon();
constexpr double kHuge = std::numeric_limits<double>::max();
constexpr double kTiny = std::numeric_limits<double>::min();
constexpr size_t kNone = size_t(-1);

struct Piece {
    double a = 0, b = 0;
    KronrodEstimate rule;
    double width() const { return std::fabs(b - a); }
};

// Subdivides where the error is largest. Once the piece with the largest error
// is among the smallest, the large pieces are refined until their errors are
// negligible, and the sequence of totals is extrapolated toward the
// singularity the small pieces are closing in on.
class AdaptiveIntegrator {
public:
    AdaptiveIntegrator(CountingFunction& f, const SolverOptions& options)
        : f_(f)
        , options_(options.clamped())
        , tol_(options_.tolerance()) {}

    IntegralResult run(double a, double b) {
        const long before = f_.count();
        compute(a, b);
        result_.evaluations = f_.count() - before;
        result_.subintervals = int(pieces_.size());
        return result_;
    }

private:
    // The state of the extrapolation toward the pieces that keep shrinking.
    struct Extrapolation {
        EpsilonTable table;
        double best = 0, bestError = kHuge; // the best extrapolated value so far
        double small = 0;                   // pieces at most this wide are "small"
        double largeError = 0;              // the error summed over the pieces wider than small
        double largeTarget = 0;             // below this the large pieces need no more bisection
        double correction = 0;
        bool active = false; // refining the large pieces before the next extrapolation
        bool off = false;    // the table broke down: no more extrapolation
        int stalled = 0;     // extrapolations since the best one improved
    };

    void compute(double a, double b) {
        if (!std::isfinite(a) || !std::isfinite(b)) {
            fail({std::isfinite(a) ? b : a, "the interval's ends must be finite numbers"});
            return;
        }
        if (a == b) {
            result_.precisionReached = true;
            return;
        }
        Piece first;
        if (!evaluate(a, b, first)) return;
        pieces_.push_back(first);
        area_ = first.rule.integral;
        errorSum_ = first.rule.error;
        absSum_ = first.rule.absIntegral;
        if (firstRuleSuffices(first.rule)) {
            finish(area_, first.rule.error);
            return;
        }
        Extrapolation x;
        x.best = area_;
        x.table.append(area_);
        const bool positive = std::fabs(area_) >= (1 - 50 * kEps) * absSum_;
        size_t next = 0;
        for (int last = 2; last <= options_.maxIterations; ++last) {
            if (options_.cancelled()) {
                shortfall_ = IntegralShortfall::Cancelled;
                break;
            }
            const Piece parent = pieces_[next];
            if (!bisect(next, x.active, last)) return;
            const double bound = integralTolerance(tol_, area_, absSum_);
            if (errorSum_ <= bound) {
                finishWithSum();
                return;
            }
            if (shortfall_ != IntegralShortfall::None) break;
            if (last == 2) {
                x.small = std::fabs(b - a) * 0.375;
                x.largeError = errorSum_;
                x.largeTarget = bound;
                x.table.append(area_);
                next = largestError(0);
                continue;
            }
            if (x.off) {
                next = largestError(0);
                continue;
            }
            x.largeError -= parent.rule.error;
            if (pieces_[next].width() > x.small) // the halves are still large
                x.largeError += pieces_[next].rule.error + pieces_.back().rule.error;
            if (!x.active) {
                next = largestError(0);
                if (pieces_[next].width() > x.small) continue;
                x.active = true;
            }
            if (!roundoffInExtrapolation() && x.largeError > x.largeTarget) {
                next = largestError(x.small);
                if (next != kNone) continue;
            }
            if (extrapolate(x)) break;
            next = largestError(0);
        }
        chooseResult(x, positive);
    }

    // One rule over the whole interval: done when its error is small enough
    // (and not merely the spread of f), or when nothing more can be done.
    bool firstRuleSuffices(const KronrodEstimate& rule) {
        const double bound = integralTolerance(tol_, area_, absSum_);
        if (rule.error <= 100 * kEps * rule.absIntegral && rule.error > bound)
            shortfall_ = IntegralShortfall::Roundoff;
        if (options_.maxIterations == 1 && rule.error > bound)
            shortfall_ = IntegralShortfall::SubdivisionLimit;
        return shortfall_ != IntegralShortfall::None || (rule.error <= bound && rule.error != rule.spread) ||
               rule.error == 0;
    }

    // Splits pieces_[index] into halves (the left one in its place, the right
    // one last), updates the sums, and watches for rounding that stops the
    // error from falling. False when f had no value.
    bool bisect(size_t index, bool extrapolating, int last) {
        const Piece parent = pieces_[index];
        const double mid = 0.5 * (parent.a + parent.b);
        Piece left, right;
        if (!evaluate(parent.a, mid, left) || !evaluate(mid, parent.b, right)) return false;
        const double area12 = left.rule.integral + right.rule.integral;
        const double error12 = left.rule.error + right.rule.error;
        errorSum_ += error12 - parent.rule.error;
        area_ += area12 - parent.rule.integral;
        absSum_ += left.rule.absIntegral + right.rule.absIntegral - parent.rule.absIntegral;
        if (left.rule.error != left.rule.spread && right.rule.error != right.rule.spread) {
            // Bisection changed nothing, yet the error did not fall.
            if (std::fabs(parent.rule.integral - area12) <= 1e-5 * std::fabs(area12) &&
                error12 >= 0.99 * parent.rule.error)
                ++(extrapolating ? roundoffExtrapolating_ : roundoff_);
            if (last > 10 && error12 > parent.rule.error) ++errorGrew_;
        }
        pieces_[index] = left;
        pieces_.push_back(right);
        if (roundoff_ + roundoffExtrapolating_ >= 10 || errorGrew_ >= 20)
            shortfall_ = IntegralShortfall::Roundoff;
        if (last == options_.maxIterations) shortfall_ = IntegralShortfall::SubdivisionLimit;
        const double largest = std::max(std::fabs(parent.a), std::fabs(parent.b));
        if (largest <= (1 + 100 * kEps) * (std::fabs(mid) + 1000 * kTiny))
            shortfall_ = IntegralShortfall::BadIntegrand; // the pieces cannot be split further
        return true;
    }

    bool roundoffInExtrapolation() const { return roundoffExtrapolating_ >= 5; }

    // Extrapolates the totals so far; true when the limit is good enough or
    // the extrapolation has stopped improving.
    bool extrapolate(Extrapolation& x) {
        const EpsilonTable::Limit limit = x.table.add(area_);
        if (++x.stalled > 5 && x.bestError < 1e-3 * errorSum_) shortfall_ = IntegralShortfall::NoConvergence;
        if (limit.error < x.bestError) {
            x.stalled = 0;
            x.bestError = limit.error;
            x.best = limit.value;
            x.correction = x.largeError;
            x.largeTarget = integralTolerance(tol_, x.best, absSum_);
            if (x.bestError <= x.largeTarget) return true;
        }
        if (x.table.size() == 1) x.off = true;
        if (shortfall_ == IntegralShortfall::NoConvergence) return true;
        x.active = false;
        x.small *= 0.5;
        x.largeError = errorSum_;
        return false;
    }

    // Between the extrapolated value and the plain sum, the one whose error is smaller.
    void chooseResult(const Extrapolation& x, bool positive) {
        const double best = x.best;
        double bestError = x.bestError;
        if (shortfall_ == IntegralShortfall::Cancelled || bestError == kHuge) {
            finishWithSum();
            return;
        }
        if (shortfall_ != IntegralShortfall::None || roundoffInExtrapolation()) {
            if (roundoffInExtrapolation()) bestError += x.correction;
            if (shortfall_ == IntegralShortfall::None) shortfall_ = IntegralShortfall::BadIntegrand;
            if (best != 0 && area_ != 0) {
                if (bestError / std::fabs(best) > errorSum_ / std::fabs(area_)) {
                    finishWithSum();
                    return;
                }
            } else if (bestError > errorSum_) {
                finishWithSum();
                return;
            } else if (area_ == 0) {
                finish(best, bestError);
                return;
            }
        }
        // A sum far from its extrapolation, or errors as large as the sum: probably divergent.
        if (!(!positive && std::max(std::fabs(best), std::fabs(area_)) <= absSum_ * 0.01)) {
            const double ratio = best / area_;
            if (ratio < 0.01 || ratio > 100 || errorSum_ > std::fabs(area_))
                shortfall_ = IntegralShortfall::Divergent;
        }
        finish(best, bestError);
    }

    size_t largestError(double widerThan) const {
        size_t found = kNone;
        for (size_t i = 0; i < pieces_.size(); ++i)
            if (pieces_[i].width() > widerThan &&
                (found == kNone || pieces_[i].rule.error > pieces_[found].rule.error))
                found = i;
        return found;
    }

    bool evaluate(double a, double b, Piece& piece) {
        piece.a = a;
        piece.b = b;
        piece.rule = kronrod21(f_, a, b);
        if (piece.rule.ok) return true;
        const double x = piece.rule.failedAt;
        if (f_.failed() && f_.lastFailure().x == x)
            fail(f_.lastFailure());
        else
            fail({x, "infinite value"});
        return false;
    }

    void fail(EvaluationFailure failure) {
        result_.value = std::numeric_limits<double>::quiet_NaN();
        result_.errorEstimate = std::numeric_limits<double>::infinity();
        result_.shortfall = IntegralShortfall::NoValue;
        result_.failure = std::move(failure);
    }

    void finishWithSum() {
        double sum = 0;
        for (const Piece& p : pieces_)
            sum += p.rule.integral;
        finish(sum, errorSum_);
    }

    void finish(double value, double error) {
        result_.value = value;
        result_.errorEstimate = error;
        result_.absIntegral = absSum_;
        result_.shortfall = shortfall_;
        result_.precisionReached =
            shortfall_ == IntegralShortfall::None && error <= integralTolerance(tol_, value, absSum_);
    }

    CountingFunction& f_;
    SolverOptions options_;
    double tol_;
    std::vector<Piece> pieces_;
    double area_ = 0, errorSum_ = 0, absSum_ = 0;
    IntegralShortfall shortfall_ = IntegralShortfall::None;
    int roundoff_ = 0, roundoffExtrapolating_ = 0, errorGrew_ = 0; // signs of rounding trouble
    IntegralResult result_;
};

// Splits at most this often around points without a value: lone points need
// one split each; a stretch without values fails again and again.
constexpr int kMaxSplits = 4;

IntegralResult joined(const IntegralResult& whole, const IntegralResult& left, const IntegralResult& right,
                      double tol) {
    IntegralResult r;
    r.evaluations = whole.evaluations + left.evaluations + right.evaluations;
    r.subintervals = left.subintervals + right.subintervals;
    for (const IntegralResult* part : {&left, &right})
        if (part->failure) {
            r.value = std::numeric_limits<double>::quiet_NaN();
            r.errorEstimate = std::numeric_limits<double>::infinity();
            r.shortfall = IntegralShortfall::NoValue;
            r.failure = part->failure;
            return r;
        }
    r.value = left.value + right.value;
    r.errorEstimate = left.errorEstimate + right.errorEstimate;
    r.absIntegral = left.absIntegral + right.absIntegral;
    r.pointsAvoided = left.pointsAvoided;
    r.pointsAvoided.push_back(*whole.failure);
    r.pointsAvoided.insert(r.pointsAvoided.end(), right.pointsAvoided.begin(), right.pointsAvoided.end());
    r.shortfall = left.shortfall != IntegralShortfall::None ? left.shortfall : right.shortfall;
    if (r.shortfall == IntegralShortfall::None &&
        r.errorEstimate > integralTolerance(tol, r.value, r.absIntegral))
        r.shortfall = IntegralShortfall::Cancelling;
    r.precisionReached = r.shortfall == IntegralShortfall::None;
    return r;
}

IntegralResult integrateAround(CountingFunction& f, double a, double b, const SolverOptions& options,
                               int splits) {
    IntegralResult whole = AdaptiveIntegrator(f, options).run(a, b);
    if (whole.shortfall != IntegralShortfall::NoValue || !whole.failure || splits == 0) return whole;
    const double x = whole.failure->x;
    if (!(x > std::min(a, b) && x < std::max(a, b))) return whole;
    const IntegralResult left = integrateAround(f, a, x, options, splits - 1);
    const IntegralResult right = integrateAround(f, x, b, options, splits - 1);
    return joined(whole, left, right, options.clamped().tolerance());
}

} // namespace

double integralTolerance(double tolerance, double integral, double absIntegral) {
    return std::max(tolerance * std::fabs(integral), absIntegral * std::max(1e-3 * tolerance, 200 * kEps));
}

IntegralResult integrate(CountingFunction& f, double a, double b, const SolverOptions& options) {
    return integrateAround(f, a, b, options, kMaxSplits);
}

IntegralResult integrate(const Function& f, double a, double b, const SolverOptions& options) {
    CountingFunction counted(f);
    return integrate(counted, a, b, options);
}

} // namespace kx::numerics
