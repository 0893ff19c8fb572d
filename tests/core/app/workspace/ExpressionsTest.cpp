/*
 * Tests for the expression lines of a JavaScript workspace. Each test sets a line's text, calls
 * CalcExpr or CalcExprs, and then checks the result field's text, its history, the kind and
 * validity, and what the fixture host recorded as dialogs or redirected messages. All tests share
 * one TExprs built on the fixture's env, so changes made to env (locked, blocks) or to the host
 * (boards, functions) before a calculation decide its outcome. Switching calc mode, expression
 * mode or program view changes how many lines exist, how they are named and how results are
 * reported.
 */
#include "core/workspace/expressions/Expressions.h"

#include "WorkspaceFixture.h"
#include "core/messages/Messages.h"

namespace kx::test {
namespace {

class ExpressionsTest : public JsWorkspaceTest {
protected:
    // Returns line i by reference. Tests call it only for indexes that the current mode provides,
    // for example line(2) after emParametric has made three lines.
    TExpr& line(int i) { return *exprs.Expr(i); }
    // Built on the fixture's env, so a test that later sets env.locked or env.blocks changes how
    // this object pushes results.
    TExprs exprs{env};
};

// Each case gives the result text, value kind and validity that are expected. Infinite and NaN
// results keep kind vkDouble but count as invalid, and an unknown name shows "?" with kind vkVoid.
TEST_F(ExpressionsTest, ResultsByKindAndValidity) {
    struct Case {
        const char* expr;
        const char* shown;
        TValueKind kind;
        bool valid;
    } cases[] = {
        {"1+2", "3", vkInteger, true},       {"Math.PI", "3.14159", vkDouble, true},
        {"\"abc\"", "abc", vkString, true},  {"1/0", "INF", vkDouble, false},
        {"-1/0", "-INF", vkDouble, false},   {"0/0", "NaN", vkDouble, false},
        {"nothere * 2", "?", vkVoid, false},
    };
    // One line is reused for every case. The history check after the loop therefore covers the
    // whole run: it lists only the three valid results, newest first.
    TExpr& e = line(0);
    for (const Case& c : cases) {
        e.SetText(QString::fromUtf8(c.expr));
        e.CalcExpr(true);
        EXPECT_EQ(e.cbResult.Text(), QString::fromUtf8(c.shown)) << c.expr;
        EXPECT_EQ(e.Kind(), c.kind) << c.expr;
        EXPECT_EQ(e.Valid(), c.valid) << c.expr;
        if (!c.valid) {
            // A failed result must leave no value behind, so a caller reading GetResult never sees
            // a stale number.
            EXPECT_TRUE(e.GetResult().isNull()) << c.expr;
        }
    }
    // Only valid results reached the history, once each.
    EXPECT_EQ(e.cbResult.History(),
              (QStringList{QStringLiteral("abc"), QStringLiteral("3.14159"), QStringLiteral("3")}));
    // Automatic mode: the error went to the hints, not to a dialog.
    EXPECT_TRUE(host.dialogs.isEmpty());
    // The last case fails in automatic mode, so its error text is expected in the result field's
    // hint.
    EXPECT_TRUE(e.cbResult.hint.contains(QStringLiteral("| Error: ")));
}

// In manual mode, a string result that begins with "Error: " is treated as a failure. The dialog
// receives the text after that prefix, the field shows "?" and the kind becomes vkUnknown. A
// second failing name adds a second dialog.
TEST_F(ExpressionsTest, ManualModeReportsErrorsAndErrorStringsGoToTheHandler) {
    exprs.SetCalcMode(TCalcMode::Manual);
    TExpr& e = line(0);
    e.SetText(QStringLiteral("\"Error: Out of domain\""));
    e.CalcExpr(true);
    EXPECT_EQ(e.cbResult.Text(), QStringLiteral("?"));
    EXPECT_EQ(e.Kind(), vkUnknown);
    EXPECT_EQ(host.dialogs, QStringList{QStringLiteral("Out of domain")});
    e.SetText(QStringLiteral("nothere"));
    e.CalcExpr(true);
    EXPECT_EQ(host.dialogs.size(), 2);
}

// Enter calculates and returns true, recording the expression in cbExpr's history. Once program
// view is on, Enter returns false and the result field is left empty.
TEST_F(ExpressionsTest, EnterCalculatesExceptInProgramView) {
    TExpr& e = line(0);
    e.SetText(QStringLiteral("1+1"));
    EXPECT_TRUE(e.EnterPressed());
    EXPECT_EQ(e.cbExpr.History(), QStringList{QStringLiteral("1+1")});
    e.CalcExpr(true);
    exprs.SetProgramView(true);
    EXPECT_FALSE(line(0).EnterPressed());
    EXPECT_TRUE(line(0).cbResult.Text().isEmpty());
}

// Whitespace-only text counts as empty: the earlier "6" is cleared, the kind falls to vkVoid and
// the line is not valid.
TEST_F(ExpressionsTest, EmptyExpressionClearsTheResult) {
    TExpr& e = line(0);
    e.SetText(QStringLiteral("2*3"));
    e.CalcExpr(true);
    ASSERT_EQ(e.cbResult.Text(), QStringLiteral("6"));
    e.SetText(QStringLiteral("  "));
    e.CalcExpr(true);
    EXPECT_EQ(e.Kind(), vkVoid);
    EXPECT_TRUE(e.cbResult.Text().isEmpty());
    EXPECT_FALSE(e.Valid());
}

// A locked environment still calculates (the line is valid) but adds nothing to the result
// history.
TEST_F(ExpressionsTest, LockedWorkspaceDoesNotPushResults) {
    env.locked = true;
    line(0).SetText(QStringLiteral("7"));
    line(0).CalcExpr(true);
    EXPECT_TRUE(line(0).Valid());
    EXPECT_TRUE(line(0).cbResult.History().isEmpty());
}

// dt1 is registered as a data board. In automatic mode a failed calculation keeps that board name
// in the result field, while manual mode overwrites it with "?".
TEST_F(ExpressionsTest, DataBoardNameInResultFieldIsKeptInAutomaticMode) {
    host.addDataBoard(QStringLiteral("dt1"), true);
    host.engine().execute(QStringLiteral("function sin(x) { return Math.sin(x); }"));
    TExpr& e = line(0);
    e.cbResult.SetText(QStringLiteral("dt1"));
    e.SetText(QStringLiteral("nothere"));
    e.CalcExpr(true);
    EXPECT_EQ(e.cbResult.Text(), QStringLiteral("dt1"));
    exprs.SetCalcMode(TCalcMode::Manual);
    e.CalcExpr(true);
    EXPECT_EQ(e.cbResult.Text(), QStringLiteral("?"));
}

// Records each target it is asked for and the last block. It answers an empty target with "dt1",
// so the result field then names that board and the next calculation targets it by name.
class RecordingReceiver : public IBlockReceiver {
public:
    QString BlockResult(const QString& target, const Variant& block) override {
        targets << target;
        last = block;
        return target.isEmpty() ? QStringLiteral("dt1") : target;
    }
    QStringList targets;
    Variant last;
};

TEST_F(ExpressionsTest, BlockResultsGoToTheReceiver) {
    TExpr& e = line(0);
    e.SetText(QStringLiteral("[1, 2, 3]"));
    // Without a receiver, a vector result is shown as its elements separated by tabs.
    e.CalcExpr(true); // no receiver yet: the block's own text
    EXPECT_EQ(e.Kind(), vkVector);
    EXPECT_EQ(e.cbResult.Text(), QStringLiteral("1\t2\t3"));
    RecordingReceiver receiver;
    env.blocks = &receiver;
    // "1 2" is not an identifier, so the first call reaches the receiver with an empty target. The
    // receiver's "dt1" then replaces the field text, and the second call passes "dt1".
    e.cbResult.SetText(QStringLiteral("1 2")); // not an identifier
    e.CalcExpr(true);
    e.CalcExpr(true); // now the field names the board
    EXPECT_EQ(receiver.targets, (QStringList{QString(), QStringLiteral("dt1")}));
    EXPECT_EQ(e.cbResult.Text(), QStringLiteral("dt1"));
    EXPECT_TRUE(receiver.last.isArray());
}

// Explicit mode has one unnamed line. Parametric mode has three lines, the third named Z_ with its
// name shown. Equation mode names lines F1_, F2_ and so on. SetEquations(9) yields only six lines,
// each tagged -(index+1).
TEST_F(ExpressionsTest, ModesNameTheLines) {
    EXPECT_EQ(exprs.Count(), 1);
    EXPECT_TRUE(line(0).GetName().isEmpty());
    exprs.SetExprMode(emParametric);
    ASSERT_EQ(exprs.Count(), 3);
    EXPECT_EQ(line(2).GetName(), QStringLiteral("Z_"));
    EXPECT_TRUE(line(2).nameShown);
    exprs.SetEquations(3);
    exprs.SetExprMode(emEquations);
    ASSERT_EQ(exprs.Count(), 3);
    EXPECT_EQ(line(2).GetName(), QStringLiteral("F3_"));
    line(2).SetText(QStringLiteral("x"));
    exprs.SetEquations(2);
    EXPECT_EQ(exprs.Count(), 2);
    exprs.SetEquations(9);
    EXPECT_EQ(exprs.Count(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(line(i).tag, -(i + 1));
    // Mode 3 throws EM with "Future implementation", and ExprMode stays at the previous
    // emEquations.
    try {
        exprs.SetExprMode(3);
        FAIL() << "mode 3 is refused";
    } catch (const EM& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Future implementation"));
    }
    EXPECT_EQ(exprs.ExprMode(), emEquations);
    exprs.SetExprMode(emExplicit);
    EXPECT_EQ(exprs.Count(), 1);
    // In program view the single line is named X_ but its name is hidden.
    exprs.SetProgramView(true);
    EXPECT_EQ(line(0).GetName(), QStringLiteral("X_"));
    EXPECT_FALSE(line(0).nameShown);
}

// With no text the summary is csEmpty. An empty Z_ does not spoil csNumeric in parametric mode,
// but an empty equation makes the summary csFailed. Among the other cases, one string gives
// csStrings, a block gives csBlocks and any failure gives csFailed.
TEST_F(ExpressionsTest, Summaries) {
    EXPECT_EQ(exprs.CalcExprs(true), csEmpty);
    exprs.SetExprMode(emParametric);
    line(0).SetText(QStringLiteral("1"));
    line(1).SetText(QStringLiteral("2.5"));
    EXPECT_EQ(exprs.CalcExprs(true), csNumeric); // Z_ empty
    line(2).SetText(QStringLiteral("\"z\""));
    EXPECT_EQ(exprs.CalcExprs(true), csStrings);
    line(2).SetText(QStringLiteral("[1,2]"));
    EXPECT_EQ(exprs.CalcExprs(true), csBlocks);
    line(2).SetText(QStringLiteral("nothere"));
    EXPECT_EQ(exprs.CalcExprs(true), csFailed);
    exprs.SetExprMode(emEquations);
    line(0).SetText(QStringLiteral("1"));
    line(1).SetText(QString());
    EXPECT_EQ(exprs.CalcExprs(true), csFailed); // an empty equation is not numeric
}

// Program view wraps the program text and the line in a function Korvax_ that declares X_ and
// assigns the line to it, with CRLF between parts. With t = 2, X_ = t * 3 gives 6.
TEST_F(ExpressionsTest, ProgramViewRunsTheProgramAndEmptiesTheEditorOnEachSwitch) {
    exprs.SetProgramView(true);
    exprs.SetProgramText(QStringLiteral("var t = 2;"));
    line(0).SetText(QStringLiteral("t * 3"));
    EXPECT_EQ(exprs.ProgramScript(),
              QStringLiteral("var X_;\r\nfunction Korvax_() {\r\nvar t = 2;\r\nX_ = t * 3;\r\n}"));
    ASSERT_TRUE(exprs.BuildProgram());
    EXPECT_EQ(exprs.CalcExprs(true), csNumeric);
    EXPECT_EQ(line(0).cbResult.Text(), QStringLiteral("6"));
    EXPECT_EQ(exprs.GetName(), QStringLiteral("Korvax_"));
    exprs.SetProgramView(false);
    // Switching program view either way empties the editor text, so program text set in the other
    // view does not carry over.
    EXPECT_TRUE(exprs.GetText().isEmpty());
    exprs.SetProgramText(QStringLiteral("x"));
    exprs.SetProgramView(true);
    EXPECT_TRUE(exprs.GetText().isEmpty());
    // A program that fails makes the whole calculation fail.
    exprs.SetProgramText(QStringLiteral("throw new Error('bad');"));
    // The script builds, but running it throws, and the summary is csFailed.
    ASSERT_TRUE(exprs.BuildProgram());
    EXPECT_EQ(exprs.CalcExprs(true), csFailed);
}

TEST_F(ExpressionsTest, DeletingAMarkedLineMarksTheOneBefore) {
    exprs.SetExprMode(emParametric);
    line(2).SetMarked(true);
    exprs.focused = 2;
    EXPECT_TRUE(exprs.DeleteExpr(2));
    EXPECT_TRUE(line(1).GetMarked());
    EXPECT_EQ(exprs.focused, 1);
    EXPECT_FALSE(exprs.DeleteExpr(5));
    EXPECT_EQ(line(1).tag, -2);
}

// While the result field has focus, negative selection values address it. With result "42",
// position -1 and length -1 select "4".
TEST_F(ExpressionsTest, ResultFieldSelectionIsNegative) {
    TExpr& e = line(0);
    e.SetText(QStringLiteral("2*21"));
    e.CalcExpr(true);
    e.resultFocused = true;
    e.SetSelPos(-1);
    e.SetSelLen(-1);
    EXPECT_EQ(e.GetSelPos(), -1);
    EXPECT_EQ(e.GetSelLen(), -1);
    EXPECT_EQ(e.GetSelText(), QStringLiteral("4"));
    // Once the line is marked, selection calls answer from the expression field, and its text
    // gains the Mark character after "2".
    e.SetMarked(true, 2); // marked: the expression field answers
    EXPECT_EQ(e.GetSelPos(), 2);
    EXPECT_EQ(e.cbExpr.Text(), QStringLiteral("2") + QChar(TTextField::Mark) + QStringLiteral("*21"));
}

// The short name twice is expanded to the one board that defines it, and Tab[A1] becomes
// Tab.SubM("A1"). twice(4) gives 8, so the expected 10 means the length part adds 2.
TEST_F(ExpressionsTest, ShortNamesAndBlocksAreTranslatedForTheScript) {
    Ref<TestFuncBoard> brd = host.addFuncBoard(QStringLiteral("Brd"));
    brd->add(
        QStringLiteral("twice"), [](const std::vector<double>& x) { return 2 * x[0]; }, 1);
    host.addFunction(QStringLiteral("Brd"), QStringLiteral("twice"), {});
    host.addDataBoard(QStringLiteral("Tab"), false);
    TExpr& e = line(0);
    e.SetText(QStringLiteral("twice(4) + Tab[A1].length"));
    EXPECT_EQ(e.GetInScript(), QStringLiteral("Brd.twice(4) + Tab.SubM(\"A1\").length"));
    e.CalcExpr(true);
    EXPECT_EQ(e.cbResult.Text(), QStringLiteral("10"));
    // A name two boards define must be written in full.
    host.addFuncBoard(QStringLiteral("Other"));
    host.addFunction(QStringLiteral("Other"), QStringLiteral("twice"), {});
    e.SetText(QStringLiteral("twice(4)"));
    e.CalcExpr(true);
    EXPECT_EQ(e.cbResult.Text(), QStringLiteral("?"));
    ASSERT_FALSE(host.redirected.isEmpty());
    EXPECT_TRUE(host.redirected.last().startsWith(QStringLiteral("Duplicated function name \"twice\".")));
}

} // namespace
} // namespace kx::test
