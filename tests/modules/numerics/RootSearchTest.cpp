/*
 * Checks findRoots, which scans an interval at parts + 1 points and refines each bracket into a
 * Root with its position, value, kind, convergence flag and cost. The tests cover roots at very
 * different scales, dense and close roots, zeros on scanned points, poles and jumps, flat multiple
 * roots, the extended search for roots without sign change, clamped options, points without value
 * and cancellation.
 */
#include "modules/numerics/RootSearch.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

using namespace kx::numerics;
using std::numbers::pi;

namespace {

SolverOptions withPrecision(int precision, int parts = 200) {
    SolverOptions o;
    o.precision = precision;
    o.parts = parts;
    return o;
}

struct SingleRootCase {
    const char* name;
    double (*f)(double);
    double start, end;
    double root;
};

class SingleRoot : public testing::TestWithParam<SingleRootCase> {};

// Each root to 1e-12 relative, converged, with what it cost beside it.
TEST_P(SingleRoot, IsFoundToTheRequestedPrecision) {
    const SingleRootCase& c = GetParam();
    // Ten parts give eleven scanned points; the total cost is that scan plus the single root's own
    // refinement calls.
    const RootSearchResult r = findRoots(c.f, c.start, c.end, withPrecision(-12, 10));
    ASSERT_EQ(r.roots.size(), 1u);
    const Root& root = r.roots[0];
    EXPECT_NEAR(root.x, c.root, 1e-12 * std::fabs(c.root));
    EXPECT_TRUE(root.converged);
    EXPECT_FALSE(root.discontinuity);
    EXPECT_EQ(root.kind, RootKind::SignChange);
    EXPECT_GT(root.evaluations, 0);
    EXPECT_EQ(r.scanEvaluations, 11);
    EXPECT_EQ(r.evaluations, r.scanEvaluations + root.evaluations);
}

// tiny_scale and huge_scale scale f by 1e-7 and 1e12, yet the same 1e-12 relative accuracy in x is
// required.
INSTANTIATE_TEST_SUITE_P(
    Cases, SingleRoot,
    testing::Values(
        SingleRootCase{"cos_x_eq_x", [](double x) { return std::cos(x) - x; }, 0, 1, 0.7390851332151607},
        SingleRootCase{"cubic", [](double x) { return x * x * x - 2 * x - 5; }, 0, 3, 2.0945514815423265},
        SingleRootCase{"tiny_scale", [](double x) { return 1e-7 * std::cos(x); }, 1, 2, pi / 2},
        SingleRootCase{"huge_scale", [](double x) { return 1e12 * (std::exp(x) - 2); }, 0, 1, std::log(2.0)}),
    [](const auto& info) { return std::string(info.param.name); });

// Steps of about 0.9995 are shorter than π, so no bracket holds two zeros; the zeros are kπ for k
// = 1 to 318, since 318π ≈ 999.03 and 319π ≈ 1002.2.
TEST(RootSearch, FindsAllZerosOfSineWithAThousandParts) {
    const RootSearchResult r =
        findRoots([](double x) { return std::sin(x); }, 0.5, 1000, withPrecision(-12, 1000));
    ASSERT_EQ(r.roots.size(), 318u);
    for (size_t k = 0; k < r.roots.size(); ++k) {
        const double exact = double(k + 1) * pi;
        EXPECT_NEAR(r.roots[k].x, exact, 1e-12 * exact) << "root " << k + 1;
        EXPECT_TRUE(r.roots[k].converged);
    }
}

// A zero that falls on a scanned point is kept as it is and not found twice.
TEST(RootSearch, KeepsScannedZerosOnce) {
    // Default options give 200 parts over -10..10, putting 0 on a scanned point; the roots are kπ
    // for k = -3..3, as 4π ≈ 12.6 lies outside.
    const RootSearchResult r = findRoots([](double x) { return std::sin(x); }, -10, 10, SolverOptions{});
    ASSERT_EQ(r.roots.size(), 7u);
    for (int k = -3; k <= 3; ++k)
        EXPECT_NEAR(r.roots[k + 3].x, k * pi, 1e-6 * std::max(1.0, std::fabs(k * pi)));
    EXPECT_EQ(r.roots[3].kind, RootKind::ExactZero);
    EXPECT_EQ(r.roots[3].x, 0.0);
    for (const Root& root : r.roots)
        EXPECT_FALSE(root.discontinuity);
}

// Two roots 0.5 % apart are two roots.
TEST(RootSearch, KeepsDistinctRootsCloseTogether) {
    // With a step of 0.03 the two roots fall in different brackets, and neither may be dropped as
    // a duplicate of the other.
    const RootSearchResult r =
        findRoots([](double x) { return (x - 100) * (x - 100.5); }, 99, 102, withPrecision(-10, 100));
    ASSERT_EQ(r.roots.size(), 2u);
    EXPECT_NEAR(r.roots[0].x, 100, 1e-8);
    EXPECT_NEAR(r.roots[1].x, 100.5, 1e-8);
}

// A pole or a jump changes sign without passing 0: it is reported, marked as such.
TEST(RootSearch, MarksPolesAndJumpsAsDiscontinuities) {
    const struct {
        double (*f)(double);
        double end;
    } cases[] = {
        {[](double x) { return 1 / x; }, 1.0}, // the pole is a scanned point (1/0 is infinite)
        {[](double x) { return 1 / x; }, 2.0},
        {[](double x) { return x < 0 ? -1.0 : 1.0; }, 2.0},
        {[](double x) { return std::tan(x + pi / 2); }, 1.0},
    };
    for (const auto& c : cases) {
        // With 200 parts the pole at 0 is a scanned point on -1..1 but falls between scanned
        // points on -1..2; either way one flagged root near 0 is reported.
        const RootSearchResult r = findRoots(c.f, -1, c.end, withPrecision(-10));
        ASSERT_EQ(r.roots.size(), 1u) << c.end;
        EXPECT_TRUE(r.roots[0].discontinuity) << c.end;
        EXPECT_NEAR(r.roots[0].x, 0, 1e-9) << c.end;
    }
    // Steep but continuous is a root.
    const RootSearchResult steep =
        findRoots([](double x) { return std::atan(1e6 * x); }, -1, 2, withPrecision(-10));
    // atan(1e6 x) swings from near -π/2 to π/2 within a few millionths of 0 but passes through 0
    // continuously, so it must not be flagged.
    ASSERT_EQ(steep.roots.size(), 1u);
    EXPECT_FALSE(steep.roots[0].discontinuity);
}

// A triple root is flat: it either meets the tolerance or says it did not.
TEST(RootSearch, MultipleRootsAreHonest) {
    for (int maxIterations : {20, 100, 400}) {
        // Seven parts over 0..3 leave the root at 1 between scanned points; for each limit,
        // evaluations may not exceed maxIterations, and converged must mean x is within 2e-12.
        SolverOptions o = withPrecision(-12, 7);
        o.maxIterations = maxIterations;
        const RootSearchResult r = findRoots([](double x) { return (x - 1) * (x - 1) * (x - 1); }, 0, 3, o);
        ASSERT_EQ(r.roots.size(), 1u);
        if (r.roots[0].converged)
            EXPECT_NEAR(r.roots[0].x, 1, 2e-12) << maxIterations;
        else
            EXPECT_NEAR(r.roots[0].x, 1, 1e-2) << maxIterations;
        EXPECT_LE(r.roots[0].evaluations, maxIterations);
    }
}

struct TouchingCase {
    const char* name;
    double (*f)(double);
    size_t plainRoots;    // without the extended search
    size_t extendedRoots; // with it
};

class ExtendedSearch : public testing::TestWithParam<TouchingCase> {};

// Ten parts scan 0, 0.1, ..., 1 and miss every touching point, so the plain search sees no sign
// change; every extended root must have |f| within 1e-8 of functionScale.
TEST_P(ExtendedSearch, FindsRootsWithoutSignChange) {
    const TouchingCase& c = GetParam();
    SolverOptions o = withPrecision(-8, 10);
    EXPECT_EQ(findRoots(c.f, 0, 1, o).roots.size(), c.plainRoots);
    o.extendedSearch = true;
    const RootSearchResult r = findRoots(c.f, 0, 1, o);
    ASSERT_EQ(r.roots.size(), c.extendedRoots);
    for (const Root& root : r.roots)
        EXPECT_LE(std::fabs(root.fx), 1e-8 * r.functionScale) << root.x;
}

// hidden_pair's roots 0.529 and 0.531 lie between 0.5 and 0.6, where f is 8.99e-4 and 4.899e-3,
// both positive; cubic_touching's sign change at 0.25 is found by either search, its touching root
// at 0.7 only by the extended one.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExtendedSearch,
    testing::Values(
        TouchingCase{"double_root", [](double x) { return (x - 1 / 3.) * (x - 1 / 3.); }, 0, 1},
        // The tolerance follows the function's scale: 1e-7 (x - 1/3)^2 touches 0 like (x - 1/3)^2.
        TouchingCase{"double_root_small_scale", [](double x) { return -1e-7 * (x - 1 / 3.) * (x - 1 / 3.); },
                     0, 1},
        // A minimum of |f| well above 0 for its scale is no root.
        TouchingCase{"no_root", [](double x) { return 1e-7 * ((x - 1 / 3.) * (x - 1 / 3.) + 0.01); }, 0, 0},
        // Two roots 0.002 apart between two scanned points: the minimum dips below 0.
        TouchingCase{"hidden_pair", [](double x) { return (x - 0.53) * (x - 0.53) - 1e-6; }, 0, 2},
        TouchingCase{"cubic_touching", [](double x) { return (x - 0.25) * (x - 0.7) * (x - 0.7); }, 1, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// Steps of 0.01 over -1..1 miss 1/3, so the extended search has to locate the root and mark it
// Touching.
TEST(RootSearch, TouchingRootIsLocated) {
    SolverOptions o;
    o.extendedSearch = true;
    const RootSearchResult r = findRoots([](double x) { return (x - 1 / 3.) * (x - 1 / 3.); }, -1, 1, o);
    ASSERT_EQ(r.roots.size(), 1u);
    EXPECT_EQ(r.roots[0].kind, RootKind::Touching);
    EXPECT_NEAR(r.roots[0].x, 1 / 3., 1e-6);
    EXPECT_GT(r.roots[0].evaluations, 0);
}

// Non-positive parts and iterations are clamped: still an answer, never garbage.
TEST(RootSearch, ClampsPartsAndIterations) {
    auto f = [](double x) { return std::cos(x) - x; };
    // Parts of 0, -5 and 1 each scan kMinParts + 1 points, and the root is still found to 1e-6.
    for (int parts : {0, -5, 1}) {
        SolverOptions o;
        o.parts = parts;
        const RootSearchResult r = findRoots(f, 0, 1, o);
        EXPECT_EQ(r.scanEvaluations, SolverOptions::kMinParts + 1) << parts;
        ASSERT_EQ(r.roots.size(), 1u) << parts;
        EXPECT_NEAR(r.roots[0].x, 0.7390851332151607, 1e-6) << parts;
    }
    SolverOptions o;
    o.maxIterations = 0;
    o.parts = 1;
    const RootSearchResult r = findRoots(f, 0, 1, o);
    ASSERT_EQ(r.roots.size(), 1u);
    EXPECT_FALSE(r.roots[0].converged); // one iteration cannot reach 1e-6
    EXPECT_GE(r.roots[0].x, 0);
    EXPECT_LE(r.roots[0].x, 1);
}

// Points without a value (errors, NaN) never bracket a root and stop nothing.
TEST(RootSearch, SkipsPointsWithoutValue) {
    auto f = [](double x) {
        if (x < 0) throw EvaluationError("negative argument");
        return std::sqrt(x) - 0.5;
    };
    // The scanned points below 0 throw and are skipped; the sign change of √x - 0.5 around 0.25 is
    // still refined to 1e-10.
    const RootSearchResult r = findRoots(f, -1, 1, withPrecision(-10, 7));
    ASSERT_EQ(r.roots.size(), 1u);
    EXPECT_NEAR(r.roots[0].x, 0.25, 1e-10);
    // log x is NaN for negative x, so most of -2..0 has no value, yet the single root at e is
    // found.
    const RootSearchResult nan = findRoots([](double x) { return std::log(x) - 1; }, -2, 5, SolverOptions{});
    ASSERT_EQ(nan.roots.size(), 1u);
    EXPECT_NEAR(nan.roots[0].x, std::exp(1.0), 1e-5);
}

TEST(RootSearch, StopsWhenCancelled) {
    int calls = 0;
    SolverOptions o;
    // Polling answers true after its 50th call; fewer than 60 evaluations over 0.5..1000 show the
    // scan stopped soon after.
    o.cancelRequested = [&] { return ++calls > 50; };
    const RootSearchResult r = findRoots([](double x) { return std::sin(x); }, 0.5, 1000, o);
    EXPECT_TRUE(r.cancelled);
    EXPECT_LT(r.evaluations, 60);
}

TEST(SolverOptions, PartsCountFollowsTheRangeStep) {
    SolverOptions o;
    // The count is |b - a| / step rounded: 1/0.1 gives 10 in either direction, and without a step
    // o.parts, 200 by default, is used.
    EXPECT_EQ(partsCount(o, 0, 1, 0.1), 10);
    EXPECT_EQ(partsCount(o, 1, 0, -0.1), 10);
    EXPECT_EQ(partsCount(o, 0, 1), 200);
    EXPECT_EQ(partsCount(o, 0, 1, 5), SolverOptions::kMinParts); // round(0.2) = 0
    o.parts = -3;
    EXPECT_EQ(partsCount(o, 0, 1), SolverOptions::kMinParts);
    EXPECT_EQ(partsCount(o, 0, 1e300, 1e-300), SolverOptions::kMaxParts);
    o.precision = -40;
    EXPECT_EQ(o.clamped().precision, SolverOptions::kFinestPrecision);
    // tolerance() is called on the unclamped options and still gives 1e-15, so it applies the same
    // precision floor as clamped().
    EXPECT_DOUBLE_EQ(o.tolerance(), 1e-15);
}

} // namespace
