#pragma once
// The board managers and the script host: the registry of open boards by
// kind and by group, the global script that makes them visible to scripts,
// the translation of short notation into script syntax, the entry points the
// workspace and the modules evaluate and execute through, and the reporting
// of script errors.

#include "boards/highlighter/ScriptToken.h"
#include "core/script/Board.h"
#include "core/script/ScriptObject.h"
#include "core/script/ScriptSite.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace kx {

class TBrdManager;
class TSynVBScriptSyn;
class ComponentHost;
class UiHooks;

// A list of boards named «Group.Board».
class TItemManager {
public:
    explicit TItemManager(TBrdManager* owner = nullptr)
        : owner_(owner) {}
    virtual ~TItemManager() = default;

    int Count() const { return int(items_.size()); }
    // −1 when absent; «Group.Board» or, in a group's own list, the board name.
    int IndexOf(const QString& key) const;
    // The first board of this name in any group; −1 when absent.
    int IndexOfBoard(const QString& name) const;
    QString Key(int index) const;
    QString BoardName(int index) const; // after "."
    QString GroupName(int index) const; // before "."
    IBoard* Board(int index) const;     // null outside the range
    void Clear() { items_.clear(); }
    void Add(const QString& key, IBoard* board) { items_.emplace_back(key, board); }
    bool Remove(const QString& key);

    // Puts this kind's names into the tokenizer's word lists.
    virtual void UpdateWordLists() {}

    TBrdManager* Owner() const { return owner_; }

protected:
    TBrdManager* owner_;
    std::vector<std::pair<QString, IBoard*>> items_;
};

// A defined function of an open function board.
struct TFnRef {
    IBoard* Board = nullptr;
    int Slot = 0; // 1-based
    QString Name;
    QString BoardName;
};

class TFuncManager : public TItemManager {
public:
    using TItemManager::TItemManager;

    bool AddFuncBoard(IBoard& board);
    bool RemoveFuncBoard(IBoard& board);
    void FuncBoardEdited(IBoard& board);
    void SetDegrees(bool on);
    bool Degrees() const { return degrees_; }

    // Short function names qualified by their boards; raises EM for a
    // duplicated name.
    QString TranslateFunctions(const QString& text);
    bool RebuildIndex();
    // Registers a component class, running korvax-regsvr when it is not yet
    // registered.
    bool RegisterComponent(const QString& classId, const QString& path, bool showMessages);

    // Sorted by name, ignoring case; the first function of a name wins.
    const std::vector<TFnRef>& ShortIndex() const { return shortIndex_; }
    // «Board.Fn» for every defined function, in board and slot order.
    const QStringList& FullIndex() const { return fullIndex_; }
    // The function of a short name; null when absent.
    const TFnRef* FindShort(const QString& name) const;

    void UpdateWordLists() override;

private:
    bool degrees_ = false;
    std::vector<TFnRef> shortIndex_;
    QStringList fullIndex_;
};

class TDataManager : public TItemManager {
public:
    using TItemManager::TItemManager;

    // The fourteen script methods of data boards.
    static const QStringList& MethodNames();

    bool AddDataBoard(IBoard& board);
    bool RemoveDataBoard(IBoard& board);
    void SetLoading(bool on);
    bool Loading() const { return loading_; }
    // «Tab[A1:B3]» to «Tab.SubM("A1:B3")» for every data board name; raises
    // EM for a text whose quotes are unbalanced.
    QString TranslateBlocks(const QString& text) const;
    // «dt»n not used by an open board nor by a file in `userDir`.
    QString NewUserBoardName(const QString& userDir) const;

    void UpdateWordLists() override;

private:
    bool loading_ = false;
};

// Loads tool packages and makes their plug-in classes.
class IToolPackages {
public:
    virtual ~IToolPackages() = default;
    // A handle for the package file; null (with the reason) when it cannot be loaded.
    virtual void* Load(const QString& file, QString* error) = 0;
    virtual void Unload(void* handle) = 0;
    // Whether the package (or the class registry) has a class of this name («Ts» + class name).
    virtual bool HasClass(void* handle, const QString& className) = 0;
    // An instance of the class owned by the board; null when it is no tool plug-in.
    virtual std::shared_ptr<IToolPlugin> Create(void* handle, const QString& className, IBoard& owner) = 0;
};

class TToolManager : public TItemManager {
public:
    using TItemManager::TItemManager;

    bool AddToolBoard(IBoard& board);
    bool RemoveToolBoard(IBoard& board);
    void* LoadToolPackage(const QString& file, QString* error);
    bool FindPluginClass(void* handle, const QString& name);
    void UnloadUnusedPackages();
    // «package file» → handle, in loading order.
    const std::vector<std::pair<QString, void*>>& Packages() const { return packages_; }
    void SetPackages(IToolPackages* packages) { loader_ = packages; }

    void UpdateWordLists() override;

private:
    IToolPackages* loader_ = nullptr;
    std::vector<std::pair<QString, void*>> packages_;
};

// The process's one board manager and script host.
class TBrdManager : public TItemManager {
public:
    // Receives a script error instead of the message box (set while a
    // variable is evaluated): line, description, source line, position.
    using ErrorRedirect = ScriptSite::ErrorHandler;
    // Runs korvax-regsvr (or a stand-in) with its arguments; the exit code,
    // −1 when it could not start.
    using RegistrarRunner = std::function<int(const QStringList& arguments)>;

    // `factory` makes the engines (CreateScriptEngine by default);
    // `registryFile` is the component registry (root + "Bin/Components.ini" by default).
    explicit TBrdManager(ScriptSite::EngineFactory factory = {}, QString registryFile = {});
    ~TBrdManager() override;

    // The scripting site, the managers, the language VBScript (with its
    // first reload) and explicit declarations off.
    void InitHost();

    // --- settings
    void SetScriptLanguage(int code);
    int ScriptLanguage() const { return language_; }
    bool IsJScript() const { return language_ == 2; }
    void SetExplicit(bool on);
    bool Explicit() const { return explicit_; }
    bool SetAutoReload(bool on);
    bool AutoReload() const { return autoReload_; }
    // The option "OptionExplicit" (on by default), used by EvalExpr.
    void SetOptionExplicit(bool on) { optionExplicit_ = on; }
    void SetBeginners(bool on) { beginners_ = on; }
    bool Beginners() const { return beginners_; }
    // The main window's "Full Trace" menu item.
    void SetFullTrace(bool on) { fullTrace_ = on; }
    // The lines that precede the program text in the script that defines
    // it (0 outside Program view): error lines past them count from the
    // program's first line.
    void SetProgramLineOffset(int lines) { programLineOffset_ = lines; }
    void SetUiHooks(UiHooks* ui) { ui_ = ui; }
    // The hooks given, else the installed message center's.
    UiHooks* Ui() const;
    void SetHighlighter(TSynVBScriptSyn* highlighter) { highlighter_ = highlighter; }
    TSynVBScriptSyn* Highlighter() const { return highlighter_; }
    void SetRegistrarRunner(RegistrarRunner runner) { registrar_ = std::move(runner); }
    // The Cancel flag of the main window: every engine, the components'
    // included, stops its run when it is set.
    void SetInterruptFlag(const std::atomic<bool>* flag);

    // --- script objects
    void RegisterScriptObject(IScriptObject& object);
    const std::vector<std::unique_ptr<TInnerObj>>& ScriptObjects() const { return objects_; }

    // --- boards
    bool OpenBoard(IBoard& board);
    bool CloseBoard(IBoard& board);
    int BoardCount() const;
    IBoard* BoardAt(int index) const;
    // Whether a board of this name is open in any manager.
    bool HasBoard(const QString& name) const;
    TFuncManager& Functions() { return funcs_; }
    TDataManager& Data() { return data_; }
    TToolManager& Tools() { return tools_; }
    // Unloads every tool package that no open tool board uses any more.
    void UnloadUnusedPackages() { tools_.UnloadUnusedPackages(); }
    // Callbacks given to every opened board.
    std::function<void(IBoard&)> OnBoardChanged;
    std::function<void()> OnUpdateContent;

    // --- groups
    bool AddGroup(const QString& name);
    void RemoveGroup(const QString& name);
    int GroupCount() const { return int(groups_.size()); }
    QString GroupNameAt(int index) const;
    int IndexOfGroup(const QString& name) const;
    // The group's boards (keyed by board name), refilled; null outside the range.
    TItemManager* GroupItems(int groupIndex);

    // --- the script
    // Composes the global script and runs it in a fresh engine. While a
    // script runs the reload waits until it returns.
    bool Reload();
    int ReloadCount() const { return reloadCount_; }
    bool ReloadPending() const { return reloadPending_; }
    const QString& GlobalScript() const { return globalScript_; }

    bool EvalExpr(const QString& expr, Variant& value);
    bool EvalQuiet(const QString& expr, Variant& value);
    void EvalShow(const QString& expr, Variant& value);
    bool AssignVar(const QString& name, const QString& valueText);
    bool ExecScript(const QString& text);

    // --- errors
    void ScriptError(int line, const QString& description, const QString& sourceLine, int position);
    void SetErrorRedirect(ErrorRedirect redirect) { redirect_ = std::move(redirect); }
    void ClearErrorRedirect() { redirect_ = nullptr; }
    bool HasErrorRedirect() const { return bool(redirect_); }
    void SetSilentErrors(bool on) { silentErrors_ = on; }
    bool SilentErrors() const { return silentErrors_; }
    const QString& LastError() const { return lastError_; }
    void ClearLastError() { lastError_.clear(); }

    // --- the script log (the board browser's script page)
    const QStringList& ScriptLog() const { return log_; }
    void ClearScriptLog() { log_.clear(); }
    // The oldest lines go first beyond MaxLogLines.
    void Log(const QString& line);
    static constexpr int MaxLogLines = 2000;

    // --- tokenizer
    TScriptTokens TokenizeScript(const QString& line) const;
    void UpdateWordLists() override;

    ScriptSite& Site() { return *site_; }
    ComponentHost& Components() { return *components_; }
    const QString& RegistryFile() const { return registryFile_; }
    int RunRegistrar(const QStringList& arguments);

private:
    friend class TFuncManager;
    friend class TDataManager;
    friend class TToolManager;

    // Runs a text through the site with the balanced-quotes guard and the
    // deferred reload.
    bool execute(const QString& text);
    Variant evaluate(const QString& text);
    void afterRun();
    bool rejectUnbalanced(const QString& text);
    bool reloadIfAuto();
    void siteError(int line, const QString& description, const QString& sourceLine, int position);

    std::unique_ptr<ScriptSite> site_;
    std::shared_ptr<ComponentHost> components_;
    QString registryFile_;
    ErrorRedirect redirect_;
    std::vector<std::pair<QString, std::unique_ptr<TItemManager>>> groups_;
    bool autoReload_ = true;
    int language_ = 1;
    TFuncManager funcs_{this};
    TDataManager data_{this};
    TToolManager tools_{this};
    std::vector<std::unique_ptr<TInnerObj>> objects_;
    bool explicit_ = false;
    QString lastError_;
    bool silentErrors_ = false;

    bool optionExplicit_ = true;
    bool beginners_ = true;
    bool fullTrace_ = false;
    int programLineOffset_ = 0;
    bool reloadPending_ = false;
    int reloadCount_ = 0;
    QString globalScript_;
    QStringList log_;
    UiHooks* ui_ = nullptr;
    TSynVBScriptSyn* highlighter_ = nullptr;
    RegistrarRunner registrar_;
};

// The process's board manager (null before one is installed), and the entry
// points over it that the rest of the program calls.
TBrdManager* BrdManager();
void SetBrdManager(TBrdManager* manager);
bool EvalExpr(const QString& expr, Variant& value);
bool EvalQuiet(const QString& expr, Variant& value);
void EvalShow(const QString& expr, Variant& value);
bool AssignVar(const QString& name, const QString& valueText);
bool ExecScript(const QString& text);

// Script text checks and quoting shared by the host.
namespace scripttext {
// Whether every string literal of the text is closed (VBScript: double
// quotes; JScript: single and double quotes with escapes; comments skipped).
bool QuotesBalanced(const QString& text, int languageCode);
// The index of the quote that opens the first unclosed literal; −1 when none.
int UnclosedQuote(const QString& text, int languageCode);
// The message for a text that is not.
QString UnbalancedMessage(const QString& text);
// A string literal of the language holding `text`.
QString Quote(const QString& text, int languageCode);
// A valid identifier: a letter, then letters, digits and "_".
bool IsIdentifier(const QString& name);
} // namespace scripttext

} // namespace kx
