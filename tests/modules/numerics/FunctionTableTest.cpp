#include "modules/numerics/FunctionTable.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

using namespace kx::numerics;

namespace {

SolverOptions withParts(int parts) {
    SolverOptions o;
    o.parts = parts;
    return o;
}

// The running integral starts at 0 and the right end is in the table.
TEST(FunctionTable, RunsFromZeroAtTheLeftEndToTheRightEnd) {
    const FunctionTable t = tabulate([](double) { return 1.0; }, 0, 1, withParts(200));
    ASSERT_EQ(t.rows.size(), 201u);
    EXPECT_EQ(t.rows.front().x, 0);
    EXPECT_EQ(t.rows.front().integral, 0);
    EXPECT_EQ(t.rows.back().x, 1);
    for (const TableRow& row : t.rows) {
        EXPECT_NEAR(row.integral, row.x, 1e-15) << row.x;
        EXPECT_NEAR(row.firstDerivative, 0, 1e-12) << row.x;
        EXPECT_NEAR(row.secondDerivative, 0, 1e-6) << row.x;
    }
    EXPECT_TRUE(t.integralReached);
    EXPECT_FALSE(t.failure);
}

// A range's step gives the parts: 0..1 in steps of 0.1 is 11 rows.
TEST(FunctionTable, HasOneRowPerPartEnd) {
    const FunctionTable t =
        tabulate([](double x) { return x; }, 0, 1, withParts(partsCount(SolverOptions{}, 0, 1, 0.1)));
    ASSERT_EQ(t.rows.size(), 11u);
    for (size_t i = 0; i < t.rows.size(); ++i)
        EXPECT_DOUBLE_EQ(t.rows[i].x, 0.1 * double(i));
    EXPECT_NEAR(t.rows.back().integral, 0.5, 1e-15);
}

TEST(FunctionTable, DerivativesOfSine) {
    const FunctionTable t = tabulate([](double x) { return std::sin(x); }, -5, 5, withParts(40));
    for (const TableRow& row : t.rows) {
        EXPECT_NEAR(row.y, std::sin(row.x), 0) << row.x;
        EXPECT_NEAR(row.integral, std::cos(-5.0) - std::cos(row.x), 1e-13) << row.x;
        EXPECT_NEAR(row.firstDerivative, std::cos(row.x), 1e-7) << row.x;
        EXPECT_NEAR(row.secondDerivative, -std::sin(row.x), 1e-6) << row.x;
    }
}

// √x on 0..1: the probe left of 0 has no value, so the derivatives there come
// from the right; the integral is kept (it does not depend on the probes).
TEST(FunctionTable, DerivativeProbesOutsideTheDomainFallBackToOneSide) {
    const FunctionTable t = tabulate([](double x) { return std::sqrt(x); }, 0, 1, withParts(20));
    ASSERT_EQ(t.rows.size(), 21u);
    EXPECT_TRUE(std::isfinite(t.rows[0].firstDerivative));
    EXPECT_GT(t.rows[0].firstDerivative, 50);          // the slope is infinite at 0
    EXPECT_NEAR(t.rows[5].firstDerivative, 1, 1e-7);   // x = 0.25: 1/(2√x)
    EXPECT_NEAR(t.rows[5].secondDerivative, -2, 1e-5); // -x^(-3/2)/4
    EXPECT_NEAR(t.rows.back().integral, 2 / 3., 1e-12);
    EXPECT_TRUE(t.integralReached);
    EXPECT_FALSE(t.failure);
}

struct OneSidedCase {
    const char* name;
    double (*f)(double);
    double x;
    double first, second;
    double accuracy; // relative
};

class OneSided : public testing::TestWithParam<OneSidedCase> {};

TEST_P(OneSided, DerivativesAtTheEdgeOfTheDomain) {
    const OneSidedCase& c = GetParam();
    CountingFunction f(c.f);
    const Derivatives d = derivativesAt(f, c.x, c.f(c.x), 1);
    EXPECT_NEAR(d.first, c.first, c.accuracy * std::fabs(c.first));
    EXPECT_NEAR(d.second, c.second, 10 * c.accuracy * std::fabs(c.second));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OneSided,
    testing::Values(
        // Near 0 the step follows the scale, not x: small enough for ln x at 1e-5.
        OneSidedCase{"log_near_zero", [](double x) { return std::log(x); }, 1e-5, 1e5, -1e10, 1e-4},
        // Defined only on one side of x: the probes go to the other.
        OneSidedCase{"defined_left", [](double x) { return x > 1 ? NAN : x * x * x; }, 1.0, 3, 6, 1e-7},
        OneSidedCase{"defined_right", [](double x) { return x < 0.5 ? NAN : std::exp(x); }, 0.5,
                     std::exp(0.5), std::exp(0.5), 1e-7}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FunctionTable, NoDerivativesWithoutValuesOnEitherSide) {
    CountingFunction f([](double x) { return x == 2.0 ? 1.0 : NAN; });
    const Derivatives d = derivativesAt(f, 2, 1, 1);
    EXPECT_TRUE(std::isnan(d.first));
    EXPECT_TRUE(std::isnan(d.second));
}

// A hole in the domain leaves gaps in its rows and goes on after it; the
// running integral cannot cross the hole and says so.
TEST(FunctionTable, GoesOnPastPointsWithoutValue) {
    auto f = [](double x) {
        if (x > 0.42 && x < 0.58) throw EvaluationError("Invalid procedure call");
        return x;
    };
    const FunctionTable t = tabulate(f, 0, 1, withParts(10));
    ASSERT_EQ(t.rows.size(), 11u);
    EXPECT_TRUE(std::isnan(t.rows[5].y));
    EXPECT_EQ(t.rows[10].y, 1);
    EXPECT_NEAR(t.rows[4].integral, 0.08, 1e-15);
    EXPECT_TRUE(std::isnan(t.rows[5].integral));
    EXPECT_TRUE(std::isnan(t.rows[10].integral));
    EXPECT_FALSE(t.integralReached);
    ASSERT_TRUE(t.failure);
    EXPECT_EQ(t.failure->message, "Invalid procedure call");
    EXPECT_NEAR(t.rows[8].firstDerivative, 1, 1e-9);
    EXPECT_NEAR(t.rows[4].firstDerivative, 1, 1e-9);
}

TEST(FunctionTable, ClampsParts) {
    for (int parts : {0, -1}) {
        const FunctionTable t = tabulate([](double x) { return x * x; }, 0, 3, withParts(parts));
        ASSERT_EQ(t.rows.size(), size_t(SolverOptions::kMinParts) + 1) << parts;
        EXPECT_NEAR(t.rows.back().integral, 9, 1e-13) << parts;
    }
}

} // namespace
