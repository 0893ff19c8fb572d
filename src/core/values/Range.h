#pragma once

#include <QString>

namespace kx {

// A range of a variable: «a..b;step» or «a,a2..b». A step of 0 means none was given.
struct TRangeSpec {
    double start = 0;
    double end = 0;
    double step = 0;
    bool operator==(const TRangeSpec&) const = default;
};

// Parses a range text (a comment after an apostrophe is ignored). True for
// a valid range: the end differs from the start and the step is 0 or has the
// sign of end − start. «1..10», «1..10;0.5», «10..1;-1», «0,0.1..1» are ranges;
// «1..1» and «1..10;-1» are not.
bool ParseRange(const QString& text, TRangeSpec& range);

} // namespace kx
