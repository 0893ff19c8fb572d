#pragma once

// Integrals with known values for measuring the integrator; shared by the
// tests and the benchmark that prints them beside SciPy's.

#include <cmath>
#include <numbers>
#include <vector>

namespace kx::numerics::cases {

struct IntegralCase {
    const char* name;
    double (*f)(double);
    double a, b;
    double exact; // from the closed form
};

// ∫₀^∞ g(t) dt as an integral over (0, 1]: t = (1 - s)/s, dt = ds/s².
inline double halfLine(double (*g)(double), double s) {
    const double t = (1 - s) / s;
    return g(t) / (s * s);
}

// The test set of Bailey, Borwein and Crandall's comparison of high-precision
// quadrature schemes: smooth integrands, end-point singularities (5-10) and
// the infinite ranges (11-14) mapped onto (0, 1].
inline std::vector<IntegralCase> bbcIntegrals() {
    using std::log, std::sqrt, std::atan, std::exp, std::cos, std::tan;
    using std::numbers::pi;
    return {
        {"t ln(1+t)", [](double t) { return t * log(1 + t); }, 0, 1, 0.25},
        {"t^2 arctan t", [](double t) { return t * t * atan(t); }, 0, 1, (pi - 2 + 2 * log(2.0)) / 12},
        {"e^t cos t", [](double t) { return exp(t) * cos(t); }, 0, pi / 2, (exp(pi / 2) - 1) / 2},
        {"arctan sqrt(2+t^2)/((1+t^2)sqrt(2+t^2))",
         [](double t) { return atan(sqrt(2 + t * t)) / ((1 + t * t) * sqrt(2 + t * t)); }, 0, 1,
         5 * pi * pi / 96},
        {"sqrt t ln t", [](double t) { return sqrt(t) * log(t); }, 0, 1, -4.0 / 9},
        {"sqrt(1-t^2)", [](double t) { return sqrt(1 - t * t); }, 0, 1, pi / 4},
        {"sqrt t/sqrt(1-t^2)", [](double t) { return sqrt(t) / sqrt(1 - t * t); }, 0, 1,
         2 * sqrt(pi) * std::tgamma(0.75) / std::tgamma(0.25)},
        {"ln^2 t", [](double t) { return log(t) * log(t); }, 0, 1, 2},
        {"ln cos t", [](double t) { return log(cos(t)); }, 0, pi / 2, -pi * log(2.0) / 2},
        {"sqrt tan t", [](double t) { return sqrt(tan(t)); }, 0, pi / 2, pi * sqrt(2.0) / 2},
        {"1/(1+t^2), 0..inf", [](double s) { return halfLine([](double t) { return 1 / (1 + t * t); }, s); },
         0, 1, pi / 2},
        {"e^-t/sqrt t, 0..inf",
         [](double s) { return halfLine([](double t) { return exp(-t) / sqrt(t); }, s); }, 0, 1, sqrt(pi)},
        {"e^(-t^2/2), 0..inf", [](double s) { return halfLine([](double t) { return exp(-t * t / 2); }, s); },
         0, 1, sqrt(pi / 2)},
        {"e^-t cos t, 0..inf",
         [](double s) { return halfLine([](double t) { return exp(-t) * cos(t); }, s); }, 0, 1, 0.5},
    };
}

} // namespace kx::numerics::cases
