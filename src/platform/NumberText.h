#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace kx {

// Number texts that never depend on the user's locale: "." is always the
// decimal separator.

// The general format with `digits` significant digits (1..17): the value is
// rounded to that many digits and trailing zeros are dropped; fixed notation
// when 1E-5 <= |x| < 10^digits, else scientific with "E" and a bare exponent
// («1.5E-7», «1E20», «-2.5E15»). Non-finite values give "NaN", "INF", "-INF".
QString generalFormat(double x, int digits);

// The general format with 15 digits.
inline QString shortestFloat(double x) { return generalFormat(x, 15); }

// The general format with the fewest digits (at most 17) that parseDouble
// reads back to exactly x, for texts that must keep a value whole (data
// written into tables and files). Non-finite values as generalFormat.
QString roundTripFloat(double x);

// A double in the form the scripting language shows it: 15 significant
// digits, scientific below 1E-4 and from 1E15 on with a signed exponent of at
// least two digits («1E-05», «1.5E+20»).
QString scriptNumberText(double x);

// The significant digits of |x| rounded to `digits` places and the decimal
// exponent of the first digit: 1234.5 with 3 digits gives {"123", 3}.
struct DecimalDigits {
    QString digits; // without trailing zeros, at least one digit
    int exponent = 0;
};
DecimalDigits decimalDigits(double x, int digits);

// Parses a whole text as a double with "." as separator: optional sign,
// digits with an optional fraction, optional exponent. Blanks around are
// allowed. No hex, no "inf"/"nan". Empty when the text is not such a number.
std::optional<double> parseDouble(QStringView text);

// The Boolean a text names, ignoring case and blanks around: "True" and
// "False", or "#TRUE#" and "#FALSE#" as Boolean values are written into
// files. Empty for any other text.
std::optional<bool> parseBooleanWord(QStringView text);

// Parses a whole text as a decimal integer with an optional sign.
std::optional<qint64> parseInteger(QStringView text);

} // namespace kx
