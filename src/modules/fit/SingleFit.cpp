/*
 * Fits a model to data points, from the variables' start values to a result with values,
 * statistics, standard errors and fitted values. fitData keeps only the included points, refuses
 * unusable input with a message, and minimises over the varied variables by Levenberg-Marquardt.
 * For the absolute-values criterion, reweighted rounds follow. One evaluator serves every solve:
 * each round swaps its weights in and back out, and its counter totals the model calls. Model
 * failures and cancellation arrive as exceptions and are caught once at the end, each turned into
 * a status and a message.
 */
#include "SingleFit.h"

#include "LevenbergMarquardt.h"
#include "ResidualEvaluator.h"
#include "ThinSvd.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace kx::fit {

namespace {

// Least absolute values by iteratively reweighted least squares: each round
// weights a residual e by 1 / max(|e|, floor), so the squared merit equals
// the absolute one at the round's start. Rounds stop when the merit settles.
constexpr double ReweightingFloor = 1e-9; // relative to the mean |e|

struct Included {
    std::vector<double> x, y, rootWeight;
};

Included includedPoints(const std::vector<FitPoint>& points) {
    Included in;
    for (const FitPoint& p : points) {
        if (!p.included)
            continue;
        in.x.push_back(p.x);
        in.y.push_back(p.y);
        // A sigma of 0 gives an infinite weight here, but refusal rejects it before any weight is
        // used.
        in.rootWeight.push_back(1 / std::abs(p.sigma));
    }
    return in;
}

// The order of the checks decides which message is shown. The number checks cover every point,
// excluded ones included.
std::optional<std::string> refusal(const std::vector<FitVariable>& variables, const std::vector<FitPoint>& points,
                                   int includedCount, int variedCount) {
    if (points.empty() || includedCount == 0)
        return "No data to fit over.";
    if (variables.empty() || variedCount == 0)
        return "There is no variable to be fitted.";
    if (int(variables.size()) > MaxFitVariables)
        return "Too many variables: a fit takes at most " + std::to_string(MaxFitVariables) + ".";
    if (includedCount > MaxFitPoints)
        return "Too many data points: a fit takes at most " + std::to_string(MaxFitPoints) + ".";
    // Equal counts are allowed; they leave 0 degrees of freedom, so the residual standard
    // deviation is NaN.
    if (includedCount < variedCount)
        return "Too few data points: " + std::to_string(includedCount) + " points cannot determine " +
               std::to_string(variedCount) + " variables.";
    for (const FitPoint& p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return "The data point of line " + std::to_string(p.line) + " is not a pair of numbers.";
        if (p.sigma == 0 || !std::isfinite(p.sigma))
            return "The y error of line " + std::to_string(p.line) + " is not a usable number.";
    }
    return std::nullopt;
}

double sumOfSquares(const std::vector<double>& e) {
    double sum = 0;
    for (double v : e)
        sum += v * v;
    return sum;
}

// The covariance of the varied parameters, (J^T J)^-1 for the weighted
// Jacobian J, from the SVD of J with its columns scaled to unit norm; empty
// when J is rank-deficient to working precision.
std::optional<std::vector<double>> reducedCovariance(const std::vector<double>& jacobian, int n, int m) {
    std::vector<double> scaled = jacobian;
    std::vector<double> norm(size_t(m), 0.0);
    for (int k = 0; k < m; ++k) {
        double* column = &scaled[size_t(k) * n];
        for (int i = 0; i < n; ++i)
            norm[size_t(k)] = std::hypot(norm[size_t(k)], column[i]);
        // A zero column is a parameter with no effect on any residual, so no covariance exists.
        if (norm[size_t(k)] == 0)
            return std::nullopt;
        for (int i = 0; i < n; ++i)
            column[i] /= norm[size_t(k)];
    }
    const ThinSvd svd(std::move(scaled), n, m);
    if (!svd.finite())
        return std::nullopt;
    const std::vector<double>& s = svd.singularValues();
    // For example, n = 100, m = 3 and a largest singular value of 1.5 give a threshold of about
    // 3.3e-14.
    const double threshold = svd.largestSingularValue() * DBL_EPSILON * std::max(n, m);
    for (double sk : s)
        if (sk <= threshold)
            return std::nullopt;
    std::vector<double> c(size_t(m) * m);
    for (int a = 0; a < m; ++a)
        for (int b = 0; b < m; ++b) {
            double sum = 0;
            for (int k = 0; k < m; ++k)
                sum += svd.v(a, k) * svd.v(b, k) / (s[size_t(k)] * s[size_t(k)]);
            // The scaled inverse V S^-2 V^T is divided by both column norms, which undoes the
            // unit-norm scaling; the result is row-major and symmetric.
            c[size_t(a) * m + b] = sum / (norm[size_t(a)] * norm[size_t(b)]);
        }
    return c;
}

// The covariance of all variables: the varied ones' entries where they
// belong, rows and columns of fixed variables 0.
std::vector<double> ExpandCovariance(const std::vector<double>& reduced, const std::vector<int>& varied,
                                     int total) {
    std::vector<double> full(size_t(total) * total, 0.0);
    const size_t m = varied.size();
    for (size_t a = 0; a < m; ++a)
        for (size_t b = 0; b < m; ++b)
            full[size_t(varied[a]) * total + varied[b]] = reduced[a * m + b];
    return full;
}

FitStatus statusOf(LmStop stop) {
    switch (stop) {
    case LmStop::Converged:
        return FitStatus::Converged;
    case LmStop::IterationLimit:
        return FitStatus::IterationLimit;
    case LmStop::Cancelled:
        return FitStatus::Cancelled;
    case LmStop::Stalled:
        break;
    }
    return FitStatus::Stalled;
}

std::string statusMessage(FitStatus status, const FitSettings& settings) {
    switch (status) {
    case FitStatus::Converged:
        return "Converged.";
    case FitStatus::IterationLimit:
        return "Not converged: the iteration limit of " + std::to_string(settings.maxIterations) +
               " was reached.";
    case FitStatus::Stalled:
        return "Not converged: no step reduces the merit any more before the tolerance is met.";
    case FitStatus::Cancelled:
        return "Cancelled.";
    case FitStatus::Failed:
        break;
    }
    return "The fit failed.";
}

double absoluteMerit(const std::vector<double>& e) {
    double sum = 0;
    for (double v : e)
        sum += std::abs(v);
    return sum;
}

// Reweighted least-squares rounds from the least-squares solution. Each
// round is one iteration of the least-absolute-values method, counted with
// the first solve's steps against the iteration limit; the round's own
// least-squares solve has the limit for itself.
LmOutcome leastAbsoluteValues(ResidualEvaluator& evaluator, const LmSettings& lm, LmOutcome best) {
    // Rounds start only from a converged or stalled least-squares fit.
    if (best.stop == LmStop::Cancelled || best.stop == LmStop::IterationLimit)
        return best;
    const std::vector<double> baseWeight = evaluator.rootWeight();
    const int n = evaluator.pointCount();
    // These residuals come from the first solve, made under the base weights.
    std::vector<double> e = best.residuals; // weighted by 1/sigma only
    double bestMerit = absoluteMerit(e);
    int rounds = 0;
    bool settled = false;
    while (!settled) {
        // With a limit of 100 and 37 steps in the first solve, at most 63 rounds run.
        if (best.iterations + rounds >= lm.maxIterations) {
            best.stop = LmStop::IterationLimit;
            break;
        }
        ++rounds;
        // For example, a merit of 50 over 100 points gives a floor of 5e-10; a merit of 0 falls
        // back to DBL_MIN.
        const double floor = std::max(ReweightingFloor * bestMerit / n, DBL_MIN);
        std::vector<double> rootWeight(size_t(n), 0.0);
        for (int i = 0; i < n; ++i)
            rootWeight[size_t(i)] = baseWeight[size_t(i)] / std::sqrt(std::max(std::abs(e[size_t(i)]), floor));
        evaluator.setRootWeight(rootWeight);
        LevenbergMarquardt solver(evaluator, lm);
        const LmOutcome next = solver.minimise(best.p);
        // The base weights are restored before the new residuals are computed, so each merit is
        // measured as the first one was.
        evaluator.setRootWeight(baseWeight);
        if (next.stop == LmStop::Cancelled || next.stop == LmStop::IterationLimit) {
            best.stop = next.stop;
            break;
        }
        e = evaluator.residuals(next.p);
        const double merit = absoluteMerit(e);
        // A round that no longer lowers the merit has reached its minimum.
        settled = !(merit < bestMerit) || bestMerit - merit <= lm.tolerance * merit;
        if (merit < bestMerit) {
            best.p = next.p;
            best.residuals = e;
            bestMerit = merit;
        }
    }
    best.iterations += rounds;
    best.jacobian.reset(); // of the least-squares point, not this one
    return best;
}

void fillStatistics(FitResult& result, const Included& in, const std::vector<double>& e,
                    FitCriterion criterion) {
    const int n = int(in.x.size());
    result.chiSquare = sumOfSquares(e);
    result.merit = criterion == FitCriterion::ChiSquare ? result.chiSquare : absoluteMerit(e);
    result.residualStandardDeviation =
        result.degreesOfFreedom > 0 ? std::sqrt(result.chiSquare / result.degreesOfFreedom) : NAN;
    double weightSum = 0, weightedY = 0;
    for (int i = 0; i < n; ++i) {
        const double w = in.rootWeight[size_t(i)] * in.rootWeight[size_t(i)];
        weightSum += w;
        weightedY += w * in.y[size_t(i)];
    }
    const double mean = weightedY / weightSum;
    double total = 0;
    for (int i = 0; i < n; ++i) {
        const double d = (in.y[size_t(i)] - mean) * in.rootWeight[size_t(i)];
        total += d * d;
    }
    // If all y are equal, total is 0 and R^2 is NaN.
    result.rSquared = total > 0 ? 1 - result.chiSquare / total : NAN;
}

void fillErrors(FitResult& result, ResidualEvaluator& evaluator, const LmOutcome& outcome,
                const std::vector<int>& varied, bool anySigma, bool reuseJacobian) {
    const int total = int(result.values.size());
    result.standardErrors.assign(size_t(total), 0.0);
    // Without any y error, the covariance is scaled by chi^2 / (n - p), which is NaN at 0 degrees
    // of freedom.
    result.convention = anySigma ? ErrorConvention::FromDataErrors : ErrorConvention::ScaledByResidualVariance;
    const int n = evaluator.pointCount();
    const int m = evaluator.variedCount();
    // The descent's last Jacobian is at (or within its tolerance of) the
    // solution; least absolute values weighted theirs differently.
    const std::vector<double> jacobian = outcome.jacobian && reuseJacobian
                                             ? *outcome.jacobian
                                             : evaluator.jacobian(outcome.p, outcome.residuals, Differences::FourPoint);
    const std::optional<std::vector<double>> reduced = reducedCovariance(jacobian, n, m);
    // A rank-deficient Jacobian gives NaN errors for the varied variables and a NaN covariance;
    // fixed variables keep an error of 0.
    if (!reduced) {
        for (int k : varied)
            result.standardErrors[size_t(k)] = NAN;
        result.covariance.assign(size_t(total) * total, NAN);
        result.message += " The variables are not independent at the solution: no standard errors.";
        return;
    }
    result.covariance = ExpandCovariance(*reduced, varied, total);
    const double factor = anySigma ? 1.0
                          : result.degreesOfFreedom > 0 ? result.chiSquare / result.degreesOfFreedom
                                                        : NAN;
    for (double& c : result.covariance)
        c *= factor;
    for (int k : varied)
        result.standardErrors[size_t(k)] = std::sqrt(std::abs(result.covariance[size_t(k) * total + k]));
}

// The model at every point, excluded ones too; a failure leaves the value
// empty and is reported once.
void fillFittedValues(FitResult& result, const FitModel& model, const std::vector<FitPoint>& points) {
    // Every point is evaluated, excluded ones too; each call is counted, and only the first fault
    // is kept.
    result.fittedValues.clear();
    for (const FitPoint& p : points) {
        std::optional<double> value;
        try {
            const double v = model(std::span<const double>(result.values), p.x);
            if (std::isfinite(v))
                value = v;
            else if (!result.modelFault)
                result.modelFault = ModelFault{p.x, "the model value is not a finite number"};
        } catch (const std::exception& e) {
            if (!result.modelFault)
                result.modelFault = ModelFault{p.x, e.what()};
        }
        ++result.evaluations;
        result.fittedValues.push_back(value);
    }
}

} // namespace

std::string invalidFunctionMessage(double x) {
    return "Invalid function at " + shortestFloat(x).toStdString() + " value.";
}

std::string conventionText(ErrorConvention convention) {
    return convention == ErrorConvention::FromDataErrors
               ? "Standard errors from the given y errors."
               : "Standard errors scaled by chi^2 / (n - p): the data have no y errors.";
}

FitResult fitData(const FitModel& model, const std::vector<FitVariable>& variables,
                  const std::vector<FitPoint>& points, const FitSettings& settings) {
    FitResult result;
    std::vector<double> all;
    std::vector<int> varied;
    for (size_t k = 0; k < variables.size(); ++k) {
        all.push_back(variables[k].start);
        if (variables[k].varied)
            varied.push_back(int(k));
    }
    // The start values are returned unchanged if the input is refused.
    result.values = all;
    const Included in = includedPoints(points);
    if (const auto refused = refusal(variables, points, int(in.x.size()), int(varied.size()))) {
        result.message = *refused;
        return result;
    }
    bool anySigma = false;
    // Only included points decide the error convention.
    for (const FitPoint& p : points)
        anySigma = anySigma || (p.included && p.hasSigma);

    ResidualEvaluator evaluator(model, in.x, in.y, in.rootWeight, all, varied, settings.cancelled);
    const LmSettings lm{settings.tolerance, settings.maxIterations, settings.geodesicAcceleration,
                        settings.progress};
    result.degreesOfFreedom = int(in.x.size()) - int(varied.size());
    try {
        LevenbergMarquardt solver(evaluator, lm);
        LmOutcome outcome = solver.minimise(evaluator.variedOf(all));
        if (settings.criterion == FitCriterion::AbsoluteValues)
            outcome = leastAbsoluteValues(evaluator, lm, outcome);
        result.status = statusOf(outcome.stop);
        result.message = statusMessage(result.status, settings);
        result.values = evaluator.expand(outcome.p);
        result.iterations = outcome.iterations;
        fillStatistics(result, in, outcome.residuals, settings.criterion);
        // Statistics are filled in, but no further model calls are made.
        if (result.status == FitStatus::Cancelled) {
            // The best point so far, without the evaluations of errors and
            // fitted values that cancelling asked to stop.
            result.standardErrors.assign(result.values.size(), NAN);
            result.fittedValues.assign(points.size(), std::nullopt);
            result.evaluations = evaluator.evaluations();
            return result;
        }
        // Only the chi-square fit can reuse the solver's Jacobian.
        fillErrors(result, evaluator, outcome, varied, anySigma,
                   settings.criterion == FitCriterion::ChiSquare);
        // This count is taken before fillFittedValues, which adds its own calls to it.
        result.evaluations = evaluator.evaluations();
        fillFittedValues(result, model, points);
        // A rejected trial fault is reported only when the fit did not converge and the fitted
        // values showed no fault of their own.
        if (!result.converged() && outcome.rejectedFault && !result.modelFault) {
            result.modelFault = outcome.rejectedFault;
            result.message += " " + invalidFunctionMessage(outcome.rejectedFault->x);
        }
    } catch (const ModelFailed& failed) {
        result.status = FitStatus::Failed;
        result.modelFault = failed.fault;
        result.message = invalidFunctionMessage(failed.fault.x);
        result.evaluations = evaluator.evaluations();
    } catch (const FitCancelled&) {
        result.status = FitStatus::Cancelled;
        result.message = statusMessage(result.status, settings);
        result.evaluations = evaluator.evaluations();
    }
    return result;
}

} // namespace kx::fit
