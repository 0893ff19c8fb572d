#include "platform/NumberText.h"

#include "support/CommaLocale.h"

#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace kx;

TEST(NumberText, GeneralFormat) {
    const struct {
        double x;
        int digits;
        const char* text;
    } cases[] = {
        {0, 6, "0"},
        {1.5e-7, 6, "1.5E-7"},
        {1e20, 6, "1E20"},
        {-2.5e15, 6, "-2.5E15"},
        {123456, 6, "123456"},
        {1234567, 6, "1.23457E6"},
        {0.1 + 0.2, 15, "0.3"},
        {1e-5, 6, "0.00001"},
        {9.99e-6, 6, "9.99E-6"},
        {99999.95, 6, "99999.9"}, // binary value is just below the half
        {9.9999999, 3, "10"},
        {999.9, 3, "1E3"},
        {-0.000123456, 3, "-0.000123"},
        {3.14159265358979, 15, "3.14159265358979"},
        {std::numeric_limits<double>::quiet_NaN(), 6, "NaN"},
        {std::numeric_limits<double>::infinity(), 6, "INF"},
        {-std::numeric_limits<double>::infinity(), 6, "-INF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(generalFormat(c.x, c.digits), QString::fromLatin1(c.text)) << c.x;
}

TEST(NumberText, ScriptNumberTextHasTheLanguagesExponentForm) {
    EXPECT_EQ(scriptNumberText(1e-5), QStringLiteral("1E-05"));
    EXPECT_EQ(scriptNumberText(0.0001), QStringLiteral("0.0001"));
    EXPECT_EQ(scriptNumberText(1.5e20), QStringLiteral("1.5E+20"));
    EXPECT_EQ(scriptNumberText(123456789012345.0), QStringLiteral("123456789012345"));
    EXPECT_EQ(scriptNumberText(1e15), QStringLiteral("1E+15"));
    EXPECT_EQ(scriptNumberText(1.0 / 3), QStringLiteral("0.333333333333333"));
}

TEST(NumberText, ParsingIsStrictAndLocaleFree) {
    test::CommaLocale comma;
    EXPECT_EQ(parseDouble(u" 2.5 "), 2.5);
    EXPECT_EQ(parseDouble(u"+1e3"), 1000);
    EXPECT_EQ(parseDouble(u".5"), 0.5);
    EXPECT_EQ(parseDouble(u"1."), 1.0);
    EXPECT_EQ(parseDouble(u"1e-400"), 0.0);
    for (const char16_t* bad :
         {u"", u"2,5", u"1e400", u"inf", u"nan", u"0x10", u"1.2.3", u"--1", u"+", u"e5", u"½"})
        EXPECT_FALSE(parseDouble(bad).has_value()) << QString::fromUtf16(bad).toStdString();
    EXPECT_EQ(parseInteger(u"-42"), -42);
    EXPECT_FALSE(parseInteger(u"4.2").has_value());
    EXPECT_FALSE(parseInteger(u"99999999999999999999").has_value());
}

TEST(NumberText, RoundTripFloatIsShortestAndReadsBackExactly) {
    const struct {
        double x;
        const char* text;
    } cases[] = {
        {0.1 + 0.2, "0.30000000000000004"},
        {0.1, "0.1"},
        {6.02214076e23, "6.02214076E23"},
        {299792458, "299792458"},
        {1.0 / 3, "0.3333333333333333"},
        {-1.602176634e-19, "-1.602176634E-19"},
        {5e-324, "5E-324"},
        {0, "0"},
        {10, "10"},
        {-2500, "-2500"},
        {9192631770, "9192631770"},
        {1e16, "10000000000000000"},
        {1e17, "1E17"},
        {1.5e-7, "1.5E-7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(roundTripFloat(c.x), QString::fromLatin1(c.text)) << c.x;
    // Values that need all 17 digits still read back bit for bit.
    for (double x : {2.0 / 3, 1e300 / 7, 123456789.12345678, std::nextafter(1.0, 2.0), 5e-324,
                     std::numeric_limits<double>::max()}) {
        const auto back = parseDouble(roundTripFloat(x));
        ASSERT_TRUE(back) << roundTripFloat(x).toStdString();
        EXPECT_EQ(*back, x) << roundTripFloat(x).toStdString();
    }
}
