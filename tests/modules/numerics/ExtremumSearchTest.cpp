/*
 * Tests findExtrema directly on C++ functions. It scans the interval at parts + 1 points, refines
 * each bracketed extremum, and reports evaluation counts, convergence and doubtful points. The
 * cases cover periodic functions with many or close extrema, reversed intervals and extrema near
 * the ends. They also cover flat and monotonic functions, a pole, points that throw
 * EvaluationError, clamped options and polled cancellation.
 */
#include "modules/numerics/ExtremumSearch.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

using namespace kx::numerics;
using std::numbers::pi;

namespace {

// Options with only parts and precision set; the rest keep SolverOptions defaults.
SolverOptions withParts(int parts, int precision = -6) {
    SolverOptions o;
    o.parts = parts;
    o.precision = precision;
    return o;
}

// Every minimum of sin on 0..1000 (3π/2 + 2kπ), none merged with a neighbour.
TEST(ExtremumSearch, FindsAllMinimaOfSine) {
    // Precision -10 and 1000 parts, one scanned point per unit of x.
    const ExtremumSearchResult r = findExtrema([](double x) { return std::sin(x); }, 0, 1000,
                                               ExtremumKind::Minimum, withParts(1000, -10));
    ASSERT_EQ(r.extrema.size(), 159u);
    for (size_t k = 0; k < r.extrema.size(); ++k) {
        const double exact = 1.5 * pi + 2 * pi * double(k);
        EXPECT_NEAR(r.extrema[k].x, exact, 1e-8 * exact) << k;
        EXPECT_NEAR(r.extrema[k].fx, -1, 1e-9) << k; // f is flat there: (x error)² / 2
        EXPECT_TRUE(r.extrema[k].converged) << k;
        EXPECT_FALSE(r.extrema[k].doubtful) << k;
    }
    long refinement = 0;
    for (const Extremum& e : r.extrema)
        refinement += e.evaluations;
    // The total must split exactly into the scan's evaluations plus each refinement's own count.
    EXPECT_EQ(r.evaluations, r.scanEvaluations + refinement);
}

// Maxima 0.6 % apart (sin 1000x near x = 1) are all kept.
TEST(ExtremumSearch, KeepsDistinctExtremaCloseTogether) {
    // Over 1..1.05 the maxima are k = 159..166 of (π/2 + 2πk)/1000, 8 peaks about 0.0063 apart.
    // With 200 parts the step is 0.00025, about 25 points per period.
    const ExtremumSearchResult r = findExtrema([](double x) { return std::sin(1000 * x); }, 1, 1.05,
                                               ExtremumKind::Maximum, withParts(200));
    std::vector<double> expected;
    for (int k = 0; k < 200; ++k) {
        const double x = (pi / 2 + 2 * pi * k) / 1000;
        if (x > 1 && x < 1.05) expected.push_back(x);
    }
    ASSERT_EQ(r.extrema.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(r.extrema[i].x, expected[i], 2e-6 * expected[i]);
}

struct ExtremaCase {
    const char* name;
    // A plain function pointer, which the captureless lambdas in the cases convert to.
    double (*f)(double);
    double start, end;
    ExtremumKind kind;
    std::vector<double> expected;
};

class KnownExtrema : public testing::TestWithParam<ExtremaCase> {};

TEST_P(KnownExtrema, AreFoundInsideTheInterval) {
    const ExtremaCase& c = GetParam();
    // Precision -8 gives a 1e-7 tolerance, taken relative to |x| above 1 and absolute below.
    const ExtremumSearchResult r = findExtrema(c.f, c.start, c.end, c.kind, withParts(200, -8));
    ASSERT_EQ(r.extrema.size(), c.expected.size());
    for (size_t i = 0; i < c.expected.size(); ++i) {
        EXPECT_NEAR(r.extrema[i].x, c.expected[i], 1e-7 * std::max(1.0, std::fabs(c.expected[i]))) << i;
        EXPECT_FALSE(r.extrema[i].doubtful) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KnownExtrema,
    testing::Values(
        ExtremaCase{
            "cos_minima", [](double x) { return std::cos(x); }, 0, 10, ExtremumKind::Minimum, {pi, 3 * pi}},
        ExtremaCase{
            "cos_maxima", [](double x) { return std::cos(x); }, 0, 10, ExtremumKind::Maximum, {2 * pi}},
        // The ends are no extrema, even where f is highest.
        ExtremaCase{
            "ends_excluded", [](double x) { return std::cos(x); }, 0, 2 * pi, ExtremumKind::Maximum, {}},
        ExtremaCase{"reversed_interval",
                    [](double x) { return std::cos(x); },
                    10,
                    0,
                    ExtremumKind::Minimum,
                    {pi, 3 * pi}},
        // A minimum between the first two scanned points, the end being lower than the next point.
        ExtremaCase{"near_left_end",
                    [](double x) { return (x - 0.003) * (x - 0.003); },
                    0,
                    20,
                    ExtremumKind::Minimum,
                    {0.003}},
        ExtremaCase{"near_right_end",
                    [](double x) { return (x - 19.997) * (x - 19.997); },
                    0,
                    20,
                    ExtremumKind::Minimum,
                    {19.997}},
        ExtremaCase{
            "kink", [](double x) { return std::fabs(x - 0.1); }, -1, 1.5, ExtremumKind::Minimum, {0.1}},
        // Tiny values: the scale of f does not matter.
        ExtremaCase{"tiny_scale",
                    [](double x) { return 1e-9 * std::cos(x); },
                    0,
                    10,
                    ExtremumKind::Minimum,
                    {pi, 3 * pi}},
        // Flat: no extremum, not even from rounding noise.
        ExtremaCase{"constant", [](double) { return 5.0; }, 0, 10, ExtremumKind::Minimum, {}},
        ExtremaCase{"rounding_noise",
                    [](double x) { return std::sin(x) * std::sin(x) + std::cos(x) * std::cos(x); },
                    0,
                    10,
                    ExtremumKind::Maximum,
                    {}},
        ExtremaCase{"monotonic", [](double x) { return std::exp(x); }, 0, 10, ExtremumKind::Minimum, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A pole is no maximum: it is reported, marked doubtful.
TEST(ExtremumSearch, MarksPolesDoubtful) {
    // The same pole search with the interval ending at 1.5 and at 1.6; the inline comment marks
    // which end puts the pole on a scanned point.
    for (double end : {1.5, 1.6}) { // 1.5: the pole is a scanned point
        const ExtremumSearchResult r = findExtrema([](double x) { return 1 / (x * x); }, -1, end,
                                                   ExtremumKind::Maximum, SolverOptions{});
        ASSERT_EQ(r.extrema.size(), 1u) << end;
        EXPECT_TRUE(r.extrema[0].doubtful) << end;
        EXPECT_NEAR(r.extrema[0].x, 0, 1e-5) << end;
    }
}

TEST(ExtremumSearch, SkipsPointsWithoutValue) {
    auto f = [](double x) {
        // Throwing marks 4 < x < 5 as having no value; the minima at π and 3π lie outside that
        // hole and are still found.
        if (x > 4 && x < 5) throw EvaluationError("hole");
        return std::cos(x);
    };
    const ExtremumSearchResult r = findExtrema(f, 0, 10, ExtremumKind::Minimum, SolverOptions{});
    ASSERT_EQ(r.extrema.size(), 2u);
    EXPECT_NEAR(r.extrema[0].x, pi, 1e-5);
    EXPECT_NEAR(r.extrema[1].x, 3 * pi, 1e-5);
}

TEST(ExtremumSearch, ClampsPartsAndIterations) {
    SolverOptions o;
    // parts 0 is raised to kMinParts, so the scan takes kMinParts + 1 points. maxIterations -1
    // allows no converged refinement, yet the bracketed point still lies inside 0..1.
    o.parts = 0;
    o.maxIterations = -1;
    const ExtremumSearchResult r =
        findExtrema([](double x) { return (x - 0.4) * (x - 0.4); }, 0, 1, ExtremumKind::Minimum, o);
    EXPECT_EQ(r.scanEvaluations, SolverOptions::kMinParts + 1);
    ASSERT_EQ(r.extrema.size(), 1u);
    EXPECT_FALSE(r.extrema[0].converged);
    EXPECT_GT(r.extrema[0].x, 0);
    EXPECT_LT(r.extrema[0].x, 1);
}

TEST(ExtremumSearch, StopsWhenCancelled) {
    SolverOptions o = withParts(1000);
    int polls = 0;
    // The callback turns true from its 101st poll on; the search must stop soon after, under 110
    // evaluations.
    o.cancelRequested = [&] { return ++polls > 100; };
    const ExtremumSearchResult r =
        findExtrema([](double x) { return std::sin(x); }, 0, 1000, ExtremumKind::Minimum, o);
    EXPECT_TRUE(r.cancelled);
    EXPECT_LT(r.evaluations, 110);
}

} // namespace
