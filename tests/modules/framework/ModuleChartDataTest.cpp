// The data the roots, extrema, integral and fit charts are drawn from.
#include "ModuleWorkspace.h"
#include "modules/framework/FitChartData.h"
#include "modules/framework/IntegralChartData.h"
#include "modules/framework/IntegralModule.h"
#include "modules/framework/ModuleRun.h"
#include "modules/framework/SearchChartData.h"

#include <cmath>
#include <numeric>
#include <random>

namespace kx::test {
namespace {

// Each test opens a workspace with one expression and runs a module to completion before it reads
// chart data from that module.
class ModuleChartDataTest : public ::testing::Test {
protected:
    ModuleChartDataTest()
        : w(VBScript) {}

    // The range is bound to x, the only range variable these tests use. Options are applied before
    // the run starts. A gtest ASSERT inside a void helper returns only from this helper, so the
    // calling test goes on even if the outcome is not Completed.
    void run(IModuleLogic& module, const QString& f, const QString& range, const QStringList& options = {}) {
        w.Open({f}, {{QStringLiteral("x"), range}});
        module.ApplyOptions(options);
        ModuleRun r(w.spot(), QStringLiteral("Module"));
        ASSERT_EQ(r.Run([&](ModuleRun& m) { module.Compute(m); }), ModuleRun::Outcome::Completed);
    }

    ModuleWorkspace w;
};

// Requires strictly increasing x, so a repeated x fails just as a step back does. An empty or
// one-point curve counts as ascending.
bool ascending(const ChartCurve& curve) {
    for (size_t i = 1; i < curve.points.size(); ++i)
        if (!(curve.points[i - 1].x < curve.points[i].x)) return false;
    return true;
}

// Skips NaN and infinite y and starts from 0, so an empty curve, or one with no finite values,
// gives 0.
double largestValue(const ChartCurve& curve) {
    double m = 0;
    for (const ChartPoint& p : curve.points)
        if (std::isfinite(p.y)) m = std::max(m, std::fabs(p.y));
    return m;
}

// Each case lists its expected results in increasing x. The Maxima case writes its range high to
// low to check that start and end come out ordered anyway. On 0..10, cos has interior maxima only
// at 2π and minima at π and 3π.
TEST_F(ModuleChartDataTest, SearchMarksAreTheResultsOnTheEvaluatedCurve) {
    struct Case {
        SearchTarget target;
        const char* f;
        const char* range;
        std::vector<double> found;
    };
    const double pi = M_PI;
    for (const Case& c :
         {Case{SearchTarget::Roots, "Sin(x)", "-10..10", {-3 * pi, -2 * pi, -pi, 0, pi, 2 * pi, 3 * pi}},
          Case{SearchTarget::Minima, "Cos(x)", "0..10", {pi, 3 * pi}},
          Case{SearchTarget::Maxima, "Cos(x)", "10..0", {2 * pi}}}) {
        SCOPED_TRACE(c.f);
        SearchModule module(c.target);
        run(module, QLatin1String(c.f), QLatin1String(c.range));
        const SearchChartData data = MakeSearchChartData(module);
        EXPECT_EQ(data.target, c.target);
        // The roots case covers −10..10 and both cos cases cover 0..10, so only the start differs.
        EXPECT_EQ(data.start, 0.0 + (c.target == SearchTarget::Roots ? -10 : 0));
        EXPECT_EQ(data.end, 10.0) << "low to high, whichever way the range runs";
        // Gives 0.1 for the roots interval and 0.05 for the cos intervals.
        EXPECT_DOUBLE_EQ(data.partWidth, (data.end - data.start) / 200);
        ASSERT_EQ(data.marks.size(), c.found.size());
        for (size_t i = 0; i < c.found.size(); ++i) {
            EXPECT_NEAR(data.marks[i].x, c.found[i], 1e-5);
            // Marks take the module's x and fx unchanged, numbered from 1 in the order found.
            EXPECT_EQ(data.marks[i].x, module.Points()[i].x);
            EXPECT_EQ(data.marks[i].y, module.Points()[i].fx);
            EXPECT_EQ(data.marks[i].number, int(i) + 1);
            EXPECT_FALSE(data.marks[i].inDoubt);
        }
        // The scan's 201 points and the refinements' in between, each x once, all inside.
        EXPECT_TRUE(ascending(data.curve));
        EXPECT_GT(data.curve.points.size(), 201u);
        // Every point is an evaluated x, and no x appears twice, so there can be no more points
        // than evaluations.
        EXPECT_LE(long(data.curve.points.size()), module.Evaluations());
        EXPECT_EQ(data.curve.points.front().x, data.start);
        EXPECT_EQ(data.curve.points.back().x, data.end);
        for (const ChartPoint& p : data.curve.points)
            EXPECT_NEAR(p.y, c.target == SearchTarget::Roots ? std::sin(p.x) : std::cos(p.x), 1e-12);

        const ChartBounds whole = WholeView(data);
        EXPECT_EQ(whole.minX, data.start);
        EXPECT_EQ(whole.maxX, data.end);
        EXPECT_NEAR(whole.minY, -1, 1e-3);
        EXPECT_NEAR(whole.maxY, 1, 1e-3);
    }
}

// Mark 4 is the fifth of −3π, −2π, −π, 0, π, so this zooms to π. Here partWidth is 0.1, so the x
// window is π ± 0.2.
TEST_F(ModuleChartDataTest, ZoomToAResultShowsItsNeighbourhood) {
    SearchModule roots(SearchTarget::Roots);
    run(roots, QStringLiteral("Sin(x)"), QStringLiteral("-10..10"));
    const SearchChartData data = MakeSearchChartData(roots);
    ASSERT_EQ(data.marks.size(), 7u);
    const ChartBounds pi = ZoomToMark(data, 4);
    EXPECT_DOUBLE_EQ(pi.minX, data.marks[4].x - 2 * data.partWidth);
    EXPECT_DOUBLE_EQ(pi.maxX, data.marks[4].x + 2 * data.partWidth);
    // As high as the curve there: sin falls through π with slope −1.
    int inside = 0;
    for (const ChartPoint& p : data.curve.points)
        if (p.x >= pi.minX && p.x <= pi.maxX) {
            ++inside;
            EXPECT_GE(p.y, pi.minY);
            EXPECT_LE(p.y, pi.maxY);
        }
    EXPECT_GE(inside, 5) << "the scan's points and the refinement's";
    // Over π ± 0.2, sin runs from about +0.199 to −0.199. That is a height near 0.397, just under
    // the 0.4 limit.
    EXPECT_GT(pi.maxY - pi.minY, 0.25);
    EXPECT_LT(pi.maxY - pi.minY, 0.4);
    EXPECT_LE(pi.minY, data.marks[4].y);
    EXPECT_GE(pi.maxY, data.marks[4].y);
    // Near an end the view stops at the interval.
    SearchModule nearEnd(SearchTarget::Roots);
    // The root is at 0.999 and partWidth is 0.01, so the window π-style ± 0.02 would reach 1.019.
    // It is clipped to 1.0, while the lower side stays at 0.979.
    run(nearEnd, QStringLiteral("x - 0.999"), QStringLiteral("-1..1"));
    const SearchChartData edge = MakeSearchChartData(nearEnd);
    ASSERT_EQ(edge.marks.size(), 1u);
    EXPECT_EQ(ZoomToMark(edge, 0).maxX, 1.0);
    EXPECT_NEAR(ZoomToMark(edge, 0).minX, 0.999 - 0.02, 1e-9);
    // No such result: the whole view.
    EXPECT_EQ(ZoomToMark(edge, 5).minX, -1.0);
}

// On 1..2, tan changes sign at the pole near 1.571. The search reports that sign change as one
// mark with inDoubt set. Refining it evaluates values above 1e5, yet the whole view must stay
// within ±1000 and still reach above 10.
TEST_F(ModuleChartDataTest, APoleDoesNotFlattenTheWholeView) {
    SearchModule roots(SearchTarget::Roots);
    run(roots, QStringLiteral("Tan(x)"), QStringLiteral("1..2"));
    const SearchChartData data = MakeSearchChartData(roots);
    ASSERT_EQ(data.marks.size(), 1u) << roots.ResultText().toStdString();
    EXPECT_TRUE(data.marks[0].inDoubt);
    EXPECT_GT(largestValue(data.curve), 1e5) << "the refinement closes in on the pole";
    const ChartBounds whole = WholeView(data);
    EXPECT_LT(whole.maxY, 1000);
    EXPECT_GT(whole.minY, -1000);
    EXPECT_GT(whole.maxY, 10) << "the rest of the curve is in view";
}

// The square root has no value for negative x. Those points are kept as NaN y, and there must be
// exactly as many of them as NoValue reports. The lowest finite y is −1, at x = 0.
TEST_F(ModuleChartDataTest, GapsWhereTheFunctionHasNoValue) {
    SearchModule roots(SearchTarget::Roots);
    run(roots, QStringLiteral("Sqr(x) - 1"), QStringLiteral("-1..3"));
    const SearchChartData data = MakeSearchChartData(roots);
    ASSERT_EQ(data.marks.size(), 1u);
    long gaps = 0;
    for (const ChartPoint& p : data.curve.points)
        if (std::isnan(p.y)) {
            ++gaps;
            EXPECT_LT(p.x, 0);
        }
    EXPECT_EQ(gaps, roots.NoValue().count);
    EXPECT_NEAR(WholeView(data).minY, -1, 1e-12);
}

// With 20 parts on 0..π, the 21 rows sit at k·π/20. sin²x < 1/4 when x < π/6 or x > 5π/6, which
// means k = 0..3 and k = 17..20. That gives the 8 negative bars.
TEST_F(ModuleChartDataTest, IntegralBarsAreTheTableAndTheRunningIntegralStartsAtZero) {
    IntegralModule integral;
    integral.SetTabulate(true);
    run(integral, QStringLiteral("Sin(x)^2 - 0.25"), QStringLiteral("0..3.14159265358979"),
        {QStringLiteral("NParts=20")});
    const numerics::FunctionTable& table = integral.Table();
    ASSERT_EQ(table.rows.size(), 21u);
    const IntegralChartData data = MakeIntegralChartData(table);
    EXPECT_EQ(data.start, 0.0);
    EXPECT_EQ(data.end, 3.14159265358979);
    EXPECT_NEAR(data.barWidth, 3.14159265358979 / 20, 1e-12);
    ASSERT_EQ(data.bars.size(), table.rows.size());
    int negative = 0;
    for (size_t i = 0; i < data.bars.size(); ++i) {
        EXPECT_EQ(data.bars[i].x, table.rows[i].x);
        EXPECT_EQ(data.bars[i].value, table.rows[i].y);
        negative += data.bars[i].value < 0;
    }
    EXPECT_EQ(negative, 8) << "sin² x < 1/4 near both ends";
    ASSERT_EQ(data.runningIntegral.points.size(), 21u);
    EXPECT_EQ(data.runningIntegral.points.front().y, 0.0) << "no half step at the left end";
    EXPECT_NEAR(data.runningIntegral.points.back().y, integral.Result().value, 1e-9);
    // Point 10 is x = π/2, where ∫sin²x dx from 0 is π/4, and the constant 0.25 takes away π/8.
    EXPECT_NEAR(data.runningIntegral.points[10].y, M_PI / 4 - M_PI / 8, 1e-6);
    for (size_t i = 0; i < 21; ++i) {
        const double x = data.firstDerivative.points[i].x;
        // The derivatives of sin²x − 0.25 are sin 2x and 2 cos 2x. The second derivative gets the
        // looser tolerance.
        EXPECT_NEAR(data.firstDerivative.points[i].y, std::sin(2 * x), 1e-6) << x;
        EXPECT_NEAR(data.secondDerivative.points[i].y, 2 * std::cos(2 * x), 1e-4) << x;
    }
}

// Without SetTabulate the run fills no table and the chart gets no bars. Once tabulating, NParts=4
// gives 5 rows.
TEST_F(ModuleChartDataTest, TheIntegralTabulatesOnlyWhenAsked) {
    IntegralModule integral;
    run(integral, QStringLiteral("x"), QStringLiteral("0..1"));
    EXPECT_TRUE(integral.Table().rows.empty()) << "the value alone costs fewer evaluations";
    EXPECT_TRUE(MakeIntegralChartData(integral.Table()).bars.empty());
    integral.SetTabulate(true);
    run(integral, QStringLiteral("x"), QStringLiteral("0..1"), {QStringLiteral("NParts=4")});
    EXPECT_EQ(integral.Table().rows.size(), 5u);
}

// Rows fall at −1, −0.5, 0, 0.5 and 1. The two negative x have no value, so only 3 bars remain,
// starting at 0. The running integral still has all 5 points, and the bar width stays 2/4 = 0.5.
TEST_F(ModuleChartDataTest, IntegralTableGapsStayOutOfTheBars) {
    IntegralModule integral;
    integral.SetTabulate(true);
    run(integral, QStringLiteral("Sqr(x)"), QStringLiteral("-1..1"), {QStringLiteral("NParts=4")});
    const IntegralChartData data = MakeIntegralChartData(integral.Table());
    ASSERT_EQ(data.runningIntegral.points.size(), 5u);
    ASSERT_EQ(data.bars.size(), 3u) << "no bars left of 0";
    EXPECT_EQ(data.bars.front().x, 0.0);
    EXPECT_EQ(data.barWidth, 0.5);
}

// The cases fix a floor of 5 bins up to 16 points, 6 bins at 17, 10 at 30, and a cap of 50 from
// 150 points on.
TEST(HistogramTest, BinCountFollowsThePointCount) {
    const std::pair<int, int> cases[] = {{0, 5}, {5, 5}, {16, 5}, {17, 6}, {30, 10}, {150, 50}, {2000, 50}};
    for (const auto& [n, bins] : cases)
        EXPECT_EQ(HistogramBinCount(n), bins) << n;
}

// The fixed seed makes the values repeatable. The small spread of 1e-3 puts them all in a narrow
// range.
TEST(HistogramTest, EveryValueIsCountedOnce) {
    std::mt19937 random(7);
    std::normal_distribution<double> normal(0, 1e-3);
    for (int n : {5, 17, 100, 1999}) {
        std::vector<double> values(static_cast<size_t>(n));
        for (double& v : values)
            v = normal(random);
        const Histogram h = MakeHistogram(values, HistogramBinCount(n));
        EXPECT_EQ(int(h.counts.size()), HistogramBinCount(n));
        EXPECT_EQ(h.Total(), n);
        EXPECT_EQ(h.low, *std::min_element(values.begin(), values.end()));
        EXPECT_GE(h.counts.front(), 1) << "the smallest";
        // The largest value sits exactly on the upper edge and must be counted in the last bin,
        // not dropped past it.
        EXPECT_GE(h.counts.back(), 1) << "the largest, on the last edge";
    }
    // Edges that rounding misses: 0.1 steps over 10 bins.
    std::vector<double> steps;
    for (int i = 0; i <= 10; ++i)
        steps.push_back(i * 0.1);
    const Histogram h = MakeHistogram(steps, 10);
    EXPECT_EQ(h.counts, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 2}));
    // Equal values have no spread, yet the bin width stays positive and all three go to the middle
    // of the 5 bins.
    const Histogram flat = MakeHistogram({2.5, 2.5, 2.5}, 5);
    EXPECT_EQ(flat.counts, (std::vector<int>{0, 0, 3, 0, 0}));
    EXPECT_GT(flat.binWidth, 0);
    EXPECT_TRUE(MakeHistogram({}, 5).counts.empty());
}

// Builds n points on y = 2x with y alternately 0.1 low and 0.1 high, starting with low, and x
// running from n down to 1. When sigmas is set, sigma is 0.5 + i; line is the 1-based position.
std::vector<fit::FitPoint> line(int n, bool sigmas) {
    std::vector<fit::FitPoint> points;
    for (int i = 0; i < n; ++i) {
        fit::FitPoint p;
        p.x = n - i; // the data need not come in order for the chart
        p.y = 2 * p.x + (i % 2 ? 0.1 : -0.1);
        p.sigma = sigmas ? 0.5 + i : 1;
        p.hasSigma = sigmas;
        p.line = i + 1;
        points.push_back(p);
    }
    return points;
}

// Error bars run from y − sigma to y + sigma. With no result passed, only points are filled.
TEST(FitChartDataTest, ErrorBarsComeFromSigma) {
    const FitChartData with = MakeFitChartData(line(4, true), nullptr);
    ASSERT_EQ(with.errorBars.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(with.errorBars[i].x, with.points[i].x);
        EXPECT_DOUBLE_EQ(with.errorBars[i].low, with.points[i].y - (0.5 + double(i)));
        EXPECT_DOUBLE_EQ(with.errorBars[i].high, with.points[i].y + (0.5 + double(i)));
    }
    const FitChartData without = MakeFitChartData(line(4, false), nullptr);
    EXPECT_TRUE(without.errorBars.empty()) << "no errors given, no bars";
    EXPECT_EQ(without.points.size(), 4u);
    EXPECT_TRUE(without.fit.points.empty()) << "nothing fitted yet";
    EXPECT_TRUE(without.residuals.empty());
    EXPECT_TRUE(without.histogram.counts.empty());
}

// Point 3 is excluded but keeps its model value, and point 5 has none. That leaves 19 points on
// the fitted curve and 19 residuals.
TEST(FitChartDataTest, ResidualsAndHistogramAfterAFit) {
    std::vector<fit::FitPoint> data = line(20, false);
    data[3].included = false;
    fit::FitResult result;
    result.status = fit::FitStatus::Converged;
    for (const fit::FitPoint& p : data)
        result.fittedValues.push_back(2 * p.x);
    result.fittedValues[5].reset(); // the model failed there
    const FitChartData chart = MakeFitChartData(data, &result);
    ASSERT_EQ(chart.fit.points.size(), 19u);
    EXPECT_TRUE(ascending(chart.fit)) << "the fitted curve runs left to right";
    ASSERT_EQ(chart.residuals.size(), 19u);
    EXPECT_EQ(chart.residuals[0].x, data[0].x);
    // For point 0, y is 2x − 0.1, so model − y is +0.1. Point 1 is 0.1 high, giving −0.1.
    EXPECT_NEAR(chart.residuals[0].value, 0.1, 1e-12) << "model − y";
    EXPECT_NEAR(chart.residuals[1].value, -0.1, 1e-12);
    // With these x one unit apart, each residual bar is 0.4 wide.
    EXPECT_DOUBLE_EQ(chart.residualBarWidth, 0.4);
    EXPECT_FALSE(chart.points[3].included);
    // The 18 included points with a model value: 6 bins, the two residual values at the ends.
    ASSERT_EQ(chart.histogram.counts.size(), 6u);
    EXPECT_EQ(chart.histogram.Total(), 18);
    EXPECT_EQ(chart.histogram.counts.front() + chart.histogram.counts.back(), 18);

    // Below five included points there is no histogram.
    std::vector<fit::FitPoint> few = line(6, false);
    few[0].included = few[1].included = false;
    fit::FitResult fewResult;
    for (const fit::FitPoint& p : few)
        fewResult.fittedValues.push_back(p.y);
    EXPECT_TRUE(MakeFitChartData(few, &fewResult).histogram.counts.empty());
    EXPECT_EQ(MakeFitChartData(few, &fewResult).residuals.size(), 6u);
}

} // namespace
} // namespace kx::test
