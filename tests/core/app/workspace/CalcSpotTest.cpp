#include "core/workspace/CalcSpot.h"

#include "WorkspaceFixture.h"
#include "core/messages/Messages.h"
#include "databoards/BoardClassId.h"
#include "platform/TextFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <cmath>

namespace kx::test {
namespace {

class CalcSpotTest : public JsWorkspaceTest {
protected:
    CalcSpotTest()
        : messages(ui, QString()) {
        MessageCenter::install(&messages);
        spot = std::make_unique<TCalcSpot>(env);
        spot->Init();
        spot->Parse();
    }
    ~CalcSpotTest() override { MessageCenter::install(nullptr); }

    QStringList shown() const {
        QStringList out;
        for (const auto& e : ui.events)
            out << e.text;
        return out;
    }
    TExpr& line(int i) { return *spot->Exprs.Expr(i); }
    TPmt& var(int i) { return *spot->Vars.Var(i); }
    void addBoardFunction() {
        Ref<TestFuncBoard> brd = host.addFuncBoard(QStringLiteral("Brd"));
        brd->add(
            QStringLiteral("f"), [](const std::vector<double>& x) { return x[0] * x[1]; }, 2);
        host.addFunction(
            QStringLiteral("Brd"), QStringLiteral("f"),
            {{QStringLiteral("len"), QStringLiteral("2.5"), QStringLiteral("m"), vkDouble,
              QStringLiteral("Length")},
             {QStringLiteral("n"), QStringLiteral("3"), QString(), vkInteger, QStringLiteral("Count")}});
    }

    RecordingUiHooks ui;
    MessageCenter messages;
    std::unique_ptr<TCalcSpot> spot;
};

TEST_F(CalcSpotTest, TypingCalculatesInAutomaticMode) {
    EXPECT_EQ(spot->LowCalcItems(), -1);
    EXPECT_EQ(spot->HighCalcItems(), 2); // one free row of two piles
    spot->SetCalcField(-1, QStringLiteral("2*x + k"));
    EXPECT_EQ(line(0).cbResult.Text(), QStringLiteral("?"));
    spot->SetCalcField(1, QStringLiteral("x = 3"));
    spot->SetCalcField(2, QStringLiteral("k = x/2"));
    EXPECT_EQ(line(0).cbResult.Text(), QStringLiteral("7.5"));
    EXPECT_TRUE(spot->Success());
    EXPECT_EQ(spot->HighCalcItems(), 4); // typing into the last free variable added a row
    EXPECT_EQ(var(1).Status(), vsRule);
    EXPECT_EQ(var(1).ResultText(), QStringLiteral("1.5"));
    EXPECT_EQ(spot->GetCalcName(1), QStringLiteral("x"));
    EXPECT_EQ(spot->GetCalcExpr(2), QStringLiteral("x/2"));
    EXPECT_EQ(spot->GetCalcInScript(2), QStringLiteral("k = x/2"));
    EXPECT_EQ(spot->GetCalcResult(-1).toDouble(), 7.5);
    EXPECT_EQ(spot->GetCalcResultType(-1), QStringLiteral("double"));
    EXPECT_EQ(spot->GetCalcResultType(1), QStringLiteral("integer"));
    EXPECT_TRUE(spot->GetCalcName(9).isEmpty());
    EXPECT_TRUE(spot->GetCalcResult(-5).isNull());
    EXPECT_TRUE(host.dialogs.isEmpty());
}

TEST_F(CalcSpotTest, ManualAndSemiautomaticModes) {
    spot->SetCalcModeAll(TCalcMode::Manual);
    spot->SetCalcField(-1, QStringLiteral("x + 1"));
    spot->SetCalcField(1, QStringLiteral("x = 1"));
    EXPECT_TRUE(line(0).cbResult.Text().isEmpty());
    EXPECT_TRUE(spot->Evaluate());
    EXPECT_EQ(line(0).cbResult.Text(), QStringLiteral("2"));
    spot->SetCalcModeAll(TCalcMode::Semiauto);
    spot->SetCalcField(1, QStringLiteral("x = 5"));
    Variant v;
    host.EvalQuiet(QStringLiteral("x"), v);
    EXPECT_EQ(v.toDouble(), 5);                              // the variables were assigned
    EXPECT_EQ(line(0).cbResult.Text(), QStringLiteral("2")); // but the expressions wait
    host.log.clear();
    spot->SetCalcModeAll(TCalcMode::Automatic);
    EXPECT_EQ(line(0).cbResult.Text(), QStringLiteral("6")); // switching to automatic recalculates
    EXPECT_EQ(host.log.count(QStringLiteral("# x + 1")), 1); // once
}

TEST_F(CalcSpotTest, RangeStepping) {
    spot->SetCalcField(1, QStringLiteral("x = 0..1;0.25"));
    spot->SetCalcField(2, QStringLiteral("k = 2*x"));
    spot->Exprs.SetExprMode(emParametric);
    spot->SetCalcField(-1, QStringLiteral("x"));
    spot->SetCalcField(-2, QStringLiteral("k*x"));
    ASSERT_TRUE(spot->Evaluate());
    TCalcLock lock(*spot, QStringLiteral("graph"));
    ASSERT_TRUE(lock.Held());
    for (int i = 0; i <= 4; ++i) {
        const double x = 0.25 * i;
        spot->SetRangeValue(1, x);
        ASSERT_TRUE(spot->EvalNext()) << i;
        EXPECT_EQ(spot->GetCalcResult(-1).toDouble(), x);
        EXPECT_DOUBLE_EQ(spot->GetCalcResult(-2).toDouble(), 2 * x * x);
        EXPECT_DOUBLE_EQ(spot->GetCalcResult(2).toDouble(), 2 * x);
    }
    EXPECT_EQ(spot->GetCalcResultType(1), QStringLiteral("double"));
    EXPECT_TRUE(line(0).cbResult.History().isEmpty() || line(0).cbResult.History().size() == 1)
        << "locked steps are not pushed";
    // A failing step shows "?" in the first result.
    spot->SetCalcField(-2, QStringLiteral("nothere"));
    EXPECT_FALSE(spot->EvalNext());
    EXPECT_EQ(line(0).cbResult.Text(), QStringLiteral("?"));
}

TEST_F(CalcSpotTest, SetRangeValueChangesOnlyRanges) {
    spot->SetCalcField(1, QStringLiteral("n = 4"));
    spot->SetCalcField(2, QStringLiteral("r = 1..10"));
    spot->SetRangeValue(1, 7);
    EXPECT_EQ(var(0).Value().toDouble(), 4);
    EXPECT_EQ(spot->GetCalcExpr(1), QStringLiteral("4"));
    spot->SetRangeValue(2, 5);
    EXPECT_EQ(var(1).Value().toDouble(), 5);
    EXPECT_EQ(spot->GetCalcResultType(2), QStringLiteral("double"));
    spot->SetRangeValue(0, 5);  // not a variable: nothing
    spot->SetRangeValue(-1, 5); // an expression: nothing
}

TEST_F(CalcSpotTest, LockPins) {
    EXPECT_FALSE(spot->SetLock(QString()));
    EXPECT_TRUE(spot->SetLock(QStringLiteral("1234")));
    EXPECT_TRUE(spot->Locked());
    EXPECT_FALSE(spot->SetLock(QStringLiteral("9999")));
    EXPECT_TRUE(spot->Locked());
    EXPECT_TRUE(spot->SetLock(QString())); // tells, changes nothing
    EXPECT_TRUE(spot->Locked());
    // Locked: edits do not recalculate.
    spot->SetCalcField(-1, QStringLiteral("1+1"));
    EXPECT_TRUE(line(0).cbResult.Text().isEmpty());
    EXPECT_TRUE(spot->SetLock(QStringLiteral("1234")));
    EXPECT_FALSE(spot->Locked());
}

TEST_F(CalcSpotTest, UnlockNeverLocks) {
    ASSERT_TRUE(spot->SetLock(QStringLiteral("run")));
    EXPECT_FALSE(spot->Unlock(QStringLiteral("other")));
    EXPECT_TRUE(spot->Locked());
    EXPECT_TRUE(spot->Unlock(QStringLiteral("run")));
    EXPECT_FALSE(spot->Locked());
    // The extra release that SetLock would take as a new lock.
    EXPECT_FALSE(spot->Unlock(QStringLiteral("run")));
    EXPECT_FALSE(spot->Locked());
    EXPECT_FALSE(spot->Unlock(QString()));
    // A guard whose lock was already released by its pin leaves the workspace unlocked.
    {
        TCalcLock lock(*spot, QStringLiteral("graph"));
        ASSERT_TRUE(lock.Held());
        EXPECT_TRUE(spot->Unlock(QStringLiteral("graph")));
    }
    EXPECT_FALSE(spot->Locked());
}

TEST_F(CalcSpotTest, ALockGuardUnlocksWhenTheRunFails) {
    try {
        TCalcLock lock(*spot, QStringLiteral("fit"));
        ASSERT_TRUE(spot->Locked());
        throw EM(QStringLiteral("Singular matrix"));
    } catch (const EM&) {
    }
    EXPECT_FALSE(spot->Locked());
    // A guard that finds the workspace locked by another pin leaves that lock alone.
    ASSERT_TRUE(spot->SetLock(QStringLiteral("other")));
    {
        TCalcLock lock(*spot, QStringLiteral("fit"));
        EXPECT_FALSE(lock.Held());
    }
    EXPECT_TRUE(spot->Locked());
    EXPECT_TRUE(spot->SetLock(QStringLiteral("other")));
}

TEST_F(CalcSpotTest, BlankErrorSilencesDialogs) {
    spot->SetCalcModeAll(TCalcMode::Manual);
    spot->SetCalcField(-1, QStringLiteral("nothere"));
    EXPECT_FALSE(spot->BlankError(1) == false);
    EXPECT_FALSE(spot->Evaluate());
    EXPECT_TRUE(host.dialogs.isEmpty());
    EXPECT_TRUE(spot->BlankError(7)); // other values change nothing
    EXPECT_FALSE(spot->BlankError(0));
    EXPECT_FALSE(spot->Evaluate());
    EXPECT_EQ(host.dialogs.size(), 1);
}

TEST_F(CalcSpotTest, AnalyzeCreatesVariablesWithTheirDescriptions) {
    addBoardFunction();
    options.fillDefaults = true;
    spot->SetCalcModeAll(TCalcMode::Manual);
    spot->SetCalcField(-1, QStringLiteral("Brd.f(x,y) + sin(z) + foo(1)"));
    EXPECT_FALSE(spot->Analyze(true, true));
    EXPECT_EQ(spot->Vars.IndexOfVar(QStringLiteral("x")), 0);
    EXPECT_EQ(spot->Vars.IndexOfVar(QStringLiteral("y")), 1);
    EXPECT_EQ(spot->Vars.IndexOfVar(QStringLiteral("z")), 2);
    EXPECT_LT(spot->Vars.IndexOfVar(QStringLiteral("foo")), 0); // followed by "("
    EXPECT_EQ(spot->GetActive(), 1);
    EXPECT_EQ(var(0).RequiredType(), vkDouble);
    EXPECT_EQ(var(0).ParamInfo().name, QStringLiteral("len"));
    EXPECT_EQ(var(0).GetText(), QStringLiteral("2.5 [m]"));
    EXPECT_EQ(var(1).RequiredType(), vkInteger);
    EXPECT_EQ(var(1).GetText(), QStringLiteral("3"));
    EXPECT_TRUE(var(2).GetText().isEmpty());
    EXPECT_EQ(spot->HighCalcItems(), 4); // one free row again
    // Nothing left to create: true, and the values typed stay.
    var(0).SetValue(QStringLiteral("4"));
    EXPECT_TRUE(spot->Analyze(true, true));
    EXPECT_EQ(var(0).GetText(), QStringLiteral("4"));
    EXPECT_EQ(var(0).RequiredType(), vkDouble);
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(CalcSpotTest, AnalyzeNeedsTheNameRightBetweenCommas) {
    addBoardFunction();
    spot->SetCalcField(1, QStringLiteral("x = 1"));
    spot->SetCalcField(2, QStringLiteral("y = 2"));
    spot->SetCalcField(-1, QStringLiteral("f( x ,y)"));
    EXPECT_TRUE(spot->Analyze(true, true));
    EXPECT_FALSE(var(0).ParamInfo().present());
    EXPECT_EQ(var(1).ParamInfo().name, QStringLiteral("n"));
    // Arguments past the described ones end the scan; a nested call is not a variable.
    spot->SetCalcField(-1, QStringLiteral("f(x,(y))"));
    EXPECT_TRUE(spot->Analyze(false, true));
    EXPECT_EQ(var(0).ParamInfo().name, QStringLiteral("len"));
    EXPECT_FALSE(var(1).ParamInfo().present());
}

TEST_F(CalcSpotTest, AnalyzeErrors) {
    addBoardFunction();
    host.addFuncBoard(QStringLiteral("Other"));
    host.addFunction(QStringLiteral("Other"), QStringLiteral("g"), {});
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"Brd.f(1, 2", "No closing bracket"},
        {"Brd.g(1)", "No function found: Brd.g"},
    };
    for (const Case& c : cases) {
        ui.events.clear();
        spot->SetCalcField(-1, QString::fromUtf8(c.text));
        EXPECT_FALSE(spot->Analyze(true, true)) << c.text;
        EXPECT_EQ(shown(), QStringList{QString::fromUtf8(c.message)}) << c.text;
        ui.events.clear();
        spot->Analyze(true, false);
        EXPECT_TRUE(shown().isEmpty());
    }
    spot->SetViewMode(cvProgram);
    ui.events.clear();
    EXPECT_FALSE(spot->Analyze(true, true));
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Cannot use Analize in program mode")});
}

TEST_F(CalcSpotTest, AnalyzeToolMethods) {
    host.addTool(QStringLiteral("Fit1"),
                 {{QStringLiteral("Run"), {{QStringLiteral("data"), {}, {}, vkMatrix, {}}}}});
    host.addTool(QStringLiteral("Fit2"), {{QStringLiteral("Halt"), {}}});
    spot->SetCalcField(1, QStringLiteral("m = 1"));
    spot->SetCalcField(-1, QStringLiteral("Fit1.Run(m)"));
    EXPECT_TRUE(spot->Analyze(false, true));
    EXPECT_EQ(var(0).RequiredType(), vkMatrix);
    spot->SetCalcField(-1, QStringLiteral("Fit1.Halt(m)"));
    ui.events.clear();
    EXPECT_FALSE(spot->Analyze(false, true));
    EXPECT_EQ(shown(), QStringList{QStringLiteral("No method found: Halt")});
    // A tool that is not open ends the analysis without an error.
    spot->SetCalcField(-1, QStringLiteral("Fit3.Run(m)"));
    ui.events.clear();
    EXPECT_TRUE(spot->Analyze(false, true));
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(CalcSpotTest, ClearAllAndIsEmpty) {
    // A new workspace has an identifier made here; ClearAll gives the null one.
    EXPECT_TRUE(DecodeBoardClassId(spot->project.id.toString()).has_value());
    EXPECT_TRUE(spot->IsEmpty());
    EXPECT_TRUE(spot->ClearAll());
    EXPECT_TRUE(spot->project.id.isNull());
    spot->project.memo = QStringLiteral("memo");
    spot->SetCalcField(-1, QStringLiteral("1"));
    spot->SetCalcField(1, QStringLiteral("a = 2"));
    var(0).SetProtect(true);
    EXPECT_FALSE(spot->IsEmpty());
    EXPECT_FALSE(spot->ClearAll());
    EXPECT_TRUE(spot->IsEmpty());
    EXPECT_FALSE(var(0).Protected());
    EXPECT_TRUE(spot->project.memo.isEmpty());
    EXPECT_EQ(spot->GetActive(), -1);
}

TEST_F(CalcSpotTest, ActiveItemIndexAndSendString) {
    EXPECT_EQ(spot->ItemAt(0), nullptr); // the program editor only in program view
    spot->ActivateItem(7);
    EXPECT_EQ(spot->GetActive(), 1);
    spot->ActivateItem(-7);
    EXPECT_EQ(spot->GetActive(), -1);
    spot->ActivateItem(0);
    EXPECT_EQ(spot->GetActive(), -1);
    spot->SetCalcModeAll(TCalcMode::Manual);
    spot->FrameExit(); // the focus goes to a function button: the field is marked
    EXPECT_TRUE(line(0).GetMarked());
    spot->SendString(QStringLiteral("sin("));
    spot->SendString(QStringLiteral("1)"));
    EXPECT_EQ(line(0).cbExpr.Text(), QStringLiteral("sin(1)") + QChar(TTextField::Mark));
    spot->SendString(QStringLiteral("\b"));
    EXPECT_EQ(line(0).GetText(), QStringLiteral("sin(1"));
    spot->FrameEnter();
    EXPECT_FALSE(line(0).GetMarked());
    EXPECT_EQ(line(0).cbExpr.Text(), QStringLiteral("sin(1"));
    spot->SetViewMode(cvProgram);
    EXPECT_EQ(spot->GetActive(), 0);
    EXPECT_EQ(spot->ItemAt(0), &spot->Exprs);
}

TEST_F(CalcSpotTest, TheMarkMovesWithTheActiveItemWhileTheFocusIsOutside) {
    spot->SetCalcModeAll(TCalcMode::Manual);
    spot->SetCalcField(1, QStringLiteral("a = 2"));
    spot->ActivateItem(-1);
    spot->FrameExit();
    ASSERT_TRUE(line(0).GetMarked());
    spot->ActivateItem(1); // a script's Calc_.SetActive(1)
    EXPECT_FALSE(line(0).GetMarked());
    EXPECT_EQ(line(0).cbExpr.Text().count(QChar(TTextField::Mark)), 0);
    ASSERT_TRUE(spot->ActiveItem()->GetMarked());
    spot->SendString(QStringLiteral("+1"));
    EXPECT_EQ(spot->GetCalcExpr(1), QStringLiteral("2+1"));
    EXPECT_EQ(line(0).GetText(), QString());
}

TEST_F(CalcSpotTest, ReducedViewClearsVariables) {
    spot->SetCalcField(1, QStringLiteral("a = 2"));
    spot->Exprs.SetExprMode(emParametric);
    spot->SetViewMode(cvReduced);
    EXPECT_EQ(spot->Exprs.Count(), 1);
    EXPECT_LT(spot->Vars.IndexOfVar(QStringLiteral("a")), 0);
}

TEST_F(CalcSpotTest, DataBoardChangeDoesNotLoopThroughItsBlockResult) {
    int evaluations = 0;
    spot->SetCalcField(-1, QStringLiteral("1"));
    line(0).cbResult.SetText(QStringLiteral("dt1"));
    const auto before = host.log.size();
    TChangeSender s;
    s.source = TChangeSource::DataBoard;
    s.boardName = QStringLiteral("DT1");
    spot->OnChangeAnything(s);
    evaluations = int(host.log.size() - before);
    EXPECT_EQ(evaluations, 0);
    s.boardName = QStringLiteral("other");
    spot->OnChangeAnything(s);
    EXPECT_GT(host.log.size(), before);
}

TEST_F(CalcSpotTest, ABlockInAutomaticModeSwitchesToManualWithManualArray) {
    spot->SetCalcField(1, QStringLiteral("v = [1,2]"));
    EXPECT_EQ(var(0).Status(), vsBlock);
    spot->Parse();
    EXPECT_EQ(spot->CalcAutoMode(), TCalcMode::Manual);
}

TEST_F(CalcSpotTest, ProjectNameAndVersion) {
    int calls = 0;
    spot->onFileNameChanged = [&] { ++calls; };
    spot->SetFilename(QStringLiteral("/tmp/projects/Beam load.kxp"));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(spot->ProjectName(false), QStringLiteral("Beam load"));
    EXPECT_EQ(spot->ProjectName(true), QStringLiteral("/tmp/projects/Beam load.kxp"));
    EXPECT_TRUE(spot->IsChanged()); // no such file
    EXPECT_GT(TCalcSpot::Version(), 0);
    EXPECT_TRUE(spot->SetBuffer(QStringLiteral("xyz")));
    EXPECT_EQ(spot->GetBuffer(), QStringLiteral("xyz"));
}

class MemoryStore : public IProjectStore {
public:
    QString xml = QStringLiteral("<Korvax_report/>");
    QString GetXML() override { return xml; }
    bool SetXML(const QString& text) override { return xml = text, true; }
    bool OpenXML(const QString&) override { return false; }
    bool SaveXML(const QString&) override { return false; }
    bool CloseProject(int) override { return true; }
    bool SameProject(const QString& a, const QString& b) override { return a.trimmed() == b.trimmed(); }
};

TEST_F(CalcSpotTest, MalformedTextsNeitherCrashNorLoseTheRest) {
    spot->SetCalcField(1, QStringLiteral("keep = 7"));
    const QString P(QChar(TTextField::Mark));
    const QStringList texts = {QStringLiteral("["),
                               QStringLiteral("]"),
                               QStringLiteral(" [ ]"),
                               QStringLiteral("1 [m"),
                               QStringLiteral("1 ]m["),
                               QStringLiteral(".."),
                               QStringLiteral("1..;"),
                               QStringLiteral("1..2;x"),
                               QStringLiteral("=="),
                               QStringLiteral("= 3"),
                               QStringLiteral("a ="),
                               QStringLiteral("\"open"),
                               QStringLiteral("'"),
                               QStringLiteral("x ["),
                               P + P + P,
                               QStringLiteral("Tab[1"),
                               QStringLiteral("1e999"),
                               QStringLiteral("-"),
                               QString(5000, QLatin1Char('(')),
                               QStringLiteral("\u00B6\u00B6 = \u00B6")};
    for (const QString& t : texts) {
        spot->SetCalcField(2, t);
        spot->SetCalcField(-1, t);
        spot->Analyze(true, false);
    }
    spot->SetCalcField(-1, QStringLiteral("keep + 1"));
    // «[ ]» is an empty array in JScript: a block, which switched to manual mode.
    spot->Evaluate();
    EXPECT_EQ(line(0).cbResult.Text(), QStringLiteral("8"));
    EXPECT_EQ(spot->GetCalcExpr(1), QStringLiteral("7"));
}

TEST_F(CalcSpotTest, IsChangedComparesTheSavedProject) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("p.kxp"));
    MemoryStore store;
    spot->store = &store;
    spot->SetFilename(file);
    EXPECT_TRUE(spot->IsChanged()); // not saved yet
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<Korvax_report/>\n");
    f.close();
    EXPECT_FALSE(spot->IsChanged());
    store.xml = QStringLiteral("<Korvax_report a=\"1\"/>");
    EXPECT_TRUE(spot->IsChanged());
    // Through Calc_, project methods reach the store.
    Ref<IDispatchObject> calc = spot->ObjDispatch();
    EXPECT_EQ(calc->call(QStringLiteral("GetXML")).toString(), store.xml);
    EXPECT_TRUE(calc->call(QStringLiteral("SetXML"), {Variant(QStringLiteral("<x/>"))}).toBool());
    EXPECT_EQ(store.xml, QStringLiteral("<x/>"));
    spot->store = nullptr;
    EXPECT_FALSE(calc->call(QStringLiteral("SetXML"), {Variant(QStringLiteral("<y/>"))}).toBool());
}

TEST_F(CalcSpotTest, IsChangedReadsTheSavedProjectInItsDeclaredEncoding) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("p.kxp"));
    const QString project =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n<Korvax_report Id=\"caf\u00E9 \u00B5\"/>");
    MemoryStore store;
    spot->store = &store;
    spot->SetFilename(file);
    for (const TextEncoding encoding : {TextEncoding::Windows1252, TextEncoding::Utf8}) {
        store.xml = project.arg(textfile::encodingName(encoding));
        ASSERT_TRUE(textfile::writeBytes(file, textfile::encode(store.xml, encoding)));
        EXPECT_FALSE(spot->IsChanged()) << textfile::encodingName(encoding).toStdString();
    }
    spot->store = nullptr;
}

TEST_F(CalcSpotTest, StackItPushesEveryField) {
    spot->SetCalcField(1, QStringLiteral("a = 2"));
    spot->SetCalcField(-1, QStringLiteral("a*3"));
    spot->StackIt();
    EXPECT_EQ(line(0).cbExpr.History(), QStringList{QStringLiteral("a*3")});
    EXPECT_EQ(line(0).cbResult.History().first(), QStringLiteral("6"));
    EXPECT_EQ(var(0).cbValue.History(), QStringList{QStringLiteral("2")});
    EXPECT_TRUE(var(1).cbValue.History().isEmpty());
}

TEST_F(CalcSpotTest, DefaultValueAndUnitsFromTheDescription) {
    addBoardFunction();
    spot->SetCalcModeAll(TCalcMode::Manual);
    spot->SetCalcField(1, QStringLiteral("x = 1"));
    spot->SetCalcField(-1, QStringLiteral("Brd.f(x,2)"));
    ASSERT_TRUE(spot->Analyze(false, true));
    EXPECT_TRUE(var(0).ApplyDefaultValue());
    EXPECT_EQ(var(0).GetText(), QStringLiteral("2.5"));
    EXPECT_TRUE(var(0).ApplyDefaultUnits());
    EXPECT_EQ(var(0).GetText(), QStringLiteral("2.5 [m]"));
    EXPECT_EQ(var(0).Units(), QStringLiteral("m"));
    EXPECT_FALSE(var(1).ApplyDefaultValue()); // no description
}

TEST_F(CalcSpotTest, InitFromAScriptDoesNotRegisterTwice) {
    ASSERT_TRUE(host.engine().execute(QStringLiteral("Calc_.Init();")));
    EXPECT_EQ(host.registrations, 1);
    EXPECT_EQ(spot->CalcAutoMode(), TCalcMode::Automatic);
}

TEST_F(CalcSpotTest, ScriptObjectTexts) {
    EXPECT_EQ(spot->ObjName(), QStringLiteral("Calc_"));
    EXPECT_EQ(spot->ObjDescription(), QStringLiteral("Internal pressentation of the expr. calculator"));
    EXPECT_TRUE(spot->ObjMethods().startsWith(
        QStringLiteral("CalcPlaceMode=\r\nCalcAutoMode=\r\nSetLock(PinCode)\r\n")));
    EXPECT_TRUE(spot->ObjMethods().endsWith(QStringLiteral("UpdateVarValue(Idx)\r\nVersion=\r\n")));
    EXPECT_EQ(host.objects.value(QStringLiteral("Calc_")), spot.get());
    const QStringList members = spot->ObjDispatch()->memberNames();
    for (const char* m : {"Init",
                          "Evaluate",
                          "EvalNext",
                          "Parse",
                          "Analyze",
                          "CalcViewMode",
                          "CalcAutoMode",
                          "SetLock",
                          "BlankError",
                          "GetBuffer",
                          "SetBuffer",
                          "GetActive",
                          "SetActive",
                          "GetSelPos",
                          "SetSelPos",
                          "GetSelLen",
                          "SetSelLen",
                          "GetSelText",
                          "SetSelText",
                          "GetMarked",
                          "SetMarked",
                          "SendString",
                          "LowCalcItems",
                          "HighCalcItems",
                          "GetCalcName",
                          "GetCalcExpr",
                          "GetCalcInScript",
                          "GetCalcResult",
                          "GetCalcResultType",
                          "SetCalcField",
                          "SetRangeValue",
                          "UpdateVarValue",
                          "GetXML",
                          "SetXML",
                          "OpenXML",
                          "SaveXML",
                          "ClearAll",
                          "CloseProject",
                          "IsEmpty",
                          "IsChanged",
                          "ProjectName",
                          "SetFilename",
                          "StackIt",
                          "UpdateContent",
                          "UpdateVis",
                          "MinHeight",
                          "Version",
                          "ActiveItem",
                          "OnChangeAnything",
                          "FrameEnter",
                          "FrameExit",
                          "FrameResize"})
        EXPECT_TRUE(members.contains(QString::fromLatin1(m))) << m;
}

TEST_F(CalcSpotTest, ScriptsDriveCalcLikeDirectCalls) {
    const QString script = QStringLiteral("Calc_.SetCalcField(1, 'x = 0..2;0.5');"
                                          "Calc_.SetCalcField(-1, 'x*x + 1');"
                                          "var ok = Calc_.Evaluate();"
                                          "var out = [];"
                                          "for (var i = 0; i <= 4; i++) {"
                                          "  Calc_.SetRangeValue(1, i * 0.5);"
                                          "  if (!Calc_.EvalNext()) throw new Error('step');"
                                          "  out.push(Calc_.GetCalcResult(-1));"
                                          "}"
                                          "var summary = ok + ':' + out.join(',') + ':' + "
                                          "Calc_.HighCalcItems + ':' + Calc_.GetCalcResultType(1);");
    ASSERT_TRUE(host.engine().execute(script)) << host.lastError.toStdString();
    EXPECT_EQ(host.engine().evaluate(QStringLiteral("summary")).toString(),
              QStringLiteral("true:1,1.25,2,3.25,5:2:double"));
    // The same through direct calls.
    std::vector<double> direct;
    for (int i = 0; i <= 4; ++i) {
        spot->SetRangeValue(1, i * 0.5);
        ASSERT_TRUE(spot->EvalNext());
        direct.push_back(spot->GetCalcResult(-1).toDouble());
    }
    EXPECT_EQ(direct, (std::vector<double>{1, 1.25, 2, 3.25, 5}));
    // The active item through a script.
    ASSERT_TRUE(
        host.engine().execute(QStringLiteral("Calc_.SetActive(-1); var t = Calc_.ActiveItem().GetText();")));
    EXPECT_EQ(host.engine().evaluate(QStringLiteral("t")).toString(), QStringLiteral("x*x + 1"));
}

} // namespace
} // namespace kx::test
