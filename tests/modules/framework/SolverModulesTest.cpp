/*
 * Tests the solver modules: SearchModule for roots, minima and maxima, and IntegralModule, each
 * run through ModuleRun on a one-expression project with x as the range. Options are passed as
 * "Name=value" lines before each run. The tests check found points, precision, result texts,
 * points where the script gives no value, and cancellation that restores the workspace. A last
 * test checks how SolverModuleOptions reads, clamps and writes those lines.
 */
#include "ModuleWorkspace.h"
#include "modules/framework/IntegralModule.h"
#include "modules/framework/ModuleRun.h"
#include "modules/framework/RoundTripText.h"
#include "modules/framework/SearchModule.h"
#include "modules/framework/SolverModuleOptions.h"

#include <cmath>

namespace kx::test {
namespace {

class SolverModulesTest : public ::testing::TestWithParam<Language> {
protected:
    SolverModulesTest()
        : w(GetParam()) {}
    Language lang() const { return GetParam(); }

    // Opens f over the range text and runs the module on it with these options.
    void run(IModuleLogic& module, const Both& f, const QString& range, const QStringList& options = {}) {
        w.Open({f.in(lang())}, {{QStringLiteral("x"), range}});
        module.ApplyOptions(options);
        ModuleRun r(w.spot(), QStringLiteral("Module"));
        ASSERT_EQ(r.Run([&](ModuleRun& m) { module.Compute(m); }), ModuleRun::Outcome::Completed);
        EXPECT_FALSE(w.spot().Locked());
    }
    // The x of each found point, in the module's order.
    std::vector<double> xs(const SearchModule& module) {
        std::vector<double> v;
        for (const FoundPoint& p : module.Points())
            v.push_back(p.x);
        return v;
    }

    ModuleWorkspace w;
};

// Zero where cos x = x, about 0.739.
const Both cosFixedPoint{"Cos(x) - x", "Math.cos(x) - x"};
// Increasing for x above about 0.82, so it has one real root, near 2.0946.
const Both cubic{"x^3 - 2*x - 5", "Math.pow(x, 3) - 2*x - 5"};
const Both sine{"Sin(x)", "Math.sin(x)"};
const Both sineSquared{"Sin(x)^2", "Math.pow(Math.sin(x), 2)"};
// No value left of 0: VBScript raises an error there, JScript gives NaN.
const Both rootShifted{"Sqr(x) - 1", "Math.sqrt(x) - 1"};
// No value at 0 alone (0/0).
const Both sinc{"Sin(x)/x", "Math.sin(x)/x"};

// Prec=-13 asks for a 1e-13 tolerance; the check allows 1e-12.
TEST_P(SolverModulesTest, RootsToTheRequestedPrecision) {
    struct Case {
        const Both* f;
        const char* range;
        double root;
    };
    for (const Case& c : {Case{&cosFixedPoint, "-5..5", 0.7390851332151607},
                          Case{&cubic, "-3..3", 2.0945514815423265}, Case{&rootShifted, "-1..3.9", 1.0}}) {
        SearchModule roots(SearchTarget::Roots);
        run(roots, *c.f, QLatin1String(c.range), {QStringLiteral("Prec=-13")});
        SCOPED_TRACE(c.f->vb);
        ASSERT_EQ(roots.Points().size(), 1u) << roots.ResultText().toStdString();
        EXPECT_NEAR(roots.Points()[0].x, c.root, 1e-12);
        EXPECT_TRUE(roots.Points()[0].converged);
        // With the default 200 parts the scan evaluates 201 points; refining the root adds more.
        EXPECT_GT(roots.Evaluations(), 201) << "the scan alone takes 201";
        const QString text = roots.ResultText();
        EXPECT_TRUE(text.startsWith(QStringLiteral("x = %1 f = ").arg(RoundTripText(roots.Points()[0].x))))
            << text.toStdString();
        EXPECT_TRUE(text.endsWith(QStringLiteral("Evaluations: %1\n").arg(roots.Evaluations())))
            << text.toStdString();
        // Only the square root has no value left of 0: 41 scanned points, the first -1.
        const bool gaps = c.f == &rootShifted;
        EXPECT_EQ(roots.NoValue().count, gaps ? 41 : 0);
        EXPECT_EQ(text.contains(QStringLiteral("\nNo value at 41 points, the first at x = -1\n")), gaps)
            << text.toStdString();
    }
}

TEST_P(SolverModulesTest, NoRootsAndTheExtendedSearch) {
    const Both square{"x*x", "x*x"};
    SearchModule plain(SearchTarget::Roots);
    // 0 is no scanned point.
    run(plain, square, QStringLiteral("-1..1.1"));
    EXPECT_TRUE(plain.Points().empty());
    EXPECT_TRUE(
        plain.ResultText().startsWith(QStringLiteral("Root cannot be found.\nTry another interval.\n")));

    SearchModule extended(SearchTarget::Roots);
    // ExtSearch=-1 turns on the extended search, which finds the double root near 0.
    run(extended, square, QStringLiteral("-1..1.1"), {QStringLiteral("ExtSearch=-1")});
    ASSERT_EQ(extended.Points().size(), 1u) << extended.ResultText().toStdString();
    EXPECT_NEAR(extended.Points()[0].x, 0, 1e-6);
}

TEST_P(SolverModulesTest, ExtremaOfTheSine) {
    SearchModule minima(SearchTarget::Minima);
    // 1000 parts over 0..1000, one per unit. Minima lie at 3π/2 + 2kπ, and the last below 1000 has
    // k = 158, so there are 159.
    run(minima, sine, QStringLiteral("0..1000"), {QStringLiteral("NParts=1000")});
    ASSERT_EQ(minima.Points().size(), 159u);
    for (size_t k = 0; k < 159; ++k) {
        const double x = 1.5 * M_PI + 2 * M_PI * double(k);
        EXPECT_NEAR(minima.Points()[k].x, x, 1e-6 * x) << k; // the default precision, relative
    }
    // 158 rather than 159 because the first point starts the text with no newline before it.
    EXPECT_EQ(minima.ResultText().count(QStringLiteral("\nx = ")), 158);

    SearchModule maxima(SearchTarget::Maxima);
    // On 0..10 the maxima are π/2 and 5π/2 ≈ 7.85; 9π/2 ≈ 14.1 lies outside.
    run(maxima, sine, QStringLiteral("0..10;0.25"));
    ASSERT_EQ(xs(maxima).size(), 2u);
    EXPECT_NEAR(maxima.Points()[0].x, M_PI / 2, 1e-6);
    EXPECT_NEAR(maxima.Points()[1].x, 2.5 * M_PI, 1e-6);
    EXPECT_NEAR(maxima.Points()[1].fx, 1, 1e-12);

    SearchModule none(SearchTarget::Maxima);
    // The cubic's slope 3x² - 2 is positive on 2..3, so it has no extremum there.
    run(none, cubic, QStringLiteral("2..3"));
    EXPECT_TRUE(
        none.ResultText().startsWith(QStringLiteral("Min/Max cannot be found.\nTry another interval.\n")));
}

TEST_P(SolverModulesTest, IntegralReachesItsPrecision) {
    IntegralModule integral;
    run(integral, sineSquared, QStringLiteral("0..3.14159265358979"), {QStringLiteral("Prec=-12")});
    // The antiderivative x/2 - sin(2x)/4 at the truncated π, so the exact value matches the range
    // end used.
    const double exact = 3.14159265358979 / 2 - std::sin(2 * 3.14159265358979) / 4;
    EXPECT_NEAR(integral.Result().value, exact, 1e-14);
    EXPECT_TRUE(integral.Result().precisionReached);
    const QString text = integral.ResultText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Integral = 1.57079632679")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nEstimated error = ")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nprecision reached\n"))) << text.toStdString();
}

TEST_P(SolverModulesTest, ShortfallsAreSaid) {
    // One iteration cannot place the root to 1e-15.
    SearchModule roots(SearchTarget::Roots);
    // MaxIter=1 stops refining after one iteration, well short of 1e-15.
    run(roots, cosFixedPoint, QStringLiteral("-5..5"),
        {QStringLiteral("Prec=-15"), QStringLiteral("MaxIter=1")});
    ASSERT_EQ(roots.Points().size(), 1u);
    EXPECT_FALSE(roots.Points()[0].converged);
    EXPECT_TRUE(
        roots.ResultText().section(QLatin1Char('\n'), 0, 0).endsWith(QStringLiteral(" (not converged)")))
        << roots.ResultText().toStdString();

    // One subinterval cannot resolve the cusp.
    const Both cusp{"Sqr(Abs(x))", "Math.sqrt(Math.abs(x))"};
    IntegralModule integral;
    // Integral of sqrt|x| over -1..1 is 2 * 2/3 = 4/3; one subinterval leaves the cusp at 0 poorly
    // fitted.
    run(integral, cusp, QStringLiteral("-1..1"), {QStringLiteral("Prec=-12"), QStringLiteral("MaxIter=1")});
    EXPECT_FALSE(integral.Result().precisionReached);
    // A rough value still, its error estimate honest.
    EXPECT_NEAR(integral.Result().value, 4.0 / 3, 0.05);
    EXPECT_GE(integral.Result().errorEstimate, std::fabs(integral.Result().value - 4.0 / 3));
    EXPECT_TRUE(integral.ResultText().contains(
        QStringLiteral("\nprecision not reached: MaxIter subintervals were not enough\n")))
        << integral.ResultText().toStdString();
}

TEST_P(SolverModulesTest, IntegralWhereTheFunctionHasNoValue) {
    // A lone point is gone around.
    IntegralModule around;
    // sin(x)/x has no value only at 0. Going around it gives 2 * Si(1) ≈ 1.8922, and the avoided
    // point is listed.
    run(around, sinc, QStringLiteral("-1..1"));
    EXPECT_NEAR(around.Result().value, 1.892166140734366, 1e-9);
    ASSERT_EQ(around.Result().pointsAvoided.size(), 1u);
    EXPECT_TRUE(around.ResultText().contains(QStringLiteral("Went around x = 0: ")));

    // A stretch without values gives no integral.
    IntegralModule stretch;
    // sqrt gives no value on all of -1..0, so the integral fails at a negative x and no value is
    // printed.
    run(stretch, rootShifted, QStringLiteral("-1..4"));
    ASSERT_TRUE(stretch.Result().failure.has_value());
    EXPECT_LT(stretch.Result().failure->x, 0);
    const QString text = stretch.ResultText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("No value at x = -"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Integral =")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nprecision not reached: the function has no value\n")))
        << text.toStdString();
}

TEST_P(SolverModulesTest, ACancelledRunRestoresTheWorkspace) {
    // A cusp, so that the integral subdivides (it looks for a cancel between subdivisions).
    const Both cusp{"Sqr(Abs(x)) - 1", "Math.sqrt(Math.abs(x)) - 1"};
    // sqrt|x| - 1 has a cusp at 0 inside -3..3, which makes the integral subdivide and so poll for
    // a cancel.
    w.Open({cusp.in(lang())}, {{QStringLiteral("x"), QStringLiteral("-3..3")}});
    w.spot().Evaluate();
    w.spot().SetRangeValue(1, 0.5);
    // x = 0.5 gives sqrt(0.5) - 1, the state each cancelled run must bring back.
    w.spot().EvalNext();
    const auto state = [&] {
        return std::make_pair(w.spot().GetCalcResult(1).toDouble(), w.spot().GetCalcResult(-1).toDouble());
    };
    const auto before = state();
    ASSERT_EQ(before, std::make_pair(0.5, std::sqrt(0.5) - 1));
    for (IModuleLogic* module :
         std::initializer_list<IModuleLogic*>{new SearchModule(SearchTarget::Roots), new IntegralModule}) {
        // Takes ownership of the raw module for this iteration so it is deleted when the iteration
        // ends.
        const std::unique_ptr<IModuleLogic> owned(module);
        ModuleRun r(w.spot(), QStringLiteral("Module"));
        int reports = 0;
        r.SetProgress([&](double fraction) {
            EXPECT_GE(fraction, 0);
            EXPECT_LE(fraction, 1);
            // Cancels on the third progress report; the count must stay 3, so no report follows
            // the cancel.
            if (++reports == 3) r.Cancel();
        });
        EXPECT_EQ(r.Run([&](ModuleRun& m) { module->Compute(m); }), ModuleRun::Outcome::Cancelled);
        EXPECT_EQ(reports, 3) << "no evaluation after the cancel";
        EXPECT_FALSE(w.spot().Locked());
        EXPECT_EQ(state(), before);
    }
}

TEST(SolverModuleOptions, ReadClampedAndWritten) {
    SolverModuleOptions roots(true);
    // Defaults for the root search; only the root and extremum form has the ExtSearch line.
    EXPECT_EQ(roots.Lines(), QStringList({"Prec=-6", "NParts=200", "MaxIter=100", "ExtSearch=0"}));
    // Keys tolerate case and spaces around '='. Values are clamped to their ranges: Prec -40 to
    // -15, NParts 1 to 2, MaxIter 0 to 1. Unknown keys are ignored.
    roots.Apply({"prec = -40", "NParts=1", "MaxIter=0", "ExtSearch=-1", "Other=3"});
    EXPECT_EQ(roots.Lines(), QStringList({"Prec=-15", "NParts=2", "MaxIter=1", "ExtSearch=-1"}));
    // Prec 3 clamps to 0, a non-number leaves NParts at its last value 2, and ExtSearch=1 turns
    // the search off, since only -1 turns it on.
    roots.Apply({"Prec=3", "NParts=abc", "ExtSearch=1"});
    EXPECT_EQ(roots.Lines(), QStringList({"Prec=0", "NParts=2", "MaxIter=1", "ExtSearch=0"}));

    SolverModuleOptions integral(false);
    // The integral form ignores ExtSearch and keeps NParts.
    integral.Apply({"ExtSearch=-1", "NParts=50"});
    EXPECT_EQ(integral.Lines(), QStringList({"Prec=-6", "NParts=50", "MaxIter=100"}));
    EXPECT_FALSE(integral.Options().extendedSearch);
    // A range's step decides the parts; without one the option does.
    EXPECT_EQ(integral.For(0, 10, 0.5).parts, 20);
    EXPECT_EQ(integral.For(0, 10, 0).parts, 50);
}

INSTANTIATE_TEST_SUITE_P(Languages, SolverModulesTest, ::testing::Values(VBScript, JScript),
                         [](const auto& info) { return info.param == VBScript ? "VBScript" : "JScript"; });

} // namespace
} // namespace kx::test
