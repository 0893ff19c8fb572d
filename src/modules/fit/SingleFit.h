#pragma once

#include "FitData.h"
#include "FitModel.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kx::fit {

enum class FitCriterion {
    ChiSquare,      // least squares: sum of ((f - y) / sigma)^2
    AbsoluteValues, // least absolute values: sum of |f - y| / |sigma|
};

enum class FitStatus {
    Converged,
    IterationLimit, // stopped at the iteration limit, not converged
    Stalled,        // no step improves the merit, yet the tolerance was not met
    Cancelled,
    Failed,         // nothing was fitted: see message
};

// How the standard errors were obtained.
enum class ErrorConvention {
    FromDataErrors,           // the given sigmas are taken as the true errors of y
    ScaledByResidualVariance, // no sigmas: the covariance is scaled by chi^2 / (n - p)
};

struct FitVariable {
    std::string name;
    double start = 0;
    bool varied = true;
};

struct FitSettings {
    FitCriterion criterion = FitCriterion::ChiSquare;
    double tolerance = 1e-6; // relative change of the merit and of the parameters
    int maxIterations = 100; // trial steps
    bool geodesicAcceleration = true;
    std::function<bool()> cancelled; // polled before every model evaluation
    // Told the iterations so far and the sum of squares being minimised after
    // every step taken (for least absolute values, the reweighted one).
    std::function<void(int iterations, double sumOfSquares)> progress;
};

struct FitResult {
    FitStatus status = FitStatus::Failed;
    std::string message;
    std::vector<double> values;         // every variable, fixed ones at their start
    std::vector<double> standardErrors; // 0 for fixed ones; NaN when undetermined
    std::vector<double> covariance;     // variables x variables, row-major
    ErrorConvention convention = ErrorConvention::ScaledByResidualVariance;
    double chiSquare = 0; // sum of squared weighted residuals
    double merit = 0;     // the criterion's value ("Opt.Value")
    int degreesOfFreedom = 0;
    double residualStandardDeviation = 0;
    double rSquared = 0;
    // The model at every point, included or not; empty where it failed.
    std::vector<std::optional<double>> fittedValues;
    // The first point where the model failed, reported once.
    std::optional<ModelFault> modelFault;
    int iterations = 0;
    long long evaluations = 0;

    bool converged() const { return status == FitStatus::Converged; }
};

// Fits the model's varied variables to the included points: least squares
// by Levenberg-Marquardt (LevenbergMarquardt.h), or least absolute values by
// reweighted least-squares rounds from there. Never throws for bad input or a
// failing model: the result's status and message say what happened.
FitResult fitData(const FitModel& model, const std::vector<FitVariable>& variables,
                  const std::vector<FitPoint>& points, const FitSettings& settings);

// "Invalid function at <x> value."
std::string invalidFunctionMessage(double x);
// One line saying which convention the standard errors follow.
std::string conventionText(ErrorConvention convention);

} // namespace kx::fit
