/*
 * Formats numbers as text in general or engineering notation. The two Format functions take the
 * precision for expressions or variables from the options, and the notation from the engineering
 * flag.
 */
#include "NumberFormats.h"

#include "platform/NumberText.h"

#include <cmath>

namespace kx {

QString FloatToGen(int digits, double x) {
    return generalFormat(x, digits);
}

QString FloatToEng(int digits, double x) {
    if (std::isnan(x)) return QStringLiteral("NaN");
    // Infinities go to the general format. Zero would never leave the scaling loops, so it returns
    // early.
    if (!std::isfinite(x)) return generalFormat(x, digits);
    if (x == 0) return QStringLiteral("0");
    double mantissa = std::fabs(x);
    int exponent = 0;
    // Scales by thousands into [1, 1000); for example, 0.00123 becomes 1.23 with exponent -3, and
    // 12300 becomes 12.3 with exponent 3.
    while (mantissa < 1) {
        mantissa *= 1000;
        exponent -= 3;
    }
    while (mantissa >= 1000) {
        mantissa /= 1000;
        exponent += 3;
    }
    // The digits are used with d.exponent as the power of ten of the first digit: the first
    // d.exponent + 1 digits form the integer part.
    DecimalDigits d = decimalDigits(mantissa, digits);
    // Rounding may carry the mantissa to 1000 («999.99» with 3 digits gives «1E3»).
    if (d.exponent >= 3) {
        exponent += 3;
        d = decimalDigits(mantissa / 1000, digits);
    }
    // The mantissa is below 1000, so fixed notation always fits.
    QString text = d.digits.size() <= d.exponent + 1
                       ? d.digits + QString(d.exponent + 1 - d.digits.size(), QLatin1Char('0'))
                       : d.digits.left(d.exponent + 1) + QLatin1Char('.') + d.digits.mid(d.exponent + 1);
    // The sign is added last, because the digits come from the magnitude.
    if (x < 0) text.prepend(QLatin1Char('-'));
    if (exponent != 0) text += QLatin1Char('E') + QString::number(exponent);
    return text;
}

namespace {
QString formatWith(double x, int digits, bool engineering) {
    return engineering ? FloatToEng(digits, x) : FloatToGen(digits, x);
}
} // namespace

QString FormatExprValue(double x, const TNumberFormat& format) {
    return formatWith(x, format.exprPrecision, format.engineering);
}

QString FormatVarValue(double x, const TNumberFormat& format) {
    return formatWith(x, format.varsPrecision, format.engineering);
}

} // namespace kx
