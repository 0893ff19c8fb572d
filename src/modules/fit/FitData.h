#pragma once

#include <QStringView>
#include <stdexcept>
#include <string>
#include <vector>

namespace kx::fit {

// At most this many data points take part in one fit (the variables grid and
// the fit's arrays were sized for it); reading stops with an error past it.
constexpr int MaxFitPoints = 2000;
constexpr int MaxFitVariables = 100;

// One data point: x, y and the error of y.
struct FitPoint {
    double x = 0;
    double y = 0;
    double sigma = 1;      // the error of y, never 0; 1 when the line gave none
    bool hasSigma = false; // the line gave an error
    bool included = true;  // takes part in the fit
    int line = 0;          // 1-based line of the source text
};

// The points a data text gave, and the lines that could not be read as
// numbers: the caller asks whether to go on without them.
struct FitDataTable {
    std::vector<FitPoint> points;
    std::vector<int> problemLines;
    bool anySigma() const;
};

// A data text that cannot be used: the line it stopped at and why.
class FitDataError : public std::runtime_error {
public:
    enum class Kind { XNotIncreasing, ZeroSigma, TooManyPoints };
    FitDataError(Kind kind, int line, const std::string& message);
    Kind kind() const { return kind_; }
    int line() const { return line_; }

private:
    Kind kind_;
    int line_;
};

// The question asked when some lines were not numbers.
extern const char* const DataProblemQuestion;

// Reads "x<sep>y[<sep>sigma]" lines, <sep> the first tab of the line or else
// its first comma; spaces are dropped, empty lines and lines starting with
// ";" are skipped, and so are lines without a separator. Throws FitDataError.
FitDataTable readFitData(QStringView text);

} // namespace kx::fit
