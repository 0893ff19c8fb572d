/*
 * Tests SingleFitModule, a least-squares fit of a workspace expression's parameters to points read
 * from a data file. Each fit writes the data to a new file, reads it with ReadFitDataFile and runs
 * the module inside a ModuleRun on the project opened for the test. The tests check a straight
 * line against the closed-form answers and the Misra1a model against its certified values. They
 * also check that the workspace values return to their starts after success and failure, the error
 * texts, and the data file errors that name the line.
 */
#include "modules/framework/SingleFitModule.h"

#include "ModuleWorkspace.h"
#include "modules/framework/ModuleRegistry.h"
#include "modules/framework/ModuleRun.h"

#include <QTemporaryDir>
#include <cmath>

namespace kx::test {
namespace {

// Misra1a's points as x,y: its own file lists y before x.
const char* const misra1aData = "77.6,10.07\n114.9,14.73\n141.1,17.94\n190.8,23.93\n239.9,29.61\n"
                                "289.0,35.18\n332.8,40.02\n378.4,44.82\n434.8,50.76\n477.3,55.05\n"
                                "536.8,61.01\n593.1,66.40\n689.1,75.47\n760.0,81.78\n";

// The Misra1a model in each script language's spelling of the exponential.
const Both misra1aModel{"b1*(1-Exp(-b2*x))", "b1*(1-Math.exp(-b2*x))"};

class SingleFitModuleTest : public ::testing::TestWithParam<Language> {
protected:
    SingleFitModuleTest()
        : w(GetParam()) {}
    Language lang() const { return GetParam(); }

    // Numbered files keep earlier data files untouched; QFile closes the file when it goes out of
    // scope on return.
    QString writeData(const char* text) {
        const QString file = dir.path() + QStringLiteral("/data%1.txt").arg(++written);
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
        return file;
    }
    // Fits the open project to the data text; the run's error, empty when it completed.
    QString fit(const char* data) {
        // Data is set before the run, so a data read error is thrown here and never reaches
        // ModuleRun.
        module.SetData(ReadFitDataFile(writeData(data)));
        ModuleRun run(w.spot(), QStringLiteral("Single_Fit"));
        try {
            // The lambda captures this, so the computation fills module's Result and Variables for
            // the test to read afterwards.
            EXPECT_EQ(run.Run([this](ModuleRun& r) { module.Compute(r); }), ModuleRun::Outcome::Completed);
        } catch (const EM& e) {
            // The lock must be released on the error path too, before the message is handed back.
            EXPECT_FALSE(w.spot().Locked());
            return e.message();
        }
        EXPECT_FALSE(w.spot().Locked());
        return {};
    }
    // The workspace's value of variable item `idx`.
    double value(int idx) { return w.spot().GetCalcResult(idx).toDouble(); }

    ModuleWorkspace w;
    SingleFitModule module;
    QTemporaryDir dir;
    int written = 0;
};

TEST_P(SingleFitModuleTest, StraightLineHasItsClosedFormAnswers) {
    // a and b carry start values and x is the range, so only a and b are fitted, in project order.
    w.Open({QStringLiteral("a + b*x")}, {{"a", "0.25"}, {"x", "1..3;1"}, {"b", "0.5"}});
    ASSERT_EQ(fit("0,1\n1,3\n2,4\n3,7\n"), QString());
    const fit::FitResult& r = module.Result();
    ASSERT_EQ(module.Variables().size(), 2u);
    EXPECT_EQ(module.Variables()[0].name, "a");
    EXPECT_EQ(module.Variables()[1].name, "b");
    EXPECT_EQ(module.Variables()[0].start, 0.25);
    EXPECT_EQ(module.Variables()[1].start, 0.5);
    // Least squares by hand: slope 9.5 / 5, intercept 3.75 - 1.5 * slope.
    EXPECT_NEAR(r.values[0], 0.9, 1e-9);
    EXPECT_NEAR(r.values[1], 1.9, 1e-9);
    // Residuals 0.1, 0.2, -0.7 and 0.4 square to 0.01 + 0.04 + 0.49 + 0.16 = 0.7.
    EXPECT_NEAR(r.chiSquare, 0.7, 1e-9);
    EXPECT_EQ(r.degreesOfFreedom, 2);
    // 4 points less 2 parameters leave 2 degrees of freedom, so the residual variance is 0.7 / 2 =
    // 0.35. Total sum of squares about 3.75 is 18.75, and the slope's error is sqrt(0.35 / 5).
    EXPECT_NEAR(r.residualStandardDeviation, std::sqrt(0.35), 1e-9);
    EXPECT_NEAR(r.rSquared, 1 - 0.7 / 18.75, 1e-9);
    EXPECT_NEAR(r.standardErrors[1], std::sqrt(0.07), 1e-9);
    // The workspace is as it was: parameters at their starts, x at its
    // start, and the script computes with them again.
    EXPECT_EQ(value(1), 0.25);
    EXPECT_EQ(value(2), 1);
    EXPECT_EQ(value(3), 0.5);
    // a + b*x at the starts: 0.25 + 0.5*1 = 0.75.
    EXPECT_EQ(w.spot().GetCalcResult(-1).toDouble(), 0.75);
    ASSERT_TRUE(w.spot().EvalNext());
    EXPECT_EQ(w.spot().GetCalcResult(-1).toDouble(), 0.75);

    const QStringList lines = module.ResultText().split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 8);
    EXPECT_EQ(lines[0], QStringLiteral("Variable\tStart\tValue\tStandard error"));
    const QStringList b = lines[2].split(QLatin1Char('\t'));
    ASSERT_EQ(b.size(), 4);
    EXPECT_EQ(b[0], QStringLiteral("b"));
    EXPECT_EQ(b[1], QStringLiteral("0.5"));
    // Round-trip numbers: the text reads back as the very double.
    EXPECT_EQ(b[2].toDouble(), r.values[1]);
    EXPECT_EQ(b[3].toDouble(), r.standardErrors[1]);
    EXPECT_EQ(lines[4], QStringLiteral("Degrees of freedom\t2"));
    EXPECT_TRUE(lines[7].startsWith(QStringLiteral("Standard errors scaled"))) << lines[7].toStdString();
}

TEST_P(SingleFitModuleTest, Misra1aReachesTheCertifiedValues) {
    // b1 and b2 are the fitted parameters and x the range used as abscissa; 14 points less 2
    // parameters give 12 degrees of freedom.
    w.Open({misra1aModel.in(lang())}, {{"b1", "500"}, {"b2", "0.0001"}, {"x", "0..1"}});
    ASSERT_EQ(fit(misra1aData), QString());
    const fit::FitResult& r = module.Result();
    EXPECT_NEAR(r.values[0], 2.3894212918E+02, 5e-9);
    EXPECT_NEAR(r.values[1], 5.5015643181E-04, 5e-15);
    EXPECT_NEAR(r.standardErrors[0], 2.7070075241E+00, 1e-8);
    EXPECT_NEAR(r.standardErrors[1], 7.2668688436E-06, 1e-15);
    EXPECT_NEAR(r.chiSquare, 1.2455138894E-01, 1e-10);
    EXPECT_NEAR(r.residualStandardDeviation, 1.0187876330E-01, 1e-10);
    EXPECT_EQ(r.degreesOfFreedom, 12);
    // The fitted values stay in the result only; the workspace keeps the starts.
    EXPECT_EQ(value(1), 500);
    EXPECT_EQ(value(2), 0.0001);
}

TEST_P(SingleFitModuleTest, AModelErrorAtAPointFailsTheFitAndRestores) {
    // 1/(x-2): an error in one language, an infinity in the other; either fails at x = 2.
    w.Open({QStringLiteral("a/(x-2) + b")}, {{"a", "1"}, {"b", "2"}, {"x", "0..1"}});
    // Data x = 2 hits the pole, which fails the whole fit rather than dropping the point.
    const QString error = fit("0,1\n1,2\n2,3\n3,4\n");
    EXPECT_EQ(error,
              QStringLiteral(
                  "The fit failed: Invalid function at 2 value. (the expression gives no number there)"));
    EXPECT_EQ(value(1), 1);
    EXPECT_EQ(value(2), 2);
    // Item 3 is x, back at its range start 0.
    EXPECT_EQ(value(3), 0);
    ASSERT_TRUE(w.spot().EvalNext());
    // With the restored values a = 1, b = 2 and x = 0: 1/(0 - 2) + 2 = 1.5.
    EXPECT_EQ(w.spot().GetCalcResult(-1).toDouble(), 1.5);
}

TEST_P(SingleFitModuleTest, XMayBeAScalarBesideARange) {
    // x is a plain value here and t is the range; the fit still takes x as the abscissa, and only
    // a and b are fitted.
    w.Open({QStringLiteral("a + b*x")}, {{"t", "0..1"}, {"a", "0.25"}, {"x", "7"}, {"b", "0.5"}});
    ASSERT_EQ(fit("0,1\n1,3\n2,4\n3,7\n"), QString());
    ASSERT_EQ(module.Variables().size(), 2u);
    EXPECT_NEAR(module.Result().values[0], 0.9, 1e-9);
    EXPECT_NEAR(module.Result().values[1], 1.9, 1e-9);
    ASSERT_TRUE(w.spot().EvalNext());
    // The scalar x keeps its 7 after the fit: 0.25 + 0.5*7 = 3.75.
    EXPECT_EQ(w.spot().GetCalcResult(-1).toDouble(), 3.75);
}

TEST_P(SingleFitModuleTest, WhatCannotBeFittedIsSaid) {
    // x alone has no parameter with a start value, so nothing can be fitted.
    w.Open({QStringLiteral("2*x")}, {{"x", "0..1"}});
    EXPECT_EQ(fit("0,1\n1,2\n"), QStringLiteral("No variable to fit: give the parameters start values."));
}

TEST_P(SingleFitModuleTest, ANonConvergedFitSaysSo) {
    w.Open({misra1aModel.in(lang())}, {{"b1", "500"}, {"b2", "0.0001"}, {"x", "0..1"}});
    // Two iterations are too few from these starts, so the run ends in an error and b1 goes back
    // to 500.
    module.ApplyOptions({QStringLiteral("MaxIterations=2")});
    const QString error = fit(misra1aData);
    EXPECT_EQ(error, QStringLiteral("Not converged: the iteration limit of 2 was reached."));
    EXPECT_EQ(value(1), 500);
}

INSTANTIATE_TEST_SUITE_P(Languages, SingleFitModuleTest, ::testing::Values(VBScript, JScript),
                         [](const auto& info) { return info.param == VBScript ? "VBScript" : "JScript"; });

// Data files that cannot be used name their line.
TEST(FitDataFile, ErrorsNameTheLine) {
    QTemporaryDir dir;
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"0,1\n2,3\n1,4\n", ": X values must be in increasing order. (line 3)"},
        {"0,1\n; note\n1,abc\n", ": line 3: not x and y numbers"},
        {"0,1,0\n", ": The y error on line 1 is 0"},
        {"; only a comment\n", ": no data points"},
    };
    for (const Case& c : cases) {
        const QString file = dir.path() + QStringLiteral("/points.txt");
        // One file rewritten with Truncate for each case, so no case sees the previous text.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.text);
        out.close();
        try {
            ReadFitDataFile(file);
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const EM& e) {
            // Each message starts with the file path, then the case's text.
            EXPECT_TRUE(e.message().startsWith(file + QLatin1String(c.expected)))
                << e.message().toStdString();
        }
    }
    // A file that does not exist is also reported as EM.
    EXPECT_THROW(ReadFitDataFile(dir.path() + QStringLiteral("/missing.txt")), EM);
}

TEST(FitDataFile, TheRegistryHasTheFit) {
    const ModuleRegistry registry = ModuleRegistry::Standard();
    // The lower-case name finds the Single_Fit entry, as IndexOf ignores case.
    const int index = registry.IndexOf(QStringLiteral("single_fit"));
    ASSERT_TRUE(registry.Available(index));
    EXPECT_NE(dynamic_cast<SingleFitModule*>(registry.Create(index).get()), nullptr);
}

} // namespace
} // namespace kx::test
