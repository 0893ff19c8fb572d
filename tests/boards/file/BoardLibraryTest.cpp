// The shipped function boards: each reads and writes back to its own text,
// and each function, run by the real engine of its board's language, agrees
// with the committed reference table (made by scripts/make-board-reference).
#include "boards/file/BoardFile.h"
#include "core/script/EngineFactory.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <cmath>
#include <gtest/gtest.h>
#include <map>

using namespace kx;

namespace {

// The folder of shipped boards; every .wsc file in it is read by the tests below.
const QString kBoardDir = QStringLiteral(KORVAX_SOURCE_ROOT_DIR "/BrdFunc");

// Gives an empty string when the file cannot be opened, so a missing file shows up as a failed
// comparison.
QString ReadText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A board as read from its file, with the engine that has run its script and the last error
// reported by that engine.
struct LoadedBoard {
    TBrdInfo info;
    TInnerFB board;
    std::unique_ptr<ScriptEngine> engine;
    ScriptErrorInfo lastError;
};

// One row of the table: board, degree mode, expression, then the expected
// number and relative tolerance, or "ERROR" and the message.
struct Row {
    QString board;
    bool degrees = false;
    QString expr;
    bool error = false;
    double expected = 0;
    double tolerance = 0;
    QString message;
    int line = 0;
};

// Skips empty lines and lines starting with "#"; a line without five tab-separated fields is
// reported and skipped, so the remaining rows are still checked.
std::vector<Row> ReadTable() {
    std::vector<Row> rows;
    const QStringList lines =
        ReadText(QStringLiteral(KORVAX_TEST_DATA_DIR "/boards/reference.tsv")).split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].isEmpty() || lines[i].startsWith(QLatin1Char('#'))) continue;
        const QStringList f = lines[i].split(QLatin1Char('\t'));
        if (f.size() != 5) {
            ADD_FAILURE() << "reference line " << i + 1 << " has " << f.size() << " fields";
            continue;
        }
        Row r;
        // The 1-based line number of the file, shown in each row's trace.
        r.line = i + 1;
        r.board = f[0];
        r.degrees = f[1] == QLatin1String("deg");
        r.expr = f[2];
        r.error = f[3] == QLatin1String("ERROR");
        if (r.error)
            r.message = f[4];
        else {
            r.expected = f[3].toDouble();
            r.tolerance = f[4].toDouble();
        }
        rows.push_back(r);
    }
    return rows;
}

class BoardLibrary : public ::testing::Test {
protected:
    // Fixes QLocale's default for every test, so results do not depend on the machine's locale.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

    // Each board is read and its script run once, on its first row; later rows reuse that engine
    // and its state, so each row sets Deg_ itself.
    LoadedBoard& Load(const QString& name) {
        auto found = boards_.find(name);
        if (found != boards_.end()) return *found->second;
        auto loaded = std::make_unique<LoadedBoard>();
        const TBoardReadResult r = ReadBoardFile(kBoardDir + QLatin1Char('/') + name + QLatin1String(".wsc"),
                                                 loaded->info, loaded->board);
        EXPECT_TRUE(r.Ok) << r.Error.toStdString();
        loaded->engine = CreateScriptEngine(loaded->board.Language);
        if (loaded->engine) {
            // The callback keeps a raw pointer: the LoadedBoard lives on the heap, and moving its
            // unique_ptr into the map does not move it.
            LoadedBoard* raw = loaded.get();
            loaded->engine->setErrorCallback([raw](const ScriptErrorInfo& e) { raw->lastError = e; });
            // The step limit keeps a board that loops without end from hanging the run.
            loaded->engine->setStepLimit(50'000'000);
            EXPECT_TRUE(loaded->engine->execute(ComposeBoardScript(loaded->board)))
                << name.toStdString() << ": " << loaded->lastError.description.toStdString() << " at line "
                << loaded->lastError.line;
        }
        // Cached even when reading or running failed, so later rows of that board reuse it instead
        // of loading it again.
        return *(boards_[name] = std::move(loaded));
    }

    std::map<QString, std::unique_ptr<LoadedBoard>> boards_;
};

} // namespace

// Reading a board and composing it again must give back the file's own text, leading and trailing
// blanks aside.
TEST_F(BoardLibrary, EveryShippedBoardReadsAndWritesBackToItsText) {
    const QStringList files = QDir(kBoardDir).entryList({QStringLiteral("*.wsc")});
    EXPECT_GE(files.size(), 8);
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        TBrdInfo info;
        TInnerFB board;
        const TBoardReadResult r = ReadBoardFile(kBoardDir + QLatin1Char('/') + file, info, board);
        ASSERT_TRUE(r.Ok) << r.Error.toStdString();
        EXPECT_TRUE(r.Notices.isEmpty()) << r.Notices.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(ComposeBoardText(board, info).toStdString(),
                  ReadText(kBoardDir + QLatin1Char('/') + file).trimmed().toStdString());
        // Every function has its help and every parameter its remark.
        for (int n = 1; n <= TInnerFB::SlotCount; ++n) {
            // Slots run from 1 to SlotCount, and undefined slots are skipped.
            const tFn& f = board.Fn(n);
            if (!f.Defined) continue;
            EXPECT_FALSE(f.FnHelp.isEmpty()) << f.FnName.toStdString();
            for (const TFnParam& p : f.Params)
                EXPECT_FALSE(p.ParRemark.isEmpty())
                    << f.FnName.toStdString() << "(" << p.ParName.toStdString() << ")";
        }
    }
}

TEST_F(BoardLibrary, FunctionsAgreeWithTheReferenceTable) {
    const std::vector<Row> rows = ReadTable();
    ASSERT_GT(rows.size(), 100u);
    std::map<QString, int> checked;
    for (const Row& row : rows) {
        SCOPED_TRACE(QStringLiteral("line %1: %2 %3").arg(row.line).arg(row.board, row.expr).toStdString());
        LoadedBoard& b = Load(row.board);
        if (!b.engine) {
            ADD_FAILURE() << "no engine for language " << int(b.board.Language);
            continue;
        }
        const bool vb = b.board.Language == ScriptLanguage::VBScript;
        // Only boards with degree support have Deg_; it is set for every row in the board's own
        // language.
        if (b.board.DegreeSupport) {
            const char* on =
                row.degrees ? (vb ? "Deg_ = True" : "Deg_ = true;") : (vb ? "Deg_ = False" : "Deg_ = false;");
            ASSERT_TRUE(b.engine->execute(QLatin1String(on)));
        }
        // Cleared before each evaluation, so an error left by an earlier row is not taken for this
        // row's.
        b.lastError = {};
        const Variant v = b.engine->evaluate(row.expr);
        ++checked[row.board];
        if (row.error) {
            EXPECT_NE(b.lastError.number, 0) << "no error; got " << v.toString().toStdString();
            EXPECT_TRUE(b.lastError.description.contains(row.message))
                << b.lastError.description.toStdString();
            continue;
        }
        ASSERT_EQ(b.lastError.number, 0) << b.lastError.description.toStdString();
        const double got = v.toDouble();
        // The error is relative: expected 2 and got 2.000002 gives 1e-6; the floor of 1e-300
        // avoids dividing by zero when 0 is expected, where any visible difference then fails.
        const double scale = std::max(std::abs(row.expected), 1e-300);
        EXPECT_LE(std::abs(got - row.expected) / scale, row.tolerance)
            << "got " << QString::number(got, 'g', 17).toStdString() << ", expected "
            << QString::number(row.expected, 'g', 17).toStdString();
    }
    // Every shipped board is in the table.
    for (const QString& file : QDir(kBoardDir).entryList({QStringLiteral("*.wsc")}))
        EXPECT_GT(checked[QFileInfo(file).completeBaseName()], 0) << file.toStdString();
}

// The degree support the writer puts into a JScript board converts both ways.
TEST_F(BoardLibrary, WrittenJScriptDegreeSupportFollowsTheSwitch) {
    // A JScript board from the test data, so the degree code written for JScript is run by a real
    // engine.
    TBrdInfo info;
    TInnerFB board;
    const TBoardReadResult r =
        ReadBoardFile(QStringLiteral(KORVAX_TEST_DATA_DIR "/boards/Circuit.wsc"), info, board);
    ASSERT_TRUE(r.Ok) << r.Error.toStdString();
    ASSERT_EQ(board.Language, ScriptLanguage::JScript);
    auto engine = CreateScriptEngine(ScriptLanguage::JScript);
    ASSERT_TRUE(engine);
    ASSERT_TRUE(engine->execute(ComposeBoardScript(board))) << engine->lastError().description.toStdString();
    // With Deg_ true, Phase(1, 1) gives 45 degrees; with it false, the same call gives π/4
    // radians.
    ASSERT_TRUE(engine->execute(QStringLiteral("Deg_ = true;")));
    EXPECT_DOUBLE_EQ(engine->evaluate(QStringLiteral("Phase(1, 1)")).toDouble(), 45.0);
    EXPECT_DOUBLE_EQ(engine->evaluate(QStringLiteral("ToRad_(180)")).toDouble(), M_PI);
    // The function named like the board is the method, not the constructor.
    EXPECT_DOUBLE_EQ(engine->evaluate(QStringLiteral("Circuit(21)")).toDouble(), 42.0);
    ASSERT_TRUE(engine->execute(QStringLiteral("Deg_ = false;")));
    EXPECT_DOUBLE_EQ(engine->evaluate(QStringLiteral("Phase(1, 1)")).toDouble(), M_PI / 4);
}
