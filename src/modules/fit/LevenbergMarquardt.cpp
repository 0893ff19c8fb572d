#include "LevenbergMarquardt.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace kx::fit {

namespace {

// The first damping relative to the largest squared singular value.
constexpr double InitialDamping = 1e-3;
// Damping beyond this makes steps vanish against the parameters' rounding.
constexpr double MaxDamping = 1e100;
// A parameter's change counts relative to its own size, but not below this
// part of the scaled size of all parameters.
constexpr double ZeroFloor = 1e-6;
// The part of a column's remembered norm kept at the next Jacobian.
constexpr double ScaleMemory = 0.5;
// Restarts of the descent from a point where the polish did not settle.
constexpr int MaxRestarts = 3;
// The polishing steps aim this much tighter than the caller's tolerance,
// so the digits the tolerance asks for are reached, not just approached.
constexpr double PolishFactor = 1e-3;
// A Gauss-Newton polishing step must be at most this part of the one before.
constexpr double ContractionLimit = 0.7;
// Geodesic acceleration: difference step along the velocity, and the largest
// ratio |acceleration| / |velocity| that still trusts the correction.
constexpr double AccelerationStep = 0.1;
constexpr double MaxAccelerationRatio = 0.75;

double scaledNorm(const std::vector<double>& v, const std::vector<double>& scale) {
    double sum = 0;
    for (size_t j = 0; j < v.size(); ++j)
        sum += (v[j] * scale[j]) * (v[j] * scale[j]);
    return std::sqrt(sum);
}

double sumOfSquares(const std::vector<double>& e) {
    double sum = 0;
    for (double x : e)
        sum += x * x;
    return sum;
}

std::vector<double> plus(std::vector<double> a, const std::vector<double>& b) {
    for (size_t j = 0; j < a.size(); ++j)
        a[j] += b[j];
    return a;
}

} // namespace

LevenbergMarquardt::LevenbergMarquardt(ResidualEvaluator& evaluator, LmSettings settings)
    : evaluator_(evaluator)
    , settings_(settings) {}

LmOutcome LevenbergMarquardt::minimise(const std::vector<double>& start) {
    p_ = start;
    e_ = evaluator_.residuals(p_);
    chiSquare_ = sumOfSquares(e_);
    LmOutcome outcome;
    try {
        outcome.stop = descendAndPolish();
    } catch (const FitCancelled&) {
        outcome.stop = LmStop::Cancelled;
        lastRule_ = Differences::Forward; // the Jacobian may be of an earlier point
    }
    outcome.p = p_;
    outcome.residuals = e_;
    outcome.chiSquare = chiSquare_;
    outcome.iterations = iterations_;
    outcome.rejectedFault = rejectedFault_;
    if (lastRule_ == Differences::FourPoint && damped_->finite())
        outcome.jacobian = jacobian_;
    return outcome;
}

LmStop LevenbergMarquardt::descendAndPolish() {
    DescentEnd end = descend(false, settings_.tolerance);
    // From the point reached, Gauss-Newton steps on a four-point Jacobian
    // find the last digits. When they do not settle, the descent restarts
    // from where they stopped, with central differences and fresh damping
    // and scaling, and polishes again.
    const double polishTolerance = settings_.tolerance * PolishFactor;
    for (int restart = 0; end != DescentEnd::IterationLimit; ++restart) {
        FitCoefficients(Differences::FourPoint);
        if (!damped_->finite())
            break;
        if (polishByGaussNewton(polishTolerance)) {
            end = DescentEnd::Converged;
            break;
        }
        if (restart == MaxRestarts)
            break;
        const std::vector<double> before = p_;
        const DescentEnd again = descend(true, settings_.tolerance);
        const bool moved = relativeChange(before, p_) > polishTolerance;
        if (again == DescentEnd::IterationLimit || moved || end != DescentEnd::Converged)
            end = again;
        if (!moved)
            break;
    }
    return end == DescentEnd::Converged        ? LmStop::Converged
           : end == DescentEnd::IterationLimit ? LmStop::IterationLimit
                                               : LmStop::Stalled;
}

LevenbergMarquardt::DescentEnd LevenbergMarquardt::descend(bool central, double tolerance) {
    central_ = central;
    tolerance_ = tolerance;
    memory_.clear();
    FitCoefficients(central_ ? Differences::Central : Differences::Forward);
    if (!damped_->finite())
        return DescentEnd::Stalled;
    const double largest = damped_->largestSingularValue();
    mu_ = InitialDamping * (largest > 0 ? largest * largest : 1.0);
    nu_ = 2;
    double lastRelativeStep = HUGE_VAL;
    while (true) {
        if (iterations_ >= settings_.maxIterations)
            return DescentEnd::IterationLimit;
        const std::vector<double> before = p_;
        switch (FitStep()) {
        case StepResult::Converged:
            return DescentEnd::Converged;
        case StepResult::Accepted:
            lastRelativeStep = relativeChange(before, p_);
            if (!damped_->finite())
                return DescentEnd::Stalled;
            break;
        case StepResult::Rejected:
            break;
        case StepResult::NoProgress:
            // Rounding stops the descent; it has converged when the last
            // steps were already below the tolerance or chi^2 is flat.
            return lastRelativeStep <= settings_.tolerance || exact_->gradientCosine(std::sqrt(chiSquare_)) <= settings_.tolerance
                       ? DescentEnd::Converged
                       : DescentEnd::Stalled;
        }
    }
}

double LevenbergMarquardt::relativeChange(const std::vector<double>& from, const std::vector<double>& to) const {
    // Each parameter's change relative to its new size; a parameter near 0
    // is measured against a small part of the scaled size of all of them
    // instead, so that one converging to 0 still settles.
    const std::vector<double>& scale = exact_->scale();
    const double overall = ZeroFloor * scaledNorm(to, scale);
    double largest = 0;
    for (size_t j = 0; j < from.size(); ++j) {
        const double change = std::abs(to[j] - from[j]);
        if (change > 0)
            largest = std::max(largest, change / std::max(std::abs(to[j]), overall / scale[j]));
    }
    return largest;
}

bool LevenbergMarquardt::polishByGaussNewton(double tolerance) {
    double previousStep = HUGE_VAL;
    while (iterations_ < settings_.maxIterations) {
        const std::vector<double> step = exact_->gaussNewtonStep();
        const std::vector<double> trial = plus(p_, step);
        const bool last = relativeChange(p_, trial) <= tolerance;
        // Gauss-Newton contracts near a minimum; a step that does not shrink
        // means the last digits are noise.
        const double stepNorm = scaledNorm(step, exact_->scale());
        if (stepNorm >= ContractionLimit * previousStep)
            return false;
        previousStep = stepNorm;
        ++iterations_;
        const std::optional<std::vector<double>> trialResiduals = tryResiduals(trial);
        if (!trialResiduals)
            return false;
        const double trialChiSquare = sumOfSquares(*trialResiduals);
        if (!(trialChiSquare <= chiSquare_ + chiSquareNoise()))
            return false;
        p_ = trial;
        e_ = *trialResiduals;
        chiSquare_ = trialChiSquare;
        reportProgress();
        if (last)
            return true;
        FitCoefficients(Differences::FourPoint);
        if (!damped_->finite())
            return false;
    }
    return false;
}

void LevenbergMarquardt::reportProgress() const {
    if (settings_.progress)
        settings_.progress(iterations_, chiSquare_);
}

double LevenbergMarquardt::chiSquareNoise() const {
    // Each weighted residual carries the rounding of the model value and of
    // y; chi^2 moves by twice their sum against the residuals.
    const std::vector<double>& y = evaluator_.y();
    const std::vector<double>& w = evaluator_.rootWeight();
    double noise = 0;
    for (size_t i = 0; i < e_.size(); ++i) {
        const double model = std::abs(y[i]) + std::abs(e_[i] / w[i]);
        noise += 2 * std::abs(e_[i]) * 4 * DBL_EPSILON * model * w[i];
    }
    return noise;
}

void LevenbergMarquardt::FitCoefficients(Differences rule) {
    const int n = evaluator_.pointCount();
    const int m = evaluator_.variedCount();
    jacobian_ = evaluator_.jacobian(p_, e_, rule);
    lastRule_ = rule;
    std::vector<double> norm(size_t(m), 0.0);
    for (int k = 0; k < m; ++k)
        for (int i = 0; i < n; ++i)
            norm[size_t(k)] = std::hypot(norm[size_t(k)], jacobian_[size_t(k) * n + i]);
    // Moré's scaling keeps the damping invariant under a change of the
    // parameters' units. It remembers the largest column norm met; here the
    // memory fades, so a parameter whose influence fell by orders of
    // magnitude on the way is not held back by its old size.
    if (memory_.empty())
        memory_.assign(size_t(m), 0.0);
    for (int k = 0; k < m; ++k)
        memory_[size_t(k)] = std::max(ScaleMemory * memory_[size_t(k)], norm[size_t(k)]);
    damped_.emplace(jacobian_, n, m, memory_, e_);
    // Whether the linearised problem has a minimum at all, and where, is
    // judged with the columns scaled as they are now: a remembered scale far
    // above a column's size would make its direction look lost in rounding.
    exact_.emplace(jacobian_, n, m, norm, e_);
}


std::optional<std::vector<double>> LevenbergMarquardt::tryResiduals(const std::vector<double>& p) {
    try {
        return evaluator_.residuals(p);
    } catch (const ModelFailed& failed) {
        if (!rejectedFault_)
            rejectedFault_ = failed.fault;
        return std::nullopt;
    }
}

LevenbergMarquardt::StepResult LevenbergMarquardt::FitStep() {
    // Nothing left to gain: even the undamped step of the linearised problem
    // would lower chi^2 by no more than its rounding.
    if (exact_->gaussNewtonReduction() <= chiSquareNoise())
        return StepResult::Converged;
    ++iterations_;
    const int n = evaluator_.pointCount();
    const int m = evaluator_.variedCount();
    const std::vector<double> velocity = damped_->dampedStep(mu_);
    const std::vector<double>& scale = damped_->scale();
    std::vector<double> trial(size_t(m), 0.0);
    for (int j = 0; j < m; ++j)
        trial[size_t(j)] = p_[size_t(j)] + velocity[size_t(j)];

    auto reject = [&] {
        mu_ *= nu_;
        nu_ *= 2;
        const double stepNorm = scaledNorm(velocity, scale);
        if (mu_ > MaxDamping || stepNorm <= 2 * DBL_EPSILON * scaledNorm(p_, scale))
            return StepResult::NoProgress;
        return StepResult::Rejected;
    };

    if (settings_.geodesicAcceleration) {
        // The residuals' second derivative along the velocity, by a finite
        // difference against the Jacobian's prediction.
        std::vector<double> probe(size_t(m), 0.0);
        for (int j = 0; j < m; ++j)
            probe[size_t(j)] = p_[size_t(j)] + AccelerationStep * velocity[size_t(j)];
        const std::optional<std::vector<double>> ahead = tryResiduals(probe);
        if (!ahead)
            return reject();
        std::vector<double> curvature(size_t(n), 0.0);
        for (int i = 0; i < n; ++i) {
            double predicted = 0;
            for (int k = 0; k < m; ++k)
                predicted += jacobian_[size_t(k) * n + i] * velocity[size_t(k)];
            curvature[size_t(i)] = 2 / AccelerationStep *
                                   (((*ahead)[size_t(i)] - e_[size_t(i)]) / AccelerationStep - predicted);
        }
        const std::vector<double> acceleration = damped_->dampedStep(mu_, damped_->project(curvature));
        if (2 * scaledNorm(acceleration, scale) > MaxAccelerationRatio * scaledNorm(velocity, scale))
            return reject();
        for (int j = 0; j < m; ++j)
            trial[size_t(j)] += 0.5 * acceleration[size_t(j)];
    }

    const std::optional<std::vector<double>> trialResiduals = tryResiduals(trial);
    if (!trialResiduals)
        return reject();
    const double trialChiSquare = sumOfSquares(*trialResiduals);
    if (!(trialChiSquare < chiSquare_))
        return reject();

    const double predicted = damped_->predictedReduction(mu_);
    const double rho = predicted > 0 ? (chiSquare_ - trialChiSquare) / predicted : 1.0;
    mu_ *= std::max(1.0 / 3, 1 - std::pow(2 * std::min(rho, 1.0) - 1, 3));
    nu_ = 2;

    const bool chiSquareSettled = chiSquare_ - trialChiSquare <= tolerance_ * trialChiSquare ||
                                  trialChiSquare <= chiSquareNoise();
    p_ = trial;
    e_ = *trialResiduals;
    chiSquare_ = trialChiSquare;
    reportProgress();
    if (chiSquare_ == 0)
        return StepResult::Converged;
    FitCoefficients(central_ ? Differences::Central : Differences::Forward);
    // Converged when chi^2 has settled and the undamped (Gauss-Newton) step
    // from here, the distance to the minimum of the linearised problem, is
    // below the tolerance for every parameter: a small damped step alone may
    // only mean that the damping is still large.
    if (chiSquareSettled && damped_->finite() &&
        relativeChange(p_, plus(p_, exact_->gaussNewtonStep())) <= tolerance_)
        return StepResult::Converged;
    return StepResult::Accepted;
}

} // namespace kx::fit
