#include "modules/numerics/EpsilonTable.h"
#include "modules/numerics/GaussKronrod.h"

#include <cmath>
#include <numbers>
#include <gtest/gtest.h>

using namespace kx::numerics;

namespace {

// The Kronrod rule integrates x^k exactly up to degree 31, and its error
// estimate covers what rounding leaves.
TEST(Kronrod21, IsExactForPolynomialsUpToDegree31) {
    for (int k = 0; k <= 31; ++k) {
        CountingFunction f([k](double x) { return std::pow(x, k); });
        const KronrodEstimate e = kronrod21(f, 0, 1);
        ASSERT_TRUE(e.ok);
        EXPECT_EQ(f.count(), 21);
        const double exact = 1.0 / (k + 1);
        EXPECT_NEAR(e.integral, exact, 4e-16) << k;
        EXPECT_GE(e.error, std::fabs(e.integral - exact)) << k;
    }
}

TEST(Kronrod21, NeverEvaluatesTheEnds) {
    CountingFunction f([](double x) {
        if (x <= 0 || x >= 1) throw EvaluationError("end point");
        return 1 / std::sqrt(x);
    });
    const KronrodEstimate e = kronrod21(f, 0, 1);
    EXPECT_TRUE(e.ok);
    EXPECT_FALSE(f.failed());
    EXPECT_GT(e.error, std::fabs(e.integral - 2) / 10); // a singularity: the estimate is not fooled
}

TEST(Kronrod21, ReportsWhereTheFunctionHasNoValue) {
    CountingFunction f([](double x) { return x > 0.7 ? std::log(-x) : x; });
    const KronrodEstimate e = kronrod21(f, 0, 1);
    EXPECT_FALSE(e.ok);
    EXPECT_GT(e.failedAt, 0.7);
    EXPECT_TRUE(f.failed());
    EXPECT_EQ(f.firstFailure().message, "not a number");
}

// ln 2 = 1 - 1/2 + 1/3 - ...: the partial sums converge like 1/n, the
// extrapolated limit to nearly full precision within 20 terms.
TEST(EpsilonTable, AcceleratesASlowAlternatingSeries) {
    EpsilonTable table;
    double sum = 0;
    EpsilonTable::Limit limit;
    for (int k = 1; k <= 20; ++k) {
        sum += (k % 2 ? 1.0 : -1.0) / k;
        limit = table.add(sum);
    }
    EXPECT_GT(std::fabs(sum - std::log(2.0)), 0.02);
    EXPECT_NEAR(limit.value, std::log(2.0), 1e-13);
    EXPECT_LT(limit.error, 1e-10);
    EXPECT_GE(limit.error, std::fabs(limit.value - std::log(2.0)));
}

// Sums of a geometric series converge linearly: three terms give the limit.
TEST(EpsilonTable, IsExactOnGeometricSequences) {
    EpsilonTable table;
    table.append(3 - 0.5);
    table.append(3 - 0.25);
    const EpsilonTable::Limit limit = table.add(3 - 0.125);
    EXPECT_NEAR(limit.value, 3, 1e-15);
}

// The table keeps at most 50 terms and goes on working past them.
TEST(EpsilonTable, RunsPastItsCapacity) {
    EpsilonTable table;
    EpsilonTable::Limit limit;
    double sum = 0;
    for (int k = 1; k <= 120; ++k) {
        sum += 1.0 / (double(k) * k);
        limit = table.add(sum);
        ASSERT_LE(table.size(), 50);
    }
    EXPECT_TRUE(std::isfinite(limit.value));
    EXPECT_NEAR(sum, std::numbers::pi * std::numbers::pi / 6, 1e-2);
}

} // namespace
