#pragma once

#include <functional>
#include <span>
#include <stdexcept>
#include <string>

namespace kx::fit {

// The function being fitted: y = f(parameters, x). The parameters are all
// variables in their order, fixed ones included. A model that cannot give a
// value at a point throws ModelEvaluationError (a non-finite value counts as
// the same failure, and so does any other exception it lets escape); the fit
// never takes such a point's value as 0.
using FitModel = std::function<double(std::span<const double> parameters, double x)>;

class ModelEvaluationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where a model first failed to give a value.
struct ModelFault {
    double x = 0;
    std::string reason;
};

} // namespace kx::fit
