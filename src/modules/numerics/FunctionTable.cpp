#include "FunctionTable.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kx::numerics {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// eps^(1/4): balances truncation (step²) against rounding (eps/step²) for the
// second difference and keeps the first difference to about 8 digits.
constexpr double kRelativeStep = 1.22e-4;
constexpr double kSmallX = 1e-3;

bool has(double y) {
    return std::isfinite(y);
}

// One-sided differences of second order on the side of step h (h may be negative).
Derivatives oneSided(CountingFunction& f, double x, double y, double h, double y1) {
    const double y2 = f(x + 2 * h);
    const double y3 = f(x + 3 * h);
    Derivatives d{kNaN, kNaN};
    if (has(y2)) d.first = (-3 * y + 4 * y1 - y2) / (2 * h);
    if (has(y2) && has(y3)) d.second = (2 * y - 5 * y1 + 4 * y2 - y3) / (h * h);
    return d;
}

} // namespace

Derivatives derivativesAt(CountingFunction& f, double x, double y, double scale) {
    if (!has(y)) return {kNaN, kNaN};
    // Relative to x; near 0 relative to a thousandth of the scale instead.
    const double reach = std::max(std::fabs(x), kSmallX * std::fabs(scale));
    double h = kRelativeStep * (reach > 0 ? reach : 1.0);
    h = (x + h) - x; // a step the arithmetic represents exactly
    const double up = f(x + h);
    const double down = f(x - h);
    if (has(up) && has(down)) return {(up - down) / (2 * h), (up - 2 * y + down) / (h * h)};
    if (has(up)) return oneSided(f, x, y, h, up);
    if (has(down)) return oneSided(f, x, y, -h, down);
    return {kNaN, kNaN};
}

FunctionTable tabulate(const Function& function, double start, double end, const SolverOptions& options) {
    const SolverOptions o = options.clamped();
    CountingFunction f(function);
    FunctionTable table;
    const int n = o.parts;
    const double h = (end - start) / n;
    const double scale = std::max(std::fabs(start), std::fabs(end));
    double running = 0;
    double previousX = start;
    for (int i = 0; i <= n; ++i) {
        if (o.cancelled()) {
            table.cancelled = true;
            break;
        }
        TableRow row;
        row.x = i == n ? end : start + i * h;
        row.y = f(row.x);
        if (!has(row.y) && !table.failure)
            table.failure = std::isnan(row.y) ? f.lastFailure() : EvaluationFailure{row.x, "infinite value"};
        if (i > 0 && std::isfinite(running)) {
            const IntegralResult part = integrate(f, previousX, row.x, o);
            running += part.value; // NaN from here on when the part has no value
            table.integralReached = table.integralReached && part.precisionReached;
            if (part.failure && !table.failure) table.failure = part.failure;
        }
        row.integral = running;
        const Derivatives d = derivativesAt(f, row.x, row.y, scale);
        row.firstDerivative = d.first;
        row.secondDerivative = d.second;
        table.rows.push_back(row);
        previousX = row.x;
    }
    if (!std::isfinite(running)) table.integralReached = false;
    table.evaluations = f.count();
    return table;
}

} // namespace kx::numerics
