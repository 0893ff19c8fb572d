/*
 * Checks the pure helpers that decide what a typed key adds to a field. BracketInsertion returns a
 * TKeyInsertion whose text is appended at the caret, with caretBack saying how many characters
 * from the end of the result the caret lands, or nullopt when no special insertion applies.
 * StepsOverClosingBracket tells when a typed "]" moves over an existing one instead of adding
 * another. UnitSignInsertion maps a digit to a unit sign inside an open units bracket.
 */
#include "core/workspace/KeyInsertions.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

// Data board names; a variable value ending in one of them gets a plain pair instead of units
// brackets.
const QStringList boards{QStringLiteral("Tab"), QStringLiteral("Prices")};

struct BracketCase {
    TKeyTarget target;
    bool marked;
    const char* before;
    std::optional<TKeyInsertion> expected;
};

TEST(KeyInsertionsTest, BracketOpensAPairWithTheCaretInside) {
    const TKeyInsertion pair{QStringLiteral("[]"), 1};
    const TKeyInsertion units{QStringLiteral(" []"), 1};
    // For a variable value the units form " []" is used unless the text is empty, ends in a space,
    // or ends in a board name matched without case, so "Tabs" still gets units. Expressions get
    // the plain pair; marked fields, the program editor and variable names get nothing.
    const BracketCase cases[] = {
        {TKeyTarget::VariableValue, false, "5", units},
        {TKeyTarget::VariableValue, false, "2.5e3", units},
        {TKeyTarget::VariableValue, false, "5 ", pair},
        {TKeyTarget::VariableValue, false, "", pair},
        {TKeyTarget::VariableValue, false, "tab", pair}, // a data board, any case
        {TKeyTarget::VariableValue, false, "x+Prices", pair},
        {TKeyTarget::VariableValue, false, "Tabs", units},
        {TKeyTarget::Expression, false, "a", pair},
        {TKeyTarget::Expression, false, "", pair},
        {TKeyTarget::Expression, true, "a", std::nullopt},
        {TKeyTarget::VariableValue, true, "5", std::nullopt},
        {TKeyTarget::ProgramEditor, false, "a", std::nullopt},
        {TKeyTarget::VariableName, false, "a", std::nullopt},
    };
    for (const BracketCase& c : cases) {
        SCOPED_TRACE(c.before);
        EXPECT_EQ(BracketInsertion(c.target, c.marked, QString::fromUtf8(c.before), boards), c.expected);
    }
}

TEST(KeyInsertionsTest, ValueFiveGetsUnitsBracketsWithTheCaretBetweenThem) {
    // «5» + "[" gives «5 []» with the caret between the brackets.
    const QString before = QStringLiteral("5");
    const auto ins = BracketInsertion(TKeyTarget::VariableValue, false, before, boards);
    ASSERT_TRUE(ins);
    const QString text = before + ins->text;
    // caretBack counts from the end: 4 - 1 = 3, leaving the caret between "[" and "]".
    const int caret = int(text.size()) - ins->caretBack;
    EXPECT_EQ(text, QStringLiteral("5 []"));
    EXPECT_EQ(text.left(caret), QStringLiteral("5 ["));
}

TEST(KeyInsertionsTest, AClosingBracketIsSteppedOverNotDoubled) {
    const QChar close = QLatin1Char(']');
    // Only "]" is stepped over, only when the text after the caret starts with it, and only in an
    // unmarked field; a leading space or a ")" gives false.
    EXPECT_TRUE(StepsOverClosingBracket(close, false, QStringLiteral("]")));
    EXPECT_TRUE(StepsOverClosingBracket(close, false, QStringLiteral("] + 1")));
    EXPECT_FALSE(StepsOverClosingBracket(close, false, QString()));
    EXPECT_FALSE(StepsOverClosingBracket(close, false, QStringLiteral(" ]")));
    EXPECT_FALSE(StepsOverClosingBracket(close, true, QStringLiteral("]")));
    EXPECT_FALSE(StepsOverClosingBracket(QLatin1Char(')'), false, QStringLiteral(")")));
}

TEST(KeyInsertionsTest, UnitSignsOnlyInsideUnitsOfAnUnmarkedItem) {
    struct Case {
        int digit;
        bool marked;
        const char* before;
        const char16_t* expected; // null: nothing
    };
    // Digits 2 and 3 give superscripts and 0 a degree sign after a "[" in an unmarked field;
    // digits 1 and 9, text without "[" and empty text give nothing.
    const Case cases[] = {
        {2, false, "5 [m", u"\u00B2"}, {3, false, "5 [m", u"\u00B3"}, {0, false, "5 [", u"\u00B0"},
        {2, false, "5 m", nullptr},    {2, true, "5 [m", nullptr},    {1, false, "5 [m", nullptr},
        {9, false, "[", nullptr},      {2, false, "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        const auto ins = UnitSignInsertion(c.digit, c.marked, QString::fromUtf8(c.before));
        if (!c.expected) {
            EXPECT_FALSE(ins);
            continue;
        }
        ASSERT_TRUE(ins);
        EXPECT_EQ(ins->text, QString::fromUtf16(c.expected));
        // The caret stays after the inserted sign, so caretBack is 0.
        EXPECT_EQ(ins->caretBack, 0);
    }
}

} // namespace
} // namespace kx
