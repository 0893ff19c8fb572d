/*
 * Runs the Graph module on a workspace in both script languages and checks the GraphTable it
 * builds: kind, column names and rows, with NaN for erroneous values. run applies option lines,
 * computes inside a ModuleRun on the spot, expects a completed run and an unlocked spot, and
 * returns graph's table. runError instead returns the EM message of a failing run. The tests cover
 * explicit curves and surfaces, parametric XY curves, space curves and point clouds, default point
 * counts, the OnErrorValue option and combinations of ranges that cannot be charted.
 */
#include "ModuleWorkspace.h"
#include "modules/framework/GraphModule.h"
#include "modules/framework/ModuleRun.h"

#include <cmath>

namespace kx::test {
namespace {

using Rows = std::vector<std::vector<double>>;
const double NaN = std::nan("");

// NaN equals NaN here: the tables mark erroneous values with it.
void expectRows(const Rows& actual, const Rows& expected) {
    // ASSERT ends the helper on a size mismatch, before rows are indexed out of bounds.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        ASSERT_EQ(actual[i].size(), expected[i].size()) << "row " << i;
        for (size_t j = 0; j < actual[i].size(); ++j) {
            if (std::isnan(expected[i][j]))
                EXPECT_TRUE(std::isnan(actual[i][j])) << "row " << i << " column " << j;
            else
                EXPECT_EQ(actual[i][j], expected[i][j]) << "row " << i << " column " << j;
        }
    }
}

class GraphDataTest : public ::testing::TestWithParam<Language> {
protected:
    GraphDataTest()
        : w(GetParam()) {}
    Language lang() const { return GetParam(); }
    // Options are applied to the same graph on every call, and the reference returned points to
    // graph's own table.
    const GraphTable& run(const QStringList& options = {}) {
        graph.ApplyOptions(options);
        ModuleRun r(w.spot(), QStringLiteral("Graph"));
        EXPECT_EQ(r.Run([this](ModuleRun& m) { graph.Compute(m); }), ModuleRun::Outcome::Completed);
        EXPECT_FALSE(w.spot().Locked());
        return graph.Table();
    }
    // Returns an empty string if the run throws nothing.
    QString runError() {
        ModuleRun r(w.spot(), QStringLiteral("Graph"));
        try {
            r.Run([this](ModuleRun& m) { graph.Compute(m); });
        } catch (const EM& e) {
            EXPECT_FALSE(w.spot().Locked());
            return e.message();
        }
        return {};
    }

    ModuleWorkspace w;
    GraphModule graph;
};

// Both holds one expression in VBScript and in JScript; in(lang()) picks the one for the current
// parameter.
const Both sqrtOfOneMinusSquare{"Sqr(1-x^2)", "Math.sqrt(1-x*x)"};
const Both sqrtOfX{"Sqr(x)", "Math.sqrt(x)"};

TEST_P(GraphDataTest, ExplicitCurveEndsExactlyAtTheRangesEnd) {
    w.Open({sqrtOfOneMinusSquare.in(lang())}, {{"x", "-1..1"}});
    const GraphTable& table = run();
    EXPECT_EQ(table.kind, GraphKind::ExplicitCurve);
    EXPECT_EQ(table.columns, QStringList({QStringLiteral("x"), QStringLiteral("F1")}));
    // With no step, 100 intervals over -1..1 give 101 rows, so row 25 is x = -1 + 25*0.02 = -0.5.
    ASSERT_EQ(table.rows.size(), 101u);
    // The last x is exactly 1, so 1-x^2 is 0 rather than a tiny negative number that would be an
    // error.
    EXPECT_EQ(table.rows.back(), (std::vector<double>{1, 0})) << "no spurious error at the end";
    for (const auto& row : table.rows)
        EXPECT_FALSE(std::isnan(row[1])) << row[0];
    EXPECT_EQ(table.rows[25][0], -0.5);
    EXPECT_EQ(table.rows[25][1], std::sqrt(0.75)) << "full precision";
}

TEST_P(GraphDataTest, ErroneousValuesAreSkippedOrStopTheCurve) {
    w.Open({sqrtOfX.in(lang())}, {{"x", "-1..1;0.5"}});
    // The square root of a negative x is an error and is stored as NaN. Text writes each number in
    // its shortest form that reads back.
    expectRows(run().rows, {{-1, NaN}, {-0.5, NaN}, {0, 0}, {0.5, std::sqrt(0.5)}, {1, 1}});
    EXPECT_EQ(graph.Table().Text(),
              QStringLiteral("-1\tNaN\n-0.5\tNaN\n0\t0\n0.5\t0.7071067811865476\n1\t1\n"));
    // OnErrorValue=1 stops the curve at its first error, and x = -1 already fails, so no rows
    // remain.
    EXPECT_TRUE(run({QStringLiteral("OnErrorValue=1")}).rows.empty());
}

TEST_P(GraphDataTest, OneColumnPerExpression) {
    const Both root{"Sqr(x-1)", "Math.sqrt(x-1)"};
    w.Open({QStringLiteral("x+1"), root.in(lang())}, {{"x", "0..2;1"}}, QStringLiteral("Equations"));
    const GraphTable& table = run();
    EXPECT_EQ(table.columns, QStringList({QStringLiteral("x"), QStringLiteral("F1"), QStringLiteral("F2")}));
    // Each row evaluates every expression, and F2 fails only at x = 0.
    expectRows(table.rows, {{0, 1, NaN}, {1, 2, 0}, {2, 3, 1}});
}

TEST_P(GraphDataTest, SurfaceRowsStayAligned) {
    const Both f{"Sqr(x*x-1+z)", "Math.sqrt(x*x-1+z)"};
    w.Open({f.in(lang())}, {{"x", "-1..1;1"}, {"z", "0..1;1"}});
    const GraphTable& skipped = run();
    EXPECT_EQ(skipped.kind, GraphKind::ExplicitSurface);
    EXPECT_EQ(skipped.columns, QStringList({QStringLiteral("x"), QStringLiteral("z"), QStringLiteral("F1")}));
    // x runs fastest within each z. At z = 0 and x = 0 the argument is -1, so that value is NaN.
    expectRows(skipped.rows, {{-1, 0, 0}, {0, 0, NaN}, {1, 0, 0}, {-1, 1, 1}, {0, 1, 0}, {1, 1, 1}});
    // SurfaceGrid has a header row of z values after a NaN corner, then one row per x holding its
    // value for each z.
    expectRows(skipped.SurfaceGrid(), {{NaN, 0, 1}, {-1, 0, 1}, {0, NaN, 0}, {1, 0, 1}});
    // Stopping at an error ends that row only, and its columns stay in place.
    const GraphTable& stopped = run({QStringLiteral("OnErrorValue=1")});
    // At z = 0 the error at x = 0 ends that row, so x = 1 is NaN as well, while the z = 1 row runs
    // to its end.
    expectRows(stopped.SurfaceGrid(), {{NaN, 0, 1}, {-1, 0, 1}, {0, NaN, 0}, {1, NaN, 1}});
}

TEST_P(GraphDataTest, SurfaceOfDefaultPoints) {
    w.Open({QStringLiteral("x+z")}, {{"x", "0..1"}, {"z", "0..1"}});
    // HorizNP=5 and DepthNP=2 give 6 x points times 3 z points, and the last row is x = 1, z = 1,
    // value 2.
    const GraphTable& table = run({QStringLiteral("HorizNP=5"), QStringLiteral("DepthNP=2")});
    EXPECT_EQ(table.rows.size(), 6u * 3u);
    EXPECT_EQ(table.rows.back(), (std::vector<double>{1, 1, 2}));
}

TEST_P(GraphDataTest, ParametricCharts) {
    // Two expressions and an empty third give an XY parametric curve with columns X_ and Y_.
    w.Open({QStringLiteral("t*2"), QStringLiteral("t*t"), QString()}, {{"t", "0..1;0.25"}},
           QStringLiteral("Parametric"));
    const GraphTable& curve = run();
    EXPECT_EQ(curve.kind, GraphKind::ParametricCurve);
    EXPECT_EQ(curve.columns, QStringList({QStringLiteral("t"), QStringLiteral("X_"), QStringLiteral("Y_")}));
    expectRows(curve.rows, {{0, 0, 0}, {0.25, 0.5, 0.0625}, {0.5, 1, 0.25}, {0.75, 1.5, 0.5625}, {1, 2, 1}});

    // replace makes the root act on t, so at t = -1 the Y_ coordinate fails and the whole point
    // becomes NaN.
    w.Open({QStringLiteral("t"), sqrtOfX.in(lang()).replace('x', 't'), QStringLiteral("-t")},
           {{"t", "-1..1;1"}}, QStringLiteral("Parametric"));
    const GraphTable& space = run();
    EXPECT_EQ(space.kind, GraphKind::SpaceCurve);
    // A point with an erroneous coordinate is null as a whole.
    expectRows(space.rows, {{-1, NaN, NaN, NaN}, {0, 0, 0, 0}, {1, 1, 1, -1}});

    // Two ranges give a point cloud with columns t, s, X_, Y_ and Z_, with t running fastest.
    w.Open({QStringLiteral("t+s"), QStringLiteral("t-s"), QStringLiteral("t*s")},
           {{"t", "0..1;1"}, {"s", "2..3;1"}}, QStringLiteral("Parametric"));
    const GraphTable& cloud = run();
    EXPECT_EQ(cloud.kind, GraphKind::PointCloud);
    EXPECT_EQ(cloud.columns.size(), 5);
    expectRows(cloud.rows, {{0, 2, 2, -2, 0}, {1, 2, 3, -1, 2}, {0, 3, 3, -3, 0}, {1, 3, 4, -2, 3}});
}

TEST_P(GraphDataTest, ChartsThatCannotBeDrawn) {
    w.Open({QStringLiteral("t"), QStringLiteral("s"), QString()}, {{"t", "0..1"}, {"s", "0..1"}},
           QStringLiteral("Parametric"));
    // An XY parametric chart with two ranges is refused, and so is an explicit chart with three
    // ranges.
    EXPECT_EQ(runError(), QStringLiteral("No more than one range variable for XY parametric chart."));
    w.Open({QStringLiteral("a+b+c")}, {{"a", "0..1"}, {"b", "0..1"}, {"c", "0..1"}});
    EXPECT_EQ(runError(), QStringLiteral("Too many range variables"));
}

INSTANTIATE_TEST_SUITE_P(Languages, GraphDataTest, ::testing::Values(VBScript, JScript),
                         [](const auto& info) { return info.param == VBScript ? "VBScript" : "JScript"; });

} // namespace
} // namespace kx::test
