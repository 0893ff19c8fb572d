// The engine interface: named objects, state, reset, errors, limits, hosts' resolvers.
#include "VbsTestSupport.h"
#include "platform/UiHooks.h"

using namespace kx;
using namespace kx::vbs::test;

namespace {

// Tests of the engine's host interface: named objects, state kept or cleared across runs and
// resets, error reporting, interrupt and resource limits, host resolvers and UI hooks. Most tests
// register a Calculator host object whose members cover plain calls, a by-reference result, a
// default property and a hook that raises an interrupt flag. Each test builds its own Vbs, runs
// scripts and reads values back through eval, lastError or the recorded errors. The later blocks
// check that reset frees reference cycles, that long chains are freed, and that host exceptions
// become script errors.
class Calculator : public DispatchObject {
public:
    Calculator()
        : DispatchObject(QStringLiteral("Calculator")) {
        method(QStringLiteral("Add"), &Calculator::add);
        method(QStringLiteral("Halve"), &Calculator::halve);
        property(
            QStringLiteral("Total"), [this] { return Variant(total); },
            [this](const Variant& v) { total = v.toDouble(); });
        // Stop sets the flag only when a test has attached one; otherwise it only returns a
        // default Variant.
        function(QStringLiteral("Stop"), [this](Args&) {
            if (flag) flag->store(true);
            return Variant();
        });
        // With Total as the default member, the bare object in an expression reads Total.
        setDefaultMember(QStringLiteral("Total"));
    }
    double add(double a, double b) { return a + b; }
    // The Variant& parameter is bound to the caller's argument, so Calc_.Halve 9, h leaves 4.5 in
    // h.
    void halve(double x, Variant& out) { out = Variant(x / 2); }
    double total = 0;
    // Not owned; InterruptFlagStopsALongRun points it at a local flag that outlives the run.
    std::atomic<bool>* flag = nullptr;
};

TEST(Engine, NamedObjectsWithByReferenceArguments) {
    Vbs vbs;
    auto calc = makeRef<Calculator>();
    vbs.engine.addNamedObject(QStringLiteral("Calc_"), calc);
    ASSERT_TRUE(vbs.run(QStringLiteral("x = Calc_.Add(2, 3)\nCalc_.Halve 9, h\nCalc_.Total = x * 10")));
    EXPECT_EQ(vbs.eval(QStringLiteral("x")), QStringLiteral("Double:5"));
    EXPECT_EQ(vbs.eval(QStringLiteral("h")), QStringLiteral("Double:4.5"));
    EXPECT_EQ(calc->total, 50);
    // The name matches without regard to case, and the bare object reads Total: 50 + 1 = 51.
    EXPECT_EQ(vbs.eval(QStringLiteral("calc_ + 1")), QStringLiteral("Double:51"));
    EXPECT_FALSE(vbs.run(QStringLiteral("Calc_.Missing 1")));
    EXPECT_EQ(vbs.lastError(), 438);
    // Assigning to the named object itself is refused with 501 rather than reaching its default
    // member.
    EXPECT_FALSE(vbs.run(QStringLiteral("Calc_ = 1")));
    EXPECT_EQ(vbs.lastError(), 501);
}

TEST(Engine, StatePersistsBetweenExecutionsAndResetClearsIt) {
    Vbs vbs;
    auto calc = makeRef<Calculator>();
    vbs.engine.addNamedObject(QStringLiteral("Calc_"), calc);
    ASSERT_TRUE(vbs.run(QStringLiteral("Dim a: a = 1\nFunction F(x): F = x + a: End Function")));
    // Dim a again keeps the value 1 from the previous run, and F is still defined, so b = F(1) = 2
    // and a & b is "12".
    ASSERT_TRUE(vbs.run(QStringLiteral("Dim a\nb = F(1)")));
    EXPECT_EQ(vbs.eval(QStringLiteral("a & b")), QStringLiteral("String:12"));
    // The workspace's pattern: the same declaration and assignment again and again.
    for (int i = 0; i < 3; ++i) {
        // Repeating Option Explicit with the same Dim in every run must not fail as a
        // redeclaration.
        ASSERT_TRUE(vbs.run(QStringLiteral("Option Explicit\r\ndim s_\r\ns_ = a + 2\r\n")));
        EXPECT_EQ(vbs.eval(QStringLiteral("s_")), QStringLiteral("Integer:3"));
    }
    // Reset clears script variables and procedures but keeps named objects, so Calc_ still
    // answers.
    vbs.engine.reset();
    EXPECT_EQ(vbs.eval(QStringLiteral("a")), QStringLiteral("Empty"));
    EXPECT_EQ(vbs.eval(QStringLiteral("Calc_.Add(1, 1)")), QStringLiteral("Double:2"));
    EXPECT_EQ(vbs.eval(QStringLiteral("IsEmpty(b)")), QStringLiteral("Boolean:True"));
    EXPECT_TRUE(vbs.errors.empty());
}

TEST(Engine, AssignNumberSetsAPlainVariableExactlyAndLeavesOtherNamesToTheStatement) {
    Vbs vbs;
    vbs.engine.addNamedObject(QStringLiteral("Calc_"), makeRef<Calculator>());
    ASSERT_TRUE(vbs.run(QStringLiteral("Const K = 1\nFunction F(x): F = 2 * x: End Function")));
    const double third = 1.0 / 3.0;
    // This declares X with the exact double, so Option Explicit accepts x and x = 1 / 3 compares
    // equal.
    EXPECT_TRUE(vbs.engine.assignNumber(QStringLiteral("X"), third));
    // Declared, so Option Explicit takes it; every bit of the double arrived.
    EXPECT_EQ(vbs.eval(QStringLiteral("x = 1 / 3")), QStringLiteral("Boolean:True"));
    ASSERT_TRUE(vbs.run(QStringLiteral("Option Explicit\r\nDim y\r\ny = F(x)")));
    EXPECT_EQ(vbs.eval(QStringLiteral("y = 2 / 3")), QStringLiteral("Boolean:True"));
    EXPECT_TRUE(vbs.engine.assignNumber(QStringLiteral("x"), 5));
    EXPECT_EQ(vbs.eval(QStringLiteral("F(x)")), QStringLiteral("Double:10"));
    EXPECT_TRUE(vbs.errors.empty());
    // A constant, a procedure and a named object refuse as the statement does.
    for (const char* name : {"K", "F", "Calc_"}) {
        EXPECT_FALSE(vbs.engine.assignNumber(QString::fromLatin1(name), 1)) << name;
        EXPECT_NE(vbs.lastError(), 0) << name;
    }
    EXPECT_EQ(vbs.eval(QStringLiteral("K")), QStringLiteral("Integer:1"));
}

TEST(Engine, EvaluateFailsWithNullAndReportsOnce) {
    Vbs vbs;
    // "*" is the fourth character of "1 +* 2", so positions are 1-based. The failure gives Null
    // and one compile error, which lastError mirrors until the next successful run clears it.
    const Variant v = vbs.engine.evaluate(QStringLiteral("1 +* 2"));
    EXPECT_TRUE(v.isNull());
    ASSERT_EQ(vbs.errors.size(), 1u);
    EXPECT_TRUE(vbs.errors[0].compileError);
    EXPECT_EQ(vbs.errors[0].line, 1);
    EXPECT_EQ(vbs.errors[0].position, 4);
    EXPECT_EQ(vbs.engine.lastError().number, vbs.errors[0].number);
    EXPECT_TRUE(vbs.run(QStringLiteral("x = 1")));
    EXPECT_EQ(vbs.engine.lastError().number, 0);
}

// Positions count characters from the line's start however long the line,
// and the reported line is cut at any kind of line break.
TEST(Engine, CompileErrorPositionAndLineOnLongLines) {
    const QString longSum = QStringLiteral("x = 1") + QStringLiteral(" + 1").repeated(5000);
    const struct {
        QString text;
        int line, position;
        QString sourceLine;
    } cases[] = {
        {longSum + QStringLiteral(" ? 2"), 1, int(longSum.size()) + 2, longSum + QStringLiteral(" ? 2")},
        {QStringLiteral("a = 1\r\nb = 2\rc = 3\n") + longSum + QStringLiteral(" $"), 4,
         int(longSum.size()) + 2, longSum + QStringLiteral(" $")},
        {QStringLiteral("a = 1\r\n\r\nIf a Then\r\n  b = (2\r\nEnd If"), 4, 9, QStringLiteral("  b = (2")},
    };
    for (const auto& c : cases) {
        Vbs vbs;
        const auto error = vbs.engine.checkSyntax(c.text);
        ASSERT_TRUE(error.has_value()) << c.line;
        EXPECT_EQ(error->line, c.line);
        EXPECT_EQ(error->position, c.position) << c.line;
        EXPECT_EQ(error->sourceLine, c.sourceLine) << c.line;
        // Running the text reports the same place.
        EXPECT_FALSE(vbs.run(c.text));
        ASSERT_EQ(vbs.errors.size(), 1u);
        EXPECT_EQ(vbs.errors[0].line, c.line);
        EXPECT_EQ(vbs.errors[0].position, c.position);
        EXPECT_EQ(vbs.errors[0].sourceLine, c.sourceLine);
    }
}

TEST(Engine, CompileErrorsRunNothing) {
    Vbs vbs;
    EXPECT_FALSE(vbs.run(QStringLiteral("x = 1\ny = (2\n")));
    ASSERT_EQ(vbs.errors.size(), 1u);
    EXPECT_EQ(vbs.errors[0].number, 1006);
    EXPECT_EQ(vbs.errors[0].line, 2);
    EXPECT_EQ(vbs.errors[0].sourceLine, QStringLiteral("y = (2"));
    EXPECT_EQ(vbs.eval(QStringLiteral("x")), QStringLiteral("Empty"));
}

TEST(Engine, InterruptFlagStopsALongRun) {
    Vbs vbs;
    auto calc = makeRef<Calculator>();
    std::atomic<bool> flag{false};
    calc->flag = &flag;
    // The engine and Calc_.Stop share one flag. The 100th iteration sets it, and the run ends with
    // 18 even under On Error Resume Next.
    vbs.engine.setInterruptFlag(&flag);
    vbs.engine.addNamedObject(QStringLiteral("Calc_"), calc);
    EXPECT_FALSE(vbs.run(
        QStringLiteral("On Error Resume Next\ni = 0\nDo\ni = i + 1\nIf i = 100 Then Calc_.Stop\nLoop")));
    EXPECT_EQ(vbs.lastError(), 18);
    // The flag is still true, so it is detached before the next run, which must succeed.
    vbs.engine.setInterruptFlag(nullptr);
    EXPECT_TRUE(vbs.run(QStringLiteral("y = 1")));
}

TEST(Engine, StepLimitEndsEndlessLoops) {
    Vbs vbs;
    // Once the loop has used its 10000 steps, the run ends with the same 18 as an interrupt.
    vbs.engine.setStepLimit(10000);
    EXPECT_FALSE(vbs.run(QStringLiteral("Do: x = x + 1: Loop")));
    EXPECT_EQ(vbs.lastError(), 18);
    // Running out of stack is an error a script can handle.
    EXPECT_TRUE(vbs.run(QStringLiteral("Sub S: S: End Sub\nOn Error Resume Next\nS\nn = Err.Number")));
    EXPECT_EQ(vbs.eval(QStringLiteral("n")), QStringLiteral("Long:28"));
}

TEST(Engine, DeepRecursionIsOutOfStackSpace) {
    Vbs vbs;
    // A depth of 500 stops unbounded recursion with 28, while G(400) stays within it and returns
    // 400.
    vbs.engine.setMaxCallDepth(500);
    EXPECT_FALSE(vbs.run(QStringLiteral("Function F(n): F = F(n + 1): End Function\nx = F(0)")));
    EXPECT_EQ(vbs.lastError(), 28);
    EXPECT_TRUE(vbs.run(QStringLiteral(
        "Function G(n)\nIf n = 0 Then G = 0 Else G = 1 + G(n - 1)\nEnd Function\nx = G(400)")));
    EXPECT_EQ(vbs.eval(QStringLiteral("x")), QStringLiteral("Integer:400"));
}

TEST(Engine, HugeInputsGiveErrorsNotCrashes) {
    Vbs vbs;
    // Oversized arrays, single or two-dimensional, and oversized strings fail with 7.
    EXPECT_FALSE(vbs.run(QStringLiteral("ReDim a(1000000000)")));
    EXPECT_EQ(vbs.lastError(), 7);
    EXPECT_FALSE(vbs.run(QStringLiteral("ReDim a(100000, 100000)")));
    EXPECT_EQ(vbs.lastError(), 7);
    EXPECT_FALSE(vbs.run(QStringLiteral("x = Space(2000000000)")));
    EXPECT_EQ(vbs.lastError(), 7);
    // 5000 levels of parentheses give Null and 28, the same number as deep recursion.
    const QString nested =
        QString(5000, QLatin1Char('(')) + QStringLiteral("1") + QString(5000, QLatin1Char(')'));
    EXPECT_TRUE(vbs.engine.evaluate(nested).isNull());
    EXPECT_EQ(vbs.lastError(), 28);
    // Long operator chains: fine up to a bound, then a clear error.
    QString sum = QStringLiteral("1");
    // 2001 terms evaluate; once the same string grows to 5001 terms it fails with 28.
    for (int i = 0; i < 2000; ++i)
        sum += QStringLiteral("+1");
    EXPECT_EQ(show(vbs.engine.evaluate(sum)), QStringLiteral("Integer:2001"));
    for (int i = 0; i < 3000; ++i)
        sum += QStringLiteral("+1");
    EXPECT_TRUE(vbs.engine.evaluate(sum).isNull());
    EXPECT_EQ(vbs.lastError(), 28);
    QString ifs;
    // 3000 nested If blocks, none closed, are reported as 28 rather than as an unclosed block.
    for (int i = 0; i < 3000; ++i)
        ifs += QStringLiteral("If True Then\n");
    EXPECT_FALSE(vbs.run(ifs));
    EXPECT_EQ(vbs.lastError(), 28);
    // A long script runs.
    QString lines;
    for (int i = 0; i < 10000; ++i)
        lines += QStringLiteral("x%1 = %1 * 2\n").arg(i);
    // x9999 is 19998, and adding x1 = 2 gives 20000.
    EXPECT_TRUE(vbs.run(lines + QStringLiteral("total = x9999 + x1")));
    EXPECT_EQ(vbs.eval(QStringLiteral("total")), QStringLiteral("Integer:20000"));
    // Concatenation grows to a few megabytes and keeps going.
    EXPECT_TRUE(vbs.run(QStringLiteral("s = \"\": For i = 1 To 20: s = s & s & \"x\": Next: n = Len(s)")));
    EXPECT_EQ(vbs.eval(QStringLiteral("n")), QStringLiteral("Long:1048575"));
}

TEST(Engine, CreateAndGetObjectGoThroughTheHost) {
    Vbs vbs;
    // Only Test.Calc resolves; returning nullptr for any other identifier makes CreateObject fail
    // with 429.
    vbs.engine.setCreateObjectResolver([](const QString& progId) -> Ref<IDispatchObject> {
        if (progId == QLatin1String("Test.Calc")) return makeRef<Calculator>();
        return nullptr;
    });
    QString asked;
    // The resolver records the requested path and ignores its second argument; x = 3 and y = 4
    // give 7.
    vbs.engine.setGetObjectResolver([&](const QString& path, const QString&) -> Ref<IDispatchObject> {
        asked = path;
        return makeRef<Calculator>();
    });
    ASSERT_TRUE(vbs.run(QStringLiteral("Set c = CreateObject(\"Test.Calc\")\nx = c.Add(1, 2)\n"
                                       "Set g = GetObject(\"script:board.wsc\")\ny = g.Add(2, 2)")));
    EXPECT_EQ(vbs.eval(QStringLiteral("x + y")), QStringLiteral("Double:7"));
    EXPECT_EQ(asked, QStringLiteral("script:board.wsc"));
    EXPECT_FALSE(vbs.run(QStringLiteral("Set d = CreateObject(\"Scripting.FileSystemObject\")")));
    EXPECT_EQ(vbs.lastError(), 429);
    EXPECT_TRUE(
        vbs.errors.back().description.contains(QStringLiteral("ActiveX component can't create object")));
}

TEST(Engine, MsgBoxAndInputBoxUseTheUiHooks) {
    Vbs vbs;
    RecordingUiHooks hooks;
    // One queued answer and one queued input: b takes No, c takes "42", and d, asked after the
    // inputs run out, is empty, which together with a from the plain MsgBox gives "1742|".
    hooks.answers = {MsgButton::No};
    hooks.inputs = {QStringLiteral("42")};
    vbs.engine.setUiHooks(&hooks);
    ASSERT_TRUE(
        vbs.run(QStringLiteral("a = MsgBox(\"hello\")\nb = MsgBox(\"sure?\", vbYesNo)\nc = InputBox(\"n?\")\n"
                               "d = InputBox(\"again?\")")));
    EXPECT_EQ(vbs.eval(QStringLiteral("a & b & c & \"|\" & d")), QStringLiteral("String:1742|"));
    // A MsgBox without buttons is recorded under information, one with vbYesNo under question, and
    // each InputBox prompt under input.
    EXPECT_EQ(hooks.texts(QStringLiteral("information")), QStringList{QStringLiteral("hello")});
    EXPECT_EQ(hooks.texts(QStringLiteral("question")), QStringList{QStringLiteral("sure?")});
    EXPECT_EQ(hooks.texts(QStringLiteral("input")),
              (QStringList{QStringLiteral("n?"), QStringLiteral("again?")}));
}

TEST(Engine, ScriptObjectsCanBeCalledByTheHost) {
    Vbs vbs;
    ASSERT_TRUE(vbs.run(QStringLiteral(
        "Class P\nPublic N\nPublic Function Twice(ByRef x): x = x * 2: Twice = N: End Function\n"
        "End Class\nSet o = New P: o.N = \"n\"")));
    const Variant o = vbs.engine.evaluate(QStringLiteral("o"));
    ASSERT_TRUE(o.isObject());
    Variant x(int32_t(21));
    Args args;
    // addRef passes x by reference, so Twice doubles it in place from 21 to 42; "twice" finds the
    // member regardless of case.
    args.addRef(&x);
    EXPECT_EQ(o.rawObject()->call(QStringLiteral("twice"), args).toString(), QStringLiteral("n"));
    EXPECT_EQ(x.toLong(), 42);
    EXPECT_EQ(o.rawObject()->get(QStringLiteral("N")).toString(), QStringLiteral("n"));
}

TEST(Engine, RepeatedTextsGiveTheSameResults) {
    Vbs vbs;
    // A thousand runs of one text must keep giving the same result; then x = 2 makes x an Integer,
    // and the same expression follows the new type.
    for (int i = 0; i < 1000; ++i) {
        ASSERT_TRUE(vbs.run(QStringLiteral("x = 0.125")));
        ASSERT_EQ(vbs.eval(QStringLiteral("x * 8")), QStringLiteral("Double:1"));
    }
    ASSERT_TRUE(vbs.run(QStringLiteral("x = 2")));
    EXPECT_EQ(vbs.eval(QStringLiteral("x * 8")), QStringLiteral("Integer:16"));
}

} // namespace

namespace {

TEST(Engine, ResetFreesObjectsThatReferToEachOther) {
    Vbs vbs;
    auto probe = makeRef<Calculator>();
    vbs.engine.addNamedObject(QStringLiteral("Probe"), probe);
    // base counts the references held outside the script, including the named object registration;
    // a.Keep adds one more.
    const int base = probe->refCount();
    ASSERT_TRUE(vbs.run(QStringLiteral("Class N\nPublic Other, Keep\nEnd Class\n"
                                       "Set a = New N: Set b = New N: Set a.Other = b: Set b.Other = a\n"
                                       "Set a.Keep = Probe: Set a = Nothing: Set b = Nothing")));
    EXPECT_EQ(probe->refCount(), base + 1); // the cycle still holds it
    // Only reset breaks the cycle between the two N objects, which are no longer reachable from
    // any variable, and releases the reference held in a.Keep.
    vbs.engine.reset();
    EXPECT_EQ(probe->refCount(), base);
}

} // namespace

namespace {

TEST(Engine, LongChainsOfObjectsAndArraysAreFreedWithoutRecursion) {
    Vbs vbs;
    // Half a million objects each holding the previous one, and arrays nested 500000 deep, are
    // released by the final assignments; done reads back True only if that release finishes.
    ASSERT_TRUE(vbs.run(QStringLiteral("Class Nd: Public Nx: End Class\n"
                                       "Set h = Nothing\n"
                                       "For i = 1 To 500000: Set n = New Nd: Set n.Nx = h: Set h = n: Next\n"
                                       "Set h = Nothing: Set n = Nothing\n"
                                       "a = Array(): For i = 1 To 500000: a = Array(a): Next\n"
                                       "a = Empty: done = True")));
    EXPECT_EQ(vbs.eval(QStringLiteral("done")), QStringLiteral("Boolean:True"));
}

} // namespace

namespace {

class Faulty : public DispatchObject {
public:
    Faulty()
        : DispatchObject(QStringLiteral("Faulty")) {
        // The lambda throws a std::runtime_error rather than a script error, so the test sees how
        // the engine treats foreign exceptions.
        function(QStringLiteral("Fail"), [](Args&) -> Variant { throw std::runtime_error("disk on fire"); });
    }
};

TEST(Engine, ForeignExceptionsOfHostObjectsBecomeScriptErrors) {
    Vbs vbs;
    vbs.engine.addNamedObject(QStringLiteral("F"), makeRef<Faulty>());
    EXPECT_FALSE(vbs.run(QStringLiteral("x = 1\nF.Fail")));
    ASSERT_EQ(vbs.errors.size(), 1u);
    EXPECT_EQ(vbs.errors[0].number, 440);
    EXPECT_EQ(vbs.errors[0].line, 2);
    EXPECT_TRUE(vbs.errors[0].description.contains(QStringLiteral("disk on fire")));
    EXPECT_TRUE(vbs.run(QStringLiteral("On Error Resume Next\nF.Fail\nn = Err.Number")));
    EXPECT_EQ(vbs.eval(QStringLiteral("n")), QStringLiteral("Long:440"));
    EXPECT_EQ(vbs.eval(QStringLiteral("F.Fail()")), QStringLiteral("Null"));
    EXPECT_EQ(vbs.lastError(), 440);
}

} // namespace
