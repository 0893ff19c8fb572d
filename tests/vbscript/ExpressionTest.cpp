// Operators, literals, precedence and typing, evaluated through the engine.
#include "VbsTestSupport.h"

using namespace kx;
using namespace kx::vbs::test;

namespace {

// One parameterised case: an expression's source text and the expected result, written as the type
// name, a colon and the value's text, or a bare name such as Null or Empty.
struct Case {
    const char* expr;
    const char* expected;
};

// Fixture with no setup of its own; each INSTANTIATE below feeds one table of Case through the
// same test body.
class Expressions : public testing::TestWithParam<Case> {};

TEST_P(Expressions, EvaluateToTypedValue) {
    // A fresh engine per case, so variables or errors from one expression cannot leak into the
    // next.
    Vbs vbs;
    const Case& c = GetParam();
    // Streaming c.expr names the failing expression, since parameterised runs otherwise report
    // only an index.
    EXPECT_EQ(vbs.eval(QString::fromUtf8(c.expr)), QString::fromUtf8(c.expected)) << c.expr;
    // The ternary guards errors[0], which must not be read when the list is empty.
    EXPECT_TRUE(vbs.errors.empty()) << c.expr << ": "
                                    << (vbs.errors.empty() ? "" : vbs.errors[0].description.toStdString());
}

const Case arithmetic[] = {
    {"1 + 1", "Integer:2"},
    {"32767 + 1", "Long:32768"},
    {"2147483647 + 1", "Double:2147483648"},
    {"200 * 200", "Long:40000"},
    {"1.5 + 1", "Double:2.5"},
    {"-3^2", "Double:9"},
    {"2^3^2", "Double:64"},
    {"2^-1", "Double:0.5"},
    {"7 \\ 2", "Integer:3"},
    {"-7 \\ 2", "Integer:-3"},
    {"7 Mod 3", "Integer:1"},
    {"-7 Mod 3", "Integer:-1"},
    {"7.6 Mod 3", "Long:2"},
    {"10 / 4", "Double:2.5"},
    {"1 / 3", "Double:0.333333333333333"},
    {"0.1 + 0.2", "Double:0.3"},
    {"1 + 2 * 3", "Integer:7"},
    {"(1 + 2) * 3", "Integer:9"},
    {"2 * 3 Mod 4", "Integer:2"},
    {"10 \\ 3 * 2", "Integer:1"},
    {"True + True", "Integer:-2"},
    {"Empty + 1", "Integer:1"},
    {"Empty + Empty", "Integer:0"},
    {"CByte(200) + CByte(100)", "Integer:300"},
    {"CByte(2) * CByte(3)", "Byte:6"},
    {"-32768", "Integer:-32768"},
    {"-(-32768)", "Long:32768"},
    {"CCur(1.5) + 1", "Currency:2.5"},
    {"CSng(1.5) + 1", "Single:2.5"},
    {"#1/1/2000# + 1", "Date:1/2/2000"},
    {"#1/2/2000# - #1/1/2000#", "Double:1"},
    {"1 + \"2\"", "Double:3"},
    {"\"5\" * \"2\"", "Double:10"},
    {"\"1\" + \"2\"", "String:12"},
    {"\"a\" + Empty", "String:a"},
    {"1 + Null", "Null"},
    {"Null * 0", "Null"},
    {"-Null", "Null"},
};
INSTANTIATE_TEST_SUITE_P(Arithmetic, Expressions, testing::ValuesIn(arithmetic));

// &HFFFF fits 16 bits and wraps to Integer:-1, while the trailing & makes it Long and keeps 65535.
const Case literals[] = {
    {"&HFF", "Integer:255"},
    {"&HFFFF", "Integer:-1"},
    {"&HFFFF&", "Long:65535"},
    {"&H10000", "Long:65536"},
    {"&O17", "Integer:15"},
    {".5 + 1.", "Double:1.5"},
    {"1E3", "Double:1000"},
    {"1e-5", "Double:1E-05"},
    {"1.5E+20", "Double:1.5E+20"},
    {"123456789012", "Double:123456789012"},
    {"\"say \"\"hi\"\"\"", "String:say \"hi\""},
    {"#2020-03-04#", "Date:3/4/2020"},
    {"#3/4/2020 1:30 PM#", "Date:3/4/2020 1:30:00 PM"},
    {"#13:05#", "Date:1:05:00 PM"},
    {"True", "Boolean:True"},
    {"Empty", "Empty"},
    {"Null", "Null"},
    {"[x y]", "Empty"},
};
INSTANTIATE_TEST_SUITE_P(Literals, Expressions, testing::ValuesIn(literals));

// Null counts as empty text unless both sides are Null; + binds tighter than &, so 1 + 2 & 3 is
// "3" & "3".
const Case strings[] = {
    {"\"a\" & 1", "String:a1"}, {"\"a\" & Null", "String:a"}, {"Null & Null", "Null"},
    {"1 + 2 & 3", "String:33"}, {"1.5 & \"\"", "String:1.5"}, {"True & \"\"", "String:True"},
};
INSTANTIATE_TEST_SUITE_P(Concatenation, Expressions, testing::ValuesIn(strings));

// Text compares by character code, so "a" (97) is not below "B" (66).
const Case comparisons[] = {
    {"1 = 1", "Boolean:True"},
    {"1 <> 1.5", "Boolean:True"},
    {"1 < \"2\"", "Boolean:True"},
    {"\"10\" > 9", "Boolean:True"},
    {"\"abc\" < \"abd\"", "Boolean:True"},
    {"\"a\" < \"B\"", "Boolean:False"},
    {"\"\" = Empty", "Boolean:True"},
    {"0 = Empty", "Boolean:True"},
    {"Null = Null", "Null"},
    {"1 < Null", "Null"},
    {"3 > 2 = True", "Boolean:True"},
    {"True = -1", "Boolean:True"},
    {"Nothing Is Nothing", "Boolean:True"},
    {"#1/1/2000# < #1/2/2000#", "Boolean:True"},
};
INSTANTIATE_TEST_SUITE_P(Comparison, Expressions, testing::ValuesIn(comparisons));

// On numbers the operators work bitwise: Not 5 is -6, 12 And 10 is 1100 And 1010 = 1000 = 8, and
// 70000 And 65535 keeps the low 16 bits, 70000 - 65536 = 4464. Null spreads unless the other
// operand decides alone: False And Null is False, True Or Null is True.
const Case logic[] = {
    {"Not True", "Boolean:False"},
    {"Not 0", "Integer:-1"},
    {"Not 5", "Integer:-6"},
    {"Not Null", "Null"},
    {"True And Null", "Null"},
    {"False And Null", "Boolean:False"},
    {"True Or Null", "Boolean:True"},
    {"False Or Null", "Null"},
    {"12 And 10", "Integer:8"},
    {"12 Or 3", "Integer:15"},
    {"5 Xor 3", "Integer:6"},
    {"True Xor True", "Boolean:False"},
    {"True Eqv False", "Boolean:False"},
    {"False Imp False", "Boolean:True"},
    {"True Imp False", "Boolean:False"},
    {"Null Imp True", "Boolean:True"},
    {"Not 1 = 2", "Boolean:True"},
    {"1 = 1 And 2 = 2", "Boolean:True"},
    {"70000 And 65535", "Long:4464"},
};
INSTANTIATE_TEST_SUITE_P(Logic, Expressions, testing::ValuesIn(logic));

// Each operator against the next tighter one, both ways round: a grouping
// by the wrong level or in the wrong direction gives another value.
const Case precedence[] = {
    {"1 Imp 1 Eqv 2", "Integer:-2"},
    {"2 Eqv 1 Imp 1", "Integer:3"},
    {"1 Xor 1 Or 1", "Integer:0"},
    {"1 Or 1 Xor 1", "Integer:0"},
    {"1 Or 1 And 2", "Integer:1"},
    {"2 And 1 Or 1", "Integer:1"},
    {"1 And 1 <> 1", "Integer:0"},
    {"1 <> 1 And 1", "Integer:0"},
    {"1 < 1 & 1", "Boolean:True"},
    {"1 & 1 < 1", "Boolean:False"},
    {"1 & 1 + 1", "String:12"},
    {"1 + 1 & 1", "String:21"},
    {"\"a\" & 1 + 2 & \"b\"", "String:a3b"},
    {"1 - 2 Mod 2", "Integer:1"},
    {"2 Mod 2 - 1", "Integer:-1"},
    {"2 Mod 3 \\ 2", "Integer:0"},
    {"2 \\ 1 * 2", "Integer:1"},
    {"2 * 1 ^ 3", "Double:2"},
    {"3 ^ 1 * 2", "Double:6"},
    {"2 / 1 ^ 2", "Double:2"},
    // Left to right within a level, comparisons included.
    {"3 - 1 - 1", "Integer:1"},
    {"8 / 2 / 2", "Double:2"},
    {"7 Mod 4 Mod 2", "Integer:1"},
    {"1 = 1 = True", "Boolean:True"},
    // The signs bind tighter than ^; Not binds looser than the comparisons.
    {"-2 ^ 2", "Double:4"},
    {"Not 2 + 1", "Integer:-4"},
    {"Not 1 = 2 And False", "Boolean:False"},
    {"Not False Or True", "Boolean:True"},
    {"Not Not 2 = 2", "Boolean:True"},
    {"1 Imp Not 0", "Integer:-1"},
};
INSTANTIATE_TEST_SUITE_P(Precedence, Expressions, testing::ValuesIn(precedence));

// An expression that must fail, with the error number it must report.
struct ErrorCase {
    const char* expr;
    int number;
};

class ExpressionErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(ExpressionErrors, FailWithTheLanguagesNumber) {
    Vbs vbs;
    const ErrorCase& c = GetParam();
    // A failed evaluation renders as Null.
    EXPECT_EQ(vbs.eval(QString::fromUtf8(c.expr)), QStringLiteral("Null")) << c.expr;
    // ASSERT ends the test here on failure, so errors[0] below is read only when exactly one error
    // was recorded.
    ASSERT_EQ(vbs.errors.size(), 1u) << c.expr;
    EXPECT_EQ(vbs.errors[0].number, c.number) << c.expr << ": " << vbs.errors[0].description.toStdString();
    // Each reported error must also carry a description.
    EXPECT_FALSE(vbs.errors[0].description.isEmpty());
}

// 1 / 0 reports 11, but 0 / 0 reports 6, as does a Double overflow such as 2 ^ 1024. The last
// group are syntax errors, and each has its own number: an unclosed parenthesis, a missing
// operand, two adjacent operands, an unterminated string and an unknown character.
const ErrorCase errorCases[] = {
    {"1 / 0", 11},
    {"0 / 0", 6},
    {"1 \\ 0", 11},
    {"5 Mod 0", 11},
    {"\"a\" * 2", 13},
    {"1 + Array(1)", 13},
    {"2 ^ 1024", 6},
    {"1E308 * 10", 6},
    {"32767 * 100000 * 100000 * 1E300", 6},
    {"undefinedFunction(1)", 13},
    {"1 Is 1", 424},
    {"(1", 1006},
    {"1 +", 1023},
    {"1 2", 1025},
    {"\"abc", 1033},
    {"1 $ 2", 1032},
    // Not cannot start the operand of a comparison or a sign.
    {"1 = Not 2", 1023},
    {"- Not 2", 1023},
};
INSTANTIATE_TEST_SUITE_P(Errors, ExpressionErrors, testing::ValuesIn(errorCases));

} // namespace
