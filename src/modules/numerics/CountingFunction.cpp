/*
 * Wraps a Function so that each call is counted and each point without a value is recorded and
 * read as NaN.
 */
#include "CountingFunction.h"

#include <cmath>
#include <limits>

namespace kx::numerics {

double CountingFunction::operator()(double x) {
    ++count_;
    try {
        const double y = f_(x);
        if (std::isnan(y)) noteFailure(x, "not a number");
        return y;
    } catch (const EvaluationError& e) {
        noteFailure(x, e.what());
        return std::numeric_limits<double>::quiet_NaN();
    }
}

void CountingFunction::noteFailure(double x, std::string message) {
    last_ = {x, std::move(message)};
    // first_ is set once, on the first failure; last_ is set on every failure.
    if (!failed_) first_ = last_;
    failed_ = true;
}

} // namespace kx::numerics
