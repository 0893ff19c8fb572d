#pragma once

#include "CountingFunction.h"
#include "Integrator.h"
#include "SolverOptions.h"

#include <optional>
#include <vector>

namespace kx::numerics {

// One point of the table; NaN marks a value that does not exist there.
struct TableRow {
    double x = 0;
    double y = 0;                // f(x)
    double integral = 0;         // ∫ from the left end to x
    double firstDerivative = 0;  // f'(x)
    double secondDerivative = 0; // f''(x)
};

struct FunctionTable {
    std::vector<TableRow> rows;               // from start to end, both included
    bool integralReached = true;              // every part's integral reached the precision
    std::optional<EvaluationFailure> failure; // the first point where f had no value
    long evaluations = 0;
    bool cancelled = false;
};

// The derivatives at x by central differences with a step relative to x
// (for |x| below scale/1000, relative to scale/1000); where a probe on one side has no value,
// one-sided differences of second order on the other side. NaN when neither
// side has values. y is f(x), already known.
struct Derivatives {
    double first = 0;
    double second = 0;
};
Derivatives derivativesAt(CountingFunction& f, double x, double y, double scale);

// f at the ends of options.parts equal parts of [start, end], each with its
// running integral (0 at start; each part integrated adaptively, so the last
// equals the definite integral) and its first and second derivatives. A
// point without a value leaves a gap in its row and does not end the table.
FunctionTable tabulate(const Function& f, double start, double end, const SolverOptions& options);

} // namespace kx::numerics
