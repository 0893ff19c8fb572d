#pragma once

#include "ResidualEvaluator.h"
#include "ScaledJacobian.h"

#include <functional>
#include <optional>
#include <vector>

namespace kx::fit {

enum class LmStop {
    Converged,      // the relative changes of chi^2 and of the parameters fell below the tolerance
    IterationLimit, // the trial steps ran out first
    Stalled,        // no step reduces chi^2 any more, yet the tolerance was not met
    Cancelled,      // the caller's cancel check stopped it at the best point so far
};

struct LmSettings {
    double tolerance = 1e-6;
    int maxIterations = 100; // trial steps, accepted or not
    // Second-order correction along the step (one more residual evaluation per
    // trial); it keeps long curved valleys from stalling the descent.
    bool geodesicAcceleration = true;
    // Told the iterations so far and chi^2 after every step taken.
    std::function<void(int iterations, double chiSquare)> progress;
};

struct LmOutcome {
    std::vector<double> p;
    std::vector<double> residuals; // weighted, at p
    double chiSquare = 0;
    LmStop stop = LmStop::Converged;
    int iterations = 0;
    // The first trial point where the model failed; such steps were rejected.
    std::optional<ModelFault> rejectedFault;
    // The four-point Jacobian at p, when the fit ended with one.
    std::optional<std::vector<double>> jacobian;
};

// Minimises the sum of squared weighted residuals over the varied parameters
// by Levenberg-Marquardt steps on the column-scaled Jacobian: each step is
// solved from the singular value decomposition of J D^-1 (never from the
// normal equations, which square its condition), damped by mu * D^T D, with
// mu adapted from the ratio of actual to predicted reduction, with geodesic
// acceleration. After a first convergence on forward differences, undamped
// Gauss-Newton steps on a four-point Jacobian find the last digits (where
// chi^2 is too flat to tell better from worse, the contraction of the steps
// decides); when they do not settle, the descent restarts from there with
// central differences and fresh damping and scaling.
class LevenbergMarquardt {
public:
    LevenbergMarquardt(ResidualEvaluator& evaluator, LmSettings settings);

    // Throws ModelFailed when the model fails at the start, FitCancelled when
    // cancelled before the start was evaluated.
    LmOutcome minimise(const std::vector<double>& start);

private:
    LmStop descendAndPolish();
    enum class StepResult { Accepted, Converged, Rejected, NoProgress };
    enum class DescentEnd { Converged, IterationLimit, Stalled };

    DescentEnd descend(bool central, double tolerance);
    // True when the steps settled below the tolerance.
    bool polishByGaussNewton(double tolerance);
    double chiSquareNoise() const;
    void reportProgress() const;
    void FitCoefficients(Differences rule);
    StepResult FitStep();
    double relativeChange(const std::vector<double>& from, const std::vector<double>& to) const;
    std::optional<std::vector<double>> tryResiduals(const std::vector<double>& p);

    ResidualEvaluator& evaluator_;
    LmSettings settings_;
    int iterations_ = 0;
    std::optional<ModelFault> rejectedFault_;

    // The current point and its linearisation.
    std::vector<double> p_;
    std::vector<double> e_;
    double chiSquare_ = 0;
    std::vector<double> jacobian_;
    std::vector<double> memory_; // D: the column norms of J remembered, fading
    std::optional<ScaledJacobian> damped_; // scaled by D, for the damped steps
    std::optional<ScaledJacobian> exact_;  // scaled by J's column norms here, for the convergence tests
    double mu_ = 0;
    double nu_ = 2;
    bool central_ = false; // the descent's Jacobians by central differences
    Differences lastRule_ = Differences::Forward;
    double tolerance_ = 0; // of the descent under way
};

} // namespace kx::fit
