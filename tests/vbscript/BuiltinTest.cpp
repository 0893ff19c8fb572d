// The built-in functions by family.
#include "VbsTestSupport.h"

using namespace kx;
using namespace kx::vbs::test;

namespace {

// Table-driven tests of the engine's built-in functions, grouped by family into arrays of
// expression and expected pairs. One parameterised test evaluates each expression in a fresh Vbs,
// compares the "Type:value" text it returns and requires that no error was reported. Failing calls
// go through a second parameterised test, which expects the text "Null" and exactly one error with
// a given number. Two plain tests drive the RegExp object through whole scripts and read the
// results back by evaluating the script's variables.
struct Case {
    const char* expr;
    const char* expected;
};

class Builtins : public testing::TestWithParam<Case> {};

// Each row gets its own Vbs, so nothing one expression sets reaches the next; the expression text
// is streamed into both failure messages so a failing row names itself.
TEST_P(Builtins, Evaluate) {
    Vbs vbs;
    const Case& c = GetParam();
    EXPECT_EQ(vbs.eval(QString::fromUtf8(c.expr)), QString::fromUtf8(c.expected)) << c.expr;
    EXPECT_TRUE(vbs.errors.empty()) << c.expr << ": "
                                    << (vbs.errors.empty() ? "" : vbs.errors[0].description.toStdString());
}

// Round rounds halves to even: 2.5 and -2.5 give 2 and -2, 3.5 gives 4, and 0.125 at two places
// gives 0.12. Int rounds toward minus infinity and Fix toward zero, so -2.5 gives -3 and -2. Hex
// of a negative Integer shows 16 bits (-1 is FFFF), while -65536 needs a Long and shows 32 bits
// (FFFF0000). Rnd(-1) twice gives equal values.
const Case math[] = {
    {"Abs(-5)", "Integer:5"},
    {"Abs(-2.5)", "Double:2.5"},
    {"Abs(Null)", "Null"},
    {"Abs(\"-3\")", "Double:3"},
    {"Int(-2.5)", "Double:-3"},
    {"Fix(-2.5)", "Double:-2"},
    {"Int(7)", "Integer:7"},
    {"Int(Null)", "Null"},
    {"Round(2.5)", "Double:2"},
    {"Round(3.5)", "Double:4"},
    {"Round(-2.5)", "Double:-2"},
    {"Round(2.567, 2)", "Double:2.57"},
    {"Round(0.125, 2)", "Double:0.12"},
    {"Round(5)", "Integer:5"},
    {"Sgn(-3)", "Integer:-1"},
    {"Sgn(0)", "Integer:0"},
    {"Sqr(16)", "Double:4"},
    {"Exp(0)", "Double:1"},
    {"Log(Exp(1))", "Double:1"},
    {"Atn(1) * 4", "Double:3.14159265358979"},
    {"Sin(0) + Cos(0)", "Double:1"},
    {"Tan(0)", "Double:0"},
    {"Hex(255)", "String:FF"},
    {"Hex(-1)", "String:FFFF"},
    {"Hex(65536)", "String:10000"},
    {"Hex(-65536)", "String:FFFF0000"},
    {"Oct(8)", "String:10"},
    {"Hex(Null)", "Null"},
    {"TypeName(Rnd)", "String:Single"},
    {"Rnd(-1) = Rnd(-1)", "Boolean:True"},
    {"Rnd < 1", "Boolean:True"},
};
INSTANTIATE_TEST_SUITE_P(Math, Builtins, testing::ValuesIn(math));

// Positions are 1-based and comparisons are binary unless the compare argument is 1. InStr of "h"
// in "Hello" is 0, but 1 in text mode, and StrComp("a", "B") is 1 because 'a' (97) sorts after 'B'
// (66), but -1 in text mode. Replace's start argument also trims the result, so starting at 3 in
// "aXbXc" returns "b-c". Chr and Asc map between 128 and ChrW(8364) in both directions, LenB
// counts two bytes per character, and Len(123) measures the text "123".
const Case text[] = {
    {"Len(\"hello\")", "Long:5"},
    {"Len(Null)", "Null"},
    {"Len(123)", "Long:3"},
    {"Left(\"hello\", 2)", "String:he"},
    {"Right(\"hello\", 3)", "String:llo"},
    {"Left(\"hi\", 10)", "String:hi"},
    {"Mid(\"hello\", 2)", "String:ello"},
    {"Mid(\"hello\", 2, 2)", "String:el"},
    {"Mid(\"hi\", 5)", "String:"},
    {"InStr(\"hello\", \"l\")", "Long:3"},
    {"InStr(4, \"hello\", \"l\")", "Long:4"},
    {"InStr(\"Hello\", \"h\")", "Long:0"},
    {"InStr(1, \"Hello\", \"h\", 1)", "Long:1"},
    {"InStr(\"abc\", \"\")", "Long:1"},
    {"InStr(Null, \"a\")", "Null"},
    {"InStrRev(\"hello\", \"l\")", "Long:4"},
    {"InStrRev(\"hello\", \"l\", 3)", "Long:3"},
    {"Replace(\"aXbXc\", \"X\", \"-\")", "String:a-b-c"},
    {"Replace(\"aXbXc\", \"x\", \"-\", 1, -1, 1)", "String:a-b-c"},
    {"Replace(\"aXbXc\", \"X\", \"-\", 3)", "String:b-c"},
    {"Replace(\"aXbXc\", \"X\", \"-\", 1, 1)", "String:a-bXc"},
    {"LCase(\"AbC\") & UCase(\"aBc\")", "String:abcABC"},
    {"\"[\" & Trim(\"  a b  \") & \"]\"", "String:[a b]"},
    {"\"[\" & LTrim(\"  a \") & RTrim(\" b  \") & \"]\"", "String:[a  b]"},
    {"StrComp(\"a\", \"B\")", "Integer:1"},
    {"StrComp(\"a\", \"B\", 1)", "Integer:-1"},
    {"StrComp(\"a\", \"a\")", "Integer:0"},
    {"StrReverse(\"abc\")", "String:cba"},
    {"Len(Space(3))", "Long:3"},
    {"String(3, \"ab\")", "String:aaa"},
    {"String(2, 65)", "String:AA"},
    {"Asc(\"A\")", "Integer:65"},
    {"Chr(65) & Chr(97)", "String:Aa"},
    {"AscW(ChrW(8364))", "Integer:8364"},
    {"Chr(128) = ChrW(8364)", "Boolean:True"},
    {"Asc(ChrW(8364))", "Integer:128"},
    {"LenB(\"ab\")", "Long:4"},
    {"Escape(\"a b&c\")", "String:a%20b%26c"},
    {"Unescape(\"a%20b%u20AC\") = \"a b\" & ChrW(8364)", "Boolean:True"},
    {"FormatNumber(1234.5678)", "String:1,234.57"},
    {"FormatNumber(-1234.5, 1)", "String:-1,234.5"},
    {"FormatNumber(0.25, 2, 0)", "String:.25"},
    {"FormatNumber(1234.5, 2, -1, 0, 0)", "String:1234.50"},
    {"FormatNumber(-3, 0, -1, -1)", "String:(3)"},
    {"FormatPercent(0.123)", "String:12.30%"},
    {"FormatCurrency(1234.5)", "String:$1,234.50"},
};
// In the FormatNumber rows, the third, fourth and fifth arguments switch the leading zero,
// parentheses for negatives and digit grouping: with the leading zero off, 0.25 is ".25"; with
// parentheses on, -3 is "(3)"; with grouping off, 1234.5 is "1234.50".
INSTANTIATE_TEST_SUITE_P(Text, Builtins, testing::ValuesIn(text));

// CInt and CLng round halves to even (2.5 to 2, 3.5 to 4, -2.5 to -2), and CCur keeps four
// decimals, so 1.23456 becomes 1.2346. Day 0 is 12/30/1899, which is why CDate(1) is 12/31/1899
// and #1/1/1900# converts to 2. Text input may carry surrounding spaces, an exponent or an &H
// prefix.
const Case conversions[] = {
    {"CInt(2.5)", "Integer:2"},
    {"CInt(3.5)", "Integer:4"},
    {"CInt(\"12\")", "Integer:12"},
    {"CLng(2.5)", "Long:2"},
    {"CLng(-2.5)", "Long:-2"},
    {"CDbl(\"1.5\")", "Double:1.5"},
    {"CDbl(\" 2e3 \")", "Double:2000"},
    {"CBool(0)", "Boolean:False"},
    {"CBool(\"True\")", "Boolean:True"},
    {"CBool(-0.5)", "Boolean:True"},
    {"CStr(1.5)", "String:1.5"},
    {"CStr(1E-20)", "String:1E-20"},
    {"CStr(True)", "String:True"},
    {"CByte(255)", "Byte:255"},
    {"CCur(1.23456)", "Currency:1.2346"},
    {"CSng(1.5)", "Single:1.5"},
    {"CDate(\"2020-01-02\")", "Date:1/2/2020"},
    {"CDate(1)", "Date:12/31/1899"},
    {"CDbl(#1/1/1900#)", "Double:2"},
    {"CLng(\"&H10\")", "Long:16"},
};
INSTANTIATE_TEST_SUITE_P(Conversions, Builtins, testing::ValuesIn(conversions));

// Weekday counts Sunday as 1 unless another first day is given; 1/1/2021 is a Friday, so it gives
// 6, or 5 counting from Monday. DateSerial carries out-of-range parts: month 13 rolls into the
// next year, day 0 is the previous month's last day and month 0 is the December before. DateAdd
// clamps to the month's end (1/31 plus one month is 2/28), while DateDiff counts boundaries
// crossed, so 1/31 to 2/1 is one month and 10:59 to 11:00 is one hour.
const Case dates[] = {
    {"Year(#3/4/2021#) & \"-\" & Month(#3/4/2021#) & \"-\" & Day(#3/4/2021#)", "String:2021-3-4"},
    {"Hour(#3:04:05 PM#) & \":\" & Minute(#3:04:05 PM#) & \":\" & Second(#3:04:05 PM#)", "String:15:4:5"},
    {"Weekday(#1/1/2021#)", "Integer:6"},
    {"Weekday(#1/1/2021#, vbMonday)", "Integer:5"},
    {"DateSerial(2021, 13, 1)", "Date:1/1/2022"},
    {"DateSerial(2021, 3, 0)", "Date:2/28/2021"},
    {"DateSerial(2021, 0, 1)", "Date:12/1/2020"},
    {"TimeSerial(14, 30, 0)", "Date:2:30:00 PM"},
    {"DateAdd(\"m\", 1, #1/31/2021#)", "Date:2/28/2021"},
    {"DateAdd(\"d\", -1, #3/1/2021#)", "Date:2/28/2021"},
    {"DateAdd(\"h\", 25, #1/1/2021#)", "Date:1/2/2021 1:00:00 AM"},
    {"DateAdd(\"yyyy\", 1, #2/29/2020#)", "Date:2/28/2021"},
    {"DateAdd(\"ww\", 2, #1/1/2021#)", "Date:1/15/2021"},
    {"DateDiff(\"d\", #1/1/2021#, #3/1/2021#)", "Long:59"},
    {"DateDiff(\"m\", #1/31/2021#, #2/1/2021#)", "Long:1"},
    {"DateDiff(\"yyyy\", #12/31/2020#, #1/1/2021#)", "Long:1"},
    {"DateDiff(\"h\", #1/1/2021 10:59:00 AM#, #1/1/2021 11:00:00 AM#)", "Long:1"},
    {"DateDiff(\"s\", #1/1/2021#, #1/1/2021 12:01:00 AM#)", "Long:60"},
    {"DateDiff(\"d\", #3/1/2021#, #1/1/2021#)", "Long:-59"},
    {"DatePart(\"q\", #5/1/2021#)", "Integer:2"},
    {"DatePart(\"y\", #2/1/2021#)", "Integer:32"},
    {"DatePart(\"ww\", #1/1/2021#)", "Integer:1"},
    {"DatePart(\"ww\", #1/3/2021#)", "Integer:2"},
    {"MonthName(2) & MonthName(2, True)", "String:FebruaryFeb"},
    {"WeekdayName(1) & WeekdayName(2, True)", "String:SundayMon"},
    {"IsDate(\"1/2/2020\")", "Boolean:True"},
    {"IsDate(\"March 5, 2020\")", "Boolean:True"},
    {"IsDate(\"hello\")", "Boolean:False"},
    {"IsDate(#1/1/2000#)", "Boolean:True"},
    {"DateValue(\"2020-01-02 10:00\")", "Date:1/2/2020"},
    {"TimeValue(\"10:30 PM\")", "Date:10:30:00 PM"},
    {"FormatDateTime(#1/2/2020 3:04:05 PM#, 2)", "String:1/2/2020"},
    {"FormatDateTime(#1/2/2020 3:04:05 PM#, 3)", "String:3:04:05 PM"},
    {"FormatDateTime(#1/2/2020 3:04:05 PM#, 4)", "String:15:04"},
    {"FormatDateTime(#1/2/2020#, 1)", "String:Thursday, January 2, 2020"},
    {"FormatDateTime(#1/2/2020 3:04:05 PM#)", "String:1/2/2020 3:04:05 PM"},
    {"TypeName(Now) & TypeName(Date) & TypeName(Time)", "String:DateDateDate"},
    {"Date <= Now", "Boolean:True"},
    {"TypeName(Timer)", "String:Single"},
};
// DatePart's week number begins a new week on Sunday, so 1/3/2021, a Sunday, is in week 2.
INSTANTIATE_TEST_SUITE_P(Dates, Builtins, testing::ValuesIn(dates));

// Elements are shown as "Type:value" texts joined by commas, so Split with a limit of 2 yields "a"
// and "b,c", printed as String:a,String:b,c. Split without a delimiter splits on spaces, an empty
// Array has UBound -1, and Filter with False keeps the non-matches.
const Case arrays[] = {
    {"UBound(Array(1, 2, 3))", "Long:2"},
    {"LBound(Array(1, 2, 3))", "Long:0"},
    {"UBound(Array())", "Long:-1"},
    {"Array(1, \"a\", Null)", "Array(Integer:1,String:a,Null)"},
    {"Join(Split(\"a,b,c\", \",\"), \"+\")", "String:a+b+c"},
    {"Join(Array(1, 2))", "String:1 2"},
    {"Split(\"a,b,c\", \",\", 2)", "Array(String:a,String:b,c)"},
    {"Split(\"a b\")", "Array(String:a,String:b)"},
    {"Split(\"\")", "Array()"},
    {"Split(\"aXbxc\", \"x\", -1, 1)", "Array(String:a,String:b,String:c)"},
    {"Filter(Array(\"ab\", \"cd\", \"abc\"), \"ab\")", "Array(String:ab,String:abc)"},
    {"Filter(Array(\"ab\", \"cd\", \"abc\"), \"ab\", False)", "Array(String:cd)"},
    {"IsArray(Array())", "Boolean:True"},
    {"IsArray(1)", "Boolean:False"},
};
INSTANTIATE_TEST_SUITE_P(Arrays, Builtins, testing::ValuesIn(arrays));

// RGB puts red in the low byte, then green, then blue: RGB(1, 2, 3) is 1 + 2 × 256 + 3 × 65536 =
// 197121. A literal that fits an Integer is typed Integer, and 100000 becomes Long. IsNumeric
// accepts Empty, padded text with an exponent and &H text, but not Null.
const Case inspection[] = {
    {"TypeName(1)", "String:Integer"},
    {"TypeName(100000)", "String:Long"},
    {"TypeName(1.5)", "String:Double"},
    {"TypeName(\"\")", "String:String"},
    {"TypeName(Null)", "String:Null"},
    {"TypeName(Empty)", "String:Empty"},
    {"TypeName(Nothing)", "String:Nothing"},
    {"TypeName(Array())", "String:Variant()"},
    {"TypeName(True)", "String:Boolean"},
    {"TypeName(CCur(1))", "String:Currency"},
    {"TypeName(CByte(1))", "String:Byte"},
    {"VarType(Array(1))", "Integer:8204"},
    {"VarType(\"\")", "Integer:8"},
    {"VarType(Null)", "Integer:1"},
    {"VarType(1.5)", "Integer:5"},
    {"IsNumeric(\"12.5\")", "Boolean:True"},
    {"IsNumeric(\" -1e3 \")", "Boolean:True"},
    {"IsNumeric(\"abc\")", "Boolean:False"},
    {"IsNumeric(Empty)", "Boolean:True"},
    {"IsNumeric(Null)", "Boolean:False"},
    {"IsNumeric(\"&HFF\")", "Boolean:True"},
    {"IsEmpty(Empty) And IsNull(Null) And IsObject(Nothing)", "Boolean:True"},
    {"IsEmpty(\"\")", "Boolean:False"},
    {"ScriptEngine", "String:VBScript"},
    {"ScriptEngineMajorVersion", "Long:5"},
    {"RGB(255, 0, 0)", "Long:255"},
    {"RGB(1, 2, 3)", "Long:197121"},
    {"vbCrLf = Chr(13) & Chr(10)", "Boolean:True"},
    {"vbTextCompare", "Long:1"},
};
INSTANTIATE_TEST_SUITE_P(Inspection, Builtins, testing::ValuesIn(inspection));

// A failing call and the error number it must raise; there is no expected value because a failed
// evaluation is expected to give Null.
struct ErrorCase {
    const char* expr;
    int number;
};

class BuiltinErrors : public testing::TestWithParam<ErrorCase> {};

// The size check is an ASSERT, so the index into errors that follows never reads an empty list.
TEST_P(BuiltinErrors, Raise) {
    Vbs vbs;
    const ErrorCase& c = GetParam();
    EXPECT_EQ(vbs.eval(QString::fromUtf8(c.expr)), QStringLiteral("Null")) << c.expr;
    ASSERT_EQ(vbs.errors.size(), 1u) << c.expr;
    EXPECT_EQ(vbs.errors[0].number, c.number) << c.expr << ": " << vbs.errors[0].description.toStdString();
}

// The rows cover bad arguments (negative lengths, Chr(256), MonthName(13), an unknown DateAdd
// interval), overflow, Null where a number is needed, wrong argument counts, an object the host
// cannot create, and a syntax error inside Eval, which must surface as a single error of the outer
// evaluation.
const ErrorCase errorCases[] = {
    {"Sqr(-1)", 5},
    {"Log(0)", 5},
    {"Sin(Null)", 94},
    {"Exp(1000)", 6},
    {"Left(\"a\", -1)", 5},
    {"Mid(\"a\", 0)", 5},
    {"Asc(\"\")", 5},
    {"Chr(256)", 5},
    {"Space(-1)", 5},
    {"CInt(\"x\")", 13},
    {"CInt(40000)", 6},
    {"CByte(256)", 6},
    {"CLng(Null)", 94},
    {"CDate(\"not a date\")", 13},
    {"UBound(1)", 13},
    {"UBound(Array(1), 2)", 9},
    {"Len()", 450},
    {"Left(\"a\")", 450},
    {"MonthName(13)", 5},
    {"DateAdd(\"x\", 1, Now)", 5},
    {"CreateObject(\"No.Such\")", 429},
    {"GetRef(\"NoSuch\")", 5},
    {"Eval(\"1 +\")", 1023},
};
INSTANTIATE_TEST_SUITE_P(Errors, BuiltinErrors, testing::ValuesIn(errorCases));

// With Global set, Execute finds "a12" at offset 0 with length 3 and "b3" at offset 4 with length
// 2; "c" has no digits and is skipped. SubMatches(1) is the second group, the digits. "$2$1" swaps
// the groups in every match, but with Global off only the first match changes, and $& stands for
// the whole match. Test is case-sensitive until IgnoreCase is set.
TEST(RegExp, TestExecuteReplace) {
    Vbs vbs;
    ASSERT_TRUE(vbs.run(QStringLiteral(
        "Set re = New RegExp\n"
        "re.Pattern = \"(\\w)(\\d+)\"\n"
        "re.Global = True\n"
        "Set ms = re.Execute(\"a12 b3 c\")\n"
        "r = ms.Count & \":\"\n"
        "For Each m In ms\n"
        "  r = r & m.Value & \"@\" & m.FirstIndex & \"/\" & m.Length & \"[\" & m.SubMatches(1) & \"] \"\n"
        "Next\n"
        "r2 = re.Replace(\"a12 b3 c\", \"$2$1\")\n"
        "re.Global = False\n"
        "r3 = re.Replace(\"a12 b3\", \"<$&>\")\n"
        "re.Pattern = \"HELLO\"\n"
        "t1 = re.Test(\"say hello\")\n"
        "re.IgnoreCase = True\n"
        "t2 = re.Test(\"say hello\")\n")))
        << vbs.errors[0].description.toStdString();
    EXPECT_EQ(vbs.eval(QStringLiteral("r")), QStringLiteral("String:2:a12@0/3[12] b3@4/2[3] "));
    EXPECT_EQ(vbs.eval(QStringLiteral("r2")), QStringLiteral("String:12a 3b c"));
    EXPECT_EQ(vbs.eval(QStringLiteral("r3")), QStringLiteral("String:<a12> b3"));
    EXPECT_EQ(vbs.eval(QStringLiteral("t1")), QStringLiteral("Boolean:False"));
    EXPECT_EQ(vbs.eval(QStringLiteral("t2")), QStringLiteral("Boolean:True"));
}

TEST(RegExp, BadPatternRaises5017AndCreateObjectWorks) {
    Vbs vbs;
    EXPECT_FALSE(vbs.run(QStringLiteral(
        "Set re = CreateObject(\"VBScript.RegExp\")\nre.Pattern = \"(\"\nx = re.Test(\"a\")")));
    ASSERT_EQ(vbs.errors.size(), 1u);
    EXPECT_EQ(vbs.errors[0].number, 5017);
    EXPECT_EQ(vbs.errors[0].line, 3);
}

} // namespace
