#pragma once
// Small tables of every chart kind, as a graph run makes them.

#include "modules/framework/GraphData.h"

#include <cmath>
#include <limits>

namespace kx::test {

inline const double NaN = std::numeric_limits<double>::quiet_NaN();

// y = x² over −1..1 in 4 intervals.
inline GraphTable explicitCurve() {
    GraphTable t{GraphKind::ExplicitCurve, {QStringLiteral("x"), QStringLiteral("F1")}, {}};
    for (int i = 0; i <= 4; ++i) {
        const double x = -1 + 0.5 * i;
        t.rows.push_back({x, x * x});
    }
    return t;
}

// x + z over x in 0..2 (3 points) and z in 10..11 (2 points).
inline GraphTable explicitSurface() {
    GraphTable t{
        GraphKind::ExplicitSurface, {QStringLiteral("x"), QStringLiteral("z"), QStringLiteral("F1")}, {}};
    for (double z : {10.0, 11.0})
        for (double x : {0.0, 1.0, 2.0})
            t.rows.push_back({x, z, x + z});
    return t;
}

// (cos t, sin t) over a half turn in 6 points, one of them erroneous.
inline GraphTable parametricCurve(bool withError = false) {
    GraphTable t{
        GraphKind::ParametricCurve, {QStringLiteral("t"), QStringLiteral("X_"), QStringLiteral("Y_")}, {}};
    for (int i = 0; i <= 5; ++i) {
        const double a = M_PI * i / 5;
        if (withError && i == 2)
            t.rows.push_back({a, NaN, NaN});
        else
            t.rows.push_back({a, std::cos(a), std::sin(a)});
    }
    return t;
}

// A helix of 8 points.
inline GraphTable spaceCurve() {
    GraphTable t{GraphKind::SpaceCurve,
                 {QStringLiteral("t"), QStringLiteral("X_"), QStringLiteral("Y_"), QStringLiteral("Z_")},
                 {}};
    for (int i = 0; i < 8; ++i)
        t.rows.push_back({double(i), std::cos(i), double(i) / 2, std::sin(i)});
    return t;
}

// (t+s, t−s, t·s) over t in {0, 1, 2} and s in {1, 2}, with one null point.
inline GraphTable pointCloud() {
    GraphTable t{GraphKind::PointCloud,
                 {QStringLiteral("t"), QStringLiteral("s"), QStringLiteral("X_"), QStringLiteral("Y_"),
                  QStringLiteral("Z_")},
                 {}};
    for (double s : {1.0, 2.0})
        for (double u : {0.0, 1.0, 2.0})
            t.rows.push_back({u, s, u + s, u - s, u * s});
    t.rows[4] = {1, 2, NaN, NaN, NaN};
    return t;
}

} // namespace kx::test
