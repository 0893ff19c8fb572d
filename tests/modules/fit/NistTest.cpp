#include "NistProblems.h"

#include <gtest/gtest.h>

using namespace kx::fit;

namespace {

struct NistCase {
    const char* problem;
    int start;           // 0 or 1
    bool reached = true; // false: the fit does not get there yet, and must say so
};

class NistHardProblems : public testing::TestWithParam<NistCase> {};

} // namespace

// The suite's hardest problems from both of its starts: the fit converges to
// the certified parameters, standard errors and residual sum of squares, or
// else says that it did not converge.
TEST_P(NistHardProblems, ReachTheCertifiedAnswersOrSayTheyDidNot) {
    const NistCase c = GetParam();
    const nist::Problem problem = nist::loadProblem(c.problem);
    const nist::Agreement a = nist::fitFromStart(problem, c.start);
    if (!c.reached) {
        EXPECT_FALSE(a.result.converged());
        EXPECT_NE(a.result.message.find("Not converged"), std::string::npos) << a.result.message;
        return;
    }
    EXPECT_TRUE(a.result.converged()) << a.result.message;
    EXPECT_GE(a.parameterDigits, 6);
    EXPECT_GE(a.rssDigits, 6);
    EXPECT_GE(a.errorDigits, 3);
    EXPECT_EQ(a.result.convention, ErrorConvention::ScaledByResidualVariance);
    EXPECT_EQ(a.result.degreesOfFreedom, int(problem.x.size() - problem.certified.size()));
}

INSTANTIATE_TEST_SUITE_P(Suite, NistHardProblems,
                         testing::Values(NistCase{"MGH09", 0}, NistCase{"MGH09", 1}, NistCase{"MGH10", 0, false},
                                         NistCase{"MGH10", 1}, NistCase{"Eckerle4", 0}, NistCase{"Eckerle4", 1},
                                         NistCase{"Bennett5", 0}, NistCase{"Bennett5", 1}),
                         [](const testing::TestParamInfo<NistCase>& info) {
                             return std::string(info.param.problem) + "_start" + std::to_string(info.param.start + 1);
                         });
