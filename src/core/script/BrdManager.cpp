/*
 * Wires a script site, a component host, the board registries, the script composer and the runner
 * into one manager. Opening or closing a board registers it with its kind's registry and updates
 * the highlighter's word lists. It also reloads the global script when reloading is automatic.
 * Changing the language, explicit declarations or degrees reloads the script directly. A tool
 * board's plug-in gets entry points into the runner, and an edited function board is disabled when
 * the reloaded script rejects it.
 */
#include "BrdManager.h"

#include "BoardError.h"
#include "ComponentHost.h"
#include "EngineFactory.h"
#include "boards/highlighter/SynVBScriptSyn.h"
#include "core/messages/Messages.h"
#include "platform/ComponentRegistry.h"
#include "platform/Paths.h"

namespace kx {

namespace {

// A null factory falls back to CreateScriptEngine. Both the host and the site are built through
// this.
ScriptSite::EngineFactory orDefault(ScriptSite::EngineFactory factory) {
    return factory ? std::move(factory) : ScriptSite::EngineFactory(&CreateScriptEngine);
}

} // namespace

TBrdManager::TBrdManager(ScriptSite::EngineFactory factory, QString registryFile)
    : components_(std::make_shared<ComponentHost>(
          orDefault(factory), registryFile.isEmpty() ? ComponentRegistry::defaultFile() : registryFile))
    , site_(std::make_unique<ScriptSite>(orDefault(factory)))
    , registrar_(registryFile.isEmpty() ? ComponentRegistry::defaultFile() : registryFile,
                 [this] { return Ui(); })
    , boards_(registrar_)
    , script_(*site_, *components_, boards_, settings_, log_)
    , runner_(*site_, *components_, settings_, boards_.Data(), log_)
    , notation_(boards_, settings_) {
    site_->SetErrorHandler(
        [this](int line, const QString& d, const QString& s, int p) { runner_.SiteError(line, d, s, p); });
    // The setup holds only a weak reference, so it skips the host's part once the host is gone,
    // while still passing the UI hooks.
    std::weak_ptr<ComponentHost> host = components_;
    site_->SetEngineSetup([this, host](ScriptEngine& engine) {
        if (auto h = host.lock()) h->Setup(engine);
        engine.setUiHooks(Ui());
    });
    // The runner's idle hook performs a reload that was left pending.
    runner_.SetIdleHook([this] { script_.ReloadIfPending(); });
}

TBrdManager::~TBrdManager() = default;

void TBrdManager::SetInterruptFlag(const std::atomic<bool>* flag) {
    components_->SetInterruptFlag(flag);
    site_->SetInterruptFlag(flag);
}

void TBrdManager::InitHost() {
    // Setting the language to Unknown first makes SetScriptLanguage see a change, so the script is
    // reloaded.
    settings_.language = ScriptLanguage::Unknown;
    settings_.explicitDeclarations = false;
    SetScriptLanguage(ScriptLanguage::VBScript);
}

UiHooks* TBrdManager::Ui() const {
    // Returns the hooks set on the manager, otherwise those of the current message center,
    // otherwise null.
    if (ui_) return ui_;
    MessageCenter* center = MessageCenter::current();
    return center ? &center->ui() : nullptr;
}

void TBrdManager::SetScriptLanguage(ScriptLanguage language) {
    const bool changed = language != settings_.language;
    settings_.language = language;
    site_->SetLanguage(language);
    // The script is reloaded only when the language actually changed.
    if (changed) script_.Reload();
}

void TBrdManager::SetExplicit(bool on) {
    settings_.explicitDeclarations = on;
    script_.Reload();
}

void TBrdManager::SetDegrees(bool on) {
    script_.SetDegrees(on);
    script_.Reload();
}

// --- boards

bool TBrdManager::OpenBoard(IBoard& board) {
    // A kind without a registry is refused before any handler is set.
    const TItemManager* registry = boards_.RegistryOf(board.Kind());
    if (!registry) return false;
    bool added = true;
    switch (board.Kind()) {
    case BoardKind::Function:
        added = boards_.Functions().AddFuncBoard(board);
        // The edit handler is attached only to a board that was registered.
        if (added) board.OnEdited = [this](IBoard& b) { funcBoardEdited(b); };
        break;
    case BoardKind::Data:
        added = boards_.Data().AddDataBoard(board);
        break;
    case BoardKind::Tool:
        // A tool board's registration result is not checked, so `added` stays true.
        boards_.Tools().AddToolBoard(board);
        initPlugin(board);
        break;
    default:
        break;
    }
    board.OnBoardChanged = OnBoardChanged;
    board.OnUpdateContent = OnUpdateContent;
    updateWordLists(*registry);
    // When the board was not added, && skips the reload and false is returned.
    return added && script_.ReloadIfAuto();
}

void TBrdManager::initPlugin(IBoard& board) {
    std::shared_ptr<IToolPlugin> plugin = board.Plugin();
    if (!plugin) return;
    plugin->Init(
        *this, [this](const QString& e, Variant& v) { return runner_.EvalExpr(e, v); },
        [this](const QString& t) { return runner_.ExecScript(t); }, board.FileName());
}

bool TBrdManager::CloseBoard(IBoard& board) {
    const TItemManager* registry = boards_.RegistryOf(board.Kind());
    if (!registry) return false;
    switch (board.Kind()) {
    case BoardKind::Function:
        // A board that is not registered throws here, before the reload and before OnClose.
        if (!boards_.Functions().RemoveFuncBoard(board))
            throw BoardFailure(BoardError::FunctionBoardNotOpen, TItemManager::KeyOf(board));
        break;
    case BoardKind::Data:
        if (!boards_.Data().RemoveDataBoard(board))
            throw EM(board.BoardName() + QStringLiteral(" cannot be closed."),
                     QStringLiteral("no data board %1 is open").arg(TItemManager::KeyOf(board)));
        break;
    case BoardKind::Tool:
        if (!boards_.Tools().RemoveToolBoard(board))
            throw BoardFailure(BoardError::ToolBoardNotOpen, TItemManager::KeyOf(board));
        break;
    default:
        break;
    }
    // The script is reloaded before OnClose, so it no longer declares the board when the handler
    // runs.
    const bool ok = script_.ReloadIfAuto();
    if (board.OnClose) board.OnClose(board);
    updateWordLists(*registry);
    if (OnUpdateContent) OnUpdateContent();
    return ok;
}

void TBrdManager::funcBoardEdited(IBoard& board) {
    // Nothing happens when the registry reports no change to the content.
    if (!boards_.Functions().ContentEdited(board)) return;
    updateWordLists(boards_.Functions());
    // The edited board is declared only when the global script takes it; a
    // board that breaks the script is disabled and the script is composed
    // again without it, so the other boards keep working.
    board.SetEnabled(true);
    if (!script_.Reload()) {
        board.SetEnabled(false);
        script_.Reload();
    }
}

// The word lists are updated only when a highlighter exists.
void TBrdManager::updateWordLists(const TItemManager& registry) {
    if (TSynVBScriptSyn* h = Highlighter()) registry.UpdateWordLists(*h);
}

void TBrdManager::UpdateWordLists() {
    if (TSynVBScriptSyn* h = Highlighter()) boards_.UpdateWordLists(*h);
}

} // namespace kx
