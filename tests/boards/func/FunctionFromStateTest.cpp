// A function made from the workspace's state computes what the workspace
// did, even where variable names are longer than a parameter name.
#include "boards/func/FunctionFromState.h"

#include "FuncTestSupport.h"

using namespace kx;
using namespace kx::test;

namespace {

// State fixes the hyperlink and memo so the tests can check they become the function's hyperlink
// and help text.
TWorkspaceState State(const QString& expression, const QList<TStateVariable>& variables) {
    TWorkspaceState s;
    s.FirstExpression = expression;
    s.Variables = variables;
    s.Hyperlink = QStringLiteral("https://example.org/area");
    s.Memo = QStringLiteral("Area of a rectangle");
    return s;
}

// The entry with true in its last field does not become a parameter, so only w and h remain, in
// their order. The trailing pilcrow does not reach the code, and the expression is assigned to the
// function's name.
TEST(FunctionFromState, VariablesBecomeParametersAndTheExpressionTheResult) {
    const tFn f = FunctionFromState(
        "Area",
        State(QStringLiteral("w*h\u00B6"),
              {{"w", vkDouble, "m", false}, {"unused", vkVariant, "", true}, {"h", vkDouble, "m", false}}));
    EXPECT_TRUE(f.Defined);
    EXPECT_EQ(f.FnName, "Area");
    EXPECT_EQ(f.Code, "function Area(w,h)\nArea = w*h\nend function");
    ASSERT_EQ(f.Params.size(), 2u);
    EXPECT_EQ(f.Params[1].ParName, "h");
    EXPECT_EQ(f.Params[1].ParUnits, "m");
    EXPECT_EQ(f.Params[1].ParType, vkDouble);
    EXPECT_EQ(f.FnHyperlink, "https://example.org/area");
    EXPECT_EQ(f.FnHelp, "Area of a rectangle");
}

// When the state is not a single expression, only an empty frame is made: no parameters and
// nothing after the assignment.
TEST(FunctionFromState, SeveralExpressionsGiveOnlyTheFrame) {
    TWorkspaceState s = State("w*h", {{"w", vkDouble, "", false}});
    s.SingleExpression = false;
    const tFn f = FunctionFromState("Area", s);
    EXPECT_EQ(f.Code, "function Area()\nArea = \nend function");
    EXPECT_TRUE(f.Params.empty());
}

// Names over eight characters are cut to eight. When a cut name is taken, the last character
// becomes a digit: Velocity2 gives Velocit2, and Length_ab gives Length_2 after Length_abc took
// Length_a. The program and expression follow these names whole-word and ignoring case, but
// comments, string literals and members after a dot keep the old text.
TEST(FunctionFromState, LongNamesAreCutAndTheTextFollowsThem) {
    TWorkspaceState s = State(QStringLiteral("Velocity1*Time + Velocity2*Time + Length_ab + \"Velocity1\""),
                              {{"Velocity1", vkDouble, "m/s", false},
                               {"Velocity2", vkDouble, "m/s", false},
                               {"Time", vkDouble, "s", false},
                               {"Length_abc", vkDouble, "m", false},
                               {"Length_ab", vkDouble, "m", false}});
    s.ProgramView = true;
    s.ProgramText =
        QStringLiteral("' Velocity1 stays in a comment\nVelocity1 = Abs(velocity1)\nx.Velocity1 = 0");
    const tFn f = FunctionFromState("Path", s);
    QStringList names;
    for (const TFnParam& p : f.Params)
        names << p.ParName;
    EXPECT_EQ(names, (QStringList{"Velocity", "Velocit2", "Time", "Length_a", "Length_2"}));
    EXPECT_EQ(f.Code, "function Path(Velocity,Velocit2,Time,Length_a,Length_2)\n"
                      "' Velocity1 stays in a comment\nVelocity = Abs(Velocity)\nx.Velocity1 = 0\n"
                      "Path = Velocity*Time + Velocit2*Time + Length_2 + \"Velocity1\"\nend function");
}

// The made function, run by the engine, gives what the workspace's expression gives.
class FunctionFromStateRun : public FuncFixture {};

// Both long names are cut before the engine runs the function. With 5 and 1, Lin gives 5*2 + 1 =
// 11, as the workspace's expression would.
TEST_F(FunctionFromStateRun, TheFunctionComputesWhatTheWorkspaceDid) {
    const TWorkspaceState s = State("LongNameA*2 + LongNameB",
                                    {{"LongNameA", vkDouble, "", false}, {"LongNameB", vkDouble, "", false}});
    TInnerFB b;
    b.BoardName = "Made";
    b.Language = ScriptLanguage::VBScript;
    b.Fn(1) = FunctionFromState("Lin", s);
    WriteBoard(b);
    TFunc& made = Open("Made");
    ASSERT_FALSE(made.Closing) << made.OpenError().toStdString();
    EXPECT_EQ(Eval("Lin(5, 1)").toDouble(), 11);
}

} // namespace
