#pragma once

#include "modules/fit/SingleFit.h"

#include <string>
#include <vector>

namespace kx::fit::nist {

// One problem of the reference suite: its data, both starting points and the
// certified answers, read from its .dat file.
struct Problem {
    std::string name;
    std::vector<double> x; // for the two-predictor problem, the point's index
    std::vector<double> y;
    std::vector<double> start[2];
    std::vector<double> certified;
    std::vector<double> certifiedError;
    double certifiedRss = 0;
    FitModel model;
};

// The .dat files live here; the names are the suite's 27 problems in order
// of difficulty (lower, average, higher).
std::string dataDir();
const std::vector<std::string>& problemNames();

// Throws std::runtime_error for a missing or unreadable file.
Problem loadProblem(const std::string& name);

// Decimal digits in which value agrees with reference: -log10 of the
// relative difference, 15 for exact agreement, 0 for none.
double digitsOfAgreement(double value, double reference);

// How one fit from one start compares with the certified answers.
struct Agreement {
    double parameterDigits = 0; // the worst parameter
    double errorDigits = 0;     // the worst standard error
    double rssDigits = 0;
    FitResult result;
};
Agreement fitFromStart(const Problem& problem, int start, int maxIterations = 1000);

} // namespace kx::fit::nist
