// A function button's click as the workspace sees it: the call goes into the
// active field through the workspace's port, the workspace calculates it, and
// the caret stays where it was.
#include "boards/insertion/FunctionInserter.h"

#include "TestHost.h"
#include "boards/insertion/CalcSpotPort.h"
#include "boards/insertion/FunctionFromState.h"
#include "boards/insertion/InsertionTestSupport.h"
#include "core/messages/Messages.h"
#include "core/workspace/CalcSpot.h"
#include "support/QtPrinters.h"
#include "vbscript/VbsEngine.h"

#include <cmath>
#include <gtest/gtest.h>

namespace kx::test {
namespace {

// These are slot numbers into board.Fn. The constructor fills slots 1 to 3 and leaves EmptySlot
// unset, and insertion from an unset slot does nothing.
enum Slot { HypotSlot = 1, HalfSlot = 2, TauSlot = 3, EmptySlot = 4 };

class FunctionInserterTest : public ::testing::Test {
protected:
    // The build order matters. env must point at host and options before TCalcSpot copies it. The
    // spot is initialised and parsed before the port wraps it, and the inserter wraps the port.
    // The members that hold pointers are declared after what they point to, so they are destroyed
    // first.
    FunctionInserterTest()
        : host(std::make_unique<vbs::VbsEngine>())
        , options(QString()) {
        env.host = &host;
        env.options = &options;
        // The last argument to add is the function's argument count: Hypot takes 2, Half 1 and Tau
        // 0. The loop then registers the same three names with the host under the board "Geo".
        Ref<TestFuncBoard> geo = host.addFuncBoard(QStringLiteral("Geo"));
        geo->add(
            QStringLiteral("Hypot"), [](const std::vector<double>& x) { return std::hypot(x[0], x[1]); }, 2);
        geo->add(
            QStringLiteral("Half"), [](const std::vector<double>& x) { return x[0] / 2; }, 1);
        geo->add(
            QStringLiteral("Tau"), [](const std::vector<double>&) { return 2 * M_PI; }, 0);
        for (const char* fn : {"Hypot", "Half", "Tau"})
            host.addFunction(QStringLiteral("Geo"), QString::fromLatin1(fn), {});
        board.BoardName = QStringLiteral("Geo");
        // The slots carry the parameter names ("a", "b", "x"), and these appear as placeholders in
        // an inserted call such as "Hypot(a,b)".
        board.Fn(HypotSlot) = Function("Hypot", {"a", "b"});
        board.Fn(HalfSlot) = Function("Half", {"x"});
        board.Fn(TauSlot) = Function("Tau", {});
        spot = std::make_unique<TCalcSpot>(env);
        spot->Init();
        spot->Parse();
        port = std::make_unique<TCalcSpotPort>(*spot);
        inserter = std::make_unique<TFunctionInserter>(*port, options);
    }

    bool insert(Slot slot) { return inserter->InsertFunction(board, QStringLiteral("Geo"), slot); }
    // Returns the text of an EM thrown by the insertion, or an empty string when nothing was
    // thrown. The bool result is dropped.
    QString insertError(Slot slot) {
        try {
            insert(slot);
        } catch (const EM& e) {
            return e.message();
        }
        return {};
    }
    // line(i) is expression i and var(i) is variable i. Each is dereferenced without a null check,
    // so the index must exist.
    TExpr& line(int i = 0) { return *spot->Exprs.Expr(i); }
    TPmt& var(int i) { return *spot->Vars.Var(i); }

    TestHost host;
    TOptions options;
    TWorkspaceEnv env;
    std::unique_ptr<TCalcSpot> spot;
    TInnerFB board;
    std::unique_ptr<TCalcSpotPort> port;
    std::unique_ptr<TFunctionInserter> inserter;
};

// Caret 3 lies just before "(", so the group lends its parentheses: Half(6+4) gives 5, and 2*5+1
// gives the calculated 11. The caret stays at 3.
TEST_F(FunctionInserterTest, AnExpressionTakesTheCallAndIsCalculated) {
    spot->SetCalcField(-1, QStringLiteral("2*(6+4)+1"));
    spot->ActivateItem(-1);
    line().SetSelPos(3); // just before the opening parenthesis
    ASSERT_TRUE(insert(HalfSlot));
    EXPECT_EQ(line().GetText(), QStringLiteral("2*Half(6+4)+1"));
    EXPECT_EQ(line().GetSelPos(), 3);
    EXPECT_EQ(line().cbResult.Text(), QStringLiteral("11"));
}

// Item 1 is var(0), so variable item numbers start at 1. The value text is "3 [m]", and caret 2
// falls on "[" inside the units. There it counts as the value's end, so "+Hypot(a,b)" follows the
// 3 and the units remain at the end.
TEST_F(FunctionInserterTest, AVariableKeepsItsUnits) {
    spot->SetCalcField(1, QStringLiteral("c = 3 [m]"));
    spot->ActivateItem(1);
    var(0).SetSelPos(2);
    ASSERT_TRUE(insert(HypotSlot));
    EXPECT_EQ(var(0).GetText(), QStringLiteral("3+Hypot(a,b) [m]"));
    EXPECT_EQ(var(0).Units(), QStringLiteral("m"));
    EXPECT_EQ(var(0).GetSelPos(), 2);
}

// Item 2 is the second of two empty variables. Once filled, the variable is moved ahead of the
// empty one to index 0. It is the same object, so it stays the active item.
TEST_F(FunctionInserterTest, AVariableThatFillsMovesAheadAndStaysActive) {
    ASSERT_GE(spot->Vars.Count(), 2);
    ASSERT_TRUE(var(0).IsEmptyVar() && var(1).IsEmptyVar());
    spot->ActivateItem(2);
    TPmt* second = &var(1);
    ASSERT_TRUE(insert(HypotSlot));
    EXPECT_EQ(second->GetText(), QStringLiteral("Hypot(a,b)"));
    EXPECT_EQ(spot->Vars.IndexOf(second), 0);
    EXPECT_EQ(spot->ActiveItem(), second);
}

// FrameExit leaves Mark in the field where the caret was. The call goes in at the mark. cbExpr
// still shows the mark before the call, while GetText leaves it out.
TEST_F(FunctionInserterTest, AMarkedFieldKeepsItsMarkAtTheCaret) {
    spot->SetCalcField(-1, QStringLiteral("3*"));
    spot->ActivateItem(-1);
    spot->FrameExit(); // the focus went to the button: the field shows the mark
    ASSERT_TRUE(line().GetMarked());
    ASSERT_TRUE(insert(HypotSlot));
    EXPECT_EQ(line().cbExpr.Text(), QStringLiteral("3*") + Mark + QStringLiteral("Hypot(a,b)"));
    EXPECT_EQ(line().GetText(), QStringLiteral("3*Hypot(a,b)"));
}

TEST_F(FunctionInserterTest, TheProgramEditorGetsQualifiedCallsOnItsLine) {
    spot->SetViewMode(cvProgram);
    spot->SetCalcModeAll(TCalcMode::Manual);
    spot->SetCalcField(0, QStringLiteral("t = 8\r\nu = t*2\r\n"));
    spot->ActivateItem(0);
    // Positions in the program editor start at 1. "t = 8\r\nu = " is 11 characters, so position 12
    // with length 1 selects the "t" on line two.
    spot->Exprs.SetSelPos(QStringLiteral("t = 8\r\nu = ").size() + 1);
    spot->Exprs.SetSelLen(1);
    // Manual mode: the selected «t» gives way to the call.
    ASSERT_TRUE(insert(HalfSlot));
    EXPECT_EQ(spot->Exprs.program.PlainText(), QStringLiteral("t = 8\r\nu = Geo.Half(x)*2\r\n"));
    EXPECT_EQ(spot->Exprs.GetSelPos(), QStringLiteral("t = 8\r\nu = ").size() + 1);
    // Automatic mode: the operand at the caret is the argument.
    spot->SetCalcModeAll(TCalcMode::Automatic);
    // Position 5 lies just before "8". In automatic mode that operand becomes Half's argument, and
    // the caret is left at 5.
    spot->Exprs.SetSelPos(QStringLiteral("t = ").size() + 1);
    ASSERT_TRUE(insert(HalfSlot));
    EXPECT_EQ(spot->Exprs.program.PlainText(), QStringLiteral("t = Geo.Half(8)\r\nu = Geo.Half(x)*2\r\n"));
    EXPECT_EQ(spot->Exprs.GetSelPos(), 5);
}

TEST_F(FunctionInserterTest, OnlyTheAutomaticModeWrapsOperands) {
    // Only Automatic wraps the selected "4". Manual and Semiauto replace it with the call
    // "Half(x)". The loop ends in Automatic, and Half(4)+1 gives the result 3.
    for (TCalcMode mode : {TCalcMode::Manual, TCalcMode::Semiauto, TCalcMode::Automatic}) {
        spot->SetCalcModeAll(mode);
        spot->SetCalcField(-1, QStringLiteral("4+1"));
        spot->ActivateItem(-1);
        line().SetSelPos(1);
        line().SetSelLen(1);
        ASSERT_TRUE(insert(HalfSlot));
        EXPECT_EQ(line().GetText(),
                  mode == TCalcMode::Automatic ? QStringLiteral("Half(4)+1") : QStringLiteral("Half(x)+1"));
    }
    EXPECT_EQ(line().cbResult.Text(), QStringLiteral("3"));
}

// With fullSyntax the board's name qualifies the call. Tau takes no parameters, so "+Geo.Tau()" is
// added at the end, and the result is 1 + 2π.
TEST_F(FunctionInserterTest, TheFullSyntaxOptionQualifiesTheCall) {
    options.fullSyntax = true;
    spot->SetCalcField(-1, QStringLiteral("1"));
    spot->ActivateItem(-1);
    ASSERT_TRUE(insert(TauSlot));
    EXPECT_EQ(line().GetText(), QStringLiteral("1+Geo.Tau()"));
    EXPECT_DOUBLE_EQ(spot->GetCalcResult(-1).toDouble(), 1 + 2 * M_PI);
}

// The caret in the result field or in a variable's name field gives "Wrong place for a function".
// A locked spot or a read-only field gives "Wrong field for a function". After the refusal the
// text is unchanged.
TEST_F(FunctionInserterTest, FieldsThatCannotTakeACallAreRefused) {
    spot->SetCalcField(-1, QStringLiteral("1"));
    spot->ActivateItem(-1);
    line().resultFocused = true; // the result field has the caret
    EXPECT_EQ(insertError(HalfSlot), QStringLiteral("Wrong place for a function"));
    line().resultFocused = false;

    spot->ActivateItem(1);
    var(0).nameFocused = true; // a variable's name field
    EXPECT_EQ(insertError(HalfSlot), QStringLiteral("Wrong place for a function"));
    var(0).nameFocused = false;

    ASSERT_TRUE(spot->SetLock(QStringLiteral("pin"))); // a module runs
    EXPECT_EQ(insertError(HalfSlot), QStringLiteral("Wrong field for a function"));
    ASSERT_TRUE(spot->SetLock(QStringLiteral("pin")));

    line().cbExpr.SetReadOnly(true);
    spot->ActivateItem(-1);
    EXPECT_EQ(insertError(HalfSlot), QStringLiteral("Wrong field for a function"));
    EXPECT_EQ(line().GetText(), QStringLiteral("1"));
}

// The unset slot 4 and the out-of-range slots 0, 21 and -3 return false without throwing and leave
// the field as it was.
TEST_F(FunctionInserterTest, AnEmptyOrUnknownSlotDoesNothing) {
    spot->SetCalcField(-1, QStringLiteral("1"));
    spot->ActivateItem(-1);
    for (int slot : {int(EmptySlot), 0, 21, -3})
        EXPECT_FALSE(inserter->InsertFunction(board, QStringLiteral("Geo"), slot)) << slot;
    EXPECT_EQ(line().GetText(), QStringLiteral("1"));
}

// port->State() hands FunctionFromWorkspace the spot's variables, expression and project texts.
// "length_of_rod" is cut to the eight characters "length_o". n = 4 gives an integer parameter. The
// made code is then run by the host's engine: Rods(2, 3) gives 6.
TEST_F(FunctionInserterTest, TheStateOfTheWorkspaceMakesAFunction) {
    spot->SetCalcModeAll(TCalcMode::Manual);
    spot->SetCalcField(1, QStringLiteral("length_of_rod = 1.5 [m]"));
    spot->SetCalcField(2, QStringLiteral("n = 4"));
    spot->SetCalcField(-1, QStringLiteral("length_of_rod*n"));
    spot->project.hyperlink = QStringLiteral("https://example.org/rod");
    spot->project.memo = QStringLiteral("Rods laid end to end");
    ASSERT_TRUE(spot->Evaluate()) << host.lastError.toStdString();
    const tFn fn = FunctionFromWorkspace(QStringLiteral("Rods"), port->State());
    EXPECT_EQ(fn.Code, QStringLiteral("function Rods(length_o,n)\nRods = length_o*n\nend function"));
    ASSERT_EQ(fn.Params.size(), 2u);
    EXPECT_EQ(fn.Params[0].ParUnits, QStringLiteral("m"));
    EXPECT_EQ(fn.Params[0].ParType, vkDouble);
    EXPECT_EQ(fn.Params[1].ParType, vkInteger);
    EXPECT_EQ(fn.FnHyperlink, spot->project.hyperlink);
    EXPECT_EQ(fn.FnHelp, spot->project.memo);
    ASSERT_TRUE(host.engine().execute(fn.Code));
    EXPECT_DOUBLE_EQ(host.engine().evaluate(QStringLiteral("Rods(2, 3)")).toDouble(), 6.0);
}

} // namespace
} // namespace kx::test
