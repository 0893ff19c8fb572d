// The script host with the VBScript engine: the same contract as with
// JScript, plus what only VBScript has (by-reference arguments, Set, dim).
#include "ScriptTestSupport.h"
#include "boards/highlighter/SynVBScriptSyn.h"
#include "platform/Plugin.h"

#include <cmath>

using namespace kx;
using namespace kx::test;

namespace {

struct VBScriptHost : HostFixture {
    Ref<FakeCalc> calc = makeRef<FakeCalc>();
    TSynVBScriptSyn highlighter;
    void SetUp() override {
        HostFixture::SetUp();
        if (!CreateScriptEngine(ScriptLanguage::VBScript)) GTEST_SKIP() << "no VBScript engine in this build";
        manager->SetHighlighter(&highlighter);
        manager->RegisterScriptObject(*calc);
        manager->InitHost(); // VBScript
        ui.events.clear();
    }
    Variant eval(const QString& expr) {
        Variant v;
        manager->EvalExpr(expr, v);
        return v;
    }
    QString moniker(const QString& file) const {
        return scripttext::Quote(QStringLiteral("script:") + DataPath(file), ScriptLanguage::VBScript);
    }
};

// With scale set to 2 the expected return is twice the value written back through the by-reference
// third argument: r ends at 3 and s at 6.
TEST_F(VBScriptHost, ANamedObjectsMethodSetsAByReferenceArgument) {
    calc->scale = 2;
    // The colon puts two VBScript statements on one line, so r exists before Add gets it by
    // reference.
    ASSERT_TRUE(manager->ExecScript(QStringLiteral("r = 0 : s = Calc_.Add(1, 2, r)")));
    EXPECT_EQ(eval(QStringLiteral("s")).toDouble(), 6);
    EXPECT_EQ(eval(QStringLiteral("r")).toDouble(), 3);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
}

// Evaluating before the variable exists gives Null rather than failing for good; once AssignVar
// defines a, the same text computes 2 * 2 = 4.
TEST_F(VBScriptHost, ANameAnExpressionMetBeforeItsVariableExistedWorksOnceAssigned) {
    // The workspace's usual order: an expression typed before its variable.
    EXPECT_TRUE(eval(QStringLiteral("a * 2")).isNull());
    ASSERT_TRUE(manager->AssignVar(QStringLiteral("a"), QStringLiteral("2")));
    EXPECT_EQ(eval(QStringLiteral("a * 2")).toDouble(), 4);
}

TEST_F(VBScriptHost, EvalExprGivesScalarsVectorsAndMatrices) {
    EXPECT_EQ(eval(QStringLiteral("1.5 * 4")).toDouble(), 6);
    // `seen` holds what reached the engine; an expression is evaluated by assigning it to a
    // declared temporary s_ under Option Explicit.
    EXPECT_TRUE(seen.contains(QStringLiteral("Option Explicit\r\ndim s_\r\ns_ = 1.5 * 4\r\n")));
    EXPECT_EQ(eval(QStringLiteral("\"a\" & \"b\"")).toString(), QStringLiteral("ab"));
    const Variant vec = eval(QStringLiteral("Array(1, 2, 3)"));
    ASSERT_TRUE(vec.isArray());
    EXPECT_EQ(vec.rawArray().dimensions(), 1);
    EXPECT_EQ(vec.rawArray().size(), 3);
    // The named object returns a two-dimensional array, which arrives as a Variant array with two
    // dimensions and can be read by index.
    const Variant m = eval(QStringLiteral("Calc_.Matrix()"));
    ASSERT_TRUE(m.isArray());
    ASSERT_EQ(m.rawArray().dimensions(), 2);
    EXPECT_EQ(m.rawArray().at(2, 1).toDouble(), 21);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    // Option Explicit: an unknown name fails instead of being Empty.
    EXPECT_TRUE(eval(QStringLiteral("nosuch + 1")).isNull());
    // The failing name produces exactly one message and a Null result.
    EXPECT_EQ(messages().size(), 1);
}

TEST_F(VBScriptHost, AScriptErrorIsReportedWithLineAndPosition) {
    // Division by zero on the second line makes ExecScript return false.
    EXPECT_FALSE(manager->ExecScript(QStringLiteral("a = 1\r\nb = a / 0")));
    ASSERT_EQ(messages().size(), 1);
    // The single message quotes the failing source line after "->" and gives its line and
    // position.
    EXPECT_TRUE(messages()[0].contains(QStringLiteral("-> b = a / 0"))) << messages()[0].toStdString();
    EXPECT_TRUE(messages()[0].contains(QStringLiteral("At line:2 pos:"))) << messages()[0].toStdString();
}

// Each case gives the expected result of the quote check; when the text is rejected nothing is
// handed to the engine, so `seen` stays empty. VBScript escapes a quote by doubling it, an
// apostrophe outside a string starts a comment, and Rem after a colon starts one too, but "Remark"
// is just a name, so its quote stays open.
TEST_F(VBScriptHost, UnbalancedQuotesAreRejectedBeforeTheEngine) {
    struct Case {
        const char* text;
        bool balanced;
    };
    const Case cases[] = {
        {"\"a\"\"b\"", true}, {"\"it's\" & \"x\"", true}, {"1 ' a \" in a comment", true},
        {"\"abc", false},     {"\"a\"\"", false}, {"1 : Rem don't \"stop", true}, {"Remark = \"a", false},
    };
    for (const Case& c : cases) {
        seen.clear();
        // The result is thrown away; a temporary Variant gives EvalExpr the lvalue reference it
        // needs, and it lives until the end of the statement.
        manager->EvalExpr(QString::fromUtf8(c.text), *std::make_unique<Variant>());
        EXPECT_EQ(seen.isEmpty(), !c.balanced) << c.text;
    }
}

TEST_F(VBScriptHost, AssignVarDeclaresAndNullsAFailure) {
    manager->SetExplicit(true);
    seen.clear();
    EXPECT_TRUE(manager->AssignVar(QStringLiteral("x"), QStringLiteral("2 * 3")));
    // The assignment is held to Option Explicit, as expressions are.
    EXPECT_EQ(seen.mid(0, 2), (QStringList{QStringLiteral("dim x"),
                                           QStringLiteral("Option Explicit\r\ndim x\r\nx = 2 * 3")}));
    EXPECT_EQ(eval(QStringLiteral("x")).toDouble(), 6);
    EXPECT_FALSE(manager->AssignVar(QStringLiteral("y"), QStringLiteral("1 / 0")));
    // A failed assignment still sets the variable, to Null, so a later read gives Null instead of
    // an old value.
    EXPECT_TRUE(seen.contains(QStringLiteral("y = Null")));
    // A name nothing defines is an error, not an Empty that computes as 0.
    EXPECT_FALSE(manager->AssignVar(QStringLiteral("z"), QStringLiteral("undefinedName + 1")));
    EXPECT_TRUE(eval(QStringLiteral("z")).isNull());
}

// No script text is sent, so the value never goes through a decimal rendering; 0.1 + 0.2 is not
// exactly 0.3 as a double, and VBScript's own 0.1 + 0.2 has to compare equal to the stored value.
TEST_F(VBScriptHost, AssignNumberGivesTheExactDoubleWithoutAStatement) {
    manager->SetExplicit(true);
    seen.clear();
    const double x = 0.1 + 0.2;
    EXPECT_TRUE(manager->AssignNumber(QStringLiteral("x"), x));
    EXPECT_TRUE(seen.isEmpty()) << seen.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(eval(QStringLiteral("x")).toDouble(), x);
    EXPECT_TRUE(eval(QStringLiteral("x = 0.1 + 0.2")).toBool());
}

// Both boards name the same Trig board in the same file but sit in different groups; the global
// script has to declare and bind Trig only once.
TEST_F(VBScriptHost, TwoFunctionBoardsInTwoGroupsDeclareTheSharedBoardOnce) {
    const QString trig = DataPath(QStringLiteral("TrigV.wsc"));
    manager->AddGroup(QStringLiteral("G1"));
    manager->AddGroup(QStringLiteral("G2"));
    FakeBoard a1(QStringLiteral("Trig"), QStringLiteral("G1"), BoardKind::Function, trig);
    FakeBoard a2(QStringLiteral("Trig"), QStringLiteral("G2"), BoardKind::Function, trig);
    a1.content = Functions({QStringLiteral("sind"), QStringLiteral("hyp")}, true);
    ASSERT_TRUE(manager->OpenBoard(a1));
    ASSERT_TRUE(manager->OpenBoard(a2));
    // The board starts with Deg_ set to false in the global script; SetDegrees(true) below
    // switches it on.
    EXPECT_EQ(manager->GlobalScript(),
              QStringLiteral("dim Trig\r\nSet Trig = GetObject(%1)\r\nTrig.Deg_ = false\r\n")
                  .arg(moniker(QStringLiteral("TrigV.wsc"))));
    manager->SetDegrees(true);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    // A function listed in the board's content is rewritten as a call on the board's object.
    const QString sind = manager->TranslateFunctions(QStringLiteral("sind(30)"));
    EXPECT_EQ(sind, QStringLiteral("Trig.sind(30)"));
    // In degrees, sin(30) is 0.5.
    EXPECT_NEAR(eval(sind).toDouble(), 0.5, 1e-6);
    // The component's ByRef parameter reaches the caller's variable.
    ASSERT_TRUE(manager->ExecScript(QStringLiteral("r = 0 : h = Trig.hyp(3, 4, r)")));
    EXPECT_DOUBLE_EQ(eval(QStringLiteral("h")).toDouble(), 5);
    // hyp(3, 4, r) returns 5 and writes 25, which is 3*3 + 4*4, into r.
    EXPECT_DOUBLE_EQ(eval(QStringLiteral("r")).toDouble(), 25);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
}

// Components written in JScript and in VBScript are both bound with GetObject and used from the
// same VBScript host.
TEST_F(VBScriptHost, ComponentsOfBothLanguagesWorkFromVBScript) {
    ASSERT_TRUE(manager->ExecScript(
        QStringLiteral("Set J = GetObject(%1)\r\nSet V = GetObject(%2)")
            .arg(moniker(QStringLiteral("TrigJ.wsc")), moniker(QStringLiteral("TrigV.wsc")))));
    ASSERT_TRUE(manager->ExecScript(QStringLiteral("J.Deg_ = True\r\nV.Deg_ = True")));
    EXPECT_NEAR(eval(QStringLiteral("J.sind(30) + V.sind(30)")).toDouble(), 1, 1e-6);
    EXPECT_DOUBLE_EQ(eval(QStringLiteral("J.hyp(6, 8)")).toDouble(), 10);
    EXPECT_TRUE(eval(QStringLiteral("V.Deg_")).toBool());
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();

    EXPECT_TRUE(eval(QStringLiteral("V.bad(1)")).isNull());
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].contains(QStringLiteral("-> bad = x / 0"))) << messages()[0].toStdString();
    // An error raised inside the component reports the component's own source line and position.
    EXPECT_TRUE(messages()[0].contains(QStringLiteral("At line:60 pos:"))) << messages()[0].toStdString();
    // A member the component does not make public yields Null.
    EXPECT_TRUE(eval(QStringLiteral("V.secret()")).isNull());

    // A public Sub is called as a statement.
    ui.events.clear();
    ASSERT_TRUE(manager->ExecScript(QStringLiteral("V.setDeg False")));
    EXPECT_FALSE(eval(QStringLiteral("V.Deg_")).toBool());
    // With degrees off, sind(90) is the sine of 90 radians.
    EXPECT_NEAR(eval(QStringLiteral("V.sind(90)")).toDouble(), std::sin(90.0), 1e-9);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
}

TEST_F(VBScriptHost, AVBScriptComponentWorksFromJScript) {
    // Switched to JScript, the moniker has to be quoted by JScript rules.
    manager->SetScriptLanguage(ScriptLanguage::JScript);
    ASSERT_TRUE(manager->ExecScript(
        QStringLiteral("var V = GetObject(%1); V.Deg_ = true;")
            .arg(scripttext::Quote(QStringLiteral("script:") + DataPath(QStringLiteral("TrigV.wsc")), ScriptLanguage::JScript))));
    Variant v;
    // In degrees sind(90) is 1 and hyp(3, 4, 0) is 5, hence 6; a literal goes where the ByRef
    // argument is expected.
    ASSERT_TRUE(manager->EvalExpr(QStringLiteral("V.sind(90) + V.hyp(3, 4, 0)"), v));
    EXPECT_NEAR(v.toDouble(), 6, 1e-9);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
}

TEST_F(VBScriptHost, CreateObjectMakesAPluginObject) {
    QString error;
    // The plugin is registered in the manager's own registry file, which lets CreateObject find
    // its name.
    ASSERT_TRUE(RegisterPluginLibrary(QStringLiteral(KORVAX_TEST_PLUGIN), manager->RegistryFile(), &error))
        << error.toStdString();
    ASSERT_TRUE(manager->ExecScript(
        QStringLiteral("Set c = CreateObject(\"Korvax.TestCounter\")\r\nsum = 0\r\nt = c.Add(4, 5, sum)")));
    EXPECT_DOUBLE_EQ(eval(QStringLiteral("sum")).toDouble(), 9);
    EXPECT_DOUBLE_EQ(eval(QStringLiteral("t + c.Total")).toDouble(), 18);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    // An unregistered name makes ExecScript return false and report exactly one message.
    EXPECT_FALSE(manager->ExecScript(QStringLiteral("Set d = CreateObject(\"Korvax.Unknown\")")));
    EXPECT_EQ(messages().size(), 1);
}

} // namespace
