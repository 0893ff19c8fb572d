/*
 * Checks FloatToEng, FloatToGen and the expression and variable value formatters built on them.
 * The last test sets a comma decimal locale to show that the output always uses a decimal point.
 */
#include "core/values/NumberFormats.h"

#include "support/CommaLocale.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace kx;

TEST(FloatToEng, ExponentsAreMultiplesOfThree) {
    const struct {
        double x;
        int digits;
        const char* text;
    } cases[] = {
        {0.00123, 3, "1.23E-3"},
        {12345, 3, "12.3E3"},
        {0, 3, "0"},
        {-12345, 3, "-12.3E3"},
        {999.99, 3, "1E3"},
        {1, 6, "1"},
        {123, 2, "120"},
        {0.5, 6, "500E-3"},
        {1e-300, 4, "1E-300"},
        {4.7e-9, 2, "4.7E-9"},
        {123456789, 9, "123.456789E6"},
        {std::numeric_limits<double>::quiet_NaN(), 3, "NaN"},
    };
    // Traced cases: 12345 with 3 digits is 12.3E3. 999.99 rounds up to 1000 and is shown as 1E3.
    // 0.5 becomes 500E-3 so the exponent stays a multiple of three. 123 with 2 digits is 120, with
    // no exponent at all.
    for (const auto& c : cases)
        EXPECT_EQ(FloatToEng(c.digits, c.x), QString::fromLatin1(c.text)) << c.x;
}

TEST(FloatToGen, GeneralFormatWithTheGivenDigits) {
    EXPECT_EQ(FloatToGen(6, 1.0 / 3), QStringLiteral("0.333333"));
    EXPECT_EQ(FloatToGen(3, 1234567), QStringLiteral("1.23E6"));
    EXPECT_EQ(FloatToGen(5, std::nan("")), QStringLiteral("NaN"));
}

TEST(FormatValues, FollowTheOptionsAndNeverTheLocale) {
    test::CommaLocale comma;
    const TNumberFormat general{6, 5, false};
    const TNumberFormat engineering{6, 5, true};
    // The formats hold 6 expression digits and 5 variable digits, as the cases show: 3.14159265
    // becomes 3.14159 as an expression and 3.1416 as a variable. With the engineering flag,
    // 0.0314159265 becomes 31.4159E-3.
    EXPECT_EQ(FormatExprValue(3.14159265, general), QStringLiteral("3.14159"));
    EXPECT_EQ(FormatVarValue(3.14159265, general), QStringLiteral("3.1416"));
    EXPECT_EQ(FormatExprValue(0.0314159265, engineering), QStringLiteral("31.4159E-3"));
    EXPECT_EQ(FormatVarValue(1.5e-7, general), QStringLiteral("1.5E-7"));
}
