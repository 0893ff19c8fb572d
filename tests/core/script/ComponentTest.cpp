// Script components: GetObject("script:" + file), their public interface,
// errors inside them, objects they use, and CreateObject through the registry.
#include "ScriptTestSupport.h"
#include "core/script/ComponentHost.h"
#include "core/script/ScriptComponent.h"
#include "platform/TextFile.h"

#include <QTemporaryDir>

using namespace kx;
using namespace kx::test;

namespace {

// Fixture for the component tests. SetUp runs the base set-up first, then registers the fixture's
// FakeCalc with the manager and makes JScript the script language.
struct Components : HostFixture {
    // Shared by every test of the fixture. It is registered once in SetUp and held by the fixture,
    // so it lives as long as the test.
    Ref<FakeCalc> calc = makeRef<FakeCalc>();
    void SetUp() override {
        HostFixture::SetUp();
        manager->RegisterScriptObject(*calc);
        manager->SetScriptLanguage(ScriptLanguage::JScript);
        // Events are cleared last, so whatever the earlier steps reported never counts in a test's
        // messages() checks.
        ui.events.clear();
    }
    // Wraps "script:" plus the data file's path with scripttext::Quote for JScript, so the path
    // can be pasted into JScript source as a single literal.
    static QString moniker(const QString& file) {
        return scripttext::Quote(QStringLiteral("script:") + DataPath(file), ScriptLanguage::JScript);
    }
    // Runs a statement of the form var Trig = GetObject(<quoted moniker>); and returns
    // ExecScript's result. The failure-case test relies on this being false when the component
    // cannot load.
    bool load(const QString& name, const QString& file) {
        return manager->ExecScript(QStringLiteral("var ") + name + QStringLiteral(" = GetObject(") +
                                   moniker(file) + QStringLiteral(");"));
    }
    // EvalExpr's own result is dropped. The tests recognise a failed evaluation by a null Variant
    // together with the message counts.
    Variant eval(const QString& expr) {
        Variant v;
        manager->EvalExpr(expr, v);
        return v;
    }
};

TEST_F(Components, AJScriptComponentExposesExactlyItsPublicMembers) {
    ASSERT_TRUE(load(QStringLiteral("Trig"), QStringLiteral("TrigJ.wsc")));
    // hyp(3, 4) gives 5. sind(Math.PI / 6) gives 0.5 while Deg_ is unset, so the argument is taken
    // in radians.
    EXPECT_DOUBLE_EQ(eval(QStringLiteral("Trig.hyp(3, 4)")).toDouble(), 5);
    EXPECT_NEAR(eval(QStringLiteral("Trig.sind(Math.PI / 6)")).toDouble(), 0.5, 1e-12);
    ASSERT_TRUE(manager->ExecScript(QStringLiteral("Trig.Deg_ = true;")));
    // The property keeps the Boolean type that was written to it; it is not converted to another
    // type.
    EXPECT_EQ(eval(QStringLiteral("Trig.Deg_")).type(), VarType::Boolean);
    // With Deg_ true, sind(30) must also give 0.5, so the argument is now read in degrees. The
    // looser tolerance allows for the extra conversion.
    EXPECT_NEAR(eval(QStringLiteral("Trig.sind(30)")).toDouble(), 0.5, 1e-6);
    // Everything up to this point must run without a single reported message.
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();

    // Private functions and globals of the component stay private.
    EXPECT_TRUE(eval(QStringLiteral("Trig.secret()")).isNull());
    // Each call to a non-public member returns null and adds exactly one message, which is why the
    // count below is 2.
    EXPECT_TRUE(eval(QStringLiteral("Trig.ToRad_(1)")).isNull());
    EXPECT_EQ(messages().size(), 2);
}

TEST_F(Components, TheComponentObjectListsItsMembersAndKinds) {
    ComponentHost& host = manager->Components();
    // Uses the host directly, with no script in between, and an empty second argument.
    Ref<IDispatchObject> o =
        host.GetObject(QStringLiteral("script:") + DataPath(QStringLiteral("TrigJ.wsc")), {});
    ASSERT_TRUE(o);
    // The public members must come back exactly, and in this order.
    EXPECT_EQ(o->memberNames(), (QStringList{QStringLiteral("Deg_"), QStringLiteral("sind"),
                                             QStringLiteral("hyp"), QStringLiteral("bad")}));
    EXPECT_EQ(o->className(), QStringLiteral("Korvax.TrigJ"));
    // Member lookup ignores case: "DEG_" finds the property Deg_ and "Hyp" finds the method hyp.
    EXPECT_EQ(o->memberKind(o->memberId(QStringLiteral("DEG_"))), MemberKind::Property);
    EXPECT_EQ(o->memberKind(o->memberId(QStringLiteral("Hyp"))), MemberKind::Method);
    // A private function is not given an id at all.
    EXPECT_EQ(o->memberId(QStringLiteral("secret")), DispIdUnknown);
    // Calls by name with Variant arguments: hyp(5, 12) gives 13.
    EXPECT_DOUBLE_EQ(o->call(QStringLiteral("hyp"), {Variant(5.0), Variant(12.0)}).toDouble(), 13);
    // A moniker without the "script:" prefix makes GetObject throw a ScriptError instead of
    // returning an empty reference.
    EXPECT_THROW(host.GetObject(QStringLiteral("elsewhere:x"), {}), ScriptError);
}

// Loading reads the interface only; the script runs at the first use, and a
// property written before that keeps its value through the script's own set-up.
TEST_F(Components, AComponentStartsAtItsFirstUseAndKeepsWhatWasWrittenBefore) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Late.wsc"));
    // Writes a VBScript component with the progid Korvax.Late, a public property Deg_ and a public
    // method f, around the body that is passed in.
    auto write = [&](const QString& script) {
        ASSERT_TRUE(textfile::save(file, QStringLiteral("<component><registration progid=\"Korvax.Late\"/>"
                                                        "<public><property name=\"Deg_\"/><method name=\"f\"/>"
                                                        "</public><script language=\"VBScript\"><![CDATA[\n") +
                                             script + QStringLiteral("\n]]></script></component>\n")));
    };
    // The body counts how many times it has started, and f returns started * 10, plus 1 when Deg_
    // is set. After one start with Deg_ true, f gives 11. If the set-up reset Deg_, f would give
    // 10; if the body ran twice, it would give 21.
    write(QStringLiteral("dim Deg_, started\nstarted = started + 1\nfunction f()\nf = started * 10\n"
                         "if Deg_ then f = f + 1\nend function"));
    ComponentHost& host = manager->Components();
    Ref<IDispatchObject> late = host.GetObject(QStringLiteral("script:") + file, {});
    // Started() belongs to ScriptComponent rather than to IDispatchObject, so the cast is needed
    // to reach it.
    auto* component = dynamic_cast<ScriptComponent*>(late.get());
    ASSERT_TRUE(component);
    EXPECT_FALSE(component->Started());
    Args put({Variant(true)});
    // Writing a property is not a use that starts the script; the next check confirms this.
    late->invoke(late->memberId(QStringLiteral("Deg_")), InvokeKind::PropertyPut, put);
    EXPECT_FALSE(component->Started());
    EXPECT_DOUBLE_EQ(late->call(QStringLiteral("f"), {}).toDouble(), 11);
    EXPECT_TRUE(component->Started());
    // The value is still 11, so the body ran only once and did not run again on the second call.
    EXPECT_DOUBLE_EQ(late->call(QStringLiteral("f"), {}).toDouble(), 11); // started once

    // The file is read again when it changes: a new body, then one that does not compile.
    write(QStringLiteral("dim Deg_\nfunction f()\nf = 7\nend function"));
    // After the rewrite, GetObject on the same path returns the new body, whose f gives 7.
    EXPECT_DOUBLE_EQ(host.GetObject(QStringLiteral("script:") + file, {})->call(QStringLiteral("f"), {}).toDouble(),
                     7);
    // The unbalanced "(7" makes the body fail to compile, and that failure already shows up at
    // GetObject.
    write(QStringLiteral("dim Deg_\nfunction f()\nf = (7\nend function"));
    try {
        host.GetObject(QStringLiteral("script:") + file, {});
        ADD_FAILURE() << "a script that does not compile was loaded";
    } catch (const ScriptError& e) {
        // The error's description has to name the component file.
        EXPECT_TRUE(e.description().contains(QStringLiteral("Late.wsc"))) << e.description().toStdString();
    }
}

TEST_F(Components, AnErrorInsideAComponentIsReportedWhereItIsInTheComponent) {
    ASSERT_TRUE(load(QStringLiteral("Trig"), QStringLiteral("TrigJ.wsc")));
    // Cleared after loading, so only the message from the failing call is counted.
    ui.events.clear();
    EXPECT_TRUE(eval(QStringLiteral("Trig.bad(1)")).isNull());
    ASSERT_EQ(messages().size(), 1);
    const QString shown = messages()[0];
    EXPECT_TRUE(shown.contains(QStringLiteral("TrigJ.wsc"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("-> return x + undefinedThing;"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("At line:78 pos:"))) << shown.toStdString();
    // The component is still usable afterwards.
    EXPECT_DOUBLE_EQ(eval(QStringLiteral("Trig.hyp(3, 4)")).toDouble(), 5);
}

TEST_F(Components, AComponentThatCannotLoadGivesAClearScriptError) {
    struct Case {
        const char* file;
        const char* expected; // in the message
    };
    // Each case pairs a data file with text its single error message must contain: a position for
    // a script that will not compile, a load failure for a file that is not XML, and a not-found
    // message for a missing file.
    const Case cases[] = {
        {"Broken.wsc", "At line:11 pos:"},
        {"NotXml.wsc", "cannot be loaded"},
        {"Missing.wsc", "the file is not found"},
    };
    for (const Case& c : cases) {
        // Cleared on every pass, so each case is checked against its own one message.
        ui.events.clear();
        EXPECT_FALSE(load(QStringLiteral("X"), QString::fromUtf8(c.file))) << c.file;
        ASSERT_EQ(messages().size(), 1) << c.file;
        // On failure, the manager's LastError is printed next to the message to help diagnose it.
        EXPECT_TRUE(messages()[0].contains(QString::fromUtf8(c.expected)))
            << messages()[0].toStdString() << "|" << manager->LastError().toStdString();
    }
}

TEST_F(Components, ObjectsOfAComponentComeFromTheRegistryAndCyclesStop) {
    // The registry works on the manager's own registry file, so registrations made here are the
    // ones the host resolves class ids and program ids against.
    ComponentRegistry registry(manager->RegistryFile());
    ASSERT_TRUE(registry.registerClass({QStringLiteral("{5b1c2f0e-8d2a-4c51-9a57-3f0a1d2e4b61}"),
                                   QStringLiteral("Korvax.TrigJ"), DataPath(QStringLiteral("TrigJ.wsc"))}));
    ASSERT_TRUE(load(QStringLiteral("Uses"), QStringLiteral("Uses.wsc")));
    // Uses.wsc is loaded only after Korvax.TrigJ is registered, and its twice(3, 4) must give 10.
    EXPECT_DOUBLE_EQ(eval(QStringLiteral("Uses.twice(3, 4)")).toDouble(), 10);
    // CreateObject by program id (JScript: new ActiveXObject).
    EXPECT_DOUBLE_EQ(eval(QStringLiteral("new ActiveXObject('Korvax.TrigJ').hyp(6, 8)")).toDouble(), 10);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    // An unregistered program id yields null with exactly one message.
    EXPECT_TRUE(eval(QStringLiteral("new ActiveXObject('Korvax.Nothing')")).isNull());
    EXPECT_EQ(messages().size(), 1);

    // A component whose object is itself starts an endless chain of
    // components: its first use stops it with a script error.
    ASSERT_TRUE(registry.registerClass({QStringLiteral("{44444444-2222-3333-4444-555555555555}"),
                                   QStringLiteral("Korvax.Cycle"), DataPath(QStringLiteral("Cycle.wsc"))}));
    ui.events.clear();
    // Loading still succeeds here, because the cycle is only found when the component first
    // starts.
    ASSERT_TRUE(load(QStringLiteral("C"), QStringLiteral("Cycle.wsc")));
    EXPECT_TRUE(eval(QStringLiteral("C.f()")).isNull());
    ASSERT_EQ(messages().size(), 1);
    // The first use fails with a single message that contains "uses itself".
    EXPECT_TRUE(messages()[0].contains(QStringLiteral("uses itself"))) << messages()[0].toStdString();
}

// Each attached board keeps an engine of its own: a component that attaches
// hundreds of them fails with a script error instead of exhausting memory,
// and every place is given back when its start fails.
TEST_F(Components, TooManyAttachedComponentsFailWithOutOfMemory) {
    ComponentRegistry registry(manager->RegistryFile());
    ASSERT_TRUE(registry.registerClass({QStringLiteral("{5b1c2f0e-8d2a-4c51-9a57-3f0a1d2e4b61}"),
                                   QStringLiteral("Korvax.TrigJ"), DataPath(QStringLiteral("TrigJ.wsc"))}));
    QTemporaryDir dir;
    QString objects;
    // 500 object elements that all refer to the TrigJ class id; this is enough to make the start
    // fail, as the test expects.
    for (int i = 0; i < 500; ++i)
        objects += QStringLiteral("<object id=\"T%1\" classid=\"clsid:5b1c2f0e-8d2a-4c51-9a57-3f0a1d2e4b61\"/>\n")
                       .arg(i);
    const QString many = dir.filePath(QStringLiteral("Many.wsc"));
    ASSERT_TRUE(textfile::save(many, QStringLiteral("<component><registration progid=\"Korvax.Many\"/>\n") +
                                         objects +
                                         QStringLiteral("<public><method name=\"f\"/></public>"
                                                        "<script language=\"JScript\">function f() { return 1; }"
                                                        "</script></component>\n")));
    // The objects start with the component, at its first use.
    EXPECT_FALSE(manager->ExecScript(QStringLiteral("var M = GetObject(") +
                                     scripttext::Quote(QStringLiteral("script:") + many, ScriptLanguage::JScript) +
                                     QStringLiteral("); M.f();")));
    // The whole ExecScript fails with one message, and that message is the out-of-memory error.
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].contains(QStringLiteral("Out of memory: too many objects")))
        << messages()[0].toStdString();
    // The places of the engines made before the failure are free again.
    ui.events.clear();
    // Loading and using Uses.wsc afterwards only works if the engine places taken before the
    // failure have been given back.
    ASSERT_TRUE(load(QStringLiteral("Uses"), QStringLiteral("Uses.wsc")));
    EXPECT_DOUBLE_EQ(eval(QStringLiteral("Uses.twice(3, 4)")).toDouble(), 10);
}

TEST_F(Components, AComponentWhoseScriptNeverEndsIsStoppedByTheCancelFlag) {
    std::atomic<bool> cancel{false};
    manager->SetInterruptFlag(&cancel);
    // The script runs when the component is first used, not when it loads.
    ASSERT_TRUE(load(QStringLiteral("E"), QStringLiteral("Endless.wsc")));
    // The flag is set after loading and before the first call. Loading does not run the script, so
    // only the call is interrupted.
    cancel = true;
    EXPECT_TRUE(eval(QStringLiteral("E.f()")).isNull());
    ASSERT_EQ(messages().size(), 1);
    // The call yields null, and its one message starts with the interrupt text.
    EXPECT_TRUE(messages()[0].startsWith(QStringLiteral("User interrupt occurred")))
        << messages()[0].toStdString();
    // Cleared before cancel, which is a local variable, goes out of scope.
    manager->SetInterruptFlag(nullptr);
}

TEST(ComponentRegistryTest, RegistersByClassIdAndFindsByProgramId) {
    QTemporaryDir dir;
    // A registry on a fresh temporary file, with no manager involved.
    ComponentRegistry registry(dir.filePath(QStringLiteral("Components.ini")));
    QString error;
    // A class id that is not a GUID is rejected, and the reason is written to error.
    EXPECT_FALSE(registry.registerClass({QStringLiteral("not-a-guid"), QStringLiteral("A.B"), QStringLiteral("f")},
                                   &error));
    EXPECT_FALSE(error.isEmpty());
    // A program id such as "bad id!" is rejected as well.
    EXPECT_FALSE(registry.registerClass(
        {QStringLiteral("{11111111-2222-3333-4444-555555555555}"), QStringLiteral("bad id!"), {}}));
    // A "clsid:" prefix and upper-case hex digits are accepted. The lookups below show the id
    // stored in braces and in lower case.
    ASSERT_TRUE(registry.registerClass({QStringLiteral("clsid:11111111-2222-3333-4444-55555555AAAA"),
                                   QStringLiteral("Korvax.One"), QStringLiteral("/x/One.wsc")}));
    EXPECT_EQ(registry.progIdOf(QStringLiteral("{11111111-2222-3333-4444-55555555aaaa}")),
              QStringLiteral("Korvax.One"));
    // Program id lookup ignores case.
    const auto found = registry.findProgId(QStringLiteral("korvax.one"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->file, QStringLiteral("/x/One.wsc"));
    EXPECT_EQ(found->classId, QStringLiteral("{11111111-2222-3333-4444-55555555aaaa}"));
    // A program id names one class: registering it under a new class id moves it.
    ASSERT_TRUE(registry.registerClass({QStringLiteral("{22222222-2222-3333-4444-555555555555}"),
                                   QStringLiteral("Korvax.One"), QStringLiteral("/x/One.wsc")}));
    // The old class id no longer has a program id, and only one entry remains.
    EXPECT_TRUE(registry.progIdOf(QStringLiteral("{11111111-2222-3333-4444-55555555aaaa}")).isEmpty());
    EXPECT_EQ(registry.entries().size(), 1u);
    EXPECT_TRUE(registry.unregisterClass(QStringLiteral("{22222222-2222-3333-4444-555555555555}")));
    // Unregistering an id that is already gone returns false.
    EXPECT_FALSE(registry.unregisterClass(QStringLiteral("{22222222-2222-3333-4444-555555555555}")));
    EXPECT_TRUE(registry.entries().empty());
}

TEST(ComponentRegistryTest, ReadsTheRegistrationOfAComponentFile) {
    QString error;
    // Reads the class id and program id from the component file's registration element.
    const auto r = ReadComponentRegistration(DataPath(QStringLiteral("TrigJ.wsc")), &error);
    ASSERT_TRUE(r) << error.toStdString();
    EXPECT_EQ(r->classId, QStringLiteral("{5b1c2f0e-8d2a-4c51-9a57-3f0a1d2e4b61}"));
    EXPECT_EQ(r->progId, QStringLiteral("Korvax.TrigJ"));
    EXPECT_FALSE(ReadComponentRegistration(DataPath(QStringLiteral("NotXml.wsc")), &error));
    // For a file that is not XML, the error text mentions a line.
    EXPECT_TRUE(error.contains(QStringLiteral("line"))) << error.toStdString();
    EXPECT_FALSE(ReadComponentRegistration(DataPath(QStringLiteral("Missing.wsc")), &error));
}

} // namespace
