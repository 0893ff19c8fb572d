// The workspace over the VBScript engine, as the program runs it by default.
#include "TestHost.h"
#include "core/workspace/CalcSpot.h"
#include "vbscript/VbsEngine.h"

#include <cmath>
#include <gtest/gtest.h>

namespace kx::test {
namespace {

class VbsWorkspaceTest : public ::testing::Test {
protected:
    // The host owns the VBScript engine. env must point at the host and options before TCalcSpot
    // is built from it, and Init runs before Parse.
    VbsWorkspaceTest()
        : host(std::make_unique<vbs::VbsEngine>())
        , options(QString()) {
        env.host = &host;
        env.options = &options;
        spot = std::make_unique<TCalcSpot>(env);
        spot->Init();
        spot->Parse();
    }

    // Both helpers dereference without checks. Lines and variables are counted from 0 here, while
    // the calc-field indices count expressions from -1 and variables from 1.
    TExpr& line(int i) { return *spot->Exprs.Expr(i); }
    TPmt& var(int i) { return *spot->Vars.Var(i); }

    TestHost host;
    TOptions options;
    TWorkspaceEnv env;
    std::unique_ptr<TCalcSpot> spot;
};

TEST_F(VbsWorkspaceTest, DivisionByZeroShowsAQuestionMarkAndTheEnginesError) {
    // In manual mode the engine's own message opens one dialog and the result shows "?". Switching
    // to automatic recalculates and puts the same message into the result hint without another
    // dialog.
    spot->SetCalcModeAll(TCalcMode::Manual);
    spot->SetCalcField(-1, QStringLiteral("1/0"));
    EXPECT_FALSE(spot->Evaluate());
    EXPECT_EQ(line(0).cbResult.Text(), QStringLiteral("?"));
    ASSERT_EQ(host.dialogs.size(), 1);
    EXPECT_EQ(host.dialogs[0], QStringLiteral("Division by zero"));
    // In automatic mode the same error goes to the hints.
    spot->SetCalcModeAll(TCalcMode::Automatic);
    EXPECT_EQ(host.dialogs.size(), 1);
    EXPECT_TRUE(line(0).cbResult.hint.contains(QStringLiteral("| Error: Division by zero")));
}

TEST_F(VbsWorkspaceTest, RulesRangesAndExpressions) {
    // Field 1 is the first variable and field -1 the first expression. After one Evaluate, each
    // SetRangeValue and EvalNext pair recomputes the expressions for that x. k = 2*x is a rule, so
    // -2 gives 2 * x * x.
    spot->SetCalcField(1, QStringLiteral("x = 0..1;0.00001"));
    spot->SetCalcField(2, QStringLiteral("k = 2*x"));
    spot->Exprs.SetExprMode(emParametric);
    spot->SetCalcField(-1, QStringLiteral("Sin(x)*Exp(-x/10)+x^2"));
    spot->SetCalcField(-2, QStringLiteral("k*x"));
    ASSERT_TRUE(spot->Evaluate());
    EXPECT_EQ(var(1).Status(), vsRule);
    for (double x : {0.0, 0.3, 1.0}) {
        spot->SetRangeValue(1, x);
        ASSERT_TRUE(spot->EvalNext());
        EXPECT_DOUBLE_EQ(spot->GetCalcResult(-1).toDouble(), std::sin(x) * std::exp(-x / 10) + x * x);
        EXPECT_DOUBLE_EQ(spot->GetCalcResult(-2).toDouble(), 2 * x * x);
    }
}

TEST_F(VbsWorkspaceTest, RuleTurnsIntoTextAndDeletedNamesBecomeNull) {
    spot->SetCalcField(1, QStringLiteral("a = 2"));
    spot->SetCalcField(2, QStringLiteral("b = sin(a)"));
    EXPECT_EQ(var(1).Status(), vsRule);
    EXPECT_DOUBLE_EQ(var(1).Value().toDouble(), std::sin(2.0));
    EXPECT_EQ(var(1).ResultText(), QStringLiteral("0.9093"));
    // Deleting «a» assigns it Null: sin(Null) is no number, so «b» is Text again.
    spot->Vars.DeleteVar(0);
    spot->Evaluate();
    EXPECT_TRUE(host.log.contains(QStringLiteral(": a = Null")));
    EXPECT_TRUE(host.engine().evaluate(QStringLiteral("IsNull(a)")).toBool());
    EXPECT_EQ(var(0).Status(), vsText);
    EXPECT_EQ(var(0).ResultText(), QStringLiteral("?"));
}

TEST_F(VbsWorkspaceTest, NameWithoutValueIsAssignedEmpty) {
    spot->SetCalcField(1, QStringLiteral("e = 5"));
    // A name with an empty value is assigned VBScript's Empty.
    var(0).SetValue(QString());
    spot->Evaluate();
    EXPECT_TRUE(host.engine().evaluate(QStringLiteral("IsEmpty(e)")).toBool());
}

TEST_F(VbsWorkspaceTest, AssignsIntoAUserDataBoard) {
    Ref<TestDataBoard> board = host.addDataBoard(QStringLiteral("dt1"), true);
    spot->SetCalcField(1, QStringLiteral("dt1 = Array(1, 2, 3)"));
    EXPECT_EQ(var(0).NameType(), ntBlock);
    EXPECT_TRUE(board->data.isArray());
    // In VBScript the board assignment is written as a "call dt1.SetData(...)" statement.
    EXPECT_TRUE(host.log.contains(QStringLiteral(": call dt1.SetData(Array(1, 2, 3))")));
}

TEST_F(VbsWorkspaceTest, ProgramView) {
    spot->SetViewMode(cvProgram);
    spot->SetCalcModeAll(TCalcMode::Manual);
    // The program's loop makes t = 1 + 2 + 3 + 4 = 10, so the expression t * 2 gives 20. The
    // program script wraps the text in a Sub after "dim X_" and assigns the expression to X_.
    spot->SetCalcField(0, QStringLiteral("t = 0\r\nFor i = 1 To 4\r\n  t = t + i\r\nNext"));
    spot->SetCalcField(-1, QStringLiteral("t * 2"));
    spot->SetCalcField(1, QStringLiteral("w = 3"));
    EXPECT_EQ(spot->Exprs.ProgramScript(),
              QStringLiteral("dim X_\r\nSub Korvax_\r\nt = 0\r\nFor i = 1 To 4\r\n  t = t + i\r\nNext\r\nX_ "
                             "= t * 2\r\nEnd Sub"));
    ASSERT_TRUE(spot->Evaluate()) << host.lastError.toStdString();
    EXPECT_EQ(line(0).cbResult.Text(), QStringLiteral("20"));
    // An error in the program fails the calculation; its line is counted
    // from the program text, without the two lines the script puts before it.
    spot->SetCalcField(0, QStringLiteral("t = 1\r\nt = t / 0"));
    EXPECT_FALSE(spot->Evaluate());
    EXPECT_EQ(host.lastErrorLine, 2);
    // The earlier result does not stay beside the failed program.
    EXPECT_EQ(line(0).cbResult.Text(), QStringLiteral("?"));
    EXPECT_TRUE(spot->GetCalcResult(-1).isNull());
}

TEST_F(VbsWorkspaceTest, TypingAProgramInAutomaticModeReportsErrorsInItsHint) {
    spot->SetViewMode(cvProgram);
    // In automatic mode each SetText calculates. An unfinished line puts "| Error: " into
    // programHint instead of opening a dialog, and a finished one restores "| Program".
    spot->SetCalcModeAll(TCalcMode::Automatic);
    // Each keystroke calculates; the unfinished line must not open a dialog.
    for (const QString& typed : {QStringLiteral("t = 2 *"), QStringLiteral("t = 2 * 3")})
        spot->Exprs.SetText(typed);
    spot->Exprs.SetText(QStringLiteral("t = 2 *"));
    EXPECT_TRUE(host.dialogs.isEmpty()) << host.dialogs.join(u'\n').toStdString();
    EXPECT_TRUE(spot->Exprs.programHint.startsWith(QStringLiteral("| Error: ")))
        << spot->Exprs.programHint.toStdString();
    // Finished, the hint is the editor's own again.
    spot->Exprs.SetText(QStringLiteral("t = 2 * 3"));
    EXPECT_EQ(spot->Exprs.programHint, QStringLiteral("| Program"));
    // The Calculate command still shows the error with its line.
    spot->Exprs.SetText(QStringLiteral("t = 1\r\nt = t *"));
    EXPECT_TRUE(host.dialogs.isEmpty());
    // Only Evaluate shows the error as a dialog, with the line counted within the program text.
    EXPECT_FALSE(spot->Evaluate());
    EXPECT_EQ(host.dialogs.size(), 1);
    EXPECT_EQ(host.lastErrorLine, 2);
}

TEST_F(VbsWorkspaceTest, AScriptDrivesCalcLikeDirectCalls) {
    // The script drives the same spot through Calc_. For x = 0, 0.5, 1, 1.5 and 2, x*x + 1 gives
    // 1, 1.25, 2, 3.25 and 5. The direct calls afterwards must match it.
    const QString script = QStringLiteral(
        "Calc_.SetCalcField 1, \"x = 0..2;0.5\"\r\n"
        "Calc_.SetCalcField -1, \"x*x + 1\"\r\n"
        "ok = Calc_.Evaluate()\r\n"
        "out = \"\"\r\n"
        "For i = 0 To 4\r\n"
        "  Calc_.SetRangeValue 1, i * 0.5\r\n"
        "  If Not Calc_.EvalNext() Then out = out & \"!\"\r\n"
        "  out = out & Calc_.GetCalcResult(-1) & \";\"\r\n"
        "Next\r\n"
        "out = ok & \":\" & out & Calc_.HighCalcItems & \":\" & Calc_.GetCalcResultType(1)\r\n");
    ASSERT_TRUE(host.engine().execute(script)) << host.lastError.toStdString();
    EXPECT_EQ(host.engine().evaluate(QStringLiteral("out")).toString(),
              QStringLiteral("True:1;1.25;2;3.25;5;2:double"));
    std::vector<double> direct;
    for (int i = 0; i <= 4; ++i) {
        spot->SetRangeValue(1, i * 0.5);
        ASSERT_TRUE(spot->EvalNext());
        direct.push_back(spot->GetCalcResult(-1).toDouble());
    }
    EXPECT_EQ(direct, (std::vector<double>{1, 1.25, 2, 3.25, 5}));
    // Lock round trips from a script.
    ASSERT_TRUE(
        host.engine().execute(QStringLiteral("a = Calc_.SetLock(\"p1\") : b = Calc_.SetLock(\"p2\") : "
                                             "c = Calc_.SetLock(\"\") : d = Calc_.SetLock(\"p1\")")));
    EXPECT_EQ(host.engine().evaluate(QStringLiteral("a & b & c & d")).toString(),
              QStringLiteral("TrueFalseTrueTrue"));
    EXPECT_FALSE(spot->Locked());
    // Calc_.Version must report the same number as the static TCalcSpot::Version().
    EXPECT_EQ(host.engine().evaluate(QStringLiteral("Calc_.Version")).toLong(), TCalcSpot::Version());
}

} // namespace
} // namespace kx::test
