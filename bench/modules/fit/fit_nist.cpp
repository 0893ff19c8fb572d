// The reference suite's 27 problems from both starts: digits of agreement
// with the certified parameters, standard errors and residual sum of squares,
// model evaluations and time per fit. A fit counts when it reaches 6 digits
// of the parameters and of the RSS and 3 of the standard errors, and says it
// converged.
#include "NistProblems.h"

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

using namespace kx::fit;

namespace {

// The fitting module's default "MaxIter".
constexpr int DefaultIterations = 100;

const char* statusWord(FitStatus status) {
    switch (status) {
    case FitStatus::Converged:
        return "converged";
    case FitStatus::IterationLimit:
        return "iter-limit";
    case FitStatus::Stalled:
        return "stalled";
    case FitStatus::Cancelled:
        return "cancelled";
    case FitStatus::Failed:
        break;
    }
    return "failed";
}

// Digits of the RSS that double precision can give at all: the residuals'
// size against the rounding of the largest y.
double reachableRssDigits(const nist::Problem& problem) {
    double largest = 0;
    for (double y : problem.y)
        largest = std::max(largest, std::abs(y));
    const double residual = std::sqrt(problem.certifiedRss / double(problem.y.size()));
    return std::log10(residual / (DBL_EPSILON * largest)) + 1;
}

} // namespace

int main(int argc, char** argv) {
    const char* only = argc > 1 && std::strncmp(argv[1], "--", 2) != 0 ? argv[1] : nullptr;
    std::printf("%-9s %5s %7s %7s %7s %10s %6s %10s %-10s %s\n", "problem", "start", "param", "stderr", "RSS",
                "evals", "iters", "ms", "status", "pass");
    int passed = 0, fits = 0, falseConvergence = 0, roundingLimited = 0;
    long long evaluations = 0;
    double totalSeconds = 0;
    for (const std::string& name : nist::problemNames()) {
        if (only && name != only)
            continue;
        const nist::Problem problem = nist::loadProblem(name);
        for (int start = 0; start < 2; ++start) {
            const auto begin = std::chrono::steady_clock::now();
            const nist::Agreement a = nist::fitFromStart(problem, start);
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
            const bool good = a.parameterDigits >= 6 && a.rssDigits >= 6 && a.errorDigits >= 3;
            const bool pass = good && a.result.converged();
            ++fits;
            passed += pass;
            falseConvergence += a.result.converged() && !good;
            evaluations += a.result.evaluations;
            totalSeconds += seconds;
            if (only)
                for (size_t k = 0; k < problem.certified.size(); ++k)
                    std::printf("   b%zu %.12g certified %.12g digits %.1f  error %.6g certified %.6g\n", k + 1,
                                a.result.values[k], problem.certified[k],
                                nist::digitsOfAgreement(a.result.values[k], problem.certified[k]),
                                a.result.standardErrors[k], problem.certifiedError[k]);
            const bool limited = !pass && a.result.converged() && a.parameterDigits >= 6 &&
                                 reachableRssDigits(problem) < 6;
            roundingLimited += limited;
            std::printf("%-9s %5d %7.1f %7.1f %7.1f %10lld %6d %10.3f %-10s %s%s\n", name.c_str(), start + 1,
                        a.parameterDigits, a.errorDigits, a.rssDigits, a.result.evaluations, a.result.iterations,
                        seconds * 1e3, statusWord(a.result.status), pass ? "yes" : "NO",
                        limited ? "  (the RSS is below what double rounding resolves)" : "");
        }
    }
    std::printf("fits reaching the certified answers: %d of %d; converged but wrong: %d, of which %d only in an "
                "RSS below double rounding\n",
                passed, fits, falseConvergence, roundingLimited);
    std::printf("model evaluations: %lld in %.3f s (%.3g per second of fitting)\n", evaluations, totalSeconds,
                evaluations / totalSeconds);
    // The same fits under the module's default iteration limit.
    int reached = 0, stoppedShort = 0, wrong = 0;
    for (const std::string& name : nist::problemNames()) {
        if (only && name != only)
            continue;
        const nist::Problem problem = nist::loadProblem(name);
        for (int start = 0; start < 2; ++start) {
            const nist::Agreement a = nist::fitFromStart(problem, start, DefaultIterations);
            const bool good = a.parameterDigits >= 6 && a.rssDigits >= 6 && a.errorDigits >= 3;
            reached += good && a.result.converged();
            stoppedShort += !a.result.converged();
            wrong += good != a.result.converged();
        }
    }
    std::printf("with at most %d iterations: %d reach the certified answers, %d say they did not converge, "
                "%d disagree with what they say\n",
                DefaultIterations, reached, stoppedShort, wrong);
    return 0;
}
