/*
 * Tests fitData, the iterative fit of a model to points, against closed-form straight-line answers
 * and through its edge cases. These cover weights and the error convention, fixed variables,
 * excluded points, the least absolute values criterion, model failures, the iteration limit,
 * progress, cancelling, and fits refused before they start. Each test builds points with pointsOf
 * and variables with lineVariables or by hand. It then calls fitData once or a few times and
 * checks the FitResult's status, message, values and statistics.
 */
#include "modules/fit/SingleFit.h"

#include <cmath>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace kx::fit;

namespace {

// a is the slope and b the intercept, so variables are always given in that order.
const FitModel line = [](std::span<const double> a, double x) { return a[0] * x + a[1]; };

// Without sigmas every point gets sigma 1 and hasSigma false. All points are included, with line
// numbers from 1, and a given sigma vector must be as long as x.
std::vector<FitPoint> pointsOf(const std::vector<double>& x, const std::vector<double>& y,
                               const std::vector<double>& sigma = {}) {
    std::vector<FitPoint> points;
    for (size_t i = 0; i < x.size(); ++i) {
        const bool hasSigma = !sigma.empty();
        points.push_back({x[i], y[i], hasSigma ? sigma[i] : 1.0, hasSigma, true, int(i + 1)});
    }
    return points;
}

// Both variables are free; the defaults start at slope 1 and intercept 0.
std::vector<FitVariable> lineVariables(double a = 1, double b = 0) { return {{"a", a, true}, {"b", b, true}}; }

// Weighted straight-line least squares in closed form, the reference the
// iterative fit must agree with.
struct LineReference {
    double a, b, varianceA, varianceB, chiSquare, totalSquares;
};

// The weighted sums S, Sx, Sy, Sxx and Sxy give Δ = S·Sxx − Sx², the slope (S·Sxy − Sx·Sy)/Δ and
// the intercept (Sxx·Sy − Sx·Sxy)/Δ, with unscaled variances S/Δ and Sxx/Δ. For x = 1…6 with
// weights 1, Δ = 6·91 − 21² = 105.
LineReference closedFormLine(const std::vector<double>& x, const std::vector<double>& y,
                             const std::vector<double>& w) {
    double s = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        s += w[i];
        sx += w[i] * x[i];
        sy += w[i] * y[i];
        sxx += w[i] * x[i] * x[i];
        sxy += w[i] * x[i] * y[i];
    }
    const double delta = s * sxx - sx * sx;
    LineReference r{(s * sxy - sx * sy) / delta, (sxx * sy - sx * sxy) / delta, s / delta, sxx / delta, 0, 0};
    for (size_t i = 0; i < x.size(); ++i) {
        const double e = y[i] - r.a * x[i] - r.b;
        r.chiSquare += w[i] * e * e;
        // totalSquares is taken about the weighted mean Sy/S and gives the reference R².
        r.totalSquares += w[i] * (y[i] - sy / s) * (y[i] - sy / s);
    }
    return r;
}

} // namespace

TEST(SingleFit, StraightLineAgreesWithTheClosedForm) {
    const std::vector<double> x{1, 2, 3, 4, 5, 6};
    const std::vector<double> y{1.9, 4.1, 5.9, 8.2, 9.8, 12.1};
    const LineReference ref = closedFormLine(x, y, std::vector<double>(6, 1.0));
    const FitResult r = fitData(line, lineVariables(), pointsOf(x, y), {});
    ASSERT_TRUE(r.converged()) << r.message;
    // The slope is checked to a relative tolerance, the small intercept to an absolute one.
    EXPECT_NEAR(r.values[0], ref.a, 1e-12 * std::abs(ref.a));
    EXPECT_NEAR(r.values[1], ref.b, 1e-11) << "b is small beside the data";
    EXPECT_NEAR(r.chiSquare, ref.chiSquare, 1e-10 * ref.chiSquare);
    EXPECT_EQ(r.merit, r.chiSquare);
    // Six points less two free variables leave 4 degrees of freedom.
    EXPECT_EQ(r.degreesOfFreedom, 4);
    EXPECT_NEAR(r.residualStandardDeviation, std::sqrt(ref.chiSquare / 4), 1e-10);
    EXPECT_NEAR(r.rSquared, 1 - ref.chiSquare / ref.totalSquares, 1e-12);
    // No sigmas: the covariance is scaled by the residual variance.
    EXPECT_EQ(r.convention, ErrorConvention::ScaledByResidualVariance);
    // Without sigmas the unscaled variances are multiplied by χ²/4, the residual variance.
    const double s2 = ref.chiSquare / 4;
    EXPECT_NEAR(r.standardErrors[0], std::sqrt(s2 * ref.varianceA), 1e-8 * std::sqrt(s2 * ref.varianceA));
    EXPECT_NEAR(r.standardErrors[1], std::sqrt(s2 * ref.varianceB), 1e-8 * std::sqrt(s2 * ref.varianceB));
    ASSERT_EQ(r.fittedValues.size(), 6u);
    // fittedValues[2] is the fit at x = 3.
    EXPECT_NEAR(*r.fittedValues[2], ref.a * 3 + ref.b, 1e-12);
}

TEST(SingleFit, ExactLineConvergesInAFewIterationsWithMeritNearZero) {
    const std::vector<double> x{0, 1, 2, 3};
    // The data are exactly y = 2x + 1, so the minimum has zero residual and R² is exactly 1.
    const FitResult r = fitData(line, lineVariables(0, 0), pointsOf(x, {1, 3, 5, 7}), {});
    ASSERT_TRUE(r.converged()) << r.message;
    EXPECT_LE(r.iterations, 10);
    EXPECT_NEAR(r.values[0], 2, 1e-12);
    EXPECT_NEAR(r.values[1], 1, 1e-12);
    EXPECT_LT(r.merit, 1e-20);
    EXPECT_DOUBLE_EQ(r.rSquared, 1);
}

TEST(SingleFit, WeightedFitTakesTheSigmasAsTheErrors) {
    const std::vector<double> x{1, 2, 3, 4, 5};
    const std::vector<double> y{2.2, 3.8, 6.3, 7.7, 10.4};
    const std::vector<double> sigma{0.1, 0.2, 0.1, 0.4, 0.2};
    std::vector<double> w;
    // Weights are 1/σ², for example 100 for σ = 0.1 and 6.25 for σ = 0.4.
    for (double s : sigma)
        w.push_back(1 / (s * s));
    const LineReference ref = closedFormLine(x, y, w);
    const FitResult r = fitData(line, lineVariables(), pointsOf(x, y, sigma), {});
    ASSERT_TRUE(r.converged()) << r.message;
    EXPECT_NEAR(r.values[0], ref.a, 1e-11);
    EXPECT_NEAR(r.values[1], ref.b, 1e-11);
    EXPECT_NEAR(r.chiSquare, ref.chiSquare, 1e-9 * ref.chiSquare);
    EXPECT_EQ(r.convention, ErrorConvention::FromDataErrors);
    // With sigmas given, the variances are used unscaled.
    EXPECT_NEAR(r.standardErrors[0], std::sqrt(ref.varianceA), 1e-8);
    EXPECT_NEAR(r.standardErrors[1], std::sqrt(ref.varianceB), 1e-8);
    EXPECT_NE(conventionText(r.convention), conventionText(ErrorConvention::ScaledByResidualVariance));
}

TEST(SingleFit, FixedVariableKeepsItsStartAndGetsErrorZero) {
    const std::vector<double> x{1, 2, 3, 4};
    const std::vector<double> y{2.4, 4.6, 6.4, 8.7};
    // With b fixed at 0.5 only a is fitted, leaving 3 degrees of freedom. The expected a is the
    // least squares slope through the origin of y − 0.5, that is Σx(y − 0.5)/Σx², with Σx² = 30.
    const FitResult r = fitData(line, {{"a", 1, true}, {"b", 0.5, false}}, pointsOf(x, y), {});
    ASSERT_TRUE(r.converged()) << r.message;
    EXPECT_EQ(r.values[1], 0.5);
    EXPECT_EQ(r.standardErrors[1], 0);
    double sxy = 0, sxx = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        sxy += x[i] * (y[i] - 0.5);
        sxx += x[i] * x[i];
    }
    EXPECT_NEAR(r.values[0], sxy / sxx, 1e-12);
    EXPECT_EQ(r.degreesOfFreedom, 3);
    // covariance is a row-major 2×2 matrix. Index 3 is b with b and index 1 is a with b, and both
    // are zero for the fixed b.
    EXPECT_EQ(r.covariance[1 * 2 + 1], 0);
    EXPECT_EQ(r.covariance[0 * 2 + 1], 0);
    EXPECT_GT(r.covariance[0], 0);
}

TEST(SingleFit, ExcludedPointsTakeNoPartButGetAFittedValue) {
    const std::vector<double> x{1, 2, 3, 4, 5};
    const std::vector<double> y{3, 5, 70, 9, 11};
    std::vector<FitPoint> points = pointsOf(x, y);
    // Without the point at x = 3 the data lie on y = 2x + 1, leaving 2 degrees of freedom. The
    // excluded point still gets its fitted value of 7.
    points[2].included = false;
    const FitResult r = fitData(line, lineVariables(), points, {});
    ASSERT_TRUE(r.converged()) << r.message;
    EXPECT_NEAR(r.values[0], 2, 1e-10);
    EXPECT_NEAR(r.values[1], 1, 1e-10);
    EXPECT_EQ(r.degreesOfFreedom, 2);
    ASSERT_TRUE(r.fittedValues[2].has_value());
    EXPECT_NEAR(*r.fittedValues[2], 7, 1e-9);
}

TEST(SingleFit, AbsoluteValuesIgnoreAnOutlierThatPullsTheSquares) {
    const std::vector<double> x{1, 2, 3, 4, 5, 6, 7};
    const std::vector<double> y{3, 5, 7, 9, 11, 32, 15}; // 2x + 1 but for x = 6
    FitSettings settings;
    settings.criterion = FitCriterion::AbsoluteValues;
    const FitResult l1 = fitData(line, lineVariables(), pointsOf(x, y), settings);
    ASSERT_TRUE(l1.converged()) << l1.message;
    EXPECT_NEAR(l1.values[0], 2, 1e-5);
    EXPECT_NEAR(l1.values[1], 1, 1e-5);
    // At x = 6 the residual is 32 − 13 = 19 and every other residual is zero, so merit is 19 and
    // χ² is about 361.
    EXPECT_NEAR(l1.merit, 19, 1e-4) << "the sum of |residuals|: the outlier's 19";
    EXPECT_GT(l1.chiSquare, 19 * 19 * 0.99);

    const FitResult l2 = fitData(line, lineVariables(), pointsOf(x, y), {});
    ASSERT_TRUE(l2.converged());
    // The outlier drags the least squares intercept more than 1 away from 1, and its sum of
    // absolute residuals then exceeds the absolute fit's.
    EXPECT_GT(std::abs(l2.values[1] - 1), 1) << "least squares follow the outlier";
    EXPECT_LT(l2.chiSquare, l1.chiSquare);
    double absolute = 0;
    for (size_t i = 0; i < x.size(); ++i)
        absolute += std::abs(l2.values[0] * x[i] + l2.values[1] - y[i]);
    EXPECT_GT(absolute, l1.merit);
}

TEST(SingleFit, AbsoluteValuesRecoverANonlinearModelPastAnOutlier) {
    const FitModel decay = [](std::span<const double> b, double x) { return b[0] * std::exp(-b[1] * x); };
    std::vector<double> x, y;
    for (int i = 0; i < 10; ++i) {
        x.push_back(i);
        // Only the point at x = 4 is raised, by 5, so the best absolute fit leaves a merit of 5.
        y.push_back(10 * std::exp(-0.3 * i) + (i == 4 ? 5 : 0));
    }
    FitSettings settings;
    settings.criterion = FitCriterion::AbsoluteValues;
    const FitResult r = fitData(decay, {{"b1", 5, true}, {"b2", 1, true}}, pointsOf(x, y), settings);
    ASSERT_TRUE(r.converged()) << r.message;
    EXPECT_NEAR(r.values[0], 10, 1e-5);
    EXPECT_NEAR(r.values[1], 0.3, 1e-6);
    EXPECT_NEAR(r.merit, 5, 1e-4);
}

TEST(SingleFit, AbsoluteValuesDivideByTheSigmas) {
    const std::vector<double> x{1, 2, 3, 4, 5};
    const std::vector<double> y{3, 5, 7, 9, 21};
    FitSettings settings;
    settings.criterion = FitCriterion::AbsoluteValues;
    const FitResult r = fitData(line, lineVariables(), pointsOf(x, y, {1, 1, 1, 1, 4}), settings);
    ASSERT_TRUE(r.converged()) << r.message;
    EXPECT_NEAR(r.values[0], 2, 1e-5);
    // Only x = 5 is off, by 21 − 11 = 10, and its sigma of 4 gives a merit of 2.5.
    EXPECT_NEAR(r.merit, 10.0 / 4, 1e-4);
}

// A parameter of 1e-4 needs a difference step of its own size: an absolute
// step of 5e-4 would be larger than the parameter.
TEST(SingleFit, SmallParametersAreDifferentiatedRelativeToTheirSize) {
    const std::vector<double> x{77.6, 114.9, 141.1, 190.8, 239.9, 289.0, 332.8,
                                378.4, 434.8, 477.3, 536.8, 593.1, 689.1, 760.0};
    const std::vector<double> y{10.07, 14.73, 17.94, 23.93, 29.61, 35.18, 40.02,
                                44.82, 50.76, 55.05, 61.01, 66.40, 75.47, 81.78};
    const FitModel model = [](std::span<const double> b, double t) { return b[0] * (1 - std::exp(-b[1] * t)); };
    // b2 starts at 1e-4 while b1 starts at 500, so the two parameters differ in size by more than
    // six orders of magnitude.
    const FitResult r = fitData(model, {{"b1", 500, true}, {"b2", 0.0001, true}}, pointsOf(x, y), {});
    ASSERT_TRUE(r.converged()) << r.message;
    EXPECT_NEAR(r.values[0], 238.94212918, 5e-9);
    EXPECT_NEAR(r.values[1], 0.00055015643181, 5e-15);
}

TEST(SingleFit, ParametersStartingAtZeroAreStillVaried) {
    // Both variables start at zero, and the data are y = 0.5x.
    const FitResult r = fitData(line, lineVariables(0, 0), pointsOf({1, 2, 3}, {0.5, 1.0, 1.5}), {});
    ASSERT_TRUE(r.converged()) << r.message << " " << r.values[0] << " " << r.values[1] << " " << r.chiSquare;
    EXPECT_NEAR(r.values[0], 0.5, 1e-12);
    EXPECT_NEAR(r.values[1], 0, 1e-12);
}

TEST(SingleFit, AModelErrorAtTheStartFailsTheFitOnceWithItsX) {
    int calls = 0;
    const FitModel model = [&calls](std::span<const double> a, double x) {
        ++calls;
        if (x == 3)
            throw ModelEvaluationError("Division by zero");
        return a[0] * x;
    };
    const FitResult r = fitData(model, {{"a", 1, true}}, pointsOf({1, 2, 3, 4}, {1, 2, 3, 4}), {});
    EXPECT_EQ(r.status, FitStatus::Failed);
    EXPECT_EQ(r.message, "Invalid function at 3 value.");
    ASSERT_TRUE(r.modelFault.has_value());
    EXPECT_EQ(r.modelFault->x, 3);
    EXPECT_EQ(r.modelFault->reason, "Division by zero");
    // The points at x = 1, 2 and 3 are each evaluated once; the third throws, and no further call
    // is made.
    EXPECT_EQ(calls, 3) << "the fit stops at the first failure";
}

TEST(SingleFit, AnyExceptionOfTheModelIsAModelFailure) {
    const FitModel model = [](std::span<const double>, double x) -> double {
        if (x > 1)
            throw std::out_of_range("index");
        return 1;
    };
    const FitResult r = fitData(model, {{"a", 1, true}}, pointsOf({1, 2}, {1, 2}), {});
    EXPECT_EQ(r.status, FitStatus::Failed);
    EXPECT_EQ(r.message, "Invalid function at 2 value.");
    // The reason is the exception's what() text.
    EXPECT_EQ(r.modelFault->reason, "index");
}

TEST(SingleFit, ANonFiniteModelValueIsAFailureNotAValue) {
    // At x = 1 the logarithm's argument is −0.5, which gives NaN, so the first point fails.
    const FitModel model = [](std::span<const double> a, double x) { return a[0] * std::log(x - 1.5); };
    const FitResult r = fitData(model, {{"a", 1, true}}, pointsOf({1, 2, 3}, {1, 2, 3}), {});
    EXPECT_EQ(r.status, FitStatus::Failed);
    EXPECT_EQ(r.message, "Invalid function at 1 value.");
}

TEST(SingleFit, AModelErrorAtAnExcludedPointIsReportedAndLeavesItsValueEmpty) {
    const FitModel model = [](std::span<const double> a, double x) {
        if (x > 10)
            throw ModelEvaluationError("out of range");
        return a[0] * x + a[1];
    };
    std::vector<FitPoint> points = pointsOf({1, 2, 3, 20}, {3, 5, 7, 0});
    points[3].included = false;
    const FitResult r = fitData(model, lineVariables(), points, {});
    ASSERT_TRUE(r.converged()) << r.message;
    // An excluded point that throws leaves its fitted value empty and its x in modelFault, but the
    // fit does not fail.
    EXPECT_FALSE(r.fittedValues[3].has_value());
    ASSERT_TRUE(r.modelFault.has_value());
    EXPECT_EQ(r.modelFault->x, 20);
}

TEST(SingleFit, ModelErrorsAtTrialPointsRejectTheStep) {
    // The model fails left of 0 and the data lie right of it: trial steps
    // that leave the domain are rejected, and the fit still converges.
    const FitModel model = [](std::span<const double> b, double x) {
        if (b[0] <= 0)
            throw ModelEvaluationError("negative root");
        return std::sqrt(b[0]) * x;
    };
    // y = 0.01x needs sqrt(b) = 0.01, so b = 1e-4, close to the edge where b ≤ 0 throws.
    const FitResult r = fitData(model, {{"b", 100, true}}, pointsOf({1, 2, 3}, {0.01, 0.02, 0.03}), {});
    ASSERT_TRUE(r.converged()) << r.message;
    EXPECT_NEAR(r.values[0], 1e-4, 1e-12);
}

TEST(SingleFit, TheIterationLimitIsReportedAsSuchNeverAsConverged) {
    const std::vector<double> x{77.6, 114.9, 141.1, 190.8, 239.9, 289.0, 332.8};
    const std::vector<double> y{10.07, 14.73, 17.94, 23.93, 29.61, 35.18, 40.02};
    const FitModel model = [](std::span<const double> b, double t) { return b[0] * (1 - std::exp(-b[1] * t)); };
    FitSettings settings;
    settings.maxIterations = 3;
    const FitResult r = fitData(model, {{"b1", 500, true}, {"b2", 0.0001, true}}, pointsOf(x, y), settings);
    EXPECT_EQ(r.status, FitStatus::IterationLimit);
    EXPECT_FALSE(r.converged());
    EXPECT_EQ(r.message, "Not converged: the iteration limit of 3 was reached.");
    EXPECT_LE(r.iterations, 3);

    // Least absolute values count their reweighting rounds against the limit.
    settings.criterion = FitCriterion::AbsoluteValues;
    std::vector<double> yOut = y;
    // Raising the fourth point by 5 gives the least absolute values criterion an outlier to
    // reweight.
    yOut[3] += 5;
    settings.maxIterations = 100;
    const FitResult full = fitData(model, {{"b1", 500, true}, {"b2", 0.0001, true}}, pointsOf(x, yOut), settings);
    ASSERT_TRUE(full.converged()) << full.message;
    // A limit one iteration below what the full fit used must end at the limit, with a merit no
    // better than the full fit's.
    settings.maxIterations = full.iterations - 1;
    const FitResult cut = fitData(model, {{"b1", 500, true}, {"b2", 0.0001, true}}, pointsOf(x, yOut), settings);
    EXPECT_EQ(cut.status, FitStatus::IterationLimit) << cut.message;
    EXPECT_GE(cut.merit, full.merit);
}

TEST(SingleFit, DependentVariablesGiveTheFitButNoStandardErrors) {
    // a and b only appear as their product: the system is singular in one
    // direction. The fit must still find the product, not garbage.
    const FitModel model = [](std::span<const double> p, double x) { return p[0] * p[1] * x; };
    const FitResult r =
        fitData(model, {{"a", 1, true}, {"b", 1, true}}, pointsOf({1, 2, 3, 4}, {2.9, 6.1, 9.0, 12.1}), {});
    ASSERT_TRUE(r.converged()) << r.message;
    // Only the product p0·p1 matters, and least squares through the origin give Σxy/Σx² = 90.5/30.
    EXPECT_NEAR(r.values[0] * r.values[1], (2.9 + 12.2 + 27 + 48.4) / 30, 1e-9);
    EXPECT_TRUE(std::isnan(r.standardErrors[0]));
    EXPECT_NE(r.message.find("not independent"), std::string::npos) << r.message;
}

TEST(SingleFit, ProgressIsToldAfterEveryStepWithFallingSums) {
    std::vector<std::pair<int, double>> told;
    FitSettings settings;
    // The callback receives the iteration count and the current sum after each step.
    settings.progress = [&told](int iterations, double sum) { told.emplace_back(iterations, sum); };
    const std::vector<double> x{77.6, 114.9, 141.1, 190.8, 239.9, 289.0, 332.8};
    const std::vector<double> y{10.07, 14.73, 17.94, 23.93, 29.61, 35.18, 40.02};
    const FitModel model = [](std::span<const double> b, double t) { return b[0] * (1 - std::exp(-b[1] * t)); };
    const FitResult r = fitData(model, {{"b1", 500, true}, {"b2", 0.0001, true}}, pointsOf(x, y), settings);
    ASSERT_TRUE(r.converged()) << r.message;
    ASSERT_GE(told.size(), 3u);
    for (size_t k = 1; k < told.size(); ++k) {
        EXPECT_GT(told[k].first, told[k - 1].first);
        // Counts rise strictly, and sums never grow by more than a relative 1e-12 of rounding.
        EXPECT_LE(told[k].second, told[k - 1].second * (1 + 1e-12));
    }
    EXPECT_EQ(told.back().second, r.chiSquare);
    EXPECT_LE(told.back().first, r.iterations);
}

TEST(SingleFit, CancellingStopsTheFitAtTheBestPointSoFar) {
    const std::vector<double> x{77.6, 114.9, 141.1, 190.8, 239.9, 289.0, 332.8};
    const std::vector<double> y{10.07, 14.73, 17.94, 23.93, 29.61, 35.18, 40.02};
    const FitModel model = [](std::span<const double> b, double t) { return b[0] * (1 - std::exp(-b[1] * t)); };
    const std::vector<FitVariable> variables{{"b1", 500, true}, {"b2", 0.0001, true}};
    double startChiSquare = 0;
    for (size_t i = 0; i < x.size(); ++i)
        startChiSquare += std::pow(model(std::vector<double>{500, 0.0001}, x[i]) - y[i], 2);
    for (int allowed : {3, 150, 400}) {
        int polls = 0;
        FitSettings settings;
        // The callback returns true on poll allowed + 1. r.evaluations must equal allowed, the
        // number of polls that said to continue.
        settings.cancelled = [&polls, allowed] { return ++polls > allowed; };
        const FitResult r = fitData(model, variables, pointsOf(x, y), settings);
        EXPECT_EQ(r.status, FitStatus::Cancelled) << allowed;
        EXPECT_EQ(r.message, "Cancelled.");
        EXPECT_EQ(r.evaluations, allowed);
        EXPECT_FALSE(r.converged());
        // With 3 allowed, fewer than the 7 points were evaluated, so the start values come back
        // unchanged.
        if (allowed < int(x.size())) {
            EXPECT_EQ(r.values[0], 500) << "cancelled before the start was evaluated";
            continue;
        }
        EXPECT_LT(r.chiSquare, startChiSquare) << allowed;
        EXPECT_NE(r.values[0], 500) << allowed;
        // A cancelled fit gives no standard errors.
        EXPECT_TRUE(std::isnan(r.standardErrors[0]));
    }
}

TEST(SingleFit, FitsThatCannotStartAreRefusedWithTheReason) {
    std::vector<FitPoint> excluded = pointsOf({1, 2}, {1, 2});
    for (FitPoint& p : excluded)
        p.included = false;
    std::vector<FitVariable> many;
    for (int k = 0; k <= MaxFitVariables; ++k)
        many.push_back({"v" + std::to_string(k), 1, k == 0});
    std::vector<double> x, y;
    // MaxFitPoints + 1 points, one over the limit.
    for (int i = 0; i <= MaxFitPoints; ++i) {
        x.push_back(i);
        y.push_back(i);
    }
    struct Case {
        std::vector<FitVariable> variables;
        std::vector<FitPoint> points;
        const char* says;
    };
    const Case cases[] = {
        {lineVariables(), {}, "No data to fit over."},
        {lineVariables(), excluded, "No data to fit over."},
        {{{"a", 1, false}}, pointsOf({1, 2}, {1, 2}), "There is no variable to be fitted."},
        {{}, pointsOf({1, 2}, {1, 2}), "There is no variable to be fitted."},
        {lineVariables(), pointsOf({1}, {1}), "Too few data points"},
        {many, pointsOf({1, 2}, {1, 2}), "Too many variables"},
        {lineVariables(), pointsOf(x, y), "Too many data points"},
        {lineVariables(), pointsOf({1, NAN}, {1, 2}), "The data point of line 2 is not a pair of numbers."},
        {lineVariables(), pointsOf({1, 2}, {1, 2}, {1, 0}), "The y error of line 2 is not a usable number."},
    };
    for (const Case& c : cases) {
        const FitResult r = fitData(line, c.variables, c.points, {});
        EXPECT_EQ(r.status, FitStatus::Failed) << c.says;
        // rfind at position 0 checks that the message begins with the expected text.
        EXPECT_EQ(r.message.rfind(c.says, 0), 0u) << r.message;
        // Every refusal must come before the model is called even once.
        EXPECT_EQ(r.evaluations, 0) << c.says;
    }
}

TEST(SingleFit, AsManyPointsAsVariablesFitsButLeavesTheErrorsUndetermined) {
    // With two points and two variables the line passes through both, leaving 0 degrees of
    // freedom, so the residual deviation and the errors are NaN.
    const FitResult r = fitData(line, lineVariables(), pointsOf({1, 2}, {3, 5}), {});
    ASSERT_TRUE(r.converged()) << r.message;
    EXPECT_EQ(r.degreesOfFreedom, 0);
    EXPECT_NEAR(r.values[0], 2, 1e-12);
    EXPECT_TRUE(std::isnan(r.residualStandardDeviation));
    EXPECT_TRUE(std::isnan(r.standardErrors[0]));
}
