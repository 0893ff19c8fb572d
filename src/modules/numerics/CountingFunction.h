#pragma once

#include <functional>
#include <stdexcept>
#include <string>

namespace kx::numerics {

// The function a module analyses: its value at x. It throws EvaluationError
// where it has no value (a script error, a domain error); a NaN means the same.
using Function = std::function<double(double)>;

class EvaluationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where the function first had no value during a computation, and why.
struct EvaluationFailure {
    double x = 0;
    std::string message; // the error's text; "not a number" for a NaN
};

// Calls the function and counts the calls: every evaluation is a script round
// trip for the modules, so each algorithm reports what it cost. A point where
// the function throws EvaluationError or gives a NaN reads as NaN here; the
// first and the latest such points are kept for the report.
class CountingFunction {
public:
    explicit CountingFunction(Function f)
        : f_(std::move(f)) {}

    double operator()(double x);

    long count() const { return count_; }
    bool failed() const { return failed_; }
    const EvaluationFailure& firstFailure() const { return first_; }
    const EvaluationFailure& lastFailure() const { return last_; }

private:
    void noteFailure(double x, std::string message);

    Function f_;
    long count_ = 0;
    bool failed_ = false;
    EvaluationFailure first_;
    EvaluationFailure last_;
};

} // namespace kx::numerics
