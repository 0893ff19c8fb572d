/*
 * Tests ModuleRun, which runs a module's computation on a workspace, and ModuleRegistry, which
 * maps module names to their logic. Each run test opens a project through ModuleWorkspace and
 * hands Run a lambda as the computation. It checks that the workspace lock is held only while the
 * lambda runs and that a failed or cancelled run puts the variable values back. It also checks
 * that errors found before the computation leave the lambda uncalled. Every parameterized test
 * runs once with VBScript and once with JScript.
 */
#include "modules/framework/ModuleRun.h"

#include "ModuleWorkspace.h"
#include "modules/framework/GraphModule.h"
#include "modules/framework/IntegralModule.h"
#include "modules/framework/ModuleRegistry.h"
#include "modules/framework/SearchModule.h"
#include "modules/framework/SingleFitModule.h"

#include <cmath>

namespace kx::test {
namespace {

// Fixture parameterized by script language, so each test instance builds a fresh workspace in that
// language.
class ModuleRunTest : public ::testing::TestWithParam<Language> {
protected:
    ModuleRunTest()
        : w(GetParam()) {}
    Language lang() const { return GetParam(); }
    // Runs `compute` as the graph, expecting the run to fail with `message`.
    void expectRunError(
        const QString& moduleName, const QString& message,
        const std::function<void(ModuleRun&)>& compute = [](ModuleRun&) {}) {
        // A fresh ModuleRun per call, so one test can expect several errors in turn on a reopened
        // workspace.
        ModuleRun run(w.spot(), moduleName);
        try {
            run.Run(compute);
            // Reached only when Run returns instead of throwing EM; any other exception type is
            // left to fail the test.
            ADD_FAILURE() << "no error, expected " << message.toStdString();
        } catch (const EM& e) {
            EXPECT_EQ(e.message(), message);
        }
        // Checked on both paths, after a completed run as well as after an error, so a run that
        // forgets to unlock is always caught.
        EXPECT_FALSE(w.spot().Locked()) << message.toStdString();
    }
    // The range variable's value and the first expression's result.
    std::pair<double, double> state() {
        // Item 1 is the range variable only because these tests declare it first; -1 reads the
        // first expression's result.
        return {w.spot().GetCalcResult(1).toDouble(), w.spot().GetCalcResult(-1).toDouble()};
    }

    ModuleWorkspace w;
};

const Both square{"x*x+1", "x*x+1"};

TEST_P(ModuleRunTest, TheLockIsHeldForTheRunOnly) {
    // Range 0..1 with step 0.5 on x*x+1: the point tried inside the run, x = 0.5, gives 0.25 + 1 =
    // 1.25.
    w.Open({square.in(lang())}, {{"x", "0..1;0.5"}});
    ModuleRun run(w.spot(), QStringLiteral("Graph"));
    bool lockedInside = false;
    const auto outcome = run.Run([&](ModuleRun& r) {
        lockedInside = w.spot().Locked();
        // Another module cannot start meanwhile.
        ModuleRun other(w.spot(), QStringLiteral("Roots"));
        // The second run is refused with EM while the first still holds the lock, and its refusal
        // must not release that lock.
        EXPECT_THROW(other.Run([](ModuleRun&) {}), EM);
        EXPECT_TRUE(w.spot().Locked()) << "the refused run leaves the lock alone";
        // EvalAt sets range item 1 to 0.5 and evaluates, giving 1.25; that point is what remains
        // after the run.
        EXPECT_EQ(r.EvalAt(r.Items().ranges[0], 1, 0.5), 1.25);
    });
    EXPECT_EQ(outcome, ModuleRun::Outcome::Completed);
    EXPECT_TRUE(lockedInside);
    EXPECT_FALSE(w.spot().Locked());
    // A finished run keeps its last point.
    EXPECT_EQ(state(), std::make_pair(0.5, 1.25));
}

TEST_P(ModuleRunTest, AFailedRunUnlocksAndRestoresTheValues) {
    w.Open({square.in(lang())}, {{"x", "0..1;0.5"}});
    // The workspace is moved off its start: x = 0.75 gives 0.75*0.75 + 1 = 1.5625. That is the
    // state the failed run must bring back.
    w.spot().Evaluate();
    w.spot().SetRangeValue(1, 0.75);
    w.spot().EvalNext();
    ASSERT_EQ(state(), std::make_pair(0.75, 1.5625));
    expectRunError(QStringLiteral("Graph"), QStringLiteral("Singular matrix"), [](ModuleRun& r) {
        // The computation changes x to 0.25 before it throws, so the restore has real work to
        // undo.
        r.EvalAt(r.Items().ranges[0], 1, 0.25);
        throw EM(QStringLiteral("Singular matrix"));
    });
    EXPECT_EQ(state(), std::make_pair(0.75, 1.5625));
    // The next run takes the lock again with its own pin.
    ModuleRun again(w.spot(), QStringLiteral("Graph"));
    // The refused and failed runs leave no lock behind that would stop this one.
    EXPECT_EQ(again.Run([](ModuleRun&) {}), ModuleRun::Outcome::Completed);
}

TEST_P(ModuleRunTest, ErrorsBeforeTheComputation) {
    // One empty expression line: nothing to evaluate.
    w.Open({QString()}, {{"x", "0..1"}});
    expectRunError(QStringLiteral("Graph"), QStringLiteral("No expression to evaluate."));
    // x = 0.5 is a plain value, not a range, so the Graph module has nothing to step.
    w.Open({square.in(lang())}, {{"x", "0.5"}});
    expectRunError(QStringLiteral("Graph"), QStringLiteral("No range variable to consider"));
    // Parametric mode with two expressions and a trailing empty line, refused for any module other
    // than Graph.
    w.Open({QStringLiteral("x"), QStringLiteral("x*2"), QString()}, {{"x", "0..1"}},
           QStringLiteral("Parametric"));
    expectRunError(QStringLiteral("Roots"), QStringLiteral("Parametric mode is only for graph."));
    // Another pin's lock refuses the run before anything changes.
    w.Open({square.in(lang())}, {{"x", "0..1"}});
    ASSERT_TRUE(w.spot().SetLock(QStringLiteral("{someone else}")));
    ModuleRun run(w.spot(), QStringLiteral("Graph"));
    try {
        // The computation must never be called while another pin holds the lock; the lock stays
        // with that pin afterwards.
        run.Run([](ModuleRun&) { ADD_FAILURE() << "computed while locked"; });
        ADD_FAILURE() << "no error";
    } catch (const EM& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Occupied with another module."));
    }
    EXPECT_TRUE(w.spot().Locked());
}

TEST_P(ModuleRunTest, CancellingMidRunStopsAndRestores) {
    // A range with no step; per the test's own count the graph then takes 101 points, 0 to 1 by
    // 0.01.
    w.Open({square.in(lang())}, {{"x", "0..1"}});
    w.spot().Evaluate();
    w.spot().SetRangeValue(1, 0.75);
    w.spot().EvalNext();
    GraphModule graph;
    ModuleRun run(w.spot(), QStringLiteral("Graph"));
    int calls = 0;
    run.SetProgress([&](double fraction) {
        ++calls;
        // The callback asks for a cancel once progress reaches 0.3. With 101 points the 31st point
        // (index 30) reports 30/100 = 0.3, so 31 rows and 31 calls.
        if (fraction >= 0.3) run.Cancel();
    });
    EXPECT_EQ(run.Run([&](ModuleRun& r) { graph.Compute(r); }), ModuleRun::Outcome::Cancelled);
    // 101 points; the one that reached 30 % was the last.
    EXPECT_EQ(graph.Table().rows.size(), 31u);
    EXPECT_EQ(calls, 31);
    EXPECT_FALSE(w.spot().Locked());
    // Cancelling restores the values set up before the run, x = 0.75 and 1.5625, not the last
    // graphed point.
    EXPECT_EQ(state(), std::make_pair(0.75, 1.5625));
}

TEST_P(ModuleRunTest, CollectsRangesScalarsAndExpressions) {
    // The expression lines a, empty, b count as 1 while a, b, empty count as 2 below. The count
    // thus stops at the first empty line.
    w.Open({QStringLiteral("a"), QString(), QStringLiteral("b")},
           {{"len", "5 [m] ' length"}, {"t", "0..1"}, {"s", "\"text\""}, {"k", "2.5e3"}},
           QStringLiteral("Parametric"));
    ModuleItems items = CollectItems(w.spot());
    EXPECT_EQ(items.exprCount, 1);
    EXPECT_TRUE(items.parametric);
    ASSERT_EQ(items.ranges.size(), 1u);
    EXPECT_EQ(items.ranges[0].Name, QStringLiteral("t"));
    // A range without a step is collected with step 0.
    EXPECT_EQ(items.ranges[0].Range, (TRangeSpec{0, 1, 0}));
    ASSERT_EQ(items.scalars.size(), 2u);
    EXPECT_EQ(items.scalars[0].Name, QStringLiteral("len"));
    EXPECT_EQ(items.scalars[0].ValueText, QStringLiteral("5"));
    EXPECT_EQ(items.scalars[1].ValueText, QStringLiteral("2.5e3"));
    // The collected Idx is the workspace's own item index, usable with GetCalcName and
    // GetCalcResult.
    EXPECT_EQ(w.spot().GetCalcName(items.ranges[0].Idx), QStringLiteral("t"));

    w.Open({QStringLiteral("a"), QStringLiteral("b"), QString()}, {{"t", "0..1"}},
           QStringLiteral("Parametric"));
    EXPECT_EQ(CollectItems(w.spot()).exprCount, 2);
}

TEST_P(ModuleRunTest, MoreThan255VariablesStepTheRightOne) {
    QList<std::pair<QString, QString>> variables;
    // Variables v1..v299 take items 1..299, each valued at its own number, which puts x at item
    // 300.
    for (int i = 1; i <= 299; ++i)
        variables.append({QStringLiteral("v%1").arg(i), QString::number(i)});
    variables.append({QStringLiteral("x"), QStringLiteral("0..1;0.5")});
    w.Open({QStringLiteral("x*2+v44")}, variables);
    GraphModule graph;
    ModuleRun run(w.spot(), QStringLiteral("Graph"));
    run.Run([&](ModuleRun& r) { graph.Compute(r); });
    ASSERT_EQ(run.Items().ranges.size(), 1u);
    EXPECT_EQ(run.Items().ranges[0].Idx, 300);
    // x*2 + v44 at x = 0, 0.5 and 1 gives 44, 45 and 46.
    EXPECT_EQ(graph.Table().Text(), QStringLiteral("0\t44\n0.5\t45\n1\t46\n"));
    // 300 mod 256 = 44, the item of v44, so an index cut to 8 bits would step v44 instead of x.
    // That would break both the table above and this value.
    EXPECT_EQ(w.spot().GetCalcResult(300 - 256).toDouble(), 300 - 256)
        << "the 8-bit index's variable is untouched";
}

TEST(ModuleRegistry, NamesInOrderAndTheirLogic) {
    // The standard registry lists its modules in a fixed order, with Single_Fit at index 5 and
    // Minima at 2.
    const ModuleRegistry registry = ModuleRegistry::Standard();
    ASSERT_EQ(registry.Count(), 6);
    // Lookup ignores surrounding spaces and letter case; an unknown name gives -1.
    EXPECT_EQ(registry.IndexOf(QStringLiteral(" single_fit ")), 5);
    EXPECT_EQ(registry.IndexOf(QStringLiteral("Nothing")), -1);
    EXPECT_EQ(registry.Name(2), QStringLiteral("Minima"));
    EXPECT_TRUE(registry.Available(0));
    EXPECT_NE(dynamic_cast<GraphModule*>(registry.Create(0).get()), nullptr);
    const auto minima = registry.Create(2);
    ASSERT_NE(dynamic_cast<SearchModule*>(minima.get()), nullptr);
    // The Minima entry makes a SearchModule aimed at minima rather than a separate class.
    EXPECT_EQ(dynamic_cast<SearchModule*>(minima.get())->Target(), SearchTarget::Minima);
    EXPECT_NE(dynamic_cast<IntegralModule*>(registry.Create(4).get()), nullptr);
    EXPECT_NE(dynamic_cast<SingleFitModule*>(registry.Create(5).get()), nullptr);
    ModuleRegistry more = registry;
    // Registering a name that is already known, in any case, replaces that entry's logic in place.
    // With null logic the entry is unavailable and Create returns null.
    more.Register(QStringLiteral("SINGLE_FIT"), nullptr);
    EXPECT_EQ(more.Count(), 6) << "a known name gets its logic, no second entry";
    EXPECT_FALSE(more.Available(5));
    EXPECT_EQ(more.Create(5), nullptr);
}

// Names each instantiation after its language, so failures show which script engine was used.
INSTANTIATE_TEST_SUITE_P(Languages, ModuleRunTest, ::testing::Values(VBScript, JScript),
                         [](const auto& info) { return info.param == VBScript ? "VBScript" : "JScript"; });

} // namespace
} // namespace kx::test
