// korvax-regsvr, the component registry and plug-ins created by program id.
#include "ScriptTestSupport.h"
#include "platform/Plugin.h"

#include <QProcess>
#include <QProcessEnvironment>

using namespace kx;
using namespace kx::test;

namespace {

// The class id TrigJ.wsc is registered under; the korvax-regsvr test looks it up, and the later
// tests spell the same id out literally.
const QString kTrigClass = QStringLiteral("{5b1c2f0e-8d2a-4c51-9a57-3f0a1d2e4b61}");

// Fixture with one FakeCalc registered as the global script object and JScript as the language, on
// top of HostFixture's recording UI and private registry.
struct Plugins : HostFixture {
    Ref<FakeCalc> calc = makeRef<FakeCalc>();
    const QString plugin = QStringLiteral(KORVAX_TEST_PLUGIN);
    void SetUp() override {
        HostFixture::SetUp();
        manager->RegisterScriptObject(*calc);
        manager->SetScriptLanguage(ScriptLanguage::JScript);
        // Setup may already have recorded UI events, so they are dropped here and messages()
        // counts only what each test causes.
        ui.events.clear();
    }
    // The bool result of EvalExpr is dropped, so a failed expression shows up only as a null
    // Variant, which is what the tests check with isNull().
    Variant eval(const QString& expr) {
        Variant v;
        manager->EvalExpr(expr, v);
        return v;
    }
};

TEST_F(Plugins, CreateObjectLoadsTheRegisteredLibrary) {
    QString error;
    // Registers the test plug-in into the manager's own registry file; on failure the error text
    // is printed with the assertion.
    ASSERT_TRUE(RegisterPluginLibrary(plugin, manager->RegistryFile(), &error)) << error.toStdString();
    const auto entries = ComponentRegistry(manager->RegistryFile()).entries();
    // Two entries are expected because the plug-in's KxRegisterServer adds both the counter class
    // and the broken class.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].kind, ComponentRegistry::Kind::Plugin);

    ASSERT_TRUE(
        manager->ExecScript(QStringLiteral("var c = new ActiveXObject('Korvax.TestCounter'); var r = 0;")));
    // The counter keeps a running total, so Add(2, 3, r) returns 0 + 5 = 5.
    EXPECT_DOUBLE_EQ(eval(QStringLiteral("c.Add(2, 3, r)")).toDouble(), 5);
    // Add(1, 1, r) raises the total from 5 to 7 and returns 7; Total then reads 7, giving 7 + 7 =
    // 14.
    EXPECT_DOUBLE_EQ(eval(QStringLiteral("c.Add(1, 1, r) + c.Total")).toDouble(), 14);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();

    // Errors raised by the plug-in's objects and by its entry points reach the script.
    EXPECT_TRUE(eval(QStringLiteral("c.Fail()")).isNull());
    // Fail throws a ScriptError, which must become exactly one shown message starting with its
    // description.
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].startsWith(QStringLiteral("Counter failed")));
    // Here the failure comes from KxCreateObject itself throwing, not from a method of a created
    // object.
    EXPECT_TRUE(eval(QStringLiteral("new ActiveXObject('Korvax.TestBroken')")).isNull());
    ASSERT_EQ(messages().size(), 2);
    EXPECT_TRUE(messages()[1].contains(QStringLiteral("the broken class cannot be made")))
        << messages()[1].toStdString();

    // Unregistering removes both classes, so the registry becomes empty and the same progId can no
    // longer be created.
    ASSERT_TRUE(UnregisterPluginLibrary(plugin, manager->RegistryFile(), &error)) << error.toStdString();
    EXPECT_TRUE(ComponentRegistry(manager->RegistryFile()).entries().empty());
    EXPECT_TRUE(eval(QStringLiteral("new ActiveXObject('Korvax.TestCounter')")).isNull());
}

// PluginLibrary::load must reject a script component file and a file that does not exist, and
// registering a non-plug-in file must fail.
TEST(PluginLibraryTest, RefusesFilesThatAreNoPlugins) {
    QString error;
    EXPECT_EQ(PluginLibrary::load(DataPath(QStringLiteral("TrigJ.wsc")), &error), nullptr);
    EXPECT_TRUE(error.contains(QStringLiteral("cannot be loaded"))) << error.toStdString();
    EXPECT_EQ(PluginLibrary::load(DataPath(QStringLiteral("Missing.so")), &error), nullptr);
    // The registry path lies in a fresh temporary directory, so a failed registration cannot touch
    // any other test's registry.
    QTemporaryDir dir;
    EXPECT_FALSE(RegisterPluginLibrary(DataPath(QStringLiteral("TrigJ.wsc")),
                                       dir.filePath(QStringLiteral("C.ini")), &error));
}

#ifdef KORVAX_REGSVR

// Runs korvax-regsvr with the installation root `root`.
int regsvr(const QString& root, const QStringList& args, QString* output = nullptr) {
    // KORVAX_ROOT is set to the given root, and the registry then lies at Bin/Components.ini under
    // it, as the next test expects.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KORVAX_ROOT"), root);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KORVAX_REGSVR), args);
    // A run that does not finish within 30 seconds yields -1, which differs from every exit code
    // the tests expect.
    if (!p.waitForFinished(30000)) return -1;
    // Standard output comes first, then standard error, in a single string.
    if (output) *output = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
    return p.exitCode();
}

// Exercises registration and unregistration of a script component and of the plug-in, and the exit
// codes for bad calls: 1 with no arguments, 3 for a file that is not XML, 4 for unregistering
// something not registered.
TEST(KorvaxRegsvr, RegistersAndUnregistersComponentsAndPlugins) {
    QTemporaryDir root;
    const QString registry = root.filePath(QStringLiteral("Bin/Components.ini"));
    const QString trig = DataPath(QStringLiteral("TrigJ.wsc"));
    QString out;
    ASSERT_EQ(regsvr(root.path(), {trig}, &out), 0) << out.toStdString();
    // A normal run prints the registered progId.
    EXPECT_TRUE(out.contains(QStringLiteral("Korvax.TrigJ")));
    auto entry = ComponentRegistry(registry).findClass(kTrigClass);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->file, trig);
    EXPECT_EQ(entry->kind, ComponentRegistry::Kind::Component);

    // With /s nothing is printed, as the empty-output check below requires.
    ASSERT_EQ(regsvr(root.path(), {QStringLiteral("/s"), QStringLiteral(KORVAX_TEST_PLUGIN)}, &out), 0)
        << out.toStdString();
    EXPECT_TRUE(out.isEmpty());
    EXPECT_TRUE(ComponentRegistry(registry).findProgId(QStringLiteral("Korvax.TestCounter")));

    ASSERT_EQ(regsvr(root.path(), {QStringLiteral("/u"), trig}), 0);
    EXPECT_FALSE(ComponentRegistry(registry).findClass(kTrigClass));
    ASSERT_EQ(regsvr(root.path(), {QStringLiteral("/u"), QStringLiteral(KORVAX_TEST_PLUGIN)}), 0);
    // Only after both /u runs is the registry empty, so each /u removes only its own file's
    // classes.
    EXPECT_TRUE(ComponentRegistry(registry).entries().empty());

    EXPECT_EQ(regsvr(root.path(), {}), 1);
    EXPECT_EQ(regsvr(root.path(), {DataPath(QStringLiteral("NotXml.wsc"))}, &out), 3);
    // The parse failure report names a line.
    EXPECT_TRUE(out.contains(QStringLiteral("line"))) << out.toStdString();
    EXPECT_EQ(regsvr(root.path(), {QStringLiteral("/u"), trig}), 4); // not registered
}

// Without a stand-in the program records a board's component in the registry
// itself; a file that is no component is reported with the registrar's code.
TEST_F(Plugins, TheProgramRecordsABoardsComponentItself) {
    QTemporaryDir root;
    // A manager with its own registry under a temporary root, so the fixture's manager and
    // registry are not involved; it shares the recording UI so its messages are seen.
    auto m = std::make_unique<TBrdManager>(&CreateScriptEngine, root.filePath(QStringLiteral("Bin/Components.ini")));
    m->SetUiHooks(&ui);
    const QString classId = QStringLiteral("{5b1c2f0e-8d2a-4c51-9a57-3f0a1d2e4b61}");
    const QString trig = DataPath(QStringLiteral("TrigJ.wsc"));
    EXPECT_TRUE(m->Registrar().RegisterComponent(classId, trig, true));
    const auto entry = ComponentRegistry(m->RegistryFile()).findClass(classId);
    ASSERT_TRUE(entry);
    // The progId is not passed in; it is expected to be read from the component file.
    EXPECT_EQ(entry->progId, QStringLiteral("Korvax.TrigJ"));
    EXPECT_EQ(entry->file, trig);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();

    const QString notXml = DataPath(QStringLiteral("NotXml.wsc"));
    // Registering NotXml.wsc must fail and show exactly this message, carrying code 3, the same
    // code korvax-regsvr exits with for that file.
    EXPECT_FALSE(m->Registrar().RegisterComponent(QStringLiteral("{66666666-2222-3333-4444-555555555555}"), notXml,
                                                  true));
    EXPECT_EQ(messages().value(0),
              QStringLiteral("Error during \"") + notXml + QStringLiteral("\" registration (code=3)"));
}

// The whole path a function board takes in either language: registration by
// korvax-regsvr, then GetObject("script:...") from the global script.
TEST_F(Plugins, ABoardRegisteredByKorvaxRegsvrWorksFromTheGlobalScript) {
    // One function board per language: ScriptLanguageOfCode turns the language code into a
    // language, and each entry holds the component file with its class id and progId.
    struct Case {
        int language;
        const char* file;
        const char* classId;
        const char* progId;
    };
    const Case cases[] = {
        {2, "TrigJ.wsc", "{5b1c2f0e-8d2a-4c51-9a57-3f0a1d2e4b61}", "Korvax.TrigJ"},
        {1, "TrigV.wsc", "{7d0e4a13-2b6c-4f88-8e21-5c9b0a3f6d72}", "Korvax.TrigV"},
    };
    for (const Case& c : cases) {
        // A language with no engine here is skipped rather than failed.
        if (!CreateScriptEngine(ScriptLanguageOfCode(c.language))) continue;
        QTemporaryDir root;
        auto m = std::make_unique<TBrdManager>(&CreateScriptEngine,
                                               root.filePath(QStringLiteral("Bin/Components.ini")));
        m->SetUiHooks(&ui);
        QStringList runs;
        // The runner records each argument list as one space-joined string and runs the real
        // korvax-regsvr against this case's root.
        m->SetRegistrarRunner([&](const QStringList& args) {
            runs << args.join(QLatin1Char(' '));
            return regsvr(root.path(), args);
        });
        m->RegisterScriptObject(*calc);
        m->SetScriptLanguage(ScriptLanguageOfCode(c.language));
        ui.events.clear();
        const QString classId = QString::fromUtf8(c.classId);
        FakeBoard board(QStringLiteral("Trig"), QStringLiteral("G"), BoardKind::Function,
                        DataPath(QString::fromUtf8(c.file)));
        // The board's content is the two functions sind and hyp in slots 1 and 2, with degree
        // support on.
        board.content = Functions({QStringLiteral("sind"), QStringLiteral("hyp")}, true);
        board.classId = classId;
        ASSERT_TRUE(m->OpenBoard(board)) << c.file;
        // Opening the board must run the registrar exactly once, silently, with the board's file.
        EXPECT_EQ(runs, QStringList{QStringLiteral("/s ") + board.FileName()});
        EXPECT_EQ(ComponentRegistry(m->RegistryFile()).progIdOf(classId), QString::fromUtf8(c.progId));
        // Degrees are switched on, so the angle 90 is read in degrees; the expected 6 is the sum
        // of both calls.
        m->SetDegrees(true);
        Variant v;
        ASSERT_TRUE(m->EvalExpr(QStringLiteral("Trig.sind(90) + Trig.hyp(3, 4, 0)"), v)) << c.file;
        EXPECT_NEAR(v.toDouble(), 6, 1e-9);
        EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    }
}

#endif

} // namespace
