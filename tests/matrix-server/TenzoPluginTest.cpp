/*
 * Tests a plugin library that gives scripts a matrix object, in VBScript and JScript through the
 * fixture's parameter (1 and 2). The fixture registers the plugin in a registry file inside a
 * temporary directory. It then builds a ComponentHost on that file, creates an engine for the
 * parameter's language and lets the host set it up, so CreateObject and new ActiveXObject reach
 * the plugin. Script errors reach the test through the engine's error callback, in order. The last
 * two tests use the registry file and the loaded library directly, with no engine.
 */
#include "core/script/ComponentHost.h"
#include "core/script/EngineFactory.h"
#include "platform/ComponentRegistry.h"
#include "platform/Plugin.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kx;

namespace {

// An engine whose CreateObject finds Tenzo through a registry of its own.
class TenzoScripts : public ::testing::TestWithParam<int> {
protected:
    // A failed ASSERT returns from SetUp, and the test body then does not run.
    void SetUp() override {
        registry = dir.filePath(QStringLiteral("Components.ini"));
        QString error;
        // Registration writes into this test's own directory, so no two tests share registrations.
        ASSERT_TRUE(RegisterPluginLibrary(QStringLiteral(TENZO_PLUGIN), registry, &error))
            << error.toStdString();
        // The host gets the engine factory and the same registry path that was just written.
        host = std::make_shared<ComponentHost>(CreateScriptEngine, registry);
        engine = CreateScriptEngine(ScriptLanguageOfCode(GetParam()));
        ASSERT_TRUE(engine);
        host->Setup(*engine);
        // The callback captures this, so errors lands in the fixture, and run prints the last one
        // when execute fails.
        engine->setErrorCallback([this](const ScriptErrorInfo& e) { errors.push_back(e); });
    }
    // Parameter 1 is VBScript and 2 is JScript, as the suite names given at instantiation show.
    bool vb() const { return GetParam() == 1; }
    // Runs statements, then evaluates an expression.
    Variant run(const QString& statements, const QString& expression) {
        // EXPECT rather than ASSERT: a failed execute is reported, but the expression is still
        // evaluated, so the test sees what the script left behind.
        EXPECT_TRUE(engine->execute(statements))
            << (errors.empty() ? "" : errors.back().description.toStdString());
        return engine->evaluate(expression);
    }

    // Members are destroyed in reverse order: the engine goes before the host, and the temporary
    // directory with its registry file goes last.
    QTemporaryDir dir;
    QString registry;
    std::shared_ptr<ComponentHost> host;
    std::unique_ptr<ScriptEngine> engine;
    std::vector<ScriptErrorInfo> errors;
};

} // namespace

// Both scripts solve 2x + y = 3 and x + 3y = 5, whose solution is x = (9 − 5)/5 = 0.8 and y = 1.4.
TEST_P(TenzoScripts, SolvesALinearSystem) {
    const QString vbs = QStringLiteral("Set t = CreateObject(\"Tenzo.CoTenzo\")\n"
                                       "Dim A(1, 1), B(1), X\n"
                                       "A(0, 0) = 2 : A(0, 1) = 1 : A(1, 0) = 1 : A(1, 1) = 3\n"
                                       "B(0) = 3 : B(1) = 5\n"
                                       "t.SolveLS A, B, X\n");
    // In JScript the matrix goes through Add with 0, which leaves its values unchanged, and the
    // solution comes back as the return value rather than in an out argument.
    const QString js = QStringLiteral("var t = new ActiveXObject('Tenzo.CoTenzo');\n"
                                      "var X = t.SolveLS(t.Add([[2, 1], [1, 3]], 0), [3, 5]);\n");
    const Variant x = run(vb() ? vbs : js, QStringLiteral("X"));
    ASSERT_TRUE(x.isArray()) << typeName(x).toStdString();
    const VariantArray& a = x.rawArray();
    ASSERT_EQ(a.dimensions(), 1);
    // Indexing starts at the array's own lower bound, so the check holds whatever base the
    // returned array uses.
    EXPECT_NEAR(a.at(a.bound(0).lower).toDouble(), 0.8, 1e-15);
    EXPECT_NEAR(a.at(a.bound(0).lower + 1).toDouble(), 1.4, 1e-15);
}

// Arrays with their own bounds are VBScript's.
using TenzoVbScripts = TenzoScripts;

// Every run call uses the same engine, so t and the variables of the first script are still
// defined in the later ones.
TEST_P(TenzoVbScripts, ScalarsArraysAndBoundsFromOne) {
    // Add of a scalar and an array; Substract scalar − array gives Null.
    const Variant sum = run(QStringLiteral("Set t = CreateObject(\"Tenzo.CoTenzo\")\n"
                                           "Dim v(2) : v(0) = 1 : v(1) = 2 : v(2) = 3\n"
                                           "t.Add 10, v, S\n"
                                           "t.Substract 10, v, D\n"),
                            QStringLiteral("S(2) & \"|\" & IsNull(D)"));
    // S(2) is 10 + 3, and the difference is Null, so IsNull gives True.
    EXPECT_EQ(sum.toString(), QStringLiteral("13|True"));
    // Ident rounds its size; Diag of a 1×1 matrix.
    EXPECT_EQ(run(QStringLiteral("t.Ident 2.6, I"),
                  QStringLiteral("UBound(I, 1) & \",\" & UBound(I, 2) & \",\" & I(2, 2)"))
                  .toString(),
              QStringLiteral("2,2,1"));
    // A 1×1 matrix has a one-element diagonal, so d(0) is the 7 stored in m.
    EXPECT_EQ(
        run(QStringLiteral("Dim m(0, 0) : m(0, 0) = 7 : t.Diag m, d"), QStringLiteral("d(0)")).toDouble(), 7);
}

// Mult of a 2×2 by a 3×1 matrix fails on size, and SolveLS with the scalar 5 as right-hand side
// fails as not a vector. Each script catches the message in its own way: On Error Resume Next with
// Err.Description, or try and catch.
TEST_P(TenzoScripts, LibraryErrorsReachTheScript) {
    const QString vbs = QStringLiteral("Set t = CreateObject(\"Tenzo.CoTenzo\")\n"
                                       "Dim A(1, 1), B(2, 0)\n"
                                       "On Error Resume Next\n"
                                       "t.Mult A, B, R\n"
                                       "msg = Err.Description\n"
                                       "Err.Clear\n"
                                       "t.SolveLS A, 5, X\n"
                                       "msg2 = Err.Description\n");
    const QString js =
        QStringLiteral("var t = new ActiveXObject('Tenzo.CoTenzo'), msg, msg2;\n"
                       "try { t.Mult([[1, 2], [3, 4]], [[1], [2], [3]]); } catch (e) { msg = e.message; }\n"
                       "try { t.SolveLS([[1, 2], [3, 4]], 5); } catch (e) { msg2 = e.message; }\n");
    EXPECT_EQ(run(vb() ? vbs : js, QStringLiteral("msg")).toString(), QStringLiteral("Matrix size mismatch"));
    // The script already ran inside run, so msg2 is read without executing anything again.
    EXPECT_EQ(engine->evaluate(QStringLiteral("msg2")).toString(), QStringLiteral("Not a vector"));
}

TEST_P(TenzoScripts, AnUnknownProgramIdIsTheLanguagesError) {
    const QString text = vb() ? QStringLiteral("Set o = CreateObject(\"Tenzo.NoSuch\")")
                              : QStringLiteral("var o = new ActiveXObject('Tenzo.NoSuch');");
    // execute returns false, and the callback holds the language's own error number for an object
    // that cannot be created.
    EXPECT_FALSE(engine->execute(text));
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back().number, err::CannotCreateObject);
}

// The VBScript-only suite gets parameter 1 alone; the shared suite gets both, named by the lambda
// rather than by number.
INSTANTIATE_TEST_SUITE_P(VBScript, TenzoVbScripts, ::testing::Values(1));
INSTANTIATE_TEST_SUITE_P(BothLanguages, TenzoScripts, ::testing::Values(1, 2),
                         [](const auto& info) { return info.param == 1 ? "VBScript" : "JScript"; });

TEST(TenzoPlugin, RegistersItsClassAndUnregisters) {
    QTemporaryDir dir;
    const QString registry = dir.filePath(QStringLiteral("Components.ini"));
    ASSERT_TRUE(RegisterPluginLibrary(QStringLiteral(TENZO_PLUGIN), registry));
    // Looking up the lower-case ProgID finds the entry for Tenzo.CoTenzo, so the lookup does not
    // depend on case.
    const auto entry = ComponentRegistry(registry).findProgId(QStringLiteral("tenzo.cotenzo"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->kind, ComponentRegistry::Kind::Plugin);
    EXPECT_EQ(entry->classId, QStringLiteral("{2b1f7a3e-6c0d-4e8a-9f51-7d3c2a9e4b10}"));
    ASSERT_TRUE(UnregisterPluginLibrary(QStringLiteral(TENZO_PLUGIN), registry));
    // A new ComponentRegistry over the same file no longer finds the ProgID after unregistering.
    EXPECT_FALSE(ComponentRegistry(registry).findProgId(QStringLiteral("Tenzo.CoTenzo")));
}

TEST(TenzoPlugin, TheLibraryKnowsWhenItsObjectsAreGone) {
    QString error;
    auto library = PluginLibrary::load(QStringLiteral(TENZO_PLUGIN), &error);
    ASSERT_TRUE(library) << error.toStdString();
    {
        // While t holds a reference the library reports it cannot unload; leaving the scope
        // releases it, and canUnloadNow turns true.
        Ref<IDispatchObject> t = library->createObject(QStringLiteral("Tenzo.CoTenzo"));
        ASSERT_TRUE(t);
        EXPECT_EQ(t->className(), QStringLiteral("CoTenzo"));
        EXPECT_FALSE(library->canUnloadNow());
    }
    EXPECT_TRUE(library->canUnloadNow());
    // createObject throws ScriptError for a ProgID the library does not provide.
    EXPECT_THROW(library->createObject(QStringLiteral("Other.Class")), ScriptError);
}
