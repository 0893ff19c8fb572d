/*
 * Loads problems of a nonlinear regression reference suite from .dat files and fits them from
 * either starting point, scoring agreement with the certified answers in decimal digits.
 * loadProblem reads the starts, the certified values and errors, the residual sum of squares and
 * the data columns, then attaches a model from a table keyed by problem name. The two-predictor
 * problem instead gets a model that indexes its own copies of both predictors. fitFromStart turns
 * a Problem into free variables and unweighted points, runs fitData and keeps the worst digits
 * over all parameters and standard errors.
 */
#include "NistProblems.h"

#include <cmath>
#include <fstream>
#include <map>
#include <numbers>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace kx::fit::nist {

namespace {

using Parameters = std::span<const double>;

// Computes b0 + b1·x + … over 1 + b[n]·x + b[n+1]·x² + …, where n is numeratorTerms. Kirby2 with
// (3, 2) is (b0 + b1x + b2x²)/(1 + b3x + b4x²), which uses five parameters.
double rational(Parameters b, double x, int numeratorTerms, int denominatorTerms) {
    double numerator = 0, power = 1;
    for (int k = 0; k < numeratorTerms; ++k, power *= x)
        numerator += b[size_t(k)] * power;
    double denominator = 1;
    // The denominator's powers start at x, because its constant term is the fixed 1.
    power = x;
    for (int k = 0; k < denominatorTerms; ++k, power *= x)
        denominator += b[size_t(numeratorTerms + k)] * power;
    return numerator / denominator;
}

// Uses six parameters: an amplitude and a rate for each exponential.
double threeExponentials(Parameters b, double x) {
    return b[0] * std::exp(-b[1] * x) + b[2] * std::exp(-b[3] * x) + b[4] * std::exp(-b[5] * x);
}

// Uses eight parameters: a decaying exponential, then two Gaussian peaks, each with a height, a
// centre and a width (b4 and b7, squared).
double exponentialAndTwoPeaks(Parameters b, double x) {
    return b[0] * std::exp(-b[1] * x) + b[2] * std::exp(-(x - b[3]) * (x - b[3]) / (b[4] * b[4])) +
           b[5] * std::exp(-(x - b[6]) * (x - b[6]) / (b[7] * b[7]));
}

// Uses nine parameters: a constant, a cycle with period 12 in x, and two cycles whose periods are
// the fitted b3 and b6.
double enso(Parameters b, double x) {
    const double pi2 = 2 * std::numbers::pi;
    return b[0] + b[1] * std::cos(pi2 * x / 12) + b[2] * std::sin(pi2 * x / 12) +
           b[4] * std::cos(pi2 * x / b[3]) + b[5] * std::sin(pi2 * x / b[3]) + b[7] * std::cos(pi2 * x / b[6]) +
           b[8] * std::sin(pi2 * x / b[6]);
}

// The models as the suite states them, one per problem.
const std::map<std::string, double (*)(Parameters, double)>& models() {
    // Built once on the first call. Nelson is not in the table, because loadProblem builds its
    // model from the data.
    static const std::map<std::string, double (*)(Parameters, double)> table{
        {"Misra1a", [](Parameters b, double x) { return b[0] * (1 - std::exp(-b[1] * x)); }},
        {"Chwirut2", [](Parameters b, double x) { return std::exp(-b[0] * x) / (b[1] + b[2] * x); }},
        {"Chwirut1", [](Parameters b, double x) { return std::exp(-b[0] * x) / (b[1] + b[2] * x); }},
        {"Lanczos3", threeExponentials},
        {"Gauss1", exponentialAndTwoPeaks},
        {"Gauss2", exponentialAndTwoPeaks},
        {"DanWood", [](Parameters b, double x) { return b[0] * std::pow(x, b[1]); }},
        {"Misra1b", [](Parameters b, double x) { return b[0] * (1 - std::pow(1 + b[1] * x / 2, -2)); }},
        {"Kirby2", [](Parameters b, double x) { return rational(b, x, 3, 2); }},
        {"Hahn1", [](Parameters b, double x) { return rational(b, x, 4, 3); }},
        {"MGH17",
         [](Parameters b, double x) { return b[0] + b[1] * std::exp(-x * b[3]) + b[2] * std::exp(-x * b[4]); }},
        {"Lanczos1", threeExponentials},
        {"Lanczos2", threeExponentials},
        {"Gauss3", exponentialAndTwoPeaks},
        {"Misra1c", [](Parameters b, double x) { return b[0] * (1 - std::pow(1 + 2 * b[1] * x, -0.5)); }},
        {"Misra1d", [](Parameters b, double x) { return b[0] * b[1] * x / (1 + b[1] * x); }},
        {"Roszman1",
         [](Parameters b, double x) { return b[0] - b[1] * x - std::atan(b[2] / (x - b[3])) / std::numbers::pi; }},
        {"ENSO", enso},
        {"MGH09",
         [](Parameters b, double x) { return b[0] * (x * x + x * b[1]) / (x * x + x * b[2] + b[3]); }},
        {"Thurber", [](Parameters b, double x) { return rational(b, x, 4, 3); }},
        {"BoxBOD", [](Parameters b, double x) { return b[0] * (1 - std::exp(-b[1] * x)); }},
        {"Rat42", [](Parameters b, double x) { return b[0] / (1 + std::exp(b[1] - b[2] * x)); }},
        {"MGH10", [](Parameters b, double x) { return b[0] * std::exp(b[1] / (x + b[2])); }},
        {"Eckerle4",
         [](Parameters b, double x) {
             // z is the distance of x from the centre b2, measured in units of the width b1.
             const double z = (x - b[2]) / b[1];
             return b[0] / b[1] * std::exp(-0.5 * z * z);
         }},
        {"Rat43",
         [](Parameters b, double x) { return b[0] / std::pow(1 + std::exp(b[1] - b[2] * x), 1 / b[3]); }},
        {"Bennett5", [](Parameters b, double x) { return b[0] * std::pow(b[1] + x, -1 / b[2]); }},
    };
    return table;
}

// Splits at whitespace and converts each word with std::stod, which throws on a word that does not
// start with a number. A data section that holds text therefore ends the load with an exception.
std::vector<double> numbersOf(const std::string& line) {
    std::istringstream in(line);
    std::vector<double> values;
    std::string word;
    while (in >> word)
        values.push_back(std::stod(word));
    return values;
}

} // namespace

// FIT_TEST_DATA_DIR is a string literal, joined to "/nist" at compile time.
std::string dataDir() { return FIT_TEST_DATA_DIR "/nist"; }

const std::vector<std::string>& problemNames() {
    // The 27 names, in the suite's order; each names a .dat file in dataDir.
    static const std::vector<std::string> names{
        "Misra1a", "Chwirut2", "Chwirut1", "Lanczos3", "Gauss1",  "Gauss2", "DanWood",  "Misra1b", "Kirby2",
        "Hahn1",   "Nelson",   "MGH17",    "Lanczos1", "Lanczos2", "Gauss3", "Misra1c", "Misra1d", "Roszman1",
        "ENSO",    "MGH09",    "Thurber",  "BoxBOD",   "Rat42",   "MGH10",  "Eckerle4", "Rat43",   "Bennett5"};
    return names;
}

Problem loadProblem(const std::string& name) {
    std::ifstream file(dataDir() + "/" + name + ".dat");
    if (!file)
        throw std::runtime_error("cannot read " + name + ".dat");
    Problem problem;
    problem.name = name;
    // A parameter line is a name bN followed by four numbers: the first start, the second start,
    // the certified value and the certified standard deviation, in that order.
    static const std::regex parameterLine(R"(^\s*b\d+\s*=\s*(\S+)\s+(\S+)\s+(\S+)\s+(\S+)\s*$)");
    static const std::regex dataHeader(R"(^Data:\s+y\s)");
    static const std::regex rssLine(R"(^Residual Sum of Squares:\s*(\S+))");
    std::vector<double> x1, x2;
    bool inData = false;
    std::string line;
    while (std::getline(file, line)) {
        // Drops the CR of CRLF files, so the anchored patterns and the number parsing see the same
        // line on every platform.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::smatch match;
        // Once the data header is seen, every later line is data; parameter and residual lines are
        // recognised only before it.
        if (inData) {
            const std::vector<double> values = numbersOf(line);
            // Lines with fewer than two numbers, such as blank ones, are skipped. The columns are
            // y, then x, then a second predictor if one is present.
            if (values.size() < 2)
                continue;
            problem.y.push_back(values[0]);
            x1.push_back(values[1]);
            if (values.size() > 2)
                x2.push_back(values[2]);
        } else if (std::regex_match(line, match, parameterLine)) {
            problem.start[0].push_back(std::stod(match[1]));
            problem.start[1].push_back(std::stod(match[2]));
            problem.certified.push_back(std::stod(match[3]));
            problem.certifiedError.push_back(std::stod(match[4]));
        } else if (std::regex_search(line, match, rssLine)) {
            problem.certifiedRss = std::stod(match[1]);
        } else if (std::regex_search(line, dataHeader)) {
            inData = true;
        }
    }
    // A file without a Data header or without parameter lines is refused rather than fitted.
    if (problem.y.empty() || problem.certified.empty())
        throw std::runtime_error(name + ".dat has no data or no certified values");
    // The model reads point k's predictors from x1 and x2, so the abscissa passed to it is the
    // index: x = 4 means the fifth point.
    if (name == "Nelson") {
        // Two predictors: the fit's abscissa is the point's index, and the
        // response is log(y).
        for (size_t i = 0; i < problem.y.size(); ++i) {
            problem.x.push_back(double(i));
            problem.y[i] = std::log(problem.y[i]);
        }
        // x1 and x2 are captured by value, so the model keeps its own copies after this function
        // returns.
        problem.model = [x1, x2](Parameters b, double i) {
            const size_t k = size_t(i);
            return b[0] - b[1] * x1[k] * std::exp(-b[2] * x2[k]);
        };
    } else {
        problem.x = x1;
        // at throws std::out_of_range for a name missing from the table.
        problem.model = models().at(name);
    }
    return problem;
}

double digitsOfAgreement(double value, double reference) {
    // A non-finite result counts as no agreement.
    if (!std::isfinite(value))
        return 0;
    if (value == reference)
        return 15;
    // With a zero reference, the absolute value stands in for the relative difference. For
    // example, 1.0001 against 1 is a relative 1e-4, which gives 4 digits; the result is clamped to
    // 0 through 15.
    const double relative = reference != 0 ? std::abs(value - reference) / std::abs(reference) : std::abs(value);
    return std::clamp(-std::log10(relative), 0.0, 15.0);
}

Agreement fitFromStart(const Problem& problem, int start, int maxIterations) {
    std::vector<FitVariable> variables;
    // Variables are named b1, b2, … and all are free, starting from start[start], so start must be
    // 0 or 1.
    for (size_t k = 0; k < problem.certified.size(); ++k)
        variables.push_back({"b" + std::to_string(k + 1), problem.start[start][k], true});
    std::vector<FitPoint> points;
    // Every point has sigma 1 with no sigma given, and every point is included, with line numbers
    // from 1. chiSquare is therefore the plain residual sum of squares, compared with the
    // certified one.
    for (size_t i = 0; i < problem.x.size(); ++i)
        points.push_back({problem.x[i], problem.y[i], 1, false, true, int(i + 1)});
    FitSettings settings;
    settings.maxIterations = maxIterations;
    Agreement agreement;
    agreement.result = fitData(problem.model, variables, points, settings);
    const FitResult& r = agreement.result;
    // Starts at the best score, so the loop's minimum picks out the worst parameter and the worst
    // standard error.
    agreement.parameterDigits = agreement.errorDigits = 15;
    for (size_t k = 0; k < problem.certified.size(); ++k) {
        agreement.parameterDigits =
            std::min(agreement.parameterDigits, digitsOfAgreement(r.values[k], problem.certified[k]));
        agreement.errorDigits =
            std::min(agreement.errorDigits, digitsOfAgreement(r.standardErrors[k], problem.certifiedError[k]));
    }
    agreement.rssDigits = digitsOfAgreement(r.chiSquare, problem.certifiedRss);
    return agreement;
}

} // namespace kx::fit::nist
