// The workspace over the program's own script host, in both languages.
#include "boards/highlighter/SynVBScriptSyn.h"
#include "core/messages/Messages.h"
#include "core/script/Board.h"
#include "core/script/BrdManager.h"
#include "core/script/EngineFactory.h"
#include "core/app/BrdManagerPort.h"
#include "core/workspace/CalcSpot.h"
#include "platform/Paths.h"

#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace kx::test {
namespace {

// A dispatch object named "DataBoard" whose SetData stores its first argument in data and counts
// calls in sets. The comma expression returns an empty Variant as the call's result.
class DataDispatch : public DispatchObject {
public:
    DataDispatch()
        : DispatchObject(QStringLiteral("DataBoard")) {
        function(
            QStringLiteral("SetData"), [this](Args& a) { return data = a[0], ++sets, Variant(); }, 1, 1);
    }
    // Last value a script passed to SetData.
    Variant data;
    // Number of SetData calls. Tests check it stays 0 when a name is refused.
    int sets = 0;
};

// A minimal data board with a name and file that can change. It is always enabled, its group is
// always "Test", and setters for group and enabled do nothing.
class DataBoard : public IBoard {
public:
    DataBoard(QString name, QString file)
        : name_(std::move(name))
        , file_(std::move(file))
        , dispatch_(new DataDispatch) {}
    QString BoardName() const override { return name_; }
    void SetBoardName(const QString& name) override { name_ = name; }
    QString GroupName() const override { return QStringLiteral("Test"); }
    void SetGroupName(const QString&) override {} // the test group is never renamed
    BoardKind Kind() const override { return BoardKind::Data; }
    QString FileName() const override { return file_; }
    void SetFileName(const QString& name) override { file_ = name; }
    bool Enabled() const override { return true; }
    void SetEnabled(bool) override {}
    // Hands out the board's single DataDispatch, so values the workspace assigns through the
    // script can be read back with data().
    Ref<IDispatchObject> Dispatch() override { return Ref<IDispatchObject>(dispatch_.get()); }
    DataDispatch& data() { return *dispatch_; }

private:
    QString name_, file_;
    Ref<DataDispatch> dispatch_;
};

// A function board whose content is given, not read from a component file.
class FuncBoard : public IBoard {
public:
    // A function board whose inner content is handed in rather than read from a file.
    FuncBoard(QString name, std::shared_ptr<TInnerFB> content)
        : name_(std::move(name))
        , content_(std::move(content)) {}
    QString BoardName() const override { return name_; }
    void SetBoardName(const QString& name) override { name_ = name; }
    QString GroupName() const override { return QStringLiteral("Test"); }
    void SetGroupName(const QString&) override {} // the test group is never renamed
    BoardKind Kind() const override { return BoardKind::Function; }
    // Points at a path under /nonexistent, so nothing is loaded from disk.
    QString FileName() const override {
        return QStringLiteral("/nonexistent/") + name_ + QStringLiteral(".wsc");
    }
    void SetFileName(const QString&) override {}
    bool Enabled() const override { return false; } // not declared in the global script
    void SetEnabled(bool) override {}
    std::shared_ptr<TInnerFB> Inner() const override { return inner_; }
    void SetInner(std::shared_ptr<TInnerFB> inner) override { inner_ = std::move(inner); }
    // Copies the given content into inner_ and reports success. Inner() stays null until the
    // manager calls this.
    bool ReadContent() override {
        inner_ = content_;
        return true;
    }

private:
    QString name_;
    std::shared_ptr<TInnerFB> content_, inner_;
};

// 1 VBScript, 2 JScript.
class HostWorkspaceTest : public ::testing::TestWithParam<int> {
protected:
    // Members are initialised in declaration order. dir exists before center and manager use its
    // path, and ui before center and the hooks. The message center is installed before the host
    // starts. The language is set after InitHost, env is wired before TCalcSpot is built, and Init
    // runs before Reload and Parse.
    HostWorkspaceTest()
        : center(ui, dir.path())
        , manager(CreateScriptEngine, dir.filePath(QStringLiteral("Components.ini")))
        , port(manager)
        , options(QString()) {
        MessageCenter::install(&center);
        manager.SetUiHooks(&ui);
        manager.SetHighlighter(&syn);
        manager.InitHost();
        // The test parameter selects the language: 1 is VBScript and 2 is JScript.
        manager.SetScriptLanguage(ScriptLanguageOfCode(GetParam()));
        env.host = &port;
        env.options = &options;
        spot = std::make_unique<TCalcSpot>(env);
        spot->Init();
        manager.Reload();
        spot->Parse();
    }
    // spot is destroyed first, while the message center is still installed. Then the center is
    // removed so no later test reaches it.
    ~HostWorkspaceTest() override {
        spot.reset();
        MessageCenter::install(nullptr);
    }
    bool vbs() const { return GetParam() == 1; }
    TExpr& line(int i) { return *spot->Exprs.Expr(i); }
    TPmt& var(int i) { return *spot->Vars.Var(i); }
    // Texts the recording UI hooks logged as "message" events, which is where manual-mode errors
    // appear.
    QStringList messages() const { return ui.texts(QStringLiteral("message")); }

    RecordingUiHooks ui;
    QTemporaryDir dir;
    MessageCenter center;
    TSynVBScriptSyn syn;
    TBrdManager manager;
    TBrdManagerPort port;
    TOptions options;
    TWorkspaceEnv env;
    std::unique_ptr<TCalcSpot> spot;
};

TEST_P(HostWorkspaceTest, TypingVariablesAndExpressionsCalculates) {
    // With x = 3 and k = x/2 = 1.5, 2*x + k gives 7.5. The bracketed "m" becomes the variable's
    // units, and a formula makes k a rule (vsRule).
    spot->SetCalcField(1, QStringLiteral("x = 3 [m]"));
    spot->SetCalcField(2, QStringLiteral("k = x/2"));
    spot->SetCalcField(-1, QStringLiteral("2*x + k"));
    EXPECT_EQ(line(0).cbResult.Text(), QStringLiteral("7.5"));
    EXPECT_TRUE(spot->Success());
    EXPECT_EQ(var(0).Units(), QStringLiteral("m"));
    EXPECT_EQ(var(1).Status(), vsRule);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
}

// A name written before "." is taken as an object. Only a becomes a new variable, and Analyze
// returns false because it had to create one.
TEST_P(HostWorkspaceTest, AnalyzeCreatesVariablesForUnknownNamesButNotForObjects) {
    // JScript's Math and a VBScript object's name come before "."; only «a» is a number to give.
    spot->SetCalcField(-1,
                       vbs() ? QStringLiteral("Calc_.HighCalcItems + a") : QStringLiteral("Math.sqrt(a)"));
    EXPECT_FALSE(spot->Analyze(true, true));
    EXPECT_EQ(var(0).GetName(), QStringLiteral("a"));
    EXPECT_TRUE(var(1).GetName().isEmpty());
}

// In automatic mode a failing rule shows "?" with status vsText. It raises no message but keeps
// its LastError.
TEST_P(HostWorkspaceTest, ErrorsOfAutomaticModeGoToHintsAndManualModeShowsThem) {
    spot->SetCalcField(1, QStringLiteral("b = nothere + 1"));
    EXPECT_EQ(var(0).Status(), vsText);
    EXPECT_EQ(var(0).ResultText(), QStringLiteral("?"));
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_FALSE(var(0).LastError().isEmpty());
    spot->SetCalcModeAll(TCalcMode::Manual);
    // In manual mode the same kind of failure is shown as a message.
    spot->SetCalcField(-1, QStringLiteral("nowhere * 2"));
    EXPECT_FALSE(spot->Evaluate());
    EXPECT_EQ(line(0).cbResult.Text(), QStringLiteral("?"));
    EXPECT_FALSE(messages().isEmpty());
    const auto shown = messages().size();
    // After BlankError(1) returns true, the next failed Evaluate adds no message, so the count
    // stays at shown.
    EXPECT_TRUE(spot->BlankError(1));
    EXPECT_FALSE(spot->Evaluate());
    EXPECT_EQ(messages().size(), shown);
}

// The rule uses a before any value of a exists. VBScript fails with "?", while JScript computes
// NaN from undefined. Both leave the line invalid and report a message naming a.
TEST_P(HostWorkspaceTest, ARuleNamingAnUndefinedVariableFailsInsteadOfComputingWithZero) {
    spot->SetCalcModeAll(TCalcMode::Manual);
    spot->SetCalcField(1, vbs() ? QStringLiteral("b = Sqr(a) + 1") : QStringLiteral("b = Math.sqrt(a) + 1"));
    spot->SetCalcField(-1, QStringLiteral("b*2"));
    EXPECT_FALSE(spot->Evaluate());
    // JScript computes with the rule's undefined: not a number, never 2.
    EXPECT_EQ(line(0).cbResult.Text(), vbs() ? QStringLiteral("?") : QStringLiteral("NaN"));
    EXPECT_FALSE(line(0).Valid());
    ASSERT_FALSE(messages().isEmpty());
    EXPECT_TRUE(messages().first().contains(QStringLiteral("'a'")) ||
                messages().first().contains(QStringLiteral("a is not defined")))
        << messages().first().toStdString();
    // Defined, the same rule calculates (a stands after b: the first
    // calculation assigns it, the second uses it).
    spot->SetCalcField(2, QStringLiteral("a = 16"));
    // a is defined after b, so the first Evaluate only assigns it. The second gives sqrt(16) + 1 =
    // 5, and b*2 = 10.
    spot->Evaluate();
    EXPECT_TRUE(spot->Evaluate());
    EXPECT_EQ(line(0).cbResult.Text(), QStringLiteral("10"));
}

// A script the workspace runs must not start another calculation, load, clear
// or retype the workspace under the one that is running: each such call is a
// clear script error, and the workspace stays as it was.
TEST_P(HostWorkspaceTest, ACalculationRefusesToBeReenteredFromItsOwnScripts) {
    // Each call comes from an expression that is being calculated. The test expects "?", the line
    // text and variable x left unchanged, exactly one "The workspace is busy" message, and Busy
    // false afterwards.
    const char* calls[] = {"Evaluate", "EvalNext", "ClearAll", "Parse", "SetXML(\"<x/>\")",
                           "OpenXML(\"/no/such.kxp\")", "SetCalcField(-1, \"1\")"};
    for (const char* call : calls) {
        SCOPED_TRACE(call);
        spot->SetCalcModeAll(TCalcMode::Manual);
        spot->SetCalcField(1, QStringLiteral("x = 2"));
        QString text = QStringLiteral("Calc_.") + QLatin1String(call);
        // JScript calls need parentheses, so "()" is added unless the text already ends with ")".
        if (!vbs() && !text.endsWith(QLatin1Char(')'))) text += QStringLiteral("()");
        spot->SetCalcField(-1, text);
        // Cleared so that messages() counts only the errors of this round.
        ui.events.clear();
        EXPECT_FALSE(spot->Evaluate());
        EXPECT_EQ(line(0).cbResult.Text(), QStringLiteral("?"));
        EXPECT_EQ(line(0).GetText(), text);
        EXPECT_EQ(var(0).GetName(), QStringLiteral("x"));
        ASSERT_EQ(messages().size(), 1) << messages().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(messages().first().contains(QStringLiteral("The workspace is busy")))
            << messages().first().toStdString();
        EXPECT_FALSE(spot->Busy());
    }
    // A variable's rule is held to the same rule.
    spot->SetCalcField(-1, QStringLiteral("y + 1"));
    // The same refusal applies when a variable's rule, rather than the expression, calls back into
    // Calc_.
    spot->SetCalcField(1, vbs() ? QStringLiteral("y = Calc_.Evaluate") : QStringLiteral("y = Calc_.Evaluate()"));
    ui.events.clear();
    EXPECT_FALSE(spot->Evaluate());
    ASSERT_FALSE(messages().isEmpty());
    EXPECT_TRUE(messages().first().contains(QStringLiteral("The workspace is busy")));
    // Outside a calculation the same calls work.
    spot->SetCalcField(1, QStringLiteral("x = 2"));
    spot->SetCalcField(-1, QStringLiteral("x + 1"));
    // Run from a plain script outside any calculation, Evaluate works and x + 1 gives 3.
    ASSERT_TRUE(manager.ExecScript(vbs() ? QStringLiteral("r = Calc_.Evaluate")
                                         : QStringLiteral("var r = Calc_.Evaluate();")));
    EXPECT_EQ(line(0).cbResult.Text(), QStringLiteral("3"));
}

// VBScript reports "Division by zero" and shows "?". JScript yields INF, which is invalid and
// never enters the history.
TEST_P(HostWorkspaceTest, DivisionByZero) {
    spot->SetCalcModeAll(TCalcMode::Manual);
    spot->SetCalcField(-1, QStringLiteral("1/0"));
    spot->Evaluate();
    if (vbs()) {
        EXPECT_EQ(line(0).cbResult.Text(), QStringLiteral("?"));
        ASSERT_FALSE(messages().isEmpty());
        EXPECT_TRUE(messages().last().contains(QStringLiteral("Division by zero")));
    } else {
        EXPECT_EQ(line(0).cbResult.Text(), QStringLiteral("INF"));
        EXPECT_FALSE(line(0).Valid());
        EXPECT_TRUE(line(0).cbResult.History().isEmpty());
    }
}

// x steps over 0..1 by 0.1 and k = 2*x. Under the lock, each SetRangeValue plus EvalNext is
// expected to give x*x + 1 and k*x = 2x²; at x = 0.5 these are 1.25 and 0.5.
TEST_P(HostWorkspaceTest, ARangeSteppedAsAModuleDrivesIt) {
    spot->SetCalcField(1, QStringLiteral("x = 0..1;0.1"));
    spot->SetCalcField(2, QStringLiteral("k = 2*x"));
    spot->Exprs.SetExprMode(emParametric);
    spot->SetCalcField(-1, QStringLiteral("x*x + 1"));
    spot->SetCalcField(-2, QStringLiteral("k*x"));
    ASSERT_TRUE(spot->Evaluate());
    // EvalNext steps are taken while this lock is held, as a module would hold it.
    TCalcLock lock(*spot, QStringLiteral("graph"));
    for (int i = 0; i <= 10; ++i) {
        const double x = i / 10.0;
        spot->SetRangeValue(1, x);
        ASSERT_TRUE(spot->EvalNext()) << i;
        EXPECT_DOUBLE_EQ(spot->GetCalcResult(-1).toDouble(), x * x + 1);
        EXPECT_DOUBLE_EQ(spot->GetCalcResult(-2).toDouble(), 2 * x * x);
    }
}

// The user's Evaluate adds one log entry, "x + 1 = 1", since the range starts at x = 0. The 101
// locked steps that follow add none.
TEST_P(HostWorkspaceTest, AModulesStepsLeaveTheScriptLogAsItWas) {
    spot->SetCalcModeAll(TCalcMode::Manual);
    spot->SetCalcField(1, QStringLiteral("x = 0..1;0.01"));
    spot->SetCalcField(-1, QStringLiteral("x + 1"));
    qsizetype before = manager.ScriptLog().size();
    ASSERT_TRUE(spot->Evaluate());
    EXPECT_EQ(manager.ScriptLog().size(), before + 1); // the user's calculation is logged
    EXPECT_EQ(manager.ScriptLog().last(), QStringLiteral("x + 1 = 1"));

    TCalcLock lock(*spot, QStringLiteral("graph"));
    before = manager.ScriptLog().size();
    for (int i = 0; i <= 100; ++i) {
        spot->SetRangeValue(1, i / 100.0);
        ASSERT_TRUE(spot->EvalNext()) << i;
        EXPECT_DOUBLE_EQ(spot->GetCalcResult(-1).toDouble(), i / 100.0 + 1);
    }
    EXPECT_EQ(manager.ScriptLog().size(), before);
}

// Both boards are opened, but only dt1 is expected to take an assignment (ntBlock, and its SetData
// receives 42). The name Consts is classed ntWrong and SetData is never called.
TEST_P(HostWorkspaceTest, UserDataBoardsReceiveAndOtherBoardNamesAreWrong) {
    DataBoard user(QStringLiteral("dt1"), dir.filePath(QStringLiteral("dt1.dat")));
    DataBoard consts(QStringLiteral("Consts"), dir.filePath(QStringLiteral("Consts.dbd")));
    ASSERT_TRUE(manager.OpenBoard(user));
    ASSERT_TRUE(manager.OpenBoard(consts));
    spot->SetCalcField(1, QStringLiteral("dt1 = 42"));
    spot->SetCalcField(2, QStringLiteral("Consts = 1"));
    EXPECT_EQ(var(0).NameType(), ntBlock);
    EXPECT_EQ(var(1).NameType(), ntWrong);
    EXPECT_EQ(user.data().data.toDouble(), 42);
    EXPECT_EQ(consts.data().sets, 0);
    manager.CloseBoard(user);
    manager.CloseBoard(consts);
}

// After the variable is deleted, VBScript shows "?" and JScript gives 1 for gone + 1. Neither
// language reports a message.
TEST_P(HostWorkspaceTest, DeletedNamesAreForgotten) {
    spot->SetCalcField(1, QStringLiteral("gone = 5"));
    spot->SetCalcField(-1, QStringLiteral("gone + 1"));
    EXPECT_EQ(line(0).cbResult.Text(), QStringLiteral("6"));
    spot->Vars.DeleteVar(0);
    spot->Evaluate();
    EXPECT_EQ(line(0).cbResult.Text(), vbs() ? QStringLiteral("?") : QStringLiteral("1"));
    // Forgetting the name is no error of its own (JScript has no «Null»).
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
}

// Setting an empty value makes the status vsEmpty, and the script then holds null or empty for e,
// without any message.
TEST_P(HostWorkspaceTest, ANameWithoutValueIsAssignedEmpty) {
    spot->SetCalcField(1, QStringLiteral("e = 5"));
    spot->SetCalcField(-1, QStringLiteral("e"));
    EXPECT_EQ(line(0).cbResult.Text(), QStringLiteral("5"));
    var(0).SetValue(QString());
    EXPECT_EQ(var(0).Status(), vsEmpty);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
    Variant v;
    manager.EvalQuiet(QStringLiteral("e"), v);
    EXPECT_TRUE(v.isNull() || v.isEmpty());
}

// Analyze creates a and b in the order they appear but not foo, which is called as a function. The
// active variable is b at index 1.
TEST_P(HostWorkspaceTest, AnalyzeCreatesTheUnknownNames) {
    spot->SetCalcModeAll(TCalcMode::Manual);
    spot->SetCalcField(-1, QStringLiteral("a*b + foo(1)"));
    EXPECT_FALSE(spot->Analyze(true, true));
    EXPECT_EQ(spot->Vars.IndexOfVar(QStringLiteral("a")), 0);
    EXPECT_EQ(spot->Vars.IndexOfVar(QStringLiteral("b")), 1);
    EXPECT_LT(spot->Vars.IndexOfVar(QStringLiteral("foo")), 0);
    EXPECT_EQ(spot->GetActive(), 1);
}

// Function area gets two described parameters. With fillDefaults on, variables created for its
// arguments take the parameter's type, default value and units.
TEST_P(HostWorkspaceTest, AnalyzeGivesArgumentsTheFunctionsParameterDescriptions) {
    auto content = std::make_shared<TInnerFB>();
    tFn& f = content->Fn(1);
    f.FnName = QStringLiteral("area");
    f.Defined = true;
    f.Params.resize(2);
    f.Params[0].SetTexts(QStringLiteral("width"), QStringLiteral("2.5"), QStringLiteral("m"),
                         QStringLiteral("Width"));
    f.Params[0].ParType = vkDouble;
    f.Params[1].SetTexts(QStringLiteral("count"), QStringLiteral("3"), QString(), QStringLiteral("How many"));
    f.Params[1].ParType = vkInteger;
    FuncBoard board(QStringLiteral("Geo"), content);
    // OpenBoard may refuse a board the manager already lists, so finding Geo is also accepted.
    ASSERT_TRUE(manager.OpenBoard(board) || manager.Functions().IndexOfBoard(QStringLiteral("Geo")) >= 0);
    options.fillDefaults = true;
    spot->SetCalcModeAll(TCalcMode::Manual);
    spot->SetCalcField(-1, QStringLiteral("area(w,n) + area( q ,1)"));
    EXPECT_EQ(spot->GetCalcInScript(-1), QStringLiteral("Geo.area(w,n) + Geo.area( q ,1)"));
    EXPECT_FALSE(spot->Analyze(true, true));
    const int w = spot->Vars.IndexOfVar(QStringLiteral("w"));
    const int n = spot->Vars.IndexOfVar(QStringLiteral("n"));
    const int q = spot->Vars.IndexOfVar(QStringLiteral("q"));
    ASSERT_GE(w, 0);
    ASSERT_GE(n, 0);
    ASSERT_GE(q, 0);
    EXPECT_EQ(var(w).RequiredType(), vkDouble);
    EXPECT_EQ(var(w).GetText(), QStringLiteral("2.5 [m]"));
    EXPECT_EQ(var(n).RequiredType(), vkInteger);
    EXPECT_EQ(var(n).GetText(), QStringLiteral("3"));
    // " q " has blanks around the name, so it is not matched to a parameter and gets no
    // description.
    EXPECT_FALSE(var(q).ParamInfo().present()); // blanks around the name
    // A function of another board written with this board's name.
    auto other = std::make_shared<TInnerFB>();
    other->Fn(1).FnName = QStringLiteral("perim");
    other->Fn(1).Defined = true;
    FuncBoard board2(QStringLiteral("Geo2"), other);
    manager.OpenBoard(board2);
    // perim belongs to Geo2, so the Geo prefix finds nothing and Analyze reports "No function
    // found: Geo.perim".
    spot->SetCalcField(-1, QStringLiteral("Geo.perim(w)"));
    ui.events.clear();
    EXPECT_FALSE(spot->Analyze(false, true));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("No function found: Geo.perim")});
    manager.CloseBoard(board2);
    manager.CloseBoard(board);
}

TEST_P(HostWorkspaceTest, AScriptDrivesCalc) {
    const QString script =
        vbs() ? QStringLiteral("Calc_.SetCalcField 1, \"x = 0..2;0.5\"\r\n"
                               "Calc_.SetCalcField -1, \"x*x + 1\"\r\n"
                               "r = \"\"\r\n"
                               "If Calc_.Evaluate() Then\r\n"
                               "  For i = 0 To 4\r\n"
                               "    Calc_.SetRangeValue 1, i * 0.5\r\n"
                               "    If Calc_.EvalNext() Then r = r & Calc_.GetCalcResult(-1) & \";\"\r\n"
                               "  Next\r\n"
                               "End If\r\n")
              : QStringLiteral("Calc_.SetCalcField(1, \"x = 0..2;0.5\");"
                               "Calc_.SetCalcField(-1, \"x*x + 1\");"
                               "var r = \"\";"
                               "if (Calc_.Evaluate())"
                               "  for (var i = 0; i <= 4; i++) {"
                               "    Calc_.SetRangeValue(1, i * 0.5);"
                               "    if (Calc_.EvalNext()) r += Calc_.GetCalcResult(-1) + \";\";"
                               "  }");
    ASSERT_TRUE(manager.ExecScript(script)) << manager.LastError().toStdString();
    Variant r;
    ASSERT_TRUE(manager.EvalQuiet(QStringLiteral("r"), r));
    EXPECT_EQ(r.toString(), QStringLiteral("1;1.25;2;3.25;5;"));
    // After Init, the manager is expected to hold exactly one script object, and Calc_.Version
    // matches TCalcSpot::Version().
    ASSERT_TRUE(manager.ExecScript(vbs() ? QStringLiteral("Calc_.Init") : QStringLiteral("Calc_.Init();")));
    EXPECT_EQ(manager.ScriptObjects().size(), 1u);
    Variant version;
    ASSERT_TRUE(manager.EvalQuiet(QStringLiteral("Calc_.Version"), version));
    EXPECT_EQ(version.toLong(), TCalcSpot::Version());
}

// The first case fails when compiling and the second when running. Both errors are on the
// program's second line, so the message must contain "At line:2 pos:".
TEST_P(HostWorkspaceTest, ProgramErrorsShowTheirLineInTheProgramText) {
    spot->SetViewMode(cvProgram);
    spot->SetCalcModeAll(TCalcMode::Manual);
    struct Case {
        const char* vbs;
        const char* js;
    } cases[] = {
        {"t = 1\r\nt = t +* 2\r\nu = 3", "var t = 1;\r\nt = t +* 2;\r\nvar u = 3;"},   // compiling
        {"t = 1\r\nt = t / 0\r\nu = 3", "var t = 1;\r\nt = t.no.such;\r\nvar u = 3;"}, // running
    };
    for (const Case& c : cases) {
        spot->SetCalcField(0, QString::fromUtf8(vbs() ? c.vbs : c.js));
        spot->SetCalcField(-1, QStringLiteral("t"));
        EXPECT_FALSE(spot->Evaluate());
        ASSERT_FALSE(messages().isEmpty()) << c.vbs;
        EXPECT_TRUE(messages().last().contains(QStringLiteral("\n\nAt line:2 pos:")))
            << messages().last().toStdString();
    }
}

// The same steps are run once through the Calc_ script and once by direct calls. Both must produce
// the same text, and that text is also checked against fixed numbers.
TEST_P(HostWorkspaceTest, AScriptStepsAParametricWorkspaceLikeDirectCalls) {
    spot->Exprs.SetExprMode(emParametric);
    // Each step: X_, Y_ and the rule variable k, as a module reads them.
    const QString script =
        vbs()
            ? QStringLiteral("Calc_.SetCalcField 1, \"x = 0..2;0.5\"\r\n"
                             "Calc_.SetCalcField 2, \"k = 3*x\"\r\n"
                             "Calc_.SetCalcField -1, \"x*x + 1\"\r\n"
                             "Calc_.SetCalcField -2, \"k*x\"\r\n"
                             "r = Calc_.Evaluate() & \"|\" & Calc_.SetLock(\"77\")\r\n"
                             "For i = 0 To 4\r\n"
                             "  Calc_.SetRangeValue 1, i * 0.5\r\n"
                             "  r = r & \"|\" & Calc_.EvalNext()\r\n"
                             "  r = r & \";\" & Calc_.GetCalcResult(-1) & \";\" & Calc_.GetCalcResult(-2)\r\n"
                             "  r = r & \";\" & Calc_.GetCalcResult(2)\r\n"
                             "Next\r\n"
                             "r = r & \"|\" & Calc_.SetLock(\"77\")\r\n")
            : QStringLiteral("Calc_.SetCalcField(1, \"x = 0..2;0.5\");"
                             "Calc_.SetCalcField(2, \"k = 3*x\");"
                             "Calc_.SetCalcField(-1, \"x*x + 1\");"
                             "Calc_.SetCalcField(-2, \"k*x\");"
                             "var r = (Calc_.Evaluate() ? 'True' : 'False') + '|' +"
                             "  (Calc_.SetLock('77') ? 'True' : 'False');"
                             "for (var i = 0; i <= 4; i++) {"
                             "  Calc_.SetRangeValue(1, i * 0.5);"
                             "  r += '|' + (Calc_.EvalNext() ? 'True' : 'False');"
                             "  r += ';' + Calc_.GetCalcResult(-1) + ';' + Calc_.GetCalcResult(-2);"
                             "  r += ';' + Calc_.GetCalcResult(2);"
                             "}"
                             "r += '|' + (Calc_.SetLock('77') ? 'True' : 'False');");
    // The script's first SetLock("77") locks and its last one, with the same pin, unlocks, so
    // Locked() is false afterwards.
    ASSERT_TRUE(manager.ExecScript(script)) << manager.LastError().toStdString();
    Variant byScript;
    ASSERT_TRUE(manager.EvalQuiet(QStringLiteral("r"), byScript));
    EXPECT_FALSE(spot->Locked()); // the script's second SetLock with its pin unlocked

    // Formats booleans as "True"/"False" so direct results compare equal to what the VBScript and
    // JScript texts produce.
    auto flag = [](bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); };
    spot->ClearAll();
    spot->Exprs.SetExprMode(emParametric);
    spot->SetCalcField(1, QStringLiteral("x = 0..2;0.5"));
    spot->SetCalcField(2, QStringLiteral("k = 3*x"));
    spot->SetCalcField(-1, QStringLiteral("x*x + 1"));
    spot->SetCalcField(-2, QStringLiteral("k*x"));
    // At step i = 1, x = 0.5 and k = 1.5, giving X_ = 1.25, Y_ = 0.75 and GetCalcResult(2) = 1.5.
    // The first step after Evaluate gives 1, 0 and 0.
    QString direct = flag(spot->Evaluate()) + QLatin1Char('|') + flag(spot->SetLock(QStringLiteral("77")));
    for (int i = 0; i <= 4; ++i) {
        spot->SetRangeValue(1, i * 0.5);
        direct += QLatin1Char('|') + flag(spot->EvalNext());
        for (int item : {-1, -2, 2})
            direct += QLatin1Char(';') + QString::number(spot->GetCalcResult(item).toDouble());
    }
    direct += QLatin1Char('|') + flag(spot->SetLock(QStringLiteral("77")));
    EXPECT_EQ(byScript.toString().toStdString(), direct.toStdString());
    EXPECT_EQ(direct.toStdString(),
              std::string("True|True|True;1;0;0|True;1.25;0.75;1.5|True;2;3;3|True;3.25;6.75;4.5|"
                          "True;5;12;6|True"));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
}

// Units are taken only when a blank separates the value from the brackets: "4 [kg*m/s^2]" gives
// units and script text "4". "2.5[m]" gets no units, and after a data board's name the brackets
// are not taken as units and the status is vsText.
TEST_P(HostWorkspaceTest, UnitsFollowABlankAndNeverADataBoardsName) {
    DataBoard consts(QStringLiteral("Consts"), dir.filePath(QStringLiteral("Consts.dbd")));
    ASSERT_TRUE(manager.OpenBoard(consts));
    spot->SetCalcModeAll(TCalcMode::Manual);
    spot->SetCalcField(1, QStringLiteral("x = 4 [kg*m/s^2]"));
    spot->SetCalcField(2, QStringLiteral("y = Consts [1]"));
    spot->SetCalcField(3, QStringLiteral("z = 2.5[m]"));
    EXPECT_EQ(var(0).Status(), vsValue);
    EXPECT_EQ(var(0).Units(), QStringLiteral("kg*m/s^2"));
    EXPECT_EQ(var(0).ScriptText(), QStringLiteral("4"));
    EXPECT_TRUE(var(1).Units().isEmpty());
    EXPECT_EQ(var(1).Status(), vsText);
    EXPECT_TRUE(var(2).Units().isEmpty());
    spot->SetCalcField(-1, QStringLiteral("x*2"));
    spot->Evaluate();
    // Only the number 4 enters the script, so x*2 gives 8.
    EXPECT_EQ(line(0).cbResult.Text(), QStringLiteral("8"));
    manager.CloseBoard(consts);
}

// Each test runs once per language, and the name generator labels the runs VBScript and JScript.
INSTANTIATE_TEST_SUITE_P(Languages, HostWorkspaceTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 1 ? std::string("VBScript") : std::string("JScript");
                         });

} // namespace
} // namespace kx::test
