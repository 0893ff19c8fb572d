/*
 * Wraps a function so each call appends its x and y to a caller's vector; a failed evaluation
 * appends NaN and then lets the error propagate.
 */
#include "EvaluationRecord.h"

#include <limits>

namespace kx {

numerics::Function Recording(numerics::Function f, std::vector<ChartPoint>& into) {
    return [f = std::move(f), &into](double x) {
        try {
            const double y = f(x);
            into.push_back({x, y, 0});
            return y;
        } catch (const numerics::EvaluationError&) {
            into.push_back({x, std::numeric_limits<double>::quiet_NaN(), 0});
            throw;
        }
    };
}

} // namespace kx
