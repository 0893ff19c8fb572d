// Calls of board functions put into a field's text: every case of the
// automatic and manual insertion, and the walks over unbalanced texts.
#include "boards/insertion/FunctionInsertion.h"

#include "boards/insertion/CallTokens.h"
#include "boards/insertion/InsertionTestSupport.h"
#include "core/messages/Messages.h"
#include "core/workspace/CalcItem.h"
#include "support/QtPrinters.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace kx;
using namespace kx::test;

namespace {

// Every test call belongs to the board "Geo". fullSyntax asks for that call to be qualified even
// when the options do not.
TInsertCall Fn(const char* name, QStringList params, bool fullSyntax = false) {
    return {QString::fromLatin1(name), QStringLiteral("Geo"), fullSyntax, std::move(params)};
}
const TInsertCall Hypot = Fn("Hypot", {"a", "b"});
const TInsertCall Half = Fn("Half", {"x"});
const TInsertCall F = Fn("F", {"x", "k"});
const TInsertCall Tau = Fn("Tau", {});
// Sin carries its own full-syntax flag, so its call comes out as "Geo.Sin(x)" in Auto mode too.
const TInsertCall Sin = Fn("Sin", {"x"}, true); // named like a built-in function

// optionsOf maps a Mode to {full syntax, automatic}. Manual is the only mode with automatic
// insertion off, and only AutoFullSyntax qualifies every call.
enum Mode { Auto, Manual, AutoFullSyntax };

// caret and sel are a 0-based position and a selection length in text. expectedCaret is where the
// caret must be after the insertion.
struct Case {
    const char* what;
    TInsertFieldKind kind;
    QString text;
    int caret;
    int sel;
    TInsertCall call;
    Mode mode;
    QString expected;
    int expectedCaret;
};

// This lets gtest name a failing case by its description instead of dumping the struct's bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.what;
}

TInsertOptions optionsOf(Mode mode) {
    return {mode == AutoFullSyntax, mode != Manual};
}

class OneLineInsertion : public ::testing::TestWithParam<Case> {};

TEST_P(OneLineInsertion, GivesTheCallAndKeepsTheCaret) {
    const Case& c = GetParam();
    TInsertField field;
    field.kind = c.kind;
    field.text = c.text;
    field.caret = c.caret;
    field.selLength = c.sel;
    TCallTokenizer tokenizer;
    const TInsertResult r = InsertFunctionCall(field, c.call, optionsOf(c.mode), tokenizer);
    EXPECT_EQ(r.text, c.expected) << c.what;
    EXPECT_EQ(r.caret, c.expectedCaret) << c.what;
}

constexpr auto Expr = TInsertFieldKind::Expression;
constexpr auto Var = TInsertFieldKind::Variable;

// A few traces of the cases below. Caret 7 on "3" stands at 1. In "a+-b" caret 2 lies between two
// operators, so the operand before it, "a", is wrapped. In "-+a" caret 1 has only operators before
// it, so the unfilled "Half(x)" goes in. In "(a+b)*2" caret 5 follows the group, so the group is
// wrapped. A selection running past the text's end stops at the end.
INSTANTIATE_TEST_SUITE_P(
    Cases, OneLineInsertion,
    ::testing::Values(
        // Caret at the end.
        Case{"a plus joins a number", Var, "3", 1, 0, Hypot, Auto, "3+Hypot(a,b)", 1},
        Case{"an operator joins directly", Var, "3*", 2, 0, Hypot, Auto, "3*Hypot(a,b)", 2},
        Case{"blanks after the operator", Expr, "3* ", 3, 0, Hypot, Auto, "3* Hypot(a,b)", 3},
        Case{"a blank text is the call", Expr, "  ", 2, 0, Hypot, Auto, "Hypot(a,b)", 2},
        Case{"an empty text is the call", Expr, "", 0, 0, Hypot, Auto, "Hypot(a,b)", 0},
        Case{"a caret past the text is at its end", Expr, "3", 7, 0, Hypot, Auto, "3+Hypot(a,b)", 1},
        Case{"the option qualifies every call", Var, "3", 1, 0, Hypot, AutoFullSyntax, "3+Geo.Hypot(a,b)", 1},
        Case{"the slot's flag qualifies its call", Expr, "2^", 2, 0, Sin, Auto, "2^Geo.Sin(x)", 2},
        // The units of a variable stay after its value.
        Case{"units kept", Var, "3 [m]", 1, 0, Hypot, Auto, "3+Hypot(a,b) [m]", 1},
        Case{"a caret inside the units is at the value's end", Var, "3 [m]", 4, 0, Half, Auto,
             "3+Half(x) [m]", 1},
        Case{"units of a wrapped value", Var, "2*r [cm/s]", 2, 0, Half, Auto, "2*Half(r) [cm/s]", 2},
        Case{"an expression has no units", Expr, "a [1]", 1, 0, Half, Auto, "Half(a) [1]", 1},
        // Caret at the start.
        Case{"the whole text is the argument", Expr, "a+b", 0, 0, Half, Auto, "Half(a+b)", 0},
        Case{"the whole text and the other parameters", Expr, "a+b", 0, 0, F, Auto, "F(a+b,k)", 0},
        Case{"no parameters: the call before the text", Expr, "a+b", 0, 0, Tau, Auto, "Tau()a+b", 0},
        // Caret inside: the operand at the caret.
        Case{"a group lends its parentheses", Expr, "2*(a+b)+1", 2, 0, Half, Auto, "2*Half(a+b)+1", 2},
        Case{"a group and a second parameter", Expr, "2*(a+b)+1", 2, 0, F, Auto, "2*F(a+b,k)+1", 2},
        Case{"the name before the caret", Expr, "2*(a+b)+1", 4, 0, Half, Auto, "2*(Half(a)+b)+1", 4},
        Case{"the name after the caret", Expr, "2*(a+b)+1", 3, 0, Half, Auto, "2*(Half(a)+b)+1", 3},
        Case{"a whole call from its name", Expr, "g(x)+1", 1, 0, Half, Auto, "Half(g(x))+1", 1},
        Case{"a whole call from after it", Expr, "g(x)*2", 4, 0, Half, Auto, "Half(g(x))*2", 4},
        Case{"a group from after it", Expr, "(a+b)*2", 5, 0, Half, Auto, "Half(a+b)*2", 5},
        Case{"a group from after it, two parameters", Expr, "(a+b)*2", 5, 0, F, Auto, "F(a+b,k)*2", 5},
        Case{"before a closing parenthesis", Expr, "(a+b)*2", 4, 0, Half, Auto, "(a+Half(b))*2", 4},
        Case{"inside a name", Expr, "abc+1", 1, 0, Half, Auto, "Half(abc)+1", 1},
        Case{"a qualified call is one operand", Expr, "2*Geo.Hyp(a,b)+1", 5, 0, Half, Auto,
             "2*Half(Geo.Hyp(a,b))+1", 5},
        Case{"a string", Expr, "\"ab\"+1", 1, 0, Half, Auto, "Half(\"ab\")+1", 1},
        Case{"a number with a fraction", Expr, "1.5*x", 2, 0, Half, Auto, "Half(1.5)*x", 2},
        Case{"between two operators: the operand before", Expr, "a+-b", 2, 0, Half, Auto, "Half(a)+-b", 2},
        // Blanks are no operand: the operand beside them.
        Case{"a blank before the operand", Expr, "a+ b", 2, 0, Half, Auto, "a+ Half(b)", 2},
        Case{"a blank after the operand", Expr, "a + b", 1, 0, Half, Auto, "Half(a) + b", 1},
        Case{"blanks between operators", Expr, "a+ -b", 2, 0, Half, Auto, "Half(a)+ -b", 2},
        Case{"blanks before a closing parenthesis", Expr, "(a )", 2, 0, Half, Auto, "(Half(a) )", 2},
        Case{"only operators before the caret", Expr, "-+a", 1, 0, Half, Auto, "-Half(x)+a", 1},
        // A selection.
        Case{"the selection is the argument", Expr, "x+1", 0, 1, Half, Auto, "Half(x)+1", 0},
        Case{"the selection and the other parameters", Expr, "2*x+1", 2, 3, F, Auto, "2*F(x+1,k)", 2},
        Case{"a selection past the text ends with it", Expr, "2*x", 2, 9, Half, Auto, "2*Half(x)", 2},
        // The automatic calculation off: the full call at the caret.
        Case{"the selection is replaced", Expr, "x+1", 0, 1, Hypot, Manual, "Hypot(a,b)+1", 0},
        Case{"at the caret", Expr, "a+b", 2, 0, Half, Manual, "a+Half(x)b", 2},
        Case{"at the end, without a plus", Expr, "3", 1, 0, Half, Manual, "3Half(x)", 1},
        // A function without parameters never wraps: its call goes in at the caret.
        Case{"no parameters inside", Expr, "a+b", 2, 0, Tau, Auto, "a+Tau()b", 2},
        Case{"no parameters with a selection", Expr, "a+b", 2, 1, Tau, Auto, "a+Tau()b", 2},
        Case{"no parameters before a group", Expr, "2*(a+b)", 2, 0, Tau, Auto, "2*Tau()(a+b)", 2},
        Case{"no parameters at the end", Expr, "3", 1, 0, Tau, Auto, "3+Tau()", 1},
        // Unbalanced texts: the walks stop at the text's ends.
        Case{"an opening parenthesis without partner", Expr, "2*(a+b", 2, 0, Half, Auto, "2*Half((a+b)", 2},
        Case{"a closing parenthesis without partner", Expr, "a+b)*2", 4, 0, Half, Auto, "Half(a+b))*2", 4},
        Case{"a call left open", Expr, "f(a", 1, 0, Half, Auto, "Half(f(a)", 1},
        Case{"an inner group of an open one", Expr, "((a)", 1, 0, Half, Auto, "(Half(a)", 1},
        Case{"a group closed twice", Expr, "(a+b))*2", 6, 0, F, Auto, "F(a+b,k))*2", 6},
        Case{"a call's name as the last but one", Expr, "1+g(", 2, 0, Half, Auto, "1+Half(g)(", 2}));

// Random texts of a small alphabet, every caret and a few selections: the
// insertion never breaks what the text's parentheses were, the old text
// stays in the new one, and a call always closes.
TEST(FunctionInsertion, RandomTextsKeepTheirParenthesesAndLoseNothing) {
    // The alphabet holds a name letter g, quotes, dots, commas, blanks and both parentheses, so
    // tokens and nesting are often cut off or left open.
    const QString alphabet = QStringLiteral("ab1+*-( ).,g\"");
    // A fixed seed makes every run draw the same texts.
    QRandomGenerator random(20261213);
    TCallTokenizer tokenizer;
    // Walks whole once and takes each character of part in turn when it matches. It is true when
    // all of part was found in order, even if other characters lie between.
    auto isSubsequence = [](const QString& part, const QString& whole) {
        qsizetype i = 0;
        for (QChar c : whole)
            if (i < part.size() && part[i] == c) ++i;
        return i == part.size();
    };
    // Counts opening parentheses minus closing ones. The same count before and after means the
    // insertion added only matched pairs.
    auto depth = [](const QString& text) {
        return text.count(QLatin1Char('(')) - text.count(QLatin1Char(')'));
    };
    // There are 3000 texts of 0 to 11 characters. Each is tried with three calls, every caret from
    // 0 to the length, and a random selection of 0 to 2 characters.
    for (int n = 0; n < 3000; ++n) {
        QString text;
        const int length = int(random.bounded(12));
        for (int i = 0; i < length; ++i)
            text += alphabet[random.bounded(int(alphabet.size()))];
        for (const TInsertCall& call : {Half, F, Tau}) {
            for (int caret = 0; caret <= length; ++caret) {
                TInsertField field;
                field.text = text;
                field.caret = caret;
                field.selLength = int(random.bounded(3));
                // These options are automatic without full syntax, and the field kind is left at
                // its default.
                const TInsertResult r = InsertFunctionCall(field, call, {false, true}, tokenizer);
                // A blank text gives way to the call: blanks are not counted.
                ASSERT_TRUE(isSubsequence(QString(text).remove(QLatin1Char(' ')), r.text))
                    << text.toStdString() << " -> " << r.text.toStdString();
                ASSERT_EQ(depth(r.text), depth(text)) << text.toStdString() << " -> " << r.text.toStdString();
                // Only a balanced text must stay balanced; an unbalanced one may stay unbalanced.
                if (UnmatchedParentheses(text).empty()) {
                    ASSERT_TRUE(UnmatchedParentheses(r.text).empty())
                        << text.toStdString() << " -> " << r.text.toStdString();
                }
                // Whatever the text, the call's name followed by "(" is in the result.
                ASSERT_TRUE(r.text.contains(call.fnName + QLatin1Char('(')));
            }
        }
    }
}

// The replace flag decides whether the selection is overwritten or kept after the inserted text.
// The caret ends after the insert: "a+" plus 8 characters gives 10. In the third case caret 9
// stands at 3, so the result is "a+bTab[1,2]" with caret 3+8 = 11.
TEST(FunctionInsertion, APlainTextGoesInAtTheCaretOverTheSelectionWhenAsked) {
    const struct {
        const char* text;
        int caret, selection;
        bool replace;
        const char* result;
        int caretAfter;
    } cases[] = {
        {"a+b", 2, 1, true, "a+Tab[1,2]", 10},
        {"a+b", 2, 1, false, "a+Tab[1,2]b", 10},
        {"a+b", 9, 5, true, "a+bTab[1,2]", 11}, // a caret past the end stands at the end
        {"", 0, 0, true, "Tab[1,2]", 8},
    };
    for (const auto& c : cases) {
        TInsertField field;
        field.text = QString::fromLatin1(c.text);
        field.caret = c.caret;
        field.selLength = c.selection;
        const TInsertResult r = InsertPlainText(field, QStringLiteral("Tab[1,2]"), c.replace);
        EXPECT_EQ(r.text, QString::fromLatin1(c.result)) << c.text << " " << c.caret;
        EXPECT_EQ(r.caret, c.caretAfter) << c.text << " " << c.caret;
    }
    TInsertField program;
    program.kind = TInsertFieldKind::Program;
    program.lines = QStringList{QStringLiteral("x = 1"), QStringLiteral("y = ")};
    program.caretRow = 1;
    program.caretColumn = 4;
    const TInsertResult r = InsertPlainText(program, QStringLiteral("Tab.Elem(1,2)"), true);
    EXPECT_EQ(r.lines, (QStringList{QStringLiteral("x = 1"), QStringLiteral("y = Tab.Elem(1,2)")}));
    EXPECT_EQ(r.text, QStringLiteral("y = Tab.Elem(1,2)"));
    EXPECT_EQ(r.row, 1);
    EXPECT_EQ(r.caret, 17);
}

// A caret of -1 throws EM instead of inserting. For a program, caretRow -1 throws the same type.
TEST(FunctionInsertion, ACaretBeforeTheTextIsTheWrongPlace) {
    TCallTokenizer tokenizer;
    TInsertField field;
    field.text = QStringLiteral("3");
    field.caret = -1; // the variable's name field or a result field has the caret
    try {
        InsertFunctionCall(field, Half, {}, tokenizer);
        FAIL() << "no error";
    } catch (const EM& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Wrong place for a function"));
    }
    field.kind = TInsertFieldKind::Program;
    field.lines = QStringList{QStringLiteral("a")};
    field.caretRow = -1;
    EXPECT_THROW(InsertFunctionCall(field, Half, {}, tokenizer), EM);
}

// The program editor: the line at the caret (or at the mark), the board's
// name on every call, the other lines untouched.
struct ProgramCase {
    // Rows and columns are 0-based line and column numbers. sel is a selection length from the
    // caret.
    const char* what;
    QStringList lines;
    int row, column, sel;
    TInsertCall call;
    Mode mode;
    QStringList expected;
    int expectedRow, expectedCaret;
};

void PrintTo(const ProgramCase& c, std::ostream* os) {
    *os << c.what;
}

class ProgramInsertion : public ::testing::TestWithParam<ProgramCase> {};

// r.text must equal the changed line. value() gives an empty string if expectedRow lies outside
// the list.
TEST_P(ProgramInsertion, ReplacesTheLine) {
    const ProgramCase& c = GetParam();
    TInsertField field;
    field.kind = TInsertFieldKind::Program;
    field.lines = c.lines;
    field.caretRow = c.row;
    field.caretColumn = c.column;
    field.selLength = c.sel;
    TCallTokenizer tokenizer;
    const TInsertResult r = InsertFunctionCall(field, c.call, optionsOf(c.mode), tokenizer);
    EXPECT_EQ(r.lines, c.expected) << c.what;
    EXPECT_EQ(r.row, c.expectedRow) << c.what;
    EXPECT_EQ(r.caret, c.expectedCaret) << c.what;
    EXPECT_EQ(r.text, c.expected.value(c.expectedRow)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramInsertion,
    ::testing::Values(
        ProgramCase{"qualified at the end",
                    {"x = 1", "y = 3"},
                    1,
                    5,
                    0,
                    Hypot,
                    Auto,
                    {"x = 1", "y = 3+Geo.Hypot(a,b)"},
                    1,
                    5},
        ProgramCase{"an empty program", {""}, 0, 0, 0, Hypot, Auto, {"Geo.Hypot(a,b)"}, 0, 0},
        ProgramCase{"the mark is the caret",
                    {"x = 1", "y = " + Mark + "2*a"},
                    0,
                    0,
                    0,
                    Half,
                    Auto,
                    {"x = 1", "y = Geo.Half(2)*a"},
                    1,
                    4},
        ProgramCase{"a row past the lines: indented on a new line",
                    {"a"},
                    2,
                    3,
                    0,
                    Hypot,
                    Auto,
                    {"a", "", "   Geo.Hypot(a,b)"},
                    2,
                    3},
        ProgramCase{
            "a column past the line's end", {"y = a"}, 0, 7, 0, Half, Auto, {"y = a  +Geo.Half(x)"}, 0, 7},
        ProgramCase{"a carriage return stays at the line's end",
                    {"x*\r", "b"},
                    0,
                    2,
                    0,
                    Hypot,
                    Auto,
                    {"x*Geo.Hypot(a,b)\r", "b"},
                    0,
                    2},
        ProgramCase{
            "manual: the selection replaced", {"a+b"}, 0, 2, 1, Hypot, Manual, {"a+Geo.Hypot(a,b)"}, 0, 2}));

} // namespace
