// The scripting site, the entry points and the reporting of script errors,
// run with the JScript engine.
#include "core/script/ScriptSite.h"

#include "ScriptTestSupport.h"

using namespace kx;
using namespace kx::test;

namespace {

// Collects every call of a site's error handler; the handler's argument order (line, description,
// source, position) is stored into E's fields as line, position, description, source.
struct SiteErrors {
    struct E {
        int line, position;
        QString description, source;
    };
    std::vector<E> list;
    ScriptSite::ErrorHandler handler() {
        // The lambda captures this, so it writes into this object's list.
        return [this](int l, const QString& d, const QString& s, int p) { list.push_back({l, p, d, s}); };
    }
};

// Tests the reset flag of Execute: with reset a new engine starts that has every named item but
// none of the old variables; without reset the state is kept.
TEST(ScriptSite, ResetGivesAFreshEngineWithAllNamedItemsAndNoResetKeepsState) {
    ScriptSite site(&CreateScriptEngine);
    SiteErrors errors;
    site.SetErrorHandler(errors.handler());
    site.SetLanguage(ScriptLanguage::JScript);
    EXPECT_EQ(site.LanguageName(), QStringLiteral("JScript"));
    auto calc = makeRef<FakeCalc>();
    site.AddNamedItem(QStringLiteral("Calc_"), calc);

    ASSERT_TRUE(site.Execute(QStringLiteral("var x = 5;"), true));
    // Same engine: Scale is 1 by default, so x becomes 5 + 1 = 6.
    ASSERT_TRUE(site.Execute(QStringLiteral("x = x + Calc_.Scale;"), false));
    EXPECT_EQ(site.Evaluate(QStringLiteral("x")).toDouble(), 6);

    // With reset the old state is gone, the named items are still there.
    ASSERT_TRUE(site.Execute(QStringLiteral("var y = Calc_.Scale + 1;"), true));
    // y = Scale + 1 = 2, proving Calc_ was re-added to the new engine.
    EXPECT_EQ(site.Evaluate(QStringLiteral("y")).toDouble(), 2);
    EXPECT_TRUE(site.Evaluate(QStringLiteral("x")).isNull());
    ASSERT_EQ(errors.list.size(), 1u);
    EXPECT_EQ(errors.list[0].line, 1);

    // An item added later reaches the current engine too; a cleared list
    // leaves the next fresh engine without it.
    site.AddNamedItem(QStringLiteral("Other_"), makeRef<FakeCalc>(QStringLiteral("Other_")));
    // Other_ was added after the current engine started, yet that engine sees it; its Scale is the
    // default 1.
    EXPECT_EQ(site.Evaluate(QStringLiteral("Other_.Scale")).toDouble(), 1);
    site.ClearNamedItems();
    // After ClearNamedItems a reset engine lacks Calc_, so the script fails.
    ASSERT_FALSE(site.Execute(QStringLiteral("Calc_.Scale"), true));
}

// Both Evaluate and Execute report syntax errors; for the two-line script the error's line is 2
// and its source is that line alone.
TEST(ScriptSite, EvaluationFailsWithNullAndTheErrorsPlace) {
    ScriptSite site(&CreateScriptEngine);
    SiteErrors errors;
    site.SetErrorHandler(errors.handler());
    site.SetLanguage(ScriptLanguage::JScript);
    EXPECT_TRUE(site.Evaluate(QStringLiteral("1 +* 2")).isNull());
    EXPECT_FALSE(site.Execute(QStringLiteral("var a = 1;\nvar b = a +* 2;"), false));
    ASSERT_EQ(errors.list.size(), 2u);
    EXPECT_EQ(errors.list[1].line, 2);
    EXPECT_GT(errors.list[1].position, 0);
    EXPECT_EQ(errors.list[1].source, QStringLiteral("var b = a +* 2;"));
}

TEST(ScriptSite, ALanguageWithoutEngineFailsThroughTheErrorHandler) {
    // The factory returns no engine, so every run must fail through the error handler instead of
    // crashing.
    ScriptSite site([](ScriptLanguage) { return std::unique_ptr<ScriptEngine>(); });
    SiteErrors errors;
    site.SetErrorHandler(errors.handler());
    site.SetLanguage(ScriptLanguage::JScript);
    EXPECT_FALSE(site.Execute(QStringLiteral("var a;"), true));
    EXPECT_TRUE(site.Evaluate(QStringLiteral("1")).isNull());
    ASSERT_EQ(errors.list.size(), 2u);
    // The first error's description names the language that has no engine.
    EXPECT_TRUE(errors.list[0].description.contains(QStringLiteral("JScript")));
}

// An Execute with reset from inside a running script must be refused, and the running script must
// finish on its own engine.
TEST(ScriptSite, NeverResetsUnderARunningScript) {
    ScriptSite site(&CreateScriptEngine);
    SiteErrors errors;
    site.SetErrorHandler(errors.handler());
    site.SetLanguage(ScriptLanguage::JScript);
    auto calc = makeRef<FakeCalc>();
    bool resetRefused = false;
    // onHook runs while the outer Execute is inside Calc_.Hook(), so this inner call is made while
    // a script is running.
    calc->onHook = [&] { resetRefused = !site.Execute(QStringLiteral("var z = 1;"), true); };
    site.AddNamedItem(QStringLiteral("Calc_"), calc);
    ASSERT_TRUE(site.Execute(QStringLiteral("var keep = 7; Calc_.Hook(); keep = keep + 1;"), true));
    EXPECT_TRUE(resetRefused);
    // keep went from 7 to 8 after the hook, so the refused reset did not disturb the running
    // script.
    EXPECT_EQ(site.Evaluate(QStringLiteral("keep")).toDouble(), 8);
    EXPECT_FALSE(site.Busy());
}

TEST(ScriptSite, TheInterruptFlagStopsALongRun) {
    ScriptSite site(&CreateScriptEngine);
    SiteErrors errors;
    site.SetErrorHandler(errors.handler());
    site.SetLanguage(ScriptLanguage::JScript);
    // The flag is already set before the run, so the endless loop is stopped without a second
    // thread and reports one error.
    std::atomic<bool> cancel{true};
    site.SetInterruptFlag(&cancel);
    EXPECT_FALSE(site.Execute(QStringLiteral("while (true) {}"), true));
    ASSERT_EQ(errors.list.size(), 1u);
    cancel = false;
    // With the flag cleared, a bounded loop runs to its end.
    EXPECT_TRUE(site.Execute(QStringLiteral("var i = 0; while (i < 10) ++i;"), false));
    // Clears the site's pointer to the local flag before the flag goes out of scope.
    site.SetInterruptFlag(nullptr);
}

// --- entry points over the board manager, in JScript

struct JScriptHost : HostFixture {
    // Same setup as the Plugins fixture: one FakeCalc as global object and JScript as the
    // language.
    Ref<FakeCalc> calc = makeRef<FakeCalc>();
    void SetUp() override {
        HostFixture::SetUp();
        manager->RegisterScriptObject(*calc);
        manager->SetScriptLanguage(ScriptLanguage::JScript);
        ui.events.clear();
    }
};

TEST_F(JScriptHost, AssignNumberGivesTheExactDouble) {
    // 0.1 + 0.2 is not exactly 0.3 in double; AssignNumber passes the double itself rather than
    // text, so x equals the engine's own 0.1 + 0.2 bit for bit.
    const double x = 0.1 + 0.2;
    EXPECT_TRUE(manager->AssignNumber(QStringLiteral("x"), x));
    Variant v;
    ASSERT_TRUE(manager->EvalExpr(QStringLiteral("x"), v));
    EXPECT_EQ(v.toDouble(), x);
    ASSERT_TRUE(manager->EvalExpr(QStringLiteral("x == 0.1 + 0.2"), v));
    EXPECT_TRUE(v.toBool());
}

TEST_F(JScriptHost, ANamedObjectsMethodTakesAByReferenceArgument) {
    // With scale 2, Add(1, 2, r) returns (1 + 2) * 2 = 6.
    calc->scale = 2;
    ASSERT_TRUE(manager->ExecScript(QStringLiteral("var r = 0; var s = Calc_.Add(1, 2, r);")));
    Variant v;
    ASSERT_TRUE(manager->EvalExpr(QStringLiteral("s"), v));
    EXPECT_EQ(v.toDouble(), 6);
    // JScript passes values: the caller's variable keeps its value.
    ASSERT_TRUE(manager->EvalExpr(QStringLiteral("r"), v));
    EXPECT_EQ(v.toDouble(), 0);
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(JScriptHost, EvalExprGivesScalarsVectorsAndMatrices) {
    Variant v;
    ASSERT_TRUE(manager->EvalExpr(QStringLiteral("1.5 * 4"), v));
    EXPECT_EQ(v.toDouble(), 6);
    ASSERT_TRUE(manager->EvalExpr(QStringLiteral("'a' + 'b'"), v));
    EXPECT_EQ(v.toString(), QStringLiteral("ab"));
    ASSERT_TRUE(manager->EvalExpr(QStringLiteral("[1, 2, 3]"), v));
    ASSERT_TRUE(v.isArray());
    // A JScript array literal comes back as a one-dimensional array of three elements.
    EXPECT_EQ(v.rawArray().dimensions(), 1);
    EXPECT_EQ(v.rawArray().size(), 3);
    ASSERT_TRUE(manager->EvalExpr(QStringLiteral("Calc_.Matrix()"), v));
    ASSERT_TRUE(v.isArray());
    ASSERT_EQ(v.rawArray().dimensions(), 2);
    // Matrix fills element (r, c) with 10 * r + c, so (2, 3) holds 23.
    EXPECT_EQ(v.rawArray().at(2, 3).toDouble(), 23);
    // The composed statements are the language's own.
    EXPECT_TRUE(seen.contains(QStringLiteral("var s_;\r\ns_ = 1.5 * 4\r\n;\r\n")));

    // With this option off, the expression reaches the engine unchanged, as the last entry of seen
    // shows.
    manager->SetOptionExplicit(false);
    ASSERT_TRUE(manager->EvalExpr(QStringLiteral("2 + 2"), v));
    EXPECT_EQ(v.toDouble(), 4);
    EXPECT_EQ(seen.back(), QStringLiteral("2 + 2"));
}

// A failed EvalExpr leaves the output Variant null; the blank expression fails without a message,
// since only the unknown name adds one.
TEST_F(JScriptHost, EvalExprFailsWithNull) {
    Variant v = Variant(1.0);
    EXPECT_FALSE(manager->EvalExpr(QStringLiteral("   "), v));
    EXPECT_TRUE(v.isNull());
    v = Variant(1.0);
    EXPECT_FALSE(manager->EvalExpr(QStringLiteral("nosuchname + 1"), v));
    EXPECT_TRUE(v.isNull());
    EXPECT_EQ(messages().size(), 1);
    // Evaluating null counts as a failure even though the script itself is valid.
    EXPECT_FALSE(manager->EvalExpr(QStringLiteral("null"), v)); // a Null result is a failure too
}

// Quote balance is checked before any text reaches an engine; escaped quotes count as balanced,
// and quotes inside line or block comments are ignored.
TEST_F(JScriptHost, UnbalancedQuotesNeverReachTheEngine) {
    struct Case {
        const char* text;
        bool balanced;
    };
    const Case cases[] = {
        {"'it\\'s' + \"x\"", true},       {"\"a\" + 'b", false},      {"\"abc", false},
        {"1 // a \" in a comment", true}, {"'a' /* \" */ + 1", true},
    };
    for (const Case& c : cases) {
        // seen and the UI events are cleared per case, so each case's checks see only its own
        // effects.
        seen.clear();
        ui.events.clear();
        Variant v;
        const QString text = QString::fromUtf8(c.text);
        manager->EvalExpr(text, v);
        // A balanced text reaches the engine; an unbalanced one does not.
        EXPECT_EQ(seen.isEmpty(), !c.balanced) << c.text;
        if (!c.balanced) {
            ASSERT_EQ(messages().size(), 1) << c.text;
            EXPECT_TRUE(messages()[0].startsWith(QStringLiteral("Unterminated string constant"))) << c.text;
        }
    }
    seen.clear();
    // AssignVar and ExecScript apply the same quote check, so neither sends text to the engine.
    EXPECT_FALSE(manager->AssignVar(QStringLiteral("a"), QStringLiteral("'x")));
    EXPECT_FALSE(manager->ExecScript(QStringLiteral("var q = \"x;")));
    EXPECT_TRUE(seen.isEmpty());
}

// AssignVar composes JScript statements such as a = 3 * 4; with SetExplicit the variable is
// declared first, and a failed assignment leaves the variable undefined.
TEST_F(JScriptHost, AssignVarUsesTheLanguagesFormsAndNullsAFailure) {
    EXPECT_TRUE(manager->AssignVar(QStringLiteral("a"), QStringLiteral("3 * 4")));
    Variant v;
    ASSERT_TRUE(manager->EvalExpr(QStringLiteral("a"), v));
    EXPECT_EQ(v.toDouble(), 12);
    EXPECT_TRUE(seen.contains(QStringLiteral("a = 3 * 4;")));

    manager->SetExplicit(true);
    seen.clear();
    EXPECT_TRUE(manager->AssignVar(QStringLiteral("b"), QStringLiteral("1")));
    EXPECT_EQ(seen.mid(0, 2), (QStringList{QStringLiteral("var b;"), QStringLiteral("b = 1;")}));

    // The failed expression is replaced by the statement c = undefined, as the check below shows.
    EXPECT_FALSE(manager->AssignVar(QStringLiteral("c"), QStringLiteral("nosuch * 2")));
    // undefined, not null: a line using c gives NaN instead of computing with 0.
    EXPECT_TRUE(seen.contains(QStringLiteral("c = undefined;")));
    // A target that is not a name is refused.
    EXPECT_FALSE(manager->AssignVar(QStringLiteral("not a name"), QStringLiteral("1")));
}

TEST_F(JScriptHost, AssignVarToADataBoardCallsSetData) {
    FakeBoard tab(QStringLiteral("Tab"), QStringLiteral("G"), BoardKind::Data);
    auto data = makeRef<FakeDataDispatch>();
    tab.dispatch = data;
    ASSERT_TRUE(manager->OpenBoard(tab));
    seen.clear();
    // The name tab matches board Tab, and the composed statement uses the board's own spelling
    // with SetData.
    EXPECT_TRUE(manager->AssignVar(QStringLiteral("tab"), QStringLiteral("[1, 2]")));
    EXPECT_EQ(seen.value(0), QStringLiteral("Tab.SetData([1, 2]);"));
    ASSERT_TRUE(data->data.isArray());
    EXPECT_EQ(data->data.rawArray().size(), 2);
}

// The log keeps the executed statements and each shown evaluation as text = value, with Null for a
// failure; the statement and the evaluation that use Calc_ are not expected in it, though the
// assignment still takes effect.
TEST_F(JScriptHost, ExecScriptAndEvalShowKeepTheScriptLog) {
    manager->ClearScriptLog();
    // A text starting with ! fails and never reaches the engine.
    EXPECT_FALSE(manager->ExecScript(QStringLiteral("!trace only")));
    EXPECT_TRUE(seen.filter(QStringLiteral("trace")).isEmpty());
    EXPECT_TRUE(manager->ExecScript(QStringLiteral("var k = 2;")));
    EXPECT_TRUE(manager->ExecScript(QStringLiteral("Calc_.Scale = 3;")));
    Variant v;
    manager->EvalShow(QStringLiteral("k * 2"), v);
    manager->EvalShow(QStringLiteral("'s'"), v);
    manager->EvalShow(QStringLiteral("Calc_.Scale"), v);
    manager->EvalShow(QStringLiteral("nosuch"), v);
    EXPECT_EQ(manager->ScriptLog(),
              (QStringList{QStringLiteral("var k = 2;"), QStringLiteral("k * 2 = 4"),
                           QStringLiteral("'s' = s"), QStringLiteral("nosuch = Null")}));
    EXPECT_EQ(calc->scale, 3);
}

// A script error is shown once, with the failing line after an arrow and its line and position;
// LastError ends with the failing source in quotes.
TEST_F(JScriptHost, ScriptErrorsShowOnceWithLineAndPosition) {
    EXPECT_FALSE(manager->ExecScript(QStringLiteral("var a = 1;\nvar b = a +* 2;")));
    ASSERT_EQ(messages().size(), 1);
    const QString shown = messages()[0];
    EXPECT_TRUE(shown.contains(QStringLiteral("\n-> var b = a +* 2;"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("\n\nAt line:2 pos:"))) << shown.toStdString();
    EXPECT_TRUE(manager->LastError().endsWith(QStringLiteral(" in \"var b = a +* 2;\"")));

    // Program view counts the lines after the two that precede the program.
    manager->SetProgramLineOffset(2);
    manager->ExecScript(QStringLiteral("var n;\nfunction f() {\nvar a = 1;\nvar b = a +* 2;\n}"));
    EXPECT_TRUE(messages().back().contains(QStringLiteral("At line:2 pos:")))
        << messages().back().toStdString();
}

TEST_F(JScriptHost, RedirectAndSilentFlagsKeepTheDialogClosed) {
    int redirected = 0;
    QString where;
    // While a redirect is set, errors go to this handler instead of a message, but LastError is
    // still filled.
    manager->SetErrorRedirect([&](int line, const QString&, const QString& source, int) {
        ++redirected;
        where = QString::number(line) + QLatin1Char(':') + source;
    });
    Variant v;
    EXPECT_FALSE(manager->EvalExpr(QStringLiteral("nosuch"), v));
    EXPECT_EQ(redirected, 1);
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_FALSE(manager->LastError().isEmpty());
    // Clears the redirect so the silent flag is tested on its own.
    manager->ClearErrorRedirect();

    // Silent errors show no message, yet the error text is still kept in LastError.
    manager->SetSilentErrors(true);
    manager->ClearLastError();
    EXPECT_FALSE(manager->EvalExpr(QStringLiteral("nosuch"), v));
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_FALSE(manager->LastError().isEmpty()); // the text is kept all the same
    manager->SetSilentErrors(false);
    EXPECT_FALSE(manager->EvalExpr(QStringLiteral("nosuch"), v));
    EXPECT_EQ(messages().size(), 1);
}

TEST_F(JScriptHost, AnEmptyDescriptionShowsUndefinedScriptError) {
    // An error with an empty description is shown with a fixed text followed by its line and
    // position.
    manager->ScriptError(3, QString(), QString(), 4);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages()[0], QStringLiteral("Undefined script error\n\nAt line:3 pos:4"));
}

// A reload asked for from inside a running script is only marked pending; it runs once the script
// has returned.
TEST_F(JScriptHost, AReloadAskedForByARunningScriptWaitsUntilItReturns) {
    bool pendingInside = false;
    calc->onHook = [&] {
        // Reload succeeds, and the reload is still pending while the script runs.
        EXPECT_TRUE(manager->Reload());
        pendingInside = manager->ReloadPending();
    };
    const int before = manager->ReloadCount();
    ASSERT_TRUE(manager->ExecScript(
        QStringLiteral("var keep = 1; Calc_.Hook(); keep = keep + 1; var after = keep;")));
    EXPECT_TRUE(pendingInside);
    // The script ran to its end in its own engine, then the reload came.
    EXPECT_EQ(manager->ReloadCount(), before + 1);
    EXPECT_FALSE(manager->ReloadPending());
    Variant v;
    // The reload replaced the script state, so after is unknown; this failure is the one message
    // expected below.
    EXPECT_FALSE(manager->EvalExpr(QStringLiteral("after"), v)); // a reload discards script state
    EXPECT_TRUE(messages().size() == 1);
}

} // namespace
