/*
 * Writes a double as std::to_chars's shortest round-trip text, which ignores the locale, and names
 * NaN and both infinities.
 */
#include "RoundTripText.h"

#include <charconv>
#include <cmath>

namespace kx {

QString RoundTripText(double x) {
    if (std::isnan(x)) return QStringLiteral("NaN");
    if (std::isinf(x)) return x > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, x);
    return QString::fromLatin1(buf, int(res.ptr - buf));
}

} // namespace kx
