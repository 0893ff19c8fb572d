/*
 * Adapts the workspace's script-host interface to the board manager. Most calls pass straight
 * through to manager_, and a few translate between the two sides. AssignVar rewrites the
 * workspace's Null and Empty words for JScript. The highlighter calls do nothing when the manager
 * has no highlighter. The error redirect passes on only the description. The board queries look
 * names up in the manager's data, function and tool board lists.
 */
#include "core/app/BrdManagerPort.h"

#include "boards/highlighter/SynVBScriptSyn.h"
#include "core/script/BrdManager.h"

#include <QFileInfo>

namespace kx {

bool TBrdManagerPort::EvalQuiet(const QString& expr, Variant& value) {
    return manager_.EvalQuiet(expr, value);
}

// The answer comes from the value alone: true only when the evaluation left a non-Null value in
// it.
bool TBrdManagerPort::EvalShow(const QString& expr, Variant& value) {
    manager_.EvalShow(expr, value);
    return !value.isNull();
}

bool TBrdManagerPort::AssignVar(const QString& name, const QString& valueText) {
    // The workspace forgets names with Null and empties them with Empty:
    // JScript spells these null and undefined.
    if (manager_.IsJScript()) {
        // The match is exact and case-sensitive, so "NULL" or " Null" reaches the manager
        // unchanged, and in VBScript both words pass as written.
        if (valueText == QLatin1String("Null")) return manager_.AssignVar(name, QStringLiteral("null"));
        if (valueText == QLatin1String("Empty")) return manager_.AssignVar(name, QStringLiteral("undefined"));
    }
    return manager_.AssignVar(name, valueText);
}

bool TBrdManagerPort::AssignNumber(const QString& name, double value) {
    return manager_.AssignNumber(name, value);
}

bool TBrdManagerPort::ExecScript(const QString& text) {
    return manager_.ExecScript(text);
}

bool TBrdManagerPort::IsJScript() const {
    return manager_.IsJScript();
}

std::vector<TScriptToken> TBrdManagerPort::TokenizeScript(const QString& line) {
    return manager_.TokenizeScript(line);
}

QString TBrdManagerPort::TranslateFunctions(const QString& text) {
    return manager_.TranslateFunctions(text);
}

QString TBrdManagerPort::TranslateBlocks(const QString& text) {
    return manager_.TranslateBlocks(text);
}

void TBrdManagerPort::SetVariableNames(const QStringList& names) {
    // With no highlighter on the manager the names are dropped without any error.
    if (TSynVBScriptSyn* syn = manager_.Highlighter()) syn->SetVariableNames(names);
}

void TBrdManagerPort::SetProgramMode(bool on) {
    // Program mode turns the highlighter's red identifiers off, and leaving it turns them back on.
    if (TSynVBScriptSyn* syn = manager_.Highlighter()) syn->SetRedIdentifiers(!on);
}

void TBrdManagerPort::SetErrorRedirect(ErrorRedirect redirect) {
    // An empty redirect clears the manager's redirect instead of installing a wrapper around an
    // empty function.
    if (!redirect) {
        manager_.ClearErrorRedirect();
        return;
    }
    // The lambda holds its own copy of redirect and forwards only the description; the line
    // number, source line and position are dropped.
    manager_.SetErrorRedirect(
        [redirect](int, const QString& description, const QString&, int) { redirect(description); });
}

void TBrdManagerPort::ScriptError(int line, const QString& description, const QString& sourceLine,
                                  int position) {
    manager_.ScriptError(line, description, sourceLine, position);
}

bool TBrdManagerPort::Silent() const {
    return manager_.SilentErrors();
}

void TBrdManagerPort::SetSilent(bool on) {
    manager_.SetSilentErrors(on);
}

void TBrdManagerPort::SetProgramView(bool on) {
    // In program view the manager's program line offset is ProgramHeadLines; in any other view it
    // is zero.
    manager_.SetProgramLineOffset(on ? ProgramHeadLines : 0);
}

bool TBrdManagerPort::IsDataBoard(const QString& name) const {
    // An empty name is refused before the lookup, so it never matches a board.
    return !name.isEmpty() && manager_.Data().IndexOfBoard(name) >= 0;
}

bool TBrdManagerPort::IsUserDataBoard(const QString& name) const {
    const int i = name.isEmpty() ? -1 : manager_.Data().IndexOfBoard(name);
    const IBoard* board = i < 0 ? nullptr : manager_.Data().Board(i);
    if (!board) return false;
    // The suffix is lowered first, so "Data.DAT" counts. An empty name, an unknown board or a file
    // name without a suffix answers false.
    const QString suffix = QFileInfo(board->FileName()).suffix().toLower();
    return suffix == QStringLiteral("dat") || suffix == QStringLiteral("prn") ||
           suffix == QStringLiteral("txt");
}

// fullName is split at its first dot. The part before it picks the board in the function manager.
// The part after it is matched case-insensitively against each defined slot of that board's inner
// block, 1 to SlotCount. The first match fills params and answers true. params is emptied first,
// so every false answer leaves it empty.
bool TBrdManagerPort::FunctionParams(const QString& fullName, std::vector<TParamInfo>& params) const {
    params.clear();
    TFuncManager& funcs = manager_.Functions();
    // The full name must appear in the manager's index, in any letter case, before any board is
    // looked up.
    if (!funcs.FullIndex().contains(fullName, Qt::CaseInsensitive)) return false;
    const int dot = fullName.indexOf(QLatin1Char('.'));
    const int b = funcs.IndexOfBoard(fullName.left(dot));
    const IBoard* board = b < 0 ? nullptr : funcs.Board(b);
    const std::shared_ptr<TInnerFB> inner = board ? board->Inner() : nullptr;
    if (!inner) return false;
    const QString fn = fullName.mid(dot + 1);
    for (int n = 1; n <= TInnerFB::SlotCount; ++n) {
        const tFn& slot = inner->Fn(n);
        if (!slot.Defined || slot.FnName.compare(fn, Qt::CaseInsensitive) != 0) continue;
        for (const TFnParam& p : slot.Params)
            params.push_back(
                {p.ParName, p.ParDefault, p.ParUnits, TValueKind(p.ParType & 0x7F), p.ParRemark});
        return true;
    }
    return false;
}

bool TBrdManagerPort::IsToolBoard(const QString& name) const {
    return !name.isEmpty() && manager_.Tools().IndexOfBoard(name) >= 0;
}

bool TBrdManagerPort::ToolMethodParams(const QString& tool, const QString& method,
                                       std::vector<TParamInfo>& params) const {
    // True requires a tool board with that name, a plug-in on it, and the method among the
    // plug-in's names in any letter case; params stays empty either way.
    params.clear();
    const int i = manager_.Tools().IndexOfBoard(tool);
    const IBoard* board = i < 0 ? nullptr : manager_.Tools().Board(i);
    const std::shared_ptr<IToolPlugin> plugin = board ? board->Plugin() : nullptr;
    return plugin && plugin->MethodNames().contains(method, Qt::CaseInsensitive);
}

void TBrdManagerPort::RegisterScriptObject(IScriptObject& object) {
    manager_.RegisterScriptObject(object);
}

} // namespace kx
