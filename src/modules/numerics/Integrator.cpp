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
        if (!evaluate(a, b, first))
            return;
        pieces_.push_back(first);
        area_ = first.rule.integral;
        errorSum_ = first.rule.error;
        absSum_ = first.rule.absIntegral;
        double bound = integralTolerance(tol_, area_, absSum_);
        const int limit = options_.maxIterations;
        if (first.rule.error <= 100 * kEps * first.rule.absIntegral && first.rule.error > bound)
            shortfall_ = IntegralShortfall::Roundoff;
        if (limit == 1 && first.rule.error > bound)
            shortfall_ = IntegralShortfall::SubdivisionLimit;
        if (shortfall_ != IntegralShortfall::None || (first.rule.error <= bound && first.rule.error != first.rule.spread) ||
            first.rule.error == 0) {
            finish(area_, first.rule.error);
            return;
        }

        EpsilonTable table;
        table.append(area_);
        double best = area_, bestError = kHuge; // the best extrapolation so far
        double small = 0, largeError = 0, largeTarget = 0, correction = 0;
        bool extrapolating = false, noExtrapolation = false, roundoffInExtrapolation = false;
        int roundoff1 = 0, roundoff2 = 0, roundoff3 = 0, stalled = 0;
        const bool positive = std::fabs(area_) >= (1 - 50 * kEps) * absSum_;
        size_t next = 0;
        for (int last = 2; last <= limit; ++last) {
            if (options_.cancelled()) {
                shortfall_ = IntegralShortfall::Cancelled;
                break;
            }
            const Piece parent = pieces_[next];
            const double a1 = parent.a, b2 = parent.b, b1 = 0.5 * (a1 + b2);
            Piece left, right;
            if (!evaluate(a1, b1, left) || !evaluate(b1, b2, right))
                return;
            const double area12 = left.rule.integral + right.rule.integral;
            const double error12 = left.rule.error + right.rule.error;
            errorSum_ += error12 - parent.rule.error;
            area_ += area12 - parent.rule.integral;
            absSum_ += left.rule.absIntegral + right.rule.absIntegral - parent.rule.absIntegral;
            if (left.rule.error != left.rule.spread && right.rule.error != right.rule.spread) {
                // Bisection changed nothing but the error did not fall: rounding dominates.
                if (std::fabs(parent.rule.integral - area12) <= 1e-5 * std::fabs(area12) &&
                    error12 >= 0.99 * parent.rule.error)
                    ++(extrapolating ? roundoff2 : roundoff1);
                if (last > 10 && error12 > parent.rule.error)
                    ++roundoff3;
            }
            pieces_[next] = left;
            pieces_.push_back(right);
            bound = integralTolerance(tol_, area_, absSum_);
            if (roundoff1 + roundoff2 >= 10 || roundoff3 >= 20)
                shortfall_ = IntegralShortfall::Roundoff;
            if (roundoff2 >= 5)
                roundoffInExtrapolation = true;
            if (last == limit)
                shortfall_ = IntegralShortfall::SubdivisionLimit;
            if (std::max(std::fabs(a1), std::fabs(b2)) <= (1 + 100 * kEps) * (std::fabs(b1) + 1000 * kTiny))
                shortfall_ = IntegralShortfall::BadIntegrand; // the pieces cannot be split further
            if (errorSum_ <= bound) {
                finishWithSum();
                return;
            }
            if (shortfall_ != IntegralShortfall::None)
                break;
            if (last == 2) {
                small = std::fabs(b - a) * 0.375;
                largeError = errorSum_;
                largeTarget = bound;
                table.append(area_);
                next = largestError(0);
                continue;
            }
            if (noExtrapolation) {
                next = largestError(0);
                continue;
            }
            largeError -= parent.rule.error;
            if (left.width() > small)
                largeError += error12;
            if (!extrapolating) {
                next = largestError(0);
                if (pieces_[next].width() > small)
                    continue;
                extrapolating = true;
            }
            if (!roundoffInExtrapolation && largeError > largeTarget) {
                next = largestError(small);
                if (next != kNone)
                    continue;
            }
            const EpsilonTable::Limit limit2 = table.add(area_);
            if (++stalled > 5 && bestError < 1e-3 * errorSum_)
                shortfall_ = IntegralShortfall::NoConvergence;
            if (limit2.error < bestError) {
                stalled = 0;
                bestError = limit2.error;
                best = limit2.value;
                correction = largeError;
                largeTarget = integralTolerance(tol_, best, absSum_);
                if (bestError <= largeTarget)
                    break;
            }
            if (table.size() == 1)
                noExtrapolation = true;
            if (shortfall_ == IntegralShortfall::NoConvergence)
                break;
            next = largestError(0);
            extrapolating = false;
            small *= 0.5;
            largeError = errorSum_;
        }
        chooseResult(best, bestError, correction, roundoffInExtrapolation, positive);
    }

    // Between the extrapolated value and the plain sum, the one whose error is smaller.
    void chooseResult(double best, double bestError, double correction, bool roundoffInExtrapolation,
                      bool positive) {
        if (shortfall_ == IntegralShortfall::Cancelled || bestError == kHuge) {
            finishWithSum();
            return;
        }
        if (shortfall_ != IntegralShortfall::None || roundoffInExtrapolation) {
            if (roundoffInExtrapolation)
                bestError += correction;
            if (shortfall_ == IntegralShortfall::None)
                shortfall_ = IntegralShortfall::BadIntegrand;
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
        if (piece.rule.ok)
            return true;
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
    if (whole.shortfall != IntegralShortfall::NoValue || !whole.failure || splits == 0)
        return whole;
    const double x = whole.failure->x;
    if (!(x > std::min(a, b) && x < std::max(a, b)))
        return whole;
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
