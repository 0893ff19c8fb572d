/*
 * Joins a TData table to the board manager. Opening loads or creates the table and then registers
 * the board, and registration is undone when the automatic script reload rejects it. As
 * IDataBoardHost the board answers the table's questions (names taken, evaluation, workspace
 * names, the save option) and keeps the manager's registry in step on rename and close.
 * registered_ records whether the manager holds the board, and the destructor and BoardClosed use
 * it so that the board leaves the manager once.
 */
#include "DataBoard.h"

#include "boards/highlighter/SynVBScriptSyn.h"
#include "core/messages/Messages.h"
#include "core/options/Options.h"
#include "core/script/BrdManager.h"
#include "databoards/DataboardError.h"

#include <QFileInfo>

namespace kx {

TDataBoard::TDataBoard(TBrdManager& manager, QString groupName, const TOptions* options)
    : manager_(manager)
    , group_(std::move(groupName))
    , options_(options)
    , data_(this) {
    // Every table change is passed on with this board as its argument.
    data_.OnChange = [this] {
        if (OnTableChanged) OnTableChanged(*this);
    };
}

TDataBoard::~TDataBoard() {
    if (!registered_) return;
    // The table is marked as closing before it leaves the manager.
    data_.SetClosing(true);
    try {
        manager_.CloseBoard(*this);
    } catch (const EM&) {
        // Already gone from the manager: nothing is left to undo.
    }
}

void TDataBoard::Open(const QString& path) {
    try {
        data_.Load(path);
    } catch (const EDataboard& e) {
        // A load error becomes an EM naming the path, and no registration is tried.
        throw EM(QStringLiteral("Cannot open the data board \"%1\": %2").arg(path, e.message()));
    }
    registerWithManager(path);
}

void TDataBoard::OpenNewUser(const QString& path) {
    try {
        data_.NewUser(path);
    } catch (const EDataboard& e) {
        throw EM(QStringLiteral("Cannot make the user data board \"%1\": %2").arg(path, e.message()));
    }
    registerWithManager(path);
}

void TDataBoard::registerWithManager(const QString& path) {
    if (group_.isEmpty())
        throw EM(QStringLiteral("Cannot open the data board \"%1\": it belongs to no group").arg(path));
    const bool reloaded = manager_.OpenBoard(*this);
    // Registration is judged by looking up the board's key. A group that already holds the name
    // leaves this board out, and the board is then reported as a clash.
    registered_ = manager_.Data().IndexOf(TItemManager::KeyOf(*this)) >= 0;
    if (!registered_)
        throw EM(
            QStringLiteral("Cannot open the data board \"%1\": the group %2 already holds a board named %3")
                .arg(path, group_, BoardName()));
    if (!reloaded && manager_.AutoReload()) {
        // The reason is taken before the board is closed and travels with the EM.
        const QString reason = manager_.LastError();
        data_.SetClosing(true);
        // Cleared before CloseBoard so that the destructor does not close the board again.
        registered_ = false;
        manager_.CloseBoard(*this);
        throw EM(QStringLiteral("Cannot open the data board \"%1\": the script does not take it").arg(path),
                 reason);
    }
}

bool TDataBoard::Close() {
    return data_.Close();
}

bool TDataBoard::BoardNameTaken(const QString& name, const TData&) const {
    return manager_.HasBoard(name);
}

void TDataBoard::BoardRenamed(TData&, const QString& oldName) {
    if (!registered_) return;
    // The board is re-keyed: the entry under «Group.oldName» goes, and a new one is added under
    // the current name. Word lists and the script are then reloaded so the new name resolves.
    manager_.Data().Remove(group_ + QLatin1Char('.') + oldName);
    manager_.Data().AddDataBoard(*this);
    manager_.UpdateWordLists();
    manager_.Script().ReloadIfAuto();
    if (OnBoardChanged) OnBoardChanged(*this);
}

bool TDataBoard::BoardClosed(TData&) {
    if (!registered_) return true;
    // Cleared first, so the board counts as gone even when the manager throws, and an EM counts as
    // closed.
    registered_ = false;
    try {
        return manager_.CloseBoard(*this);
    } catch (const EM&) {
        return true;
    }
}

std::optional<Variant> TDataBoard::Evaluate(const QString& expression) {
    Variant value;
    if (!manager_.EvalQuiet(expression, value)) return std::nullopt;
    return value;
}

bool TDataBoard::IsWorkspaceName(const QString& name) const {
    const TSynVBScriptSyn* syn = manager_.Highlighter();
    // The name is matched without case against the workspace variable names; the answer is false
    // when there is no highlighter.
    return syn && syn->WordList(TWordList::VariableNames).contains(name, Qt::CaseInsensitive);
}

QString TDataBoard::AutoSaveBG() const {
    return options_ ? options_->autoSaveBG : QStringLiteral("Prompt");
}

UiHooks* TDataBoard::Ui() const {
    return manager_.Ui();
}

bool IsDataBoardFile(const QString& path) {
    return FileKind(path) == BoardKind::Data;
}

std::unique_ptr<TDataBoard> OpenDataBoardFile(TBrdManager& manager, const QString& path,
                                              const QString& groupName, const TOptions* options) {
    // The extension is checked before any board is built, so an unsupported file never reaches the
    // manager.
    if (!IsDataBoardFile(path))
        throw EM(QStringLiteral("Cannot open the data board \"%1\": a data board file ends in .dbd, .dat, "
                                ".prn or .txt")
                     .arg(path));
    auto board = std::make_unique<TDataBoard>(manager, groupName, options);
    board->Open(path);
    return board;
}

} // namespace kx
