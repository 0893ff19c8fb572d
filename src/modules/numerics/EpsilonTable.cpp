/*
 * Runs Wynn's epsilon extrapolation with the table's diagonal held in one array. From the third
 * term on, add sweeps the new diagonal and keeps the extrapolation with the smallest error
 * estimate. It then shifts the array to drop old terms. From the fourth call on, the error is
 * replaced by the spread against lastLimits_. append stores terms without any sweep.
 */
#include "EpsilonTable.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kx::numerics {

namespace {
constexpr double kEps = std::numeric_limits<double>::epsilon();
constexpr double kHuge = std::numeric_limits<double>::max();
} // namespace

EpsilonTable::Limit EpsilonTable::add(double term) {
    e_[++n_] = term;
    ++limits_;
    Limit limit{term, kHuge};
    // With fewer than three terms there is nothing to extrapolate: the term comes back with error
    // kHuge.
    if (n_ < 3) {
        limit.error = std::max(limit.error, 5 * kEps * std::fabs(limit.value));
        return limit;
    }
    // The diagonal is computed in place: e_[k1] holds the newest element of each column.
    e_[n_ + 2] = e_[n_];
    // n terms give (n-1)/2 new elements, e.g. 5 terms give 2.
    const int newElements = (n_ - 1) / 2;
    e_[n_] = kHuge;
    const int count = n_;
    int k1 = n_;
    int kept = n_;
    for (int i = 1; i <= newElements; ++i) {
        const int k2 = k1 - 1, k3 = k1 - 2;
        const double res = e_[k1 + 2];
        const double e0 = e_[k3], e1 = e_[k2], e2 = res;
        const double delta2 = e2 - e1, err2 = std::fabs(delta2),
                     tol2 = std::max(std::fabs(e2), std::fabs(e1)) * kEps;
        const double delta3 = e1 - e0, err3 = std::fabs(delta3),
                     tol3 = std::max(std::fabs(e1), std::fabs(e0)) * kEps;
        if (err2 <= tol2 && err3 <= tol3) {
            // Three terms equal to rounding: converged.
            limit = {res, std::max(err2 + err3, 5 * kEps * std::fabs(res))};
            return limit;
        }
        const double e3 = e_[k1];
        e_[k1] = e1;
        const double delta1 = e1 - e3, err1 = std::fabs(delta1),
                     tol1 = std::max(std::fabs(e1), std::fabs(e3)) * kEps;
        double ss = 0;
        // The new element is unreliable if any difference is within rounding, or if 1/ss would
        // dwarf e1 (|ss·e1| ≤ 1e-4).
        bool irregular = err1 <= tol1 || err2 <= tol2 || err3 <= tol3;
        if (!irregular) {
            ss = 1 / delta1 + 1 / delta2 - 1 / delta3;
            irregular = std::fabs(ss * e1) <= 1e-4;
        }
        if (irregular) {
            // Two elements nearly equal: the table is cut here.
            kept = i + i - 1;
            break;
        }
        const double extrapolated = e1 + 1 / ss;
        e_[k1] = extrapolated;
        k1 -= 2;
        // Sum of the distances between the extrapolation and its neighbouring elements.
        const double error = err2 + std::fabs(extrapolated - e2) + err3;
        if (error <= limit.error) limit = {extrapolated, error};
    }
    // 50 kept terms become 49, keeping the count odd.
    if (kept == kMaxTerms) kept = 2 * (kMaxTerms / 2) - 1;
    // Shift the table so that it keeps its last `kept` terms in the right parity.
    int ib = count % 2 == 0 ? 2 : 1;
    for (int i = 1; i <= newElements + 1; ++i, ib += 2)
        e_[ib] = e_[ib + 2];
    // Moves the last kept terms to the front of the array.
    if (count != kept) {
        int index = count - kept + 1;
        for (int i = 1; i <= kept; ++i, ++index)
            e_[i] = e_[index];
    }
    n_ = kept;
    // For the first three calls the limit is only stored and reported with a huge error. After
    // that, the error is the sum of distances to the three stored values, which then shift to take
    // in the new limit.
    if (limits_ < 4) {
        lastLimits_[limits_ - 1] = limit.value;
        limit.error = kHuge;
    } else {
        limit.error = std::fabs(limit.value - lastLimits_[2]) + std::fabs(limit.value - lastLimits_[1]) +
                      std::fabs(limit.value - lastLimits_[0]);
        lastLimits_ = {lastLimits_[1], lastLimits_[2], limit.value};
    }
    limit.error = std::max(limit.error, 5 * kEps * std::fabs(limit.value));
    return limit;
}

} // namespace kx::numerics
