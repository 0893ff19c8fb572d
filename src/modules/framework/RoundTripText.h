#pragma once

#include <QString>

namespace kx {

// The shortest text that reads back as the same double ("." always), as
// module tables write their numbers; "NaN", "INF" and "-INF" otherwise.
QString RoundTripText(double x);

} // namespace kx
