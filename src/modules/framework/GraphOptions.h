#pragma once
// The graph's options, as name=value lines.

#include <QStringList>

namespace kx {

struct GraphOptions {
    int horizPoints = 100;    // "HorizNP": intervals of the first range without a step, 5..10000
    int depthPoints = 10;     // "DepthNP": of the second range, 2..100
    int seriesLook = 0;       // "SeriesLook": 0 lines, 1 points, 2 both
    bool stopOnError = false; // "OnErrorValue" 1: an erroneous value ends the curve

    // Every line whose name is an option's (any case) sets it; a value out of
    // its range is clamped into it, an unreadable one leaves the option as it was.
    void Apply(const QStringList& lines);
    // The four lines, in their stored order.
    QStringList Lines() const;
};

} // namespace kx
