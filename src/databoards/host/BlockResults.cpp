/*
 * Receives the vector or matrix a workspace expression gives and keeps it in a user data board. It
 * looks for an open user board under the target name, or else makes one it owns. It then fills the
 * board's table and answers with the board's name. FollowBoardChanges connects a board's table
 * changes to a calculation spot, so each edit or script change reaches the workspace as a change
 * from a data board.
 */
#include "BlockResults.h"

#include "core/messages/Messages.h"
#include "core/script/BrdManager.h"
#include "core/workspace/CalcSpot.h"
#include "databoards/DataboardError.h"

#include <QDir>

namespace kx {

TBlockResultStore::TBlockResultStore(TBrdManager& manager, QString groupName, QString folder,
                                     const TOptions* options)
    : manager_(manager)
    , group_(std::move(groupName))
    , folder_(std::move(folder))
    , options_(options) {}

TBlockResultStore::~TBlockResultStore() = default;

TDataBoard* TBlockResultStore::openUserBoard(const QString& name) const {
    if (name.isEmpty()) return nullptr;
    const int i = manager_.Data().IndexOfBoard(name);
    auto* board = dynamic_cast<TDataBoard*>(i < 0 ? nullptr : manager_.Data().Board(i));
    // A board of another kind under this name yields null, so the caller makes a new board
    // instead.
    return board && board->Table().IsUser() ? board : nullptr;
}

TDataBoard& TBlockResultStore::makeBoard(const QString& target) {
    auto board = std::make_unique<TDataBoard>(manager_, group_, options_);
    const QString folder = QDir(folder_).absolutePath() + QLatin1Char('/');
    bool made = false;
    // A name already taken by any board falls back to a made-up name.
    if (!target.isEmpty() && !manager_.HasBoard(target)) {
        try {
            board->OpenNewUser(folder + target + QStringLiteral(".dat"));
            made = true;
        } catch (const EM&) {
            // A name no board may have (a word of the script): a made-up one serves.
        }
    }
    // An EM from this second attempt is not caught here; BlockResult reports it.
    if (!made) board->OpenNewUser(folder + manager_.NewUserBoardName(folder) + QStringLiteral(".dat"));
    boards_.push_back(std::move(board));
    if (OnBoardMade) OnBoardMade(*boards_.back());
    return *boards_.back();
}

QString TBlockResultStore::BlockResult(const QString& target, const Variant& block) {
    // A nested call made while a block is stored returns the target unchanged. One such path is a
    // recalculation started by the table change through FollowBoardChanges.
    if (busy_) return target;
    busy_ = true;
    // Reset clears busy_ on every way out, including the return inside the try.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{busy_};
    try {
        TDataBoard* board = openUserBoard(target);
        if (!board) board = &makeBoard(target);
        board->Table().SetData(block);
        return board->BoardName();
    } catch (const EM& e) {
        ShowFailure(e);
    } catch (const EDataboard& e) {
        ShowMsg(QStringLiteral("The block result cannot be kept: ") + e.message());
    }
    return QStringLiteral("?");
}

void FollowBoardChanges(TDataBoard& board, TCalcSpot& spot) {
    // `spot` is captured by reference, so it must outlive the board or the callback must be
    // replaced first.
    board.OnTableChanged = [&spot](TDataBoard& b) {
        TChangeSender sender;
        sender.source = TChangeSource::DataBoard;
        sender.boardName = b.BoardName();
        spot.OnChangeAnything(sender);
    };
}

} // namespace kx
