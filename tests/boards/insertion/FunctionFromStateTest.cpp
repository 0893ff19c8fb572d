// New board functions made from the workspace's state: the code, the
// parameters, and that every parameter stands for the variable it came from.
#include "boards/insertion/FunctionFromState.h"

#include "support/QtPrinters.h"
#include "vbscript/VbsEngine.h"

#include <gtest/gtest.h>

using namespace kx;

namespace {

TWorkspaceVariable Var(const char* name, TValueKind kind = vkDouble, const char* units = "") {
    return {QString::fromLatin1(name), kind, QString::fromLatin1(units), false};
}
const TWorkspaceVariable Empty{{}, vkVoid, {}, true};

TEST(FunctionFromState, VariablesBecomeParametersAndTheExpressionTheResult) {
    TWorkspaceState s;
    s.variables = {Var("r", vkDouble, "m"), Empty, Var("n", vkInteger), Var("label", vkString)};
    s.firstExpression = QStringLiteral("3.14159*r^2*n");
    s.hyperlink = QStringLiteral("https://example.org/area");
    s.memo = QStringLiteral("Area of n circles");
    const tFn fn = FunctionFromWorkspace(QStringLiteral("Area"), s);
    EXPECT_EQ(fn.FnName, QStringLiteral("Area"));
    EXPECT_EQ(fn.Code, QStringLiteral("function Area(r,n,label)\nArea = 3.14159*r^2*n\nend function"));
    ASSERT_EQ(fn.Params.size(), 3u);
    EXPECT_EQ(fn.Params[0].ParName, QStringLiteral("r"));
    EXPECT_EQ(fn.Params[0].ParUnits, QStringLiteral("m"));
    EXPECT_EQ(fn.Params[0].ParType, vkDouble);
    EXPECT_EQ(fn.Params[1].ParType, vkInteger);
    EXPECT_EQ(fn.Params[2].ParType, vkString);
    EXPECT_EQ(fn.FnHyperlink, s.hyperlink);
    EXPECT_EQ(fn.FnHelp, s.memo);
}

TEST(FunctionFromState, MoreThanOneExpressionGivesTheEmptyFrameOnly) {
    TWorkspaceState s;
    s.singleExpression = false;
    s.variables = {Var("r")};
    s.firstExpression = QStringLiteral("r*2");
    s.memo = QStringLiteral("not taken");
    const tFn fn = FunctionFromWorkspace(QStringLiteral("G"), s);
    EXPECT_EQ(fn.Code, QStringLiteral("function G()\nG = \nend function"));
    EXPECT_TRUE(fn.Params.empty());
    EXPECT_TRUE(fn.FnHelp.isEmpty());
}

TEST(FunctionFromState, TheProgramIsTheBodyOnItsOwnLines) {
    TWorkspaceState s;
    s.programView = true;
    s.programText = QStringLiteral("y = x*2\r\nz = y+1"); // no line break at the end
    s.variables = {Var("x")};
    s.firstExpression = QStringLiteral("z") + QChar(0x00B6);
    const tFn fn = FunctionFromWorkspace(QStringLiteral("P"), s);
    EXPECT_EQ(fn.Code, QStringLiteral("function P(x)\ny = x*2\r\nz = y+1\nP = z\nend function"));
    // Outside the Program view the program is not taken.
    s.programView = false;
    EXPECT_EQ(FunctionFromWorkspace(QStringLiteral("P"), s).Code,
              QStringLiteral("function P(x)\nP = z\nend function"));
}

// Names cut to a parameter's width, names that clash once cut, a name like
// the function's: each parameter is unique and the body uses it.
TEST(FunctionFromState, CutNamesStillStandForTheirVariables) {
    TWorkspaceState s;
    s.variables = {Var("velocity1", vkDouble, "m/s"), Var("velocity2"), Var("Speed"), Var("distance_total"),
                   Var("velocity")};
    s.firstExpression = QStringLiteral("velocity1*Velocity2+speed-distance_total/velocity+\"velocity1\"");
    const tFn fn = FunctionFromWorkspace(QStringLiteral("Speed"), s);
    QStringList names;
    for (const TFnParam& p : fn.Params) {
        EXPECT_LE(p.ParName.size(), TFnParam::NameWidth);
        names << p.ParName;
    }
    // "velocity" is the last variable's own name: the cut names give way to it.
    EXPECT_EQ(names, (QStringList{"veloci_2", "veloci_3", "Speed_2", "distance", "velocity"}));
    EXPECT_EQ(fn.Code, QStringLiteral("function Speed(veloci_2,veloci_3,Speed_2,distance,velocity)\n"
                                      "Speed = veloci_2*veloci_3+Speed_2-distance/velocity+\"velocity1\"\n"
                                      "end function"));
}

TEST(FunctionFromState, AParameterNeverShadowsANameTheBodyUses) {
    TWorkspaceState s;
    s.variables = {Var("Geometry1"), Var("x")};
    // "Geometry" is a board the body calls; a parameter of that name would hide it.
    s.firstExpression = QStringLiteral("Geometry.Area(Geometry1)+x.y");
    const tFn fn = FunctionFromWorkspace(QStringLiteral("F"), s);
    EXPECT_EQ(fn.Code,
              QStringLiteral("function F(Geomet_2,x)\nF = Geometry.Area(Geomet_2)+x.y\nend function"));
}

TEST(FunctionFromState, VariablesWithoutAUsableNameAreNoParameters) {
    TWorkspaceState s;
    s.variables = {Var(""), Var("a"), Var("A"), Var("2b"), Var("Tab.x")};
    s.variables[0].empty = false; // a value without a name
    s.firstExpression = QStringLiteral("a");
    const tFn fn = FunctionFromWorkspace(QStringLiteral("F"), s);
    EXPECT_EQ(fn.Code, QStringLiteral("function F(a)\nF = a\nend function"));
    ASSERT_EQ(fn.Params.size(), 1u);
    EXPECT_EQ(fn.Params[0].ParType, vkDouble);
}

// The made function, run by the script engine, gives what the workspace's
// expression gives for the same values.
TEST(FunctionFromState, TheMadeFunctionComputesTheWorkspacesExpression) {
    TWorkspaceState s;
    s.programView = true;
    s.programText = QStringLiteral("scaled_length = length_of_rod * 2");
    s.variables = {Var("length_of_rod"), Var("length_of_arm"), Var("k")};
    s.firstExpression = QStringLiteral("scaled_length + length_of_arm * k");
    const tFn fn = FunctionFromWorkspace(QStringLiteral("Lever"), s);

    vbs::VbsEngine engine;
    ASSERT_TRUE(engine.execute(fn.Code)) << engine.lastError().description.toStdString();
    EXPECT_DOUBLE_EQ(engine.evaluate(QStringLiteral("Lever(1.5, 4, 0.25)")).toDouble(), 1.5 * 2 + 4 * 0.25);
}

} // namespace
