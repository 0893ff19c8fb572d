#pragma once
// The script host, put together from its parts: the board registries and
// groups, the global script, the script runner with its log and error
// reporting, the short-notation translation and the component registrar.
// TBrdManager owns them and keeps the names the rest of the program calls.

#include "core/script/BoardRegistries.h"
#include "core/script/ComponentRegistrar.h"
#include "core/script/GlobalScript.h"
#include "core/script/ScriptLog.h"
#include "core/script/ScriptNotation.h"
#include "core/script/ScriptRunner.h"
#include "core/script/ScriptSettings.h"
#include "core/script/ScriptSite.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace kx {

class ComponentHost;
class UiHooks;

class TBrdManager {
public:
    using ErrorRedirect = TScriptRunner::ErrorRedirect;
    using RegistrarRunner = TComponentRegistrar::Runner;
    static constexpr int MaxLogLines = TScriptLog::MaxLines;

    // `factory` makes the engines (CreateScriptEngine by default);
    // `registryFile` is the component registry (root + "Bin/Components.ini" by default).
    explicit TBrdManager(ScriptSite::EngineFactory factory = {}, QString registryFile = {});
    ~TBrdManager();
    TBrdManager(const TBrdManager&) = delete;
    TBrdManager& operator=(const TBrdManager&) = delete;

    // --- the parts
    TBoardRegistries& Boards() { return boards_; }
    TGlobalScript& Script() { return script_; }
    TScriptRunner& Runner() { return runner_; }
    TScriptNotation& Notation() { return notation_; }
    TComponentRegistrar& Registrar() { return registrar_; }
    ScriptSite& Site() { return *site_; }
    ComponentHost& Components() { return *components_; }

    // The language VBScript (with its first reload) and explicit declarations off.
    void InitHost();

    // --- settings
    void SetScriptLanguage(ScriptLanguage language);
    ScriptLanguage Language() const { return settings_.language; }
    bool IsJScript() const { return settings_.IsJScript(); }
    void SetExplicit(bool on);
    bool Explicit() const { return settings_.explicitDeclarations; }
    bool SetAutoReload(bool on) { return script_.SetAutoReload(on); }
    bool AutoReload() const { return script_.AutoReload(); }
    // The option "OptionExplicit" (on by default), used by EvalExpr.
    void SetOptionExplicit(bool on) { settings_.optionExplicit = on; }
    void SetBeginners(bool on) { registrar_.SetBeginners(on); }
    bool Beginners() const { return registrar_.Beginners(); }
    void SetFullTrace(bool on) { runner_.SetFullTrace(on); }
    void SetProgramLineOffset(int lines) { runner_.SetProgramLineOffset(lines); }
    // Degree mode for the boards that support it; reloads.
    void SetDegrees(bool on);
    bool Degrees() const { return script_.Degrees(); }
    void SetUiHooks(UiHooks* ui) { ui_ = ui; }
    // The hooks given, else the installed message center's.
    UiHooks* Ui() const;
    void SetHighlighter(TSynVBScriptSyn* highlighter) { notation_.SetHighlighter(highlighter); }
    TSynVBScriptSyn* Highlighter() const { return notation_.Highlighter(); }
    void SetRegistrarRunner(RegistrarRunner runner) { registrar_.SetRunner(std::move(runner)); }
    // The Cancel flag of the main window: every engine, the components'
    // included, stops its run when it is set.
    void SetInterruptFlag(const std::atomic<bool>* flag);

    // --- script objects
    void RegisterScriptObject(IScriptObject& object) { script_.RegisterScriptObject(object); }
    const std::vector<std::unique_ptr<TInnerObj>>& ScriptObjects() const { return script_.ScriptObjects(); }

    // --- boards
    // Registers the board with the registry of its kind and reloads. False
    // when there is nothing to open (no name, already open, content not
    // readable) or the reload fails; raises EM when opening fails.
    bool OpenBoard(IBoard& board);
    // Removes the board and reloads; raises EM when it is not open.
    bool CloseBoard(IBoard& board);
    int BoardCount() const { return boards_.BoardCount(); }
    IBoard* BoardAt(int index) const { return boards_.BoardAt(index); }
    bool HasBoard(const QString& name) const { return boards_.HasBoard(name); }
    QString NewUserBoardName(const QString& userDir) const { return boards_.NewUserBoardName(userDir); }
    TFuncManager& Functions() { return boards_.Functions(); }
    TDataManager& Data() { return boards_.Data(); }
    TToolManager& Tools() { return boards_.Tools(); }
    // Unloads every tool package that no open tool board uses any more.
    void UnloadUnusedPackages() { boards_.Tools().UnloadUnusedPackages(); }
    // Callbacks given to every opened board.
    std::function<void(IBoard&)> OnBoardChanged;
    std::function<void()> OnUpdateContent;

    // --- groups
    void AddGroup(const QString& name) { boards_.AddGroup(name); }
    void RemoveGroup(const QString& name) { boards_.RemoveGroup(name); }
    void RenameGroup(const QString& oldName, const QString& newName) {
        boards_.RenameGroup(oldName, newName);
    }
    int GroupCount() const { return boards_.GroupCount(); }
    QString GroupNameAt(int index) const { return boards_.GroupNameAt(index); }
    int IndexOfGroup(const QString& name) const { return boards_.IndexOfGroup(name); }
    TItemManager* GroupItems(int groupIndex) { return boards_.GroupItems(groupIndex); }

    // --- the global script
    bool Reload() { return script_.Reload(); }
    int ReloadCount() const { return script_.ReloadCount(); }
    bool ReloadPending() const { return script_.ReloadPending(); }
    const QString& GlobalScript() const { return script_.Text(); }

    // --- running texts
    bool EvalExpr(const QString& expr, Variant& value) { return runner_.EvalExpr(expr, value); }
    bool EvalQuiet(const QString& expr, Variant& value) { return runner_.EvalQuiet(expr, value); }
    void EvalShow(const QString& expr, Variant& value) { runner_.EvalShow(expr, value); }
    bool AssignVar(const QString& name, const QString& valueText) { return runner_.AssignVar(name, valueText); }
    bool AssignNumber(const QString& name, double value) { return runner_.AssignNumber(name, value); }
    bool ExecScript(const QString& text) { return runner_.ExecScript(text); }

    // --- errors
    void ScriptError(int line, const QString& description, const QString& sourceLine, int position) {
        runner_.ScriptError(line, description, sourceLine, position);
    }
    void SetErrorRedirect(ErrorRedirect redirect) { runner_.SetErrorRedirect(std::move(redirect)); }
    void ClearErrorRedirect() { runner_.ClearErrorRedirect(); }
    bool HasErrorRedirect() const { return runner_.HasErrorRedirect(); }
    void SetSilentErrors(bool on) { runner_.SetSilentErrors(on); }
    bool SilentErrors() const { return runner_.SilentErrors(); }
    const QString& LastError() const { return runner_.LastError(); }
    void ClearLastError() { runner_.ClearLastError(); }

    // --- the script log (the board browser's script page)
    const QStringList& ScriptLog() const { return log_.Lines(); }
    void ClearScriptLog() { log_.Clear(); }
    void Log(const QString& line) { log_.Append(line); }
    // Told every line the log takes from now on; an empty function stops it.
    void SetLogListener(std::function<void(const QString& line)> listener) { log_.OnAppend = std::move(listener); }

    // --- short notation
    TScriptTokens TokenizeScript(const QString& line) const { return notation_.TokenizeScript(line); }
    QString TranslateFunctions(const QString& text) const { return notation_.TranslateFunctions(text); }
    QString TranslateBlocks(const QString& text) const { return notation_.TranslateBlocks(text); }
    void UpdateWordLists();

    const QString& RegistryFile() const { return registrar_.RegistryFile(); }

private:
    void funcBoardEdited(IBoard& board);
    void initPlugin(IBoard& board);
    void updateWordLists(const TItemManager& registry);

    UiHooks* ui_ = nullptr;
    TScriptSettings settings_;
    TScriptLog log_;
    std::shared_ptr<ComponentHost> components_;
    std::unique_ptr<ScriptSite> site_;
    TComponentRegistrar registrar_;
    TBoardRegistries boards_;
    TGlobalScript script_;
    TScriptRunner runner_;
    TScriptNotation notation_;
};

} // namespace kx
