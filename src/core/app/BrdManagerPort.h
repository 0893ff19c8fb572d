#pragma once
// The workspace's script host in the program: its port answered by the
// process's board manager. It lives in the application layer so that the
// workspace library links no script host and no engine.

#include "core/workspace/ScriptHostPort.h"

namespace kx {

class TBrdManager;

class TBrdManagerPort : public IScriptHostPort {
public:
    explicit TBrdManagerPort(TBrdManager& manager)
        : manager_(manager) {}

    bool EvalQuiet(const QString& expr, Variant& value) override;
    bool EvalShow(const QString& expr, Variant& value) override;
    bool AssignVar(const QString& name, const QString& valueText) override;
    bool AssignNumber(const QString& name, double value) override;
    bool ExecScript(const QString& text) override;
    bool IsJScript() const override;
    std::vector<TScriptToken> TokenizeScript(const QString& line) override;
    QString TranslateFunctions(const QString& text) override;
    QString TranslateBlocks(const QString& text) override;
    void SetVariableNames(const QStringList& names) override;
    void SetProgramMode(bool on) override;
    void SetErrorRedirect(ErrorRedirect redirect) override;
    void ScriptError(int line, const QString& description, const QString& sourceLine, int position) override;
    bool Silent() const override;
    void SetSilent(bool on) override;
    void SetProgramView(bool on) override;
    bool IsDataBoard(const QString& name) const override;
    // A data board read from a user data file (".dat", ".prn", ".txt").
    bool IsUserDataBoard(const QString& name) const override;
    bool FunctionParams(const QString& fullName, std::vector<TParamInfo>& params) const override;
    bool IsToolBoard(const QString& name) const override;
    // Tool plug-ins name their methods but describe no parameters: a known
    // method answers with no descriptions.
    bool ToolMethodParams(const QString& tool, const QString& method,
                          std::vector<TParamInfo>& params) const override;
    void RegisterScriptObject(IScriptObject& object) override;

private:
    TBrdManager& manager_;
};

} // namespace kx
