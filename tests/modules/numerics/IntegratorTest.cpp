/*
 * Checks integrate from outside: each test passes an integrand with a known answer and compares
 * the IntegralResult's value, error estimate, precisionReached flag and shortfall with that
 * answer. The suites measure accuracy. The plain tests cover empty intervals, clamped limits,
 * points without value, cancellation, evaluation counts and a function shared with earlier calls.
 */
#include "modules/numerics/Integrator.h"

#include "modules/numerics/IntegralCases.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

using namespace kx::numerics;
using std::numbers::pi;

namespace {

SolverOptions withPrecision(int precision, int maxIterations = 100) {
    SolverOptions o;
    o.precision = precision;
    o.maxIterations = maxIterations;
    return o;
}

class BbcIntegral : public testing::TestWithParam<cases::IntegralCase> {};

// Ten significant digits, and an error estimate that covers the true error.
TEST_P(BbcIntegral, ReachesTenDigits) {
    const cases::IntegralCase& c = GetParam();
    // Both precisions run on each case, so a miss at either level fails it; the bound is relative
    // to the exact value, which is nonzero throughout this set.
    for (int precision : {-10, -12}) {
        const IntegralResult r = integrate(c.f, c.a, c.b, withPrecision(precision));
        const double error = std::fabs(r.value - c.exact);
        ASSERT_TRUE(r.precisionReached)
            << precision << ": estimate " << r.errorEstimate << ", error " << error;
        EXPECT_LE(error, std::pow(10.0, precision) * std::fabs(c.exact)) << precision;
        EXPECT_LE(error, r.errorEstimate) << precision;
        EXPECT_FALSE(r.failure);
    }
}

// The set's names hold spaces and symbols, which GoogleTest rejects in test names, so the cases
// are named case1 to case14 by position.
INSTANTIATE_TEST_SUITE_P(Set, BbcIntegral, testing::ValuesIn(cases::bbcIntegrals()),
                         [](const auto& info) { return "case" + std::to_string(info.index + 1); });

struct Case {
    const char* name;
    double (*f)(double);
    double a, b;
    double exact;
};

class KnownIntegral : public testing::TestWithParam<Case> {};

TEST_P(KnownIntegral, IsReachedAndRight) {
    const Case& c = GetParam();
    for (int precision : {-6, -12}) {
        const IntegralResult r = integrate(c.f, c.a, c.b, withPrecision(precision));
        ASSERT_TRUE(r.precisionReached) << precision << ": " << r.value << " +- " << r.errorEstimate;
        // The bound uses the larger of |exact| and 1e-3 of ∫|f|; for the three cases whose exact
        // value is 0, only the second term gives a bound that can be met.
        EXPECT_NEAR(r.value, c.exact,
                    std::pow(10.0, precision) * std::max(std::fabs(c.exact), 1e-3 * r.absIntegral))
            << precision;
        // The error estimate must cover the true error, with 4e-16 of ∫|f| allowed as slack for
        // rounding.
        EXPECT_LE(std::fabs(r.value - c.exact), r.errorEstimate + 4e-16 * r.absIntegral) << precision;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KnownIntegral,
    testing::Values(
        // Two Simpson stages agree by chance on this one (both give 1).
        Case{"simpson_trap", [](double x) { return 1 + std::pow(std::sin(4 * pi * x), 2); }, 0, 1, 1.5},
        Case{"sin_squared", [](double x) { return std::sin(x) * std::sin(x); }, 0, 3.14159265358979,
             3.14159265358979 / 2 - std::sin(2 * 3.14159265358979) / 4},
        Case{"square", [](double x) { return x * x; }, 0, 1, 1 / 3.},
        Case{"ln_x", [](double x) { return std::log(x); }, 0, 1, -1},
        Case{"inverse_sqrt", [](double x) { return 1 / std::sqrt(x); }, 0, 1, 2},
        Case{"inverse_sqrt_right_end", [](double x) { return 1 / std::sqrt(1 - x); }, 0, 1, 2},
        Case{"strong_singularity", [](double x) { return std::pow(x, -0.9); }, 0, 1, 10},
        Case{"reversed", [](double x) { return std::exp(x); }, 1, 0, 1 - std::exp(1.0)},
        Case{"oscillating", [](double x) { return std::cos(50 * x); }, 0, 3, std::sin(150.0) / 50},
        // Near-zero integrals: judged against ∫|f|, since no relative test can pass.
        Case{"sine_full_period", [](double x) { return std::sin(x); }, 0, 2 * pi, 0},
        Case{"odd", [](double x) { return x * std::exp(-x * x); }, -3, 3, 0},
        Case{"odd_line", [](double x) { return x; }, -1, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Integrator, EmptyIntervalIsZero) {
    const IntegralResult r = integrate([](double) { return 1.0; }, 2, 2, SolverOptions{});
    EXPECT_TRUE(r.precisionReached);
    EXPECT_EQ(r.value, 0);
    EXPECT_EQ(r.evaluations, 0);
}

// Whatever the integrand, a result either reached the precision or says it did not.
TEST(Integrator, NeverClaimsAPrecisionItMissed) {
    const Case hard[] = {
        {"divergent", [](double x) { return 1 / x; }, 0, 1, INFINITY},
        {"divergent_inside", [](double x) { return 1 / (x - 0.3); }, 0, 1, NAN},
        {"sin_1_over_x", [](double x) { return std::sin(1 / x); }, 0, 1, 0.504067061906928},
        {"jump", [](double x) { return x < 1 / 3. ? 0.0 : 1.0; }, 0, 1, 2 / 3.},
        {"fast_oscillation", [](double x) { return std::cos(1000 * x); }, 0, 10, std::sin(10000.0) / 1000},
    };
    for (const Case& c : hard) {
        for (int precision : {-6, -10}) {
            const IntegralResult r = integrate(c.f, c.a, c.b, withPrecision(precision));
            // Each case may go either way; what is checked is that a claimed precision is true and
            // an unclaimed one carries a reason.
            if (r.precisionReached)
                EXPECT_NEAR(r.value, c.exact, std::pow(10.0, precision) * std::fabs(c.exact))
                    << c.name << " " << precision;
            else
                EXPECT_NE(r.shortfall, IntegralShortfall::None) << c.name;
        }
    }
    // The loop would pass even if every case gave up, so the divergent 1/x on 0..1 is pinned to a
    // missed precision here.
    const IntegralResult divergent = integrate([](double x) { return 1 / x; }, 0, 1, withPrecision(-6));
    EXPECT_FALSE(divergent.precisionReached);
}

TEST(Integrator, SaysWhenTheSubdivisionLimitStopsIt) {
    // Three iterations allow at most three subintervals around the √x singularity at 0, too few
    // for twelve digits, yet the value stays close and its estimate covers its error.
    const IntegralResult r = integrate([](double x) { return std::sqrt(x); }, 0, 1, withPrecision(-12, 3));
    EXPECT_FALSE(r.precisionReached);
    EXPECT_EQ(r.shortfall, IntegralShortfall::SubdivisionLimit);
    EXPECT_LE(r.subintervals, 3);
    EXPECT_NEAR(r.value, 2 / 3., 1e-4); // the estimate is still given
    EXPECT_GE(r.errorEstimate, std::fabs(r.value - 2 / 3.));
}

// Zero and negative limits are raised, not rejected; sin on 0..3 reaches 1e-12 in one subinterval,
// so subintervals stays 1 whatever the raised limit is.
TEST(Integrator, ClampsTheIterationLimit) {
    for (int maxIterations : {0, -7}) {
        const IntegralResult r =
            integrate([](double x) { return std::sin(x); }, 0, 3, withPrecision(-12, maxIterations));
        EXPECT_TRUE(r.precisionReached) << maxIterations;
        EXPECT_NEAR(r.value, 1 - std::cos(3.0), 1e-14) << maxIterations;
        EXPECT_EQ(r.subintervals, 1);
    }
}

// A point without a value is an error that names the point, never a silent 0.
TEST(Integrator, ReportsThePointWithoutValue) {
    const IntegralResult thrown = integrate(
        [](double x) {
            if (x > 0.6) throw EvaluationError("Division by zero");
            return x;
        },
        0, 1, SolverOptions{});
    EXPECT_FALSE(thrown.precisionReached);
    EXPECT_EQ(thrown.shortfall, IntegralShortfall::NoValue);
    ASSERT_TRUE(thrown.failure);
    EXPECT_GT(thrown.failure->x, 0.6);
    EXPECT_EQ(thrown.failure->message, "Division by zero");
    EXPECT_TRUE(std::isnan(thrown.value));

    // A NaN return also counts as no value: √(x - 0.5) is NaN below 0.5, and the failure names
    // such a point.
    const IntegralResult nan = integrate([](double x) { return std::sqrt(x - 0.5); }, 0, 1, SolverOptions{});
    ASSERT_TRUE(nan.failure);
    EXPECT_LT(nan.failure->x, 0.5);
    EXPECT_EQ(nan.failure->message, "not a number");
}

// A lone point without value inside the interval is gone around: split there.
TEST(Integrator, GoesAroundLonePointsWithoutValue) {
    const Case cases[] = {
        {"sinc", [](double x) { return std::sin(x) / x; }, -1, 1, 1.8921661407343662},
        {"inverse_sqrt_middle", [](double x) { return 1 / std::sqrt(std::fabs(x - 0.5)); }, 0, 1,
         2 * std::sqrt(2.0)},
        {"log_middle", [](double x) { return std::log(std::fabs(x)); }, -2, 2, 4 * (std::log(2.0) - 1)},
    };
    for (const Case& c : cases) {
        const IntegralResult r = integrate(c.f, c.a, c.b, withPrecision(-10));
        EXPECT_TRUE(r.precisionReached) << c.name;
        EXPECT_NEAR(r.value, c.exact, 1e-10 * std::fabs(c.exact)) << c.name;
        EXPECT_FALSE(r.failure) << c.name;
        ASSERT_EQ(r.pointsAvoided.size(), 1u) << c.name;
        // Each lone point lies exactly at its interval's midpoint (0 for -1..1 and -2..2, 0.5 for
        // 0..1), so the recorded point is compared bit for bit.
        EXPECT_EQ(r.pointsAvoided[0].x, 0.5 * (c.a + c.b)) << c.name;
    }
    // Gone around, a pole that is not integrable still gives no claimed result.
    const IntegralResult pole = integrate([](double x) { return 1 / x; }, -1, 1, SolverOptions{});
    // The split still happens at 0, but each half of 1/x diverges, so no precision is claimed and
    // the point's reason is the infinite value.
    EXPECT_FALSE(pole.precisionReached);
    ASSERT_EQ(pole.pointsAvoided.size(), 1u);
    EXPECT_EQ(pole.pointsAvoided[0].x, 0);
    EXPECT_EQ(pole.pointsAvoided[0].message, "infinite value");
    // Both sides reach 3 digits, but they cancel to 2e-6: the whole does not.
    auto odd = [](double x) { return x == 0 ? NAN : std::cbrt(x) + 1e-6; };
    // ∫₀¹ ∛x dx is 0.75, so each half is about ±0.75 and easily meets three digits, while their
    // sum of 2e-6 would need an absolute error near 2e-9; hence Cancelling rather than a missed
    // half.
    const IntegralResult coarse = integrate(odd, -1, 1, withPrecision(-3));
    EXPECT_FALSE(coarse.precisionReached);
    EXPECT_EQ(coarse.shortfall, IntegralShortfall::Cancelling);
    EXPECT_GE(coarse.errorEstimate, std::fabs(coarse.value - 2e-6));
    const IntegralResult fine = integrate(odd, -1, 1, withPrecision(-8));
    EXPECT_TRUE(fine.precisionReached);
    EXPECT_NEAR(fine.value, 2e-6, 1e-12);
}

// On a function shared with earlier work, the failure named is this integral's own.
TEST(Integrator, NamesItsOwnFailureOnASharedFunction) {
    CountingFunction f([](double x) {
        if (x < 0) throw EvaluationError("negative");
        if (x > 2.5) throw EvaluationError("too large");
        return x;
    });
    // This call fails first and stays the CountingFunction's first failure; the integral on 2..3
    // must report its own failure above 2.5 instead.
    f(-1);
    const IntegralResult r = integrate(f, 2, 3, SolverOptions{});
    ASSERT_TRUE(r.failure);
    EXPECT_EQ(r.failure->message, "too large");
    EXPECT_GT(r.failure->x, 2.5);
    EXPECT_EQ(f.firstFailure().message, "negative");
}

TEST(Integrator, CountsEveryEvaluation) {
    long calls = 0;
    const IntegralResult r = integrate(
        [&](double x) {
            ++calls;
            return std::log(x);
        },
        0, 1, withPrecision(-10));
    // Every call is counted: n subintervals mean the 21-point rule ran 2n - 1 times, e.g. 5
    // subintervals give 9 × 21 = 189 calls.
    EXPECT_EQ(r.evaluations, calls);
    EXPECT_EQ(r.evaluations, 21 * (2 * r.subintervals - 1)); // each bisection evaluates two halves
}

TEST(Integrator, StopsWhenCancelled) {
    SolverOptions o = withPrecision(-12);
    int polls = 0;
    // The callback answers true from its fourth poll on; sin(1/x) needs far more subdivision, so
    // at most 5 subintervals shows the work stopped soon after.
    o.cancelRequested = [&] { return ++polls > 3; };
    const IntegralResult r = integrate([](double x) { return std::sin(1 / x); }, 0, 1, o);
    EXPECT_EQ(r.shortfall, IntegralShortfall::Cancelled);
    EXPECT_FALSE(r.precisionReached);
    EXPECT_LE(r.subintervals, 5);
}

TEST(Integrator, ToleranceScalesWithTheIntegrandWhenTheIntegralCancels) {
    // The numbers fit precision × max(|I|, 1e-3 ∫|f|): 1e-6 × 2 = 2e-6 for an integral of 2, but
    // 1e-6 × 1e-3 × 4 = 4e-9 for an integral of 1e-20 against ∫|f| = 4.
    EXPECT_DOUBLE_EQ(integralTolerance(1e-6, 2, 2), 2e-6);
    EXPECT_DOUBLE_EQ(integralTolerance(1e-6, 1e-20, 4), 4e-9);
    EXPECT_GT(integralTolerance(1e-15, 0, 1), 1e-14); // never below what rounding allows
}

} // namespace
