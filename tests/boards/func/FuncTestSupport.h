#pragma once
// A script host over a root of its own, for tests of function boards: the
// real engines, a recording user interface, and boards written into the
// root's BrdFunc/ from a few lines of code.

#include "boards/file/BoardFile.h"
#include "boards/func/Func.h"
#include "boards/highlighter/SynVBScriptSyn.h"
#include "core/messages/Messages.h"
#include "core/script/BrdManager.h"
#include "core/script/EngineFactory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace kx::test {

// One function of a test board: its name, parameter names and body lines.
struct TestFn {
    QString name;
    QStringList params;
    QString body; // VBScript: the result expression; JScript: the returned expression
};

inline TInnerFB MakeBoard(const QString& name, ScriptLanguage language, const std::vector<TestFn>& fns,
                          int firstSlot = 1) {
    TInnerFB b;
    b.BoardName = name;
    b.Language = language;
    for (size_t i = 0; i < fns.size(); ++i) {
        tFn& f = b.Fn(firstSlot + int(i));
        const TestFn& t = fns[i];
        f.Defined = true;
        f.FnName = t.name;
        f.FnHelp = t.name + QStringLiteral(" of the test\nSecond line");
        for (const QString& p : t.params) {
            TFnParam param;
            param.SetTexts(p, QString(), QString(), QString());
            f.Params.push_back(param);
        }
        const QString args = t.params.join(QStringLiteral(", "));
        f.Code = language == ScriptLanguage::JScript
                     ? QStringLiteral("function %1(%2)\n{\nreturn %3;\n}").arg(t.name, args, t.body)
                     : QStringLiteral("function %1(%2)\n%1 = %3\nend function").arg(t.name, args, t.body);
    }
    return b;
}

struct FuncFixture : ::testing::Test {
    RecordingUiHooks ui;
    QTemporaryDir dir;
    MessageCenter center{ui, dir.path()};
    TSynVBScriptSyn highlighter;
    std::unique_ptr<TBrdManager> manager;
    std::vector<std::unique_ptr<TFunc>> boards;

    void SetUp() override {
        MessageCenter::install(&center);
        QDir(dir.path()).mkpath(QStringLiteral("BrdFunc"));
        manager =
            std::make_unique<TBrdManager>(CreateScriptEngine, dir.filePath(QStringLiteral("Components.ini")));
        manager->SetUiHooks(&ui);
        manager->SetHighlighter(&highlighter);
        manager->SetBeginners(false);
        // Components load by their path; nothing needs the registrar program.
        manager->SetRegistrarRunner([](const QStringList&) { return 0; });
        manager->InitHost();
    }
    void TearDown() override {
        boards.clear();
        manager.reset();
        MessageCenter::install(nullptr);
    }

    QString root() const { return dir.path(); }
    QString boardFile(const QString& name) const {
        return dir.filePath(QStringLiteral("BrdFunc/") + name + ".wsc");
    }

    // Writes a board into BrdFunc/ and returns its path.
    QString WriteBoard(const TInnerFB& board, const QString& dirPath = {}) {
        TBrdInfo info;
        info.Name = board.BoardName;
        info.MiniHelp = board.BoardName + QStringLiteral(" test board");
        info.Classid = QUuid::createUuid();
        const QString path = dirPath.isEmpty() ? boardFile(board.BoardName)
                                               : dirPath + QLatin1Char('/') + board.BoardName + ".wsc";
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ComposeBoardText(board, info).toUtf8());
        return path;
    }

    // A board of `group` created from `fileName`; kept until the test ends.
    TFunc& Open(const QString& fileName, const QString& group = QStringLiteral("G")) {
        boards.push_back(std::make_unique<TFunc>(*manager, ui, root(), group));
        boards.back()->Create(fileName);
        return *boards.back();
    }

    // The workspace's way: short names qualified, then evaluated.
    Variant Eval(const QString& expr) {
        Variant v;
        const QString text = manager->TranslateFunctions(expr);
        if (!manager->EvalExpr(text, v))
            ADD_FAILURE() << "evaluating " << expr.toStdString() << ": "
                          << manager->LastError().toStdString();
        return v;
    }
    bool Registered(const QString& key) const { return manager->Functions().IndexOf(key) >= 0; }
    QString ReadFile(const QString& path) const {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

} // namespace kx::test
