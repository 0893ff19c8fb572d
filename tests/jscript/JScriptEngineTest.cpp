#include "jscript/JScriptEngine.h"

#include "platform/Dispatch.h"

#include <gtest/gtest.h>
#include <thread>

using namespace kx;

namespace {

// A host object as boards and the workspace are: methods, a property, a
// default member and a matrix result.
class Host : public DispatchObject {
public:
    Host()
        : DispatchObject(QStringLiteral("Host")) {
        method(QStringLiteral("Add"), &Host::add);
        method(QStringLiteral("Swap"), &Host::swap);
        property(
            QStringLiteral("Scale"), [this] { return Variant(scale); },
            [this](const Variant& v) { scale = v.toDouble(); });
        function(QStringLiteral("Matrix"), [](Args&) {
            VariantArray m({ArrayBound{1, 2}, ArrayBound{1, 3}});
            for (int r = 1; r <= 2; ++r)
                for (int c = 1; c <= 3; ++c)
                    m.at(r, c) = Variant(10.0 * r + c);
            return Variant(std::move(m));
        });
        function(QStringLiteral("Fail"),
                 [](Args&) -> Variant { throw ScriptError(9999, QStringLiteral("Board failed")); });
        function(
            QStringLiteral("Echo"), [](Args& a) { return a[0]; }, 1, 1);
        setDefaultMember(QStringLiteral("Scale"));
    }
    double add(double a, double b) { return (a + b) * scale; }
    // r is the caller's variable in VBScript; JScript sees the result.
    Variant swap(const Variant& a, Variant& r) {
        r = a;
        return r;
    }
    double scale = 1;
};

struct JScriptFixture : ::testing::Test {
    JScriptEngine engine;
    Ref<Host> host = makeRef<Host>();
    std::vector<ScriptErrorInfo> errors;
    void SetUp() override {
        engine.setErrorCallback([this](const ScriptErrorInfo& e) { errors.push_back(e); });
        engine.addNamedObject(QStringLiteral("Calc_"), host);
    }
};

} // namespace

TEST_F(JScriptFixture, EvaluatesScalarsToTheirSubtypes) {
    const struct {
        const char* text;
        VarType type;
        const char* shown;
    } cases[] = {
        {"1 + 2", VarType::Long, "3"},
        {"0.5 * 3", VarType::Double, "1.5"},
        {"'a' + \"b\"", VarType::String, "ab"},
        {"1 < 2", VarType::Boolean, "True"},
        {"Math.pow(2, 40)", VarType::Double, "1099511627776"},
        {"undefined", VarType::Empty, ""},
        {"ScriptEngine()", VarType::String, "JScript"},
        {"-0", VarType::Double, "0"},
        {"1 // a trailing comment", VarType::Long, "1"},
    };
    for (const auto& c : cases) {
        const Variant v = engine.evaluate(QString::fromUtf8(c.text));
        EXPECT_EQ(v.type(), c.type) << c.text;
        EXPECT_EQ(v.toString(), QString::fromUtf8(c.shown)) << c.text;
    }
    EXPECT_TRUE(engine.evaluate(QStringLiteral("null")).isNull());
    EXPECT_TRUE(errors.empty());
}

TEST_F(JScriptFixture, ArraysBecomeVectorsAndHostArraysComeBackWhole) {
    const Variant v = engine.evaluate(QStringLiteral("[1, 'x', [2, 3]]"));
    ASSERT_TRUE(v.isArray());
    const VariantArray& a = v.rawArray();
    EXPECT_EQ(a.dimensions(), 1);
    EXPECT_EQ(a.at(1).toString(), QStringLiteral("x"));
    EXPECT_EQ(a.at(2).rawArray().at(1).toLong(), 3);

    const Variant m = engine.evaluate(QStringLiteral("Calc_.Matrix()"));
    ASSERT_TRUE(m.isArray());
    EXPECT_EQ(m.rawArray().bound(0), (ArrayBound{1, 2}));
    EXPECT_EQ(m.rawArray().at(2, 3).toDouble(), 23);

    EXPECT_EQ(engine.evaluate(QStringLiteral("new VBArray(Calc_.Matrix()).getItem(2, 1)")).toDouble(), 21);
    EXPECT_EQ(engine.evaluate(QStringLiteral("new VBArray(Calc_.Matrix()).ubound(2)")).toLong(), 3);
    EXPECT_EQ(engine.evaluate(QStringLiteral("new VBArray(Calc_.Matrix()).toArray().join(',')")).toString(),
              QStringLiteral("11,21,12,22,13,23"));
}

TEST_F(JScriptFixture, NamedObjectsAnswerMethodsPropertiesAndTheDefaultMember) {
    ASSERT_TRUE(engine.execute(QStringLiteral("Calc_.Scale = 2; var s = Calc_.Add(1, 2);")));
    EXPECT_EQ(host->scale, 2);
    EXPECT_EQ(engine.evaluate(QStringLiteral("s")).toDouble(), 6);
    EXPECT_EQ(engine.evaluate(QStringLiteral("Calc_ + 1")).toDouble(), 3); // the default member
    EXPECT_EQ(engine.evaluate(QStringLiteral("Calc_.Swap('v', 0)")).toString(), QStringLiteral("v"));
    EXPECT_EQ(engine.evaluate(QStringLiteral("Calc_.Echo(Calc_.Matrix()).length")).type(), VarType::Empty);
    EXPECT_TRUE(errors.empty()) << errors.front().description.toStdString();
}

TEST_F(JScriptFixture, HostErrorsReachTheScriptWithTheirNumberAndText) {
    EXPECT_EQ(
        engine
            .evaluate(QStringLiteral("(function(){ try { Calc_.Fail(); } catch (e) { return e.number + ':' + "
                                     "e.message; } })()"))
            .toString(),
        QStringLiteral("9999:Board failed"));
    EXPECT_TRUE(engine.evaluate(QStringLiteral("Calc_.Fail()")).isNull());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].number, 9999);
    EXPECT_EQ(errors[0].description, QStringLiteral("Board failed"));
    EXPECT_FALSE(engine.execute(QStringLiteral("Calc_.Missing(1)")));
    EXPECT_EQ(errors.back().number, err::NotSupported);
}

TEST_F(JScriptFixture, ErrorsCarryLinePositionAndSourceLine) {
    EXPECT_FALSE(engine.execute(QStringLiteral("var a = 1;\nvar b = ;\n")));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].number, 1002);
    EXPECT_TRUE(errors[0].compileError);
    EXPECT_EQ(errors[0].line, 2);
    EXPECT_EQ(errors[0].position, 9);
    EXPECT_EQ(errors[0].sourceLine, QStringLiteral("var b = ;"));

    EXPECT_TRUE(engine.evaluate(QStringLiteral("1 +* 2")).isNull());
    EXPECT_EQ(errors.back().line, 1);
    EXPECT_EQ(errors.back().position, 4);
    EXPECT_EQ(errors.back().sourceLine, QStringLiteral("1 +* 2"));

    EXPECT_FALSE(engine.execute(QStringLiteral("\n\n  y + 1")));
    EXPECT_EQ(errors.back().number, 5009);
    EXPECT_EQ(errors.back().description, QStringLiteral("'y' is undefined"));
    EXPECT_EQ(errors.back().line, 3);
    EXPECT_EQ(engine.lastError().number, 5009);

    EXPECT_FALSE(engine.execute(QStringLiteral("function f(n) { return f(n + 1); } f(0);")));
    EXPECT_EQ(errors.back().number, err::OutOfStack);
}

TEST_F(JScriptFixture, GlobalsPersistUntilResetWhichKeepsNamedObjects) {
    ASSERT_TRUE(engine.execute(QStringLiteral("var x = 5;")));
    ASSERT_TRUE(engine.execute(QStringLiteral("x = x * 2;")));
    EXPECT_EQ(engine.evaluate(QStringLiteral("x")).toLong(), 10);
    engine.reset();
    EXPECT_TRUE(engine.evaluate(QStringLiteral("x")).isNull());
    EXPECT_EQ(engine.evaluate(QStringLiteral("Calc_.Add(2, 3)")).toDouble(), 5);
}

TEST_F(JScriptFixture, ScriptObjectsWorkFromTheHostAndFailCleanlyAfterReset) {
    const Variant obj =
        engine.evaluate(QStringLiteral("({ total: 4, Twice: function (v) { return v * 2; } })"));
    ASSERT_TRUE(obj.isObject());
    IDispatchObject* o = obj.rawObject();
    EXPECT_EQ(o->call(QStringLiteral("twice"), {Variant(21)}).toLong(), 42);
    EXPECT_EQ(o->get(QStringLiteral("TOTAL")).toLong(), 4);
    o->put(QStringLiteral("total"), Variant(7));
    EXPECT_EQ(engine.evaluate(QStringLiteral("Calc_.Echo(1)")).toLong(), 1);
    engine.reset();
    EXPECT_THROW(o->get(QStringLiteral("total")), ScriptError);
}

TEST_F(JScriptFixture, CreateObjectGoesThroughTheHostsResolver) {
    engine.setCreateObjectResolver([this](const QString& progId) -> Ref<IDispatchObject> {
        return progId == QLatin1String("Test.Host") ? Ref<IDispatchObject>(host) : nullptr;
    });
    EXPECT_EQ(engine.evaluate(QStringLiteral("new ActiveXObject('Test.Host').Add(1, 1)")).toDouble(), 2);
    EXPECT_TRUE(engine.evaluate(QStringLiteral("new ActiveXObject('No.Such')")).isNull());
    EXPECT_EQ(errors.back().number, err::CannotCreateObject);
}

TEST_F(JScriptFixture, TheInterruptFlagStopsAnEndlessLoop) {
    std::atomic<bool> cancel{false};
    engine.setInterruptFlag(&cancel);
    std::thread user([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        cancel = true;
    });
    EXPECT_FALSE(engine.execute(QStringLiteral("while (true) {}")));
    user.join();
    EXPECT_EQ(errors.back().number, 18);
    cancel = false;
    EXPECT_TRUE(engine.execute(QStringLiteral("var after = 1;")));
    engine.setInterruptFlag(nullptr);
}
