#pragma once

#include "core/options/Options.h"

#include <QString>

namespace kx {

// The general format with `digits` significant digits; "NaN" for a NaN.
QString FloatToGen(int digits, double x);
// Engineering notation: the exponent a multiple of 3 and the mantissa in
// [1, 1000) with `digits` significant digits; «1.23E-3», «12.3E3», «0».
QString FloatToEng(int digits, double x);

// An expression result and a variable value as the user's options show them.
QString FormatExprValue(double x, const TNumberFormat& format);
QString FormatVarValue(double x, const TNumberFormat& format);

} // namespace kx
