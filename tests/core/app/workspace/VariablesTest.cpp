/*
 * Tests the variable grid and its rows. TVars creates each TPmt with AddVar, parses its text into
 * a status, units and the text used in the script, evaluates rows through the JavaScript host with
 * CalcVars, and arranges them into piles and rows with a free row kept at the end. Free helpers
 * for name typing, range sampling and unit-word selection are tested beside it. Each fixture owns
 * a fresh TVars bound to the shared env of JsWorkspaceTest. The host's log and dialogs show what
 * reached the engine and whether an error went to a dialog or to a hint. Some tests depend on the
 * order of calls: CalcVars assigns rows in grid order, and ArrangeVars recounts the free rows.
 */
#include "core/workspace/variables/Variables.h"

#include "WorkspaceFixture.h"
#include "core/workspace/RangeSteps.h"

#include <cmath>

namespace kx::test {
namespace {

class VariablesTest : public JsWorkspaceTest {
protected:
    // Returns the row AddVar created. Repeated names are allowed, and duplicates are only flagged
    // by ParseVars.
    TPmt& var(const QString& name, const QString& value) {
        TPmt* p = vars.AddVar(name, value);
        return *p;
    }
    TVars vars{env};
};

TEST(NameTyping, DropsWhatCannotBeTyped) {
    // Per these cases, characters before the first letter are dropped (a leading digit or
    // underscore), as are dots, hyphens and blanks anywhere. Letters, digits and a later
    // underscore stay.
    EXPECT_EQ(FilterNameTyping(QStringLiteral("1a-b.c.d_")), QStringLiteral("abcd_"));
    EXPECT_EQ(FilterNameTyping(QStringLiteral("_x")), QStringLiteral("x"));
    EXPECT_EQ(FilterNameTyping(QStringLiteral("x y2")), QStringLiteral("xy2"));
}

TEST_F(VariablesTest, NameTypes) {
    // The second argument marks a board whose data a variable may assign. Only "dt1" has it, so
    // "dt1" is a block name and "TAB" (matching "Tab" ignoring case) is a wrong one.
    host.addDataBoard(QStringLiteral("Tab"), false);
    host.addDataBoard(QStringLiteral("dt1"), true);
    using enum TNameColour;
    struct Case {
        const char* name;
        TNameType type;
        TNameColour colour;
    } cases[] = {{"", ntEmpty, Normal},  {"x1", ntValid, Normal},   {"a.b", ntWrong, Wrong},
                 {"x_", ntWrong, Wrong}, {"1x", ntWrong, Wrong},    {"a b", ntWrong, Wrong},
                 {"TAB", ntWrong, Wrong}, {"dt1", ntBlock, Block}};
    for (const Case& c : cases) {
        TPmt& p = var(QString::fromUtf8(c.name), QStringLiteral("1"));
        EXPECT_EQ(p.NameType(), c.type) << c.name;
        EXPECT_EQ(p.NameColour(), c.colour) << c.name;
    }
    // A name used before is marked red (ignoring case); the first of them is not.
    TPmt& again = var(QStringLiteral("X1"), QStringLiteral("2"));
    // Duplicates are flagged only when the grid is parsed. Only the later of the two names is
    // flagged.
    vars.ParseVars();
    EXPECT_TRUE(again.duplicateName);
    EXPECT_EQ(again.NameColour(), Wrong);
    EXPECT_FALSE(vars.Var(vars.IndexOfVar(QStringLiteral("x1")))->duplicateName);
}

// A value with units needs a blank before "[". "Tab [1]" stays text, while "Tab[A1:B3]" is
// rewritten into a SubM call on the board. A range's script text is its start, "0".
TEST_F(VariablesTest, ParsesValuesUnitsRangesAndExpressions) {
    host.addDataBoard(QStringLiteral("Tab"), false);
    struct Case {
        const char* text;
        TVarStatus status;
        const char* units;
        const char* script;
    } cases[] = {
        {"2.5 [m]", vsValue, "m", "2.5"},
        {"3", vsValue, "", "3"},
        {"1e3 [kg*m/s^2]", vsValue, "kg*m/s^2", "1e3"},
        {"2.5[m]", vsText, "", "2.5[m]"}, // no blank before the bracket
        {"Tab [1]", vsText, "", "Tab [1]"},
        {"Tab[A1:B3]", vsText, "", "Tab.SubM(\"A1:B3\")"},
        {"0..10;2 [s]", vsRange, "s", "0"},
        {"a*2", vsText, "", "a*2"},
        {"  ", vsEmpty, "", ""},
    };
    for (const Case& c : cases) {
        TPmt& p = var(QStringLiteral("v"), QString::fromUtf8(c.text));
        EXPECT_EQ(p.Status(), c.status) << c.text;
        EXPECT_EQ(p.Units(), QString::fromUtf8(c.units)) << c.text;
        EXPECT_EQ(p.ScriptText(), QString::fromUtf8(c.script)) << c.text;
    }
    TPmt& i = var(QStringLiteral("i"), QStringLiteral("3"));
    // A whole-number text gives a Long value, not a double.
    EXPECT_EQ(i.Value().type(), VarType::Long);
    TPmt& d = var(QStringLiteral("d"), QStringLiteral("2.5 [m]"));
    EXPECT_DOUBLE_EQ(d.Value().toDouble(), 2.5);
    EXPECT_EQ(d.ValueText(), QStringLiteral("2.5 [m]"));
}

TEST_F(VariablesTest, RangeKeepsTheShownValueClampedAndExpectsIntegers) {
    TPmt& x = var(QStringLiteral("x"), QStringLiteral("0..10;2"));
    EXPECT_EQ(x.Status(), vsRange);
    EXPECT_EQ(x.Value().toDouble(), 0);
    EXPECT_EQ(x.ValueText(), QStringLiteral("0..10;2"));
    // The required type only affects the indicator after Reparse. The indicator is met only when
    // the start, end and step are all whole.
    x.SetRequiredType(vkInteger);
    x.Reparse();
    EXPECT_TRUE(x.TypeIndicatorOk()); // whole start, end and step
    x.SetValue(QStringLiteral("0..10;0.5"));
    EXPECT_FALSE(x.TypeIndicatorOk());

    x.SetValue(QStringLiteral("0..10;2"));
    x.CalcVar(true); // the panel shows the value
    ASSERT_TRUE(x.ResultVisible());
    // After CalcVar the panel shows the value, so a value set later is kept when the text is
    // parsed again.
    x.SetVarValue(Variant(4.0));
    x.Reparse();
    EXPECT_EQ(x.Value().toDouble(), 4); // re-parsing keeps the shown 4

    x.SetVarValue(Variant(3.0));
    x.SetValue(QStringLiteral("5..1"));
    EXPECT_EQ(x.Value().toDouble(), 1); // 3 -> 5 (below the start) -> 1 (above the end)
    EXPECT_EQ(x.ScriptText(), QStringLiteral("1"));
}

// A range without a step moves by a tenth of its span, so 0..1 takes ten steps. A step that would
// leave the range returns false and leaves the value alone.
TEST_F(VariablesTest, WheelStepsATenthWithoutAStepAndStopsAtTheEnds) {
    TPmt& x = var(QStringLiteral("x"), QStringLiteral("0..1"));
    x.CalcVar(true);
    EXPECT_FALSE(x.WheelStep(-1)); // below the start
    int moves = 0;
    while (x.WheelStep(+1))
        ++moves;
    EXPECT_EQ(moves, 10);
    EXPECT_EQ(x.Value().toDouble(), 1.0); // exactly the end, not 0.9999...
    EXPECT_TRUE(x.WheelStep(-1));
    EXPECT_DOUBLE_EQ(x.Value().toDouble(), 0.9);
    // The wheel assigns in the engine at once.
    Variant v;
    host.EvalQuiet(QStringLiteral("x"), v);
    EXPECT_DOUBLE_EQ(v.toDouble(), 0.9);
    TPmt& n = var(QStringLiteral("n"), QStringLiteral("5"));
    // A plain value has no range, so the wheel does nothing.
    EXPECT_FALSE(n.WheelStep(1)); // only ranges step
}

// Per these cases, sample i is start + i * step, with the end appended when the steps miss it.
// 0..1;0.3 ends in 0.9 and then 1, giving 5 samples. 10..1;-3 gives 10, 7, 4, 1. A zero step gives
// no samples.
TEST(RangeSamples, AreComputedFromTheStartAndEndExactly) {
    TRangeSpec r{0, 1, 0.1};
    EXPECT_EQ(RangeSampleCount(r), 11);
    EXPECT_EQ(RangeSample(r, 0), 0.0);
    EXPECT_EQ(RangeSample(r, 3), 0.30000000000000004); // 3 * 0.1, not 0.1 + 0.1 + 0.1
    EXPECT_EQ(RangeSample(r, 10), 1.0);
    TRangeSpec odd{0, 1, 0.3}; // 0, 0.3, 0.6, 0.9, 1
    EXPECT_EQ(RangeSampleCount(odd), 5);
    EXPECT_EQ(RangeSample(odd, 4), 1.0);
    TRangeSpec down{10, 1, -3};
    EXPECT_EQ(RangeSampleCount(down), 4);
    EXPECT_EQ(RangeSample(down, 1), 7.0);
    EXPECT_EQ(RangeSampleCount(TRangeSpec{0, 1, 0}), 0);
}

TEST_F(VariablesTest, ExpressionStaysTextUntilItsNameIsDefinedThenBecomesARule) {
    // "a" is not defined yet, so "sin(a)" cannot be evaluated. The row stays text, shows "?", and
    // in automatic mode the error goes into its value hint.
    TPmt& b = var(QStringLiteral("b"), QStringLiteral("sin(a)"));
    EXPECT_TRUE(vars.CalcVars(true) == false);
    EXPECT_EQ(b.Status(), vsText);
    EXPECT_TRUE(b.ResultVisible());
    EXPECT_EQ(b.ResultText(), QStringLiteral("?"));
    EXPECT_TRUE(host.dialogs.isEmpty()) << "errors of variables go to their hint in automatic mode";
    EXPECT_FALSE(b.LastError().isEmpty());
    EXPECT_TRUE(b.cbValue.hint.contains(QStringLiteral("| Error: ")));

    // «a» defined before «b»: b is now a rule.
    TPmt& a = var(QStringLiteral("a"), QStringLiteral("0.5"));
    // Rows are assigned in grid order. The first CalcVars still evaluates b before a exists, and
    // only the second succeeds.
    ASSERT_GT(vars.IndexOf(&a), vars.IndexOf(&b));
    // a comes after b in the grid: the first calculation assigns it, the second uses it.
    EXPECT_FALSE(vars.CalcVars(true));
    EXPECT_TRUE(vars.CalcVars(true));
    EXPECT_EQ(b.Status(), vsRule);
    EXPECT_DOUBLE_EQ(b.Value().toDouble(), std::sin(0.5));
    EXPECT_TRUE(b.ResultVisible());
    // The result text is rounded to five significant digits.
    EXPECT_EQ(b.ResultText(), QStringLiteral("0.47943"));
}

// In manual mode the same kind of script error opens a dialog, and no "?" result is shown.
TEST_F(VariablesTest, ManualModeShowsScriptErrorsInsteadOfRedirecting) {
    vars.SetCalcMode(TCalcMode::Manual);
    TPmt& b = var(QStringLiteral("b"), QStringLiteral("nothere + 1"));
    EXPECT_FALSE(vars.CalcVars(true));
    EXPECT_FALSE(host.dialogs.isEmpty());
    EXPECT_EQ(b.Status(), vsText);
    EXPECT_FALSE(b.ResultVisible()); // "?" only when the mode evaluates variables
}

// The function "twice" is defined on two boards, so calling it fails. The message names the
// duplicate and goes into the hint rather than into a dialog.
TEST_F(VariablesTest, ARuleWhoseFunctionTwoBoardsDefineSaysSoInItsHint) {
    host.addFuncBoard(QStringLiteral("Brd"));
    host.addFunction(QStringLiteral("Brd"), QStringLiteral("twice"), {});
    host.addFuncBoard(QStringLiteral("Other"));
    host.addFunction(QStringLiteral("Other"), QStringLiteral("twice"), {});
    TPmt& y = var(QStringLiteral("y"), QStringLiteral("twice(4)"));
    EXPECT_FALSE(vars.CalcVars(true));
    EXPECT_TRUE(y.LastError().startsWith(QStringLiteral("Duplicated function name \"twice\".")))
        << y.LastError().toStdString();
    EXPECT_TRUE(y.cbValue.hint.contains(QStringLiteral("| Error: Duplicated function name")));
    EXPECT_EQ(y.ResultText(), QStringLiteral("?"));
    EXPECT_TRUE(host.dialogs.isEmpty());
}

TEST_F(VariablesTest, BlocksAndStrings) {
    TPmt& v = var(QStringLiteral("v"), QStringLiteral("new VBArray([1,2,3])"));
    (void)v;
    TPmt& s = var(QStringLiteral("s"), QStringLiteral("\"abc\""));
    vars.CalcVars(true);
    // A quoted string is a rule whose value is the unquoted text. Its result is hidden because the
    // text already shows it. A rule that builds a new string shows its result.
    EXPECT_EQ(s.Status(), vsRule);
    EXPECT_EQ(s.Value().toString(), QStringLiteral("abc"));
    EXPECT_FALSE(s.ResultVisible()); // the text is the quoted string itself
    TPmt& t = var(QStringLiteral("t"), QStringLiteral("s + \"d\""));
    vars.CalcVars(true);
    EXPECT_TRUE(t.ResultVisible());
    EXPECT_EQ(t.ResultText(), QStringLiteral("abcd"));
}

TEST_F(VariablesTest, AssignsIntoAUserDataBoardByItsName) {
    Ref<TestDataBoard> board = host.addDataBoard(QStringLiteral("dt1"), true);
    // A name that matches an assignable board sends its value to that board's SetData once, and
    // the call appears in the host log.
    TPmt& p = var(QStringLiteral("dt1"), QStringLiteral("42"));
    EXPECT_EQ(p.NameType(), ntBlock);
    EXPECT_TRUE(vars.CalcVars(true));
    EXPECT_EQ(board->setCount, 1);
    EXPECT_EQ(board->data.toDouble(), 42);
    EXPECT_TRUE(host.log.contains(QStringLiteral(": dt1.SetData(42)")));
}

// The first CalcVars after a deletion assigns null to the deleted name, and later calculations do
// not repeat it. The lookup of "X" finds "x", so IndexOfVar ignores case.
TEST_F(VariablesTest, DeletedNamesAreAssignedNullAtTheNextCalculation) {
    var(QStringLiteral("x"), QStringLiteral("5"));
    var(QStringLiteral("y"), QStringLiteral("6"));
    ASSERT_TRUE(vars.CalcVars(false));
    EXPECT_EQ(vars.AssignedNames(), (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
    ASSERT_TRUE(vars.DeleteVar(vars.IndexOfVar(QStringLiteral("X"))));
    host.log.clear();
    ASSERT_TRUE(vars.CalcVars(false));
    EXPECT_TRUE(host.log.contains(QStringLiteral(": x = null")));
    EXPECT_FALSE(host.log.contains(QStringLiteral(": y = null")));
    Variant v;
    EXPECT_FALSE(host.EvalQuiet(QStringLiteral("x"), v));
    host.log.clear();
    vars.CalcVars(false); // forgotten once only
    EXPECT_FALSE(host.log.contains(QStringLiteral(": x = null")));
}

// SetVarValue acts by status. A range is assigned in the engine at once and keeps its text. A
// value rewrites its text with the old units and fires onChange once. An empty row becomes a
// value. A rule keeps its text and gets no value.
TEST_F(VariablesTest, SetVarValueByStatus) {
    TPmt& r = var(QStringLiteral("r"), QStringLiteral("0..1"));
    host.log.clear();
    r.SetVarValue(Variant(0.25));
    EXPECT_TRUE(host.log.contains(QStringLiteral(": r = 0.25"))); // a range is assigned at once
    EXPECT_EQ(r.cbValue.Text(), QStringLiteral("0..1"));          // its text stays

    TPmt& n = var(QStringLiteral("n"), QStringLiteral("1 [m]"));
    int calls = 0;
    n.onChange = [&](const TChangeSender&) { ++calls; };
    n.SetVarValue(Variant(2.125));
    EXPECT_EQ(n.cbValue.Text(), QStringLiteral("2.125 [m]"));
    EXPECT_EQ(calls, 1);

    TPmt& e = var(QStringLiteral("e"), QString());
    e.SetVarValue(Variant(7.0));
    EXPECT_EQ(e.Status(), vsValue);
    EXPECT_EQ(e.cbValue.Text(), QStringLiteral("7"));

    TPmt& rule = var(QStringLiteral("k"), QStringLiteral("2*r"));
    rule.SetVarValue(Variant(9.0));
    EXPECT_EQ(rule.cbValue.Text(), QStringLiteral("2*r"));
    EXPECT_TRUE(rule.Value().isNull());
}

TEST_F(VariablesTest, CalcItemTextAndNameSelection) {
    TPmt& p = var(QString(), QString());
    // SetText splits at "=" into a name and a value text and trims both. A later text without "="
    // keeps the name.
    p.SetText(QStringLiteral(" speed = 2.5 [m/s] "));
    EXPECT_EQ(p.GetName(), QStringLiteral("speed"));
    EXPECT_EQ(p.GetText(), QStringLiteral("2.5 [m/s]"));
    EXPECT_EQ(p.GetInScript(), QStringLiteral("speed = 2.5"));
    p.SetText(QStringLiteral("3"));
    EXPECT_EQ(p.GetName(), QStringLiteral("speed"));
    EXPECT_EQ(p.GetText(), QStringLiteral("3"));
    // The name field reports negative positions while it has the focus.
    p.nameFocused = true;
    // Negative positions address the name field: -3 means caret position 2, after "sp". A negative
    // length of -2 selects the two characters "ee".
    p.SetSelPos(-3); // caret after "sp"
    EXPECT_EQ(p.GetSelPos(), -3);
    p.SetSelLen(-2);
    EXPECT_EQ(p.GetSelLen(), -2);
    EXPECT_EQ(p.GetSelText(), QStringLiteral("ee"));
    // "\b" works as backspace. First it deletes the selection, leaving "spd". Then, with nothing
    // selected, it deletes the character before the caret, leaving "sd".
    p.SetSelText(QStringLiteral("\b"));
    EXPECT_EQ(p.GetName(), QStringLiteral("spd"));
    p.SetSelText(QStringLiteral("\b"));
    EXPECT_EQ(p.GetName(), QStringLiteral("sd"));
    p.nameFocused = false;
    p.SetText(QString());
    EXPECT_TRUE(p.IsEmptyVar());
    // A row whose name is wrong contributes only its value text to the script, with no assignment.
    TPmt& wrong = var(QStringLiteral("1x"), QStringLiteral("3"));
    EXPECT_EQ(wrong.GetInScript(), QStringLiteral("3"));
}

TEST_F(VariablesTest, VarReportLines) {
    TPmt& x = var(QStringLiteral("x"), QStringLiteral("0..10;2 [s]"));
    x.SetRequiredType(vkDouble);
    // The report lists the name, name type, expression, units, script text, value, range, required
    // type, status and whether the row was evaluated, one key per line.
    x.CalcVar(false);
    EXPECT_EQ(x.VarReport(), QStringLiteral("Var.Name=x\nName Type=Valid name\nExpr.=0..10;2 [s]\nUnits=s\n"
                                            "For Script=0\nValue=0\nRange=0..10;2\nReq.Type=double\n"
                                            "Status=Range\nEvaluated=True"));
    EXPECT_TRUE(x.TypeIndicatorOk()); // a range satisfies double
    EXPECT_EQ(x.TypeIndicatorText(), QStringLiteral(" D"));
    EXPECT_EQ(x.ParamInfo().name, QStringLiteral("Dummy"));
}

// With incrsVars off, the grid keeps exactly one free row. Rows fill pile by pile, so with two
// rows index 3 is pile 1, row 1. Filling the free row adds a row of two. Emptying rows removes
// them again and renumbers the tags as index + 1.
TEST_F(VariablesTest, ArrangeKeepsOneFreeRow) {
    options.incrsVars = false;
    vars.SetPiles(2);
    vars.SetAutoPiles(false);
    var(QStringLiteral("a"), QStringLiteral("1"));
    var(QStringLiteral("b"), QStringLiteral("2"));
    var(QStringLiteral("c"), QStringLiteral("3"));
    vars.ArrangeVars();
    EXPECT_EQ(vars.Count(), 4);
    EXPECT_EQ(vars.Rows(), 2);
    EXPECT_FALSE(vars.NonEqualPiles());
    EXPECT_EQ(vars.PileOf(3), 1);
    EXPECT_EQ(vars.RowOf(3), 1);
    // Typing into the last free variable adds a row.
    vars.Var(3)->SetText(QStringLiteral("d = 4"));
    vars.ArrangeVars();
    EXPECT_EQ(vars.Count(), 6);
    EXPECT_TRUE(vars.Var(5)->IsEmptyVar());
    // Emptying variables removes free rows again, keeping one.
    vars.Var(3)->SetText(QString());
    vars.Var(2)->SetText(QString());
    vars.ArrangeVars();
    EXPECT_EQ(vars.Count(), 4);
    EXPECT_EQ(vars.Var(0)->Name(), QStringLiteral("a"));
    EXPECT_EQ(vars.Var(1)->Name(), QStringLiteral("b"));
    for (int i = 0; i < vars.Count(); ++i)
        EXPECT_EQ(vars.Var(i)->Tag(), i + 1);
}

// With incrsVars on, emptying a row keeps the count. Changing the piles recounts: a plus one free
// row fills one row of two.
TEST_F(VariablesTest, ArrangeWithIncreasingVariablesNeverShrinksAtTheSamePiles) {
    ASSERT_TRUE(options.incrsVars);
    vars.SetAutoPiles(false);
    vars.SetPiles(1);
    var(QStringLiteral("a"), QStringLiteral("1"));
    var(QStringLiteral("b"), QStringLiteral("2"));
    vars.ArrangeVars();
    EXPECT_EQ(vars.Count(), 3);
    vars.Var(1)->SetText(QString());
    vars.ArrangeVars();
    EXPECT_EQ(vars.Count(), 3);
    vars.SetPiles(2); // a change of piles may shrink
    EXPECT_EQ(vars.Count(), 2);
}

// The piles follow the room the grid gives; the grid's widget measures it
// (VarGridGeometry, tested with the widgets).
TEST_F(VariablesTest, PilesFollowTheRoom) {
    // With automatic piles, the piles follow the room's first number (3). A chosen pile count is
    // capped by a smaller room, and it returns when no room is known.
    vars.SetRoom({3, 5});
    vars.ArrangeVars();
    EXPECT_EQ(vars.Piles(), 3);
    vars.SetAutoPiles(false);
    vars.SetPiles(4);
    EXPECT_EQ(vars.Piles(), 4);
    vars.SetRoom({2, 2});
    vars.ArrangeVars();
    EXPECT_EQ(vars.Piles(), 2);
    vars.SetRoom({});
    vars.ArrangeVars();
    EXPECT_EQ(vars.Piles(), 4); // no room known: as chosen
}

TEST_F(VariablesTest, DeleteRefusesProtectedAndOutOfRange) {
    var(QStringLiteral("a"), QStringLiteral("1")).SetProtect(true);
    var(QStringLiteral("b"), QStringLiteral("2"));
    // Indices outside 0..Count()-1 and protected rows cannot be deleted. ClearVars succeeds but
    // leaves the protected row.
    EXPECT_FALSE(vars.DeleteVar(5));
    EXPECT_FALSE(vars.DeleteVar(-1));
    EXPECT_FALSE(vars.DeleteVar(0));
    EXPECT_TRUE(vars.ClearVars()); // the protected one remains
    EXPECT_EQ(vars.Count(), 1);
    EXPECT_EQ(vars.Var(0)->Name(), QStringLiteral("a"));
}

TEST_F(VariablesTest, ABusyVariableIsFreedLater) {
    TPmt& a = var(QStringLiteral("a"), QStringLiteral("1"));
    bool deleted = false;
    // The row deletes itself while its own change handler runs. It leaves the grid at once, and
    // FreePending releases it afterwards.
    a.onChange = [&](const TChangeSender& s) { deleted = vars.DeleteVar(vars.IndexOf(s.variable)); };
    a.SetText(QStringLiteral("2")); // deletes itself from inside its own change
    EXPECT_TRUE(deleted);
    EXPECT_EQ(vars.Count(), 0);
    vars.FreePending();
}

// Switching to Manual asks for no recalculation. Semiauto asks only while calcVarInSemi is on, and
// Automatic always asks.
TEST_F(VariablesTest, CalcModeSwitchAsksForARecalculation) {
    int calls = 0;
    vars.onChange = [&](const TChangeSender&) { ++calls; };
    vars.SetCalcMode(TCalcMode::Manual);
    EXPECT_EQ(calls, 0);
    vars.SetCalcMode(TCalcMode::Semiauto); // "CalcVarInSemi" is on by default
    EXPECT_EQ(calls, 1);
    options.calcVarInSemi = false;
    vars.SetCalcMode(TCalcMode::Semiauto);
    EXPECT_EQ(calls, 1);
    vars.SetCalcMode(TCalcMode::Automatic);
    EXPECT_EQ(calls, 2);
}

} // namespace
} // namespace kx::test

namespace kx::test {
namespace {

// UnitWordAt finds the unit word at the cursor only inside the units brackets. In "2.5 [kg*m/s²]",
// cursors 5 and 6 give "kg" at 5, and cursor 8 gives "m". Cursor 2 is outside the brackets and
// cursor 4 is on "[", so both give length 0. The start is only compared when the length is not
// zero.
TEST(UnitWord, IsSelectedOnlyInsideTheUnitsBrackets) {
    const QString t = QStringLiteral("2.5 [kg*m/s\u00B2]");
    struct Case {
        int cursor;
        int start;
        int length;
    } cases[] = {{6, 5, 2}, {5, 5, 2}, {8, 8, 1}, {2, 0, 0}, {4, 0, 0}};
    for (const Case& c : cases) {
        const TTextSpan s = UnitWordAt(t, c.cursor);
        EXPECT_EQ(s.start * (s.length > 0), c.start) << c.cursor;
        EXPECT_EQ(s.length, c.length) << c.cursor;
    }
    // At most five characters each way.
    const TTextSpan s = UnitWordAt(QStringLiteral("1 [abcdefghijkl]"), 9);
    EXPECT_EQ(s.start, 4);
    EXPECT_EQ(s.length, 10);
    // The search cannot pass "[" at index 0 and stops five characters past the cursor, so "Ångstr"
    // gives 5.
    EXPECT_EQ(UnitWordAt(QStringLiteral("[\u00C5ngstr]"), 1).length, 5); // Å counts as a unit character
}

} // namespace
} // namespace kx::test
