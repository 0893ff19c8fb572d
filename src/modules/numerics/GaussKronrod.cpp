/*
 * Integrates f over one interval with the 21-point Kronrod rule and the 10-point Gauss rule that
 * shares its nodes, so 21 calls give both values and their difference gives the error. A second
 * pass over the stored samples measures how far f strays from its mean, which caps and shapes that
 * error. A final floor keeps the error above the rounding of ∫|f|. Any non-finite value stops the
 * rule at once and reports where it occurred.
 */
#include "GaussKronrod.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kx::numerics {

namespace {

// Nodes on [-1, 1] (the positive half, descending; the odd-indexed ones from
// 1 are the Gauss nodes) and their weights.
constexpr double kNodes[11] = {0.995657163025808080735527280689003,
                               0.973906528517171720077964012084452,
                               0.930157491355708226001207180059508,
                               0.865063366688984510732096688423493,
                               0.780817726586416897063717578345042,
                               0.679409568299024406234327365114874,
                               0.562757134668604683339000099272694,
                               0.433395394129247190799265943165784,
                               0.294392862701460198131126603103866,
                               0.148874338981631210884826001129720,
                               0.0};
constexpr double kKronrodWeights[11] = {
    0.011694638867371874278064396062192, 0.032558162307964727478818972459390,
    0.054755896574351996031381300244580, 0.075039674810919952767043140916190,
    0.093125454583697605535065465083366, 0.109387158802297641899210590325805,
    0.123491976262065851077208980297469, 0.134709217311473325928054001771707,
    0.142775938577060080797094273138717, 0.147739104901338491374841515972068,
    0.149445554002916905664936468389821};
constexpr double kGaussWeights[5] = {0.066671344308688137593568809893332, 0.149451349150580593145776339657697,
                                     0.219086362515982043995534934228163, 0.269266719309996355091226921569469,
                                     0.295524224714752870173892994651338};

constexpr double kEps = std::numeric_limits<double>::epsilon();
constexpr double kTiny = std::numeric_limits<double>::min();

} // namespace

KronrodEstimate kronrod21(CountingFunction& f, double a, double b) {
    KronrodEstimate e;
    const double centre = 0.5 * (a + b);
    const double half = 0.5 * (b - a);
    // Each value is kept for the second pass, which needs it again once the mean is known.
    double lower[10], upper[10];
    // The centre is a Kronrod node only, so the Gauss sum below leaves it out.
    const double fc = f(centre);
    if (!std::isfinite(fc)) {
        e.ok = false;
        e.failedAt = centre;
        return e;
    }
    double kronrod = kKronrodWeights[10] * fc;
    double gauss = 0;
    double absSum = std::fabs(kronrod);
    for (int j = 0; j < 10; ++j) {
        const double dx = half * kNodes[j];
        lower[j] = f(centre - dx);
        upper[j] = f(centre + dx);
        if (!std::isfinite(lower[j]) || !std::isfinite(upper[j])) {
            e.ok = false;
            // When both probes fail, the lower one is reported.
            e.failedAt = std::isfinite(lower[j]) ? centre + dx : centre - dx;
            return e;
        }
        const double sum = lower[j] + upper[j];
        kronrod += kKronrodWeights[j] * sum;
        absSum += kKronrodWeights[j] * (std::fabs(lower[j]) + std::fabs(upper[j]));
        // Odd j picks the Gauss nodes, and j/2 maps j = 1, 3, …, 9 to Gauss weights 0 to 4.
        if (j % 2 == 1) gauss += kGaussWeights[j / 2] * sum;
    }
    // The spread of f about its mean measures how well the interval is resolved.
    const double mean = 0.5 * kronrod;
    // The mean above is half the weighted sum because the Kronrod weights total 2, the length of
    // [-1, 1].
    double spread = kKronrodWeights[10] * std::fabs(fc - mean);
    for (int j = 0; j < 10; ++j)
        spread += kKronrodWeights[j] * (std::fabs(lower[j] - mean) + std::fabs(upper[j] - mean));
    // half is negative when b < a, so the integral keeps its sign while the sizes use the width.
    const double width = std::fabs(half);
    e.integral = kronrod * half;
    e.absIntegral = absSum * width;
    spread *= width;
    e.spread = spread;
    e.error = std::fabs((kronrod - gauss) * half);
    // Example: a raw difference of spread/400 gives (200/400)^1.5 ≈ 0.35, so the error becomes
    // 0.35·spread. The factor 1 caps it at the spread itself.
    if (spread != 0 && e.error != 0) e.error = spread * std::min(1.0, std::pow(200 * e.error / spread, 1.5));
    // This is skipped when 50·eps·∫|f| would fall below the smallest normal double.
    if (e.absIntegral > kTiny / (50 * kEps)) e.error = std::max(50 * kEps * e.absIntegral, e.error);
    return e;
}

} // namespace kx::numerics
