#include "NistProblems.h"

#include <gtest/gtest.h>

using namespace kx::fit;

namespace {

struct NistCase {
    const char* problem;
    int start; // 0 or 1
};

class NistHardProblems : public testing::TestWithParam<NistCase> {};

} // namespace

// The suite's hardest problems from both of its starts: the fit converges to
// the certified parameters, standard errors and residual sum of squares.
TEST_P(NistHardProblems, ReachTheCertifiedAnswers) {
    const NistCase c = GetParam();
    const nist::Problem problem = nist::loadProblem(c.problem);
    const nist::Agreement a = nist::fitFromStart(problem, c.start);
    EXPECT_TRUE(a.result.converged()) << a.result.message;
    EXPECT_GE(a.parameterDigits, 6);
    EXPECT_GE(a.rssDigits, 6);
    EXPECT_GE(a.errorDigits, 3);
    EXPECT_EQ(a.result.convention, ErrorConvention::ScaledByResidualVariance);
    EXPECT_EQ(a.result.degreesOfFreedom, int(problem.x.size() - problem.certified.size()));
}

INSTANTIATE_TEST_SUITE_P(Suite, NistHardProblems,
                         testing::Values(NistCase{"MGH09", 0}, NistCase{"MGH09", 1}, NistCase{"MGH10", 0},
                                         NistCase{"MGH10", 1}, NistCase{"Eckerle4", 0}, NistCase{"Eckerle4", 1},
                                         NistCase{"Bennett5", 0}, NistCase{"Bennett5", 1}),
                         [](const testing::TestParamInfo<NistCase>& info) {
                             return std::string(info.param.problem) + "_start" + std::to_string(info.param.start + 1);
                         });

// From its first start MGH10 needs several hundred steps down a curved valley;
// cut short, the fit says it did not converge rather than offer the point
// it stopped at.
TEST(NistStoppedShort, SaysItDidNotConverge) {
    const nist::Problem problem = nist::loadProblem("MGH10");
    const nist::Agreement a = nist::fitFromStart(problem, 0, 100);
    EXPECT_EQ(a.result.status, FitStatus::IterationLimit);
    EXPECT_EQ(a.result.message, "Not converged: the iteration limit of 100 was reached.");
    EXPECT_LT(a.parameterDigits, 6) << "the test must stop the fit short";
}

// From b2 = 104 the model is dominated by its last point and the fit first
// lands in a long, nearly flat valley; the linearised problem there still
// points down the valley, so the fit must go on rather than stop.
TEST(NistFarStart, DanWoodFromAFarStartIsNotDeclaredConvergedInTheValley) {
    nist::Problem problem = nist::loadProblem("DanWood");
    problem.start[0] = {2.65024, 103.997};
    const nist::Agreement a = nist::fitFromStart(problem, 0);
    ASSERT_TRUE(a.result.converged()) << a.result.message;
    EXPECT_GE(a.parameterDigits, 6);
    EXPECT_GE(a.rssDigits, 6);
}
