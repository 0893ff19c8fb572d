/*
 * Checks that scanInParts samples a counted function at evenly placed points and takes the scan's
 * scale and bounds from finite values only. It also checks that CountingFunction counts calls and
 * keeps the first and latest failure, giving NaN for throws and NaN results.
 */
#include "modules/numerics/Scan.h"

#include "modules/numerics/CountingFunction.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace kx::numerics;

namespace {

// x_i = start + i·h, never summed step by step; the last point is the end itself.
TEST(Scan, PlacesPointsWithoutDrift) {
    CountingFunction f([](double x) { return x; });
    // Seven parts over 0.1..0.7 give eight samples, h = 0.6/7, and each one costs exactly one
    // counted call.
    const Scan scan = scanInParts(f, 0.1, 0.7, 7, SolverOptions{});
    ASSERT_EQ(scan.samples.size(), 8u);
    const double h = (0.7 - 0.1) / 7;
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(scan.samples[i].x, 0.1 + i * h) << i;
    EXPECT_EQ(scan.samples.back().x, 0.7);
    EXPECT_EQ(f.count(), 8);
}

TEST(Scan, MeasuresTheFunctionsScaleFromFiniteValues) {
    CountingFunction f([](double x) {
        if (x == 0) throw EvaluationError("Division by zero");
        return x < 0.6 ? -3 * x : 1 / (x - 1);
    });
    const Scan scan = scanInParts(f, 0, 1, 5, SolverOptions{}); // 1/(1 - 1) is infinite
    // Samples at 0, 0.2, …, 1: the throw at 0 leaves no value, and the rest give −0.6, −1.2, −2.5,
    // −5 and infinity, so only the finite four set scale, lowest and highest.
    EXPECT_FALSE(scan.samples[0].hasValue());
    EXPECT_TRUE(scan.samples[1].hasValue());
    EXPECT_DOUBLE_EQ(scan.scale, 5);   // |1/(0.8 - 1)|
    EXPECT_DOUBLE_EQ(scan.lowest, -5); // 1/(0.8 - 1)
    EXPECT_DOUBLE_EQ(scan.highest, -0.6);
}

TEST(CountingFunction, CountsAndKeepsTheFirstAndLatestFailure) {
    CountingFunction f([](double x) {
        if (x < 0) throw EvaluationError("negative " + std::to_string(int(x)));
        return std::sqrt(x) - (x > 10 ? NAN : 0);
    });
    EXPECT_EQ(f(4), 2);
    EXPECT_FALSE(f.failed());
    EXPECT_TRUE(std::isnan(f(-1)));
    EXPECT_TRUE(std::isnan(f(-2)));
    // sqrt(16) − NaN is NaN without a throw and is still recorded as a failure, with its own
    // message.
    EXPECT_TRUE(std::isnan(f(16)));
    EXPECT_EQ(f.count(), 4);
    ASSERT_TRUE(f.failed());
    EXPECT_EQ(f.firstFailure().x, -1);
    EXPECT_EQ(f.firstFailure().message, "negative -1");
    EXPECT_EQ(f.lastFailure().x, 16);
    EXPECT_EQ(f.lastFailure().message, "not a number");
}

} // namespace
