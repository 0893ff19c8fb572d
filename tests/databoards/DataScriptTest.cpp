// A user data board driven from real VBScript and JScript engines.
#include "databoards/Data.h"
#include "jscript/JScriptEngine.h"
#include "vbscript/VbsEngine.h"

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>

using namespace kx;

namespace {

// Runs each test once per parameter value: 1 selects VBScript and any other value JScript. Every
// run gets its own temporary file, board, engine and error list, so the two languages never share
// state.
class DataFromScripts : public ::testing::TestWithParam<int> {
protected:
    // The file is written and closed before Load reads it, so the board starts from one row of two
    // zeros under a quoted first line. The engine exists before the board is published to it.
    void SetUp() override {
        file = dir.filePath(QStringLiteral("Meas.dat"));
        QFile f(file);
        // ASSERT_TRUE ends SetUp at once if the temporary file cannot be created, so Load never
        // runs on a missing file.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("'measurements\n0\t0\n");
        f.close();
        engine = newEngine();
        board.Load(file);
        // Scripts reach the fixture's board under the name "Meas" through its dispatch object;
        // writes made by a script land in `board` itself.
        engine->addNamedObject(QStringLiteral("Meas"), board.Dispatch());
    }
    // The engine goes at TearDown, ahead of the board, directory and error list whose members it
    // was handed or captures.
    void TearDown() override { engine.reset(); }

    // Used by SetUp and again by tests that need a second engine of the same language. Each engine
    // it makes reports into the shared `errors` list.
    std::unique_ptr<ScriptEngine> newEngine() {
        std::unique_ptr<ScriptEngine> e;
        if (vb())
            e = std::make_unique<vbs::VbsEngine>();
        else
            e = std::make_unique<JScriptEngine>();
        // The callback captures `this`, so an engine made here must not outlive the fixture.
        // Descriptions are collected rather than failing at once, so run() can show them all.
        e->setErrorCallback([this](const ScriptErrorInfo& info) { errors << info.description; });
        return e;
    }
    // INSTANTIATE_TEST_SUITE_P supplies the values 1 and 2, so a parameter of 2 means JScript.
    bool vb() const { return GetParam() == 1; }
    void run(ScriptEngine& e, const QString& text) {
        // EXPECT rather than ASSERT lets the test go on to its value checks; on failure the
        // engine's messages appear joined by "|".
        EXPECT_TRUE(e.execute(text)) << errors.join(QLatin1Char('|')).toStdString();
    }

    QTemporaryDir dir;
    QString file;
    TData board;
    std::unique_ptr<ScriptEngine> engine;
    QStringList errors;
};

} // namespace

// Both scripts write the same 100 rows: i / 7 is a floating division in either language, matching
// the C++ i / 7.0 below.
TEST_P(DataFromScripts, WrittenValuesSurviveSaveAndReloadBitForBit) {
    const QString vbs = QStringLiteral("For i = 0 To 99\n"
                                       "  Meas.SetElem i, 0, i / 7\n"
                                       "  Meas.SetElem i, 1, Sqr(i) * 0.001 + 1E-300\n"
                                       "Next\n"
                                       "Meas.SetElem 0, 2, \"label\"\n"
                                       "Meas.SaveAs \"\"\n");
    const QString js = QStringLiteral("for (var i = 0; i < 100; i++) {\n"
                                      "  Meas.SetElem(i, 0, i / 7);\n"
                                      "  Meas.SetElem(i, 1, Math.sqrt(i) * 0.001 + 1e-300);\n"
                                      "}\n"
                                      "Meas.SetElem(0, 2, 'label');\n"
                                      "Meas.SaveAs('');\n");
    run(*engine, vb() ? vbs : js);
    // SaveAs with an empty name writes back to the file the board was loaded from and clears the
    // modified mark.
    EXPECT_FALSE(board.IsModified());

    // A fresh board reads the file: the doubles are the very ones written.
    TData again;
    again.Load(file);
    // Rows 0 to 99 and columns 0 to 2 received values, so the reloaded table is 100 by 3 even
    // though only row 0 has a third cell.
    EXPECT_EQ(again.nRow(), 100);
    EXPECT_EQ(again.nCol(), 3);
    EXPECT_EQ(again.Elem(0, 2).toString(), QStringLiteral("label"));
    for (int i = 0; i < 100; ++i) {
        const double x = i / 7.0, y = std::sqrt(double(i)) * 0.001 + 1e-300;
        const double bx = again.Elem(i, 0).toDouble(), by = again.Elem(i, 1).toDouble();
        // memcmp compares the stored bytes, so only the identical double passes, not merely an
        // equal one; for i = 0 a saved -0 would fail where == accepts it. ASSERT stops at the
        // first differing row and prints its index.
        ASSERT_EQ(std::memcmp(&bx, &x, sizeof x), 0) << i;
        ASSERT_EQ(std::memcmp(&by, &y, sizeof y), 0) << i;
    }
    // And a script reading the reloaded board sees them equal too.
    auto reader = newEngine();
    // A separate engine reads the reloaded board as "Again". Its comparisons use script
    // arithmetic, and call both Elem and GetElem.
    reader->addNamedObject(QStringLiteral("Again"), again.Dispatch());
    const QString vbsCheck =
        QStringLiteral("bad = 0\n"
                       "For i = 0 To 99\n"
                       "  If Again.Elem(i, 0) <> i / 7 Then bad = bad + 1\n"
                       "  If Again.GetElem(i, 1) <> Sqr(i) * 0.001 + 1E-300 Then bad = bad + 1\n"
                       "Next\n");
    const QString jsCheck =
        QStringLiteral("var bad = 0;\n"
                       "for (var i = 0; i < 100; i++) {\n"
                       "  if (Again.Elem(i, 0) !== i / 7) bad++;\n"
                       "  if (Again.GetElem(i, 1) !== Math.sqrt(i) * 0.001 + 1e-300) bad++;\n"
                       "}\n");
    run(*reader, vb() ? vbsCheck : jsCheck);
    // `bad` counts mismatches over 200 comparisons; evaluate reads the script global after execute
    // has finished.
    EXPECT_EQ(reader->evaluate(QStringLiteral("bad")).toLong(), 0);
}

// SetData stores a 2 by 3 block, so n = 2 * 100 + 3 = 203. "*,2" takes column 2, {2, 12}, so its
// element 1 is 12.
TEST_P(DataFromScripts, BlocksAndErrorsReachTheScript) {
    const QString vbs =
        QStringLiteral("Dim m(1, 2)\n"
                       "For i = 0 To 1 : For j = 0 To 2 : m(i, j) = i * 10 + j : Next : Next\n"
                       "Meas.SetData m\n"
                       "v = Meas.SubM(\"*,2\")\n"
                       "n = Meas.nRow * 100 + Meas.nCol\n"
                       "On Error Resume Next\n"
                       "x = Meas.Elem(1000, 0)\n"
                       "msg = Err.Description\n");
    // SubM's result goes through JScript's VBArray and toArray before it can be indexed with [].
    // The out-of-range read is caught by try/catch here and by On Error Resume Next in VBScript.
    const QString js = QStringLiteral("Meas.SetData([[0, 1, 2], [10, 11, 12]]);\n"
                                      "var v = new VBArray(Meas.SubM('*,2')).toArray();\n"
                                      "var n = Meas.nRow() * 100 + Meas.nCol();\n"
                                      "var msg = '';\n"
                                      "try { Meas.Elem(1000, 0); } catch (e) { msg = e.message; }\n");
    run(*engine, vb() ? vbs : js);
    EXPECT_EQ(engine->evaluate(QStringLiteral("n")).toLong(), 203);
    EXPECT_EQ(engine->evaluate(vb() ? QStringLiteral("v(1)") : QStringLiteral("v[1]")).toDouble(), 12.0);
    EXPECT_EQ(engine->evaluate(QStringLiteral("msg")).toString(), QStringLiteral("Index out of range"));
    // SetData changed the board and nothing saved it, so the mark stays set after the script.
    EXPECT_TRUE(board.IsModified());
}

// The lambda names each instance by language, so a failure report says which engine ran.
INSTANTIATE_TEST_SUITE_P(BothLanguages, DataFromScripts, ::testing::Values(1, 2),
                         [](const auto& info) { return info.param == 1 ? "VBScript" : "JScript"; });

// The shipped boards as a script reads them.
TEST_P(DataFromScripts, TheShippedConstantsAndElementsReadFromScripts) {
    // Both boards are locals of this test body, published to the engine next to the fixture's
    // "Meas".
    TData constants, elements;
    constants.Load(QStringLiteral(KORVAX_SHIPPED_ROOT "/BrdData/Constants.dbd"));
    elements.Load(QStringLiteral(KORVAX_SHIPPED_ROOT "/BrdData/Elements.dbd"));
    engine->addNamedObject(QStringLiteral("Constants"), constants.Dispatch());
    engine->addNamedObject(QStringLiteral("Elements"), elements.Dispatch());
    // The speed of light by its short name, and twice iron's atomic weight (Z = 26).
    const QString vbs = QStringLiteral("For r = 0 To Constants.nRow - 1\n"
                                       "  If Constants.Elem(r, 0) = \"c\" Then c = Constants.Elem(r, 1)\n"
                                       "Next\n"
                                       "fe = Elements.Elem(25, 2) * 2\n");
    const QString js = QStringLiteral("var c, fe = Elements.Elem(25, 2) * 2;\n"
                                      "for (var r = 0; r < Constants.nRow(); r++)\n"
                                      "  if (Constants.Elem(r, 0) == 'c') c = Constants.Elem(r, 1);\n");
    run(*engine, vb() ? vbs : js);
    // On a Misc board, Elem column 0 holds the short name and column 1 the value, which is why the
    // loop matches "c" in column 0.
    EXPECT_EQ(engine->evaluate(QStringLiteral("c")).toDouble(), 299792458.0);
    EXPECT_EQ(engine->evaluate(QStringLiteral("fe")).toDouble(), 55.845 * 2);
    // The engine is reset here rather than in TearDown because `constants` and `elements` are
    // destroyed when the body ends, before TearDown runs.
    engine.reset();
}
