#pragma once
// A script host for the workspace's tests: a real engine, the real
// highlighter for tokenizing, boards as small dispatch objects, and a log of
// everything it was asked to run, so tests can see what the workspace did.

#include "boards/highlighter/SynVBScriptSyn.h"
#include "core/workspace/ScriptHostPort.h"
#include "platform/ScriptEngine.h"

#include <QMap>
#include <memory>

namespace kx::test {

// A data board: SetData stores the value, SubM answers its argument's text.
class TestDataBoard : public DispatchObject {
public:
    TestDataBoard();
    Variant data;
    int setCount = 0;
};

// A function board whose functions compute with doubles.
class TestFuncBoard : public DispatchObject {
public:
    explicit TestFuncBoard(const QString& name);
    void add(const QString& fn, std::function<double(const std::vector<double>&)> body, int args);
};

class TestHost : public IScriptHostPort {
public:
    // 2 JScript (the default), 1 VBScript when that engine is built.
    explicit TestHost(std::unique_ptr<ScriptEngine> engine);
    ~TestHost() override;

    bool EvalQuiet(const QString& expr, Variant& value) override;
    bool EvalShow(const QString& expr, Variant& value) override;
    bool AssignVar(const QString& name, const QString& valueText) override;
    bool ExecScript(const QString& text) override;
    bool IsJScript() const override { return jscript(); }
    std::vector<TScriptToken> TokenizeScript(const QString& line) override;
    QString TranslateFunctions(const QString& text) override;
    QString TranslateBlocks(const QString& text) override;
    void SetVariableNames(const QStringList& names) override { syn.SetVariableNames(names); }
    void SetProgramMode(bool on) override { syn.SetRedIdentifiers(!on); }
    void SetErrorRedirect(ErrorRedirect redirect) override { redirect_ = std::move(redirect); }
    void ScriptError(int line, const QString& description, const QString& sourceLine, int position) override;
    bool Silent() const override { return silent_; }
    void SetSilent(bool on) override { silent_ = on; }
    void SetProgramView(bool on) override { programView_ = on; }
    bool IsDataBoard(const QString& name) const override;
    bool IsUserDataBoard(const QString& name) const override;
    bool FunctionParams(const QString& fullName, std::vector<TParamInfo>& params) const override;
    bool IsToolBoard(const QString& name) const override;
    bool ToolMethodParams(const QString& tool, const QString& method,
                          std::vector<TParamInfo>& params) const override;
    void RegisterScriptObject(IScriptObject& object) override;

    // Boards.
    Ref<TestDataBoard> addDataBoard(const QString& name, bool user);
    Ref<TestFuncBoard> addFuncBoard(const QString& name);
    // A function of a board, with its parameter descriptions, in the function index.
    void addFunction(const QString& board, const QString& fn, std::vector<TParamInfo> params);
    void addTool(const QString& name, const QMap<QString, std::vector<TParamInfo>>& methods);

    ScriptEngine& engine() { return *engine_; }
    bool jscript() const { return engine_->language() == QStringLiteral("JScript"); }

    TSynVBScriptSyn syn;
    QStringList log;        // statements run and expressions evaluated, in order
    QStringList dialogs;    // errors that would have opened a dialog
    QStringList redirected; // errors that went to the redirect
    QString lastError;
    int lastErrorLine = 0;
    QMap<QString, IScriptObject*> objects;
    int registrations = 0;

private:
    void updateWordLists();

    std::unique_ptr<ScriptEngine> engine_;
    ErrorRedirect redirect_;
    bool silent_ = false;
    bool programView_ = false;
    QMap<QString, std::pair<Ref<TestDataBoard>, bool>> dataBoards_; // lower name -> board, user
    QStringList dataBoardNames_;
    QStringList funcBoards_;
    QMap<QString, QString> shortIndex_;                // lower short name -> «Board.Fn»
    QStringList duplicated_;                           // lower short names
    QMap<QString, std::vector<TParamInfo>> fullIndex_; // lower «Board.Fn»
    QMap<QString, QMap<QString, std::vector<TParamInfo>>> tools_;
};

} // namespace kx::test
