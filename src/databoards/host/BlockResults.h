#pragma once
// Block results of the workspace kept in user data boards, and the
// workspace following the changes of the boards it reads.

#include "core/workspace/WorkspaceEnv.h"
#include "databoards/host/DataBoard.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace kx {

class TBrdManager;
class TCalcSpot;
class TOptions;

// Takes the vector or matrix an expression gives and puts it into a user
// data board (SetData): the open user board the result field names; else,
// when that name is free, a new board of that name; else (no name, or a
// board of another kind has it) a new board named «dt»n. New boards open
// in `groupName` with their file in `folder`, written only when saved.
// The result field then shows the board's name.
class TBlockResultStore : public IBlockReceiver {
public:
    TBlockResultStore(TBrdManager& manager, QString groupName, QString folder,
                      const TOptions* options = nullptr);
    ~TBlockResultStore() override;
    TBlockResultStore(const TBlockResultStore&) = delete;
    TBlockResultStore& operator=(const TBlockResultStore&) = delete;

    // The board's name; "?" (the line fails) after a message when no board
    // can take the block.
    QString BlockResult(const QString& target, const Variant& block) override;

    // The boards this store made; they stay open while it lives.
    const std::vector<std::unique_ptr<TDataBoard>>& Boards() const { return boards_; }
    // Called for every board the store makes (the workspace follows it).
    std::function<void(TDataBoard&)> OnBoardMade;

private:
    TDataBoard* openUserBoard(const QString& name) const;
    TDataBoard& makeBoard(const QString& target);

    TBrdManager& manager_;
    QString group_;
    QString folder_;
    const TOptions* options_;
    std::vector<std::unique_ptr<TDataBoard>> boards_;
    bool busy_ = false;
};

// The workspace recalculates (as its mode says) when the board's table
// changes by an edit or a script.
void FollowBoardChanges(TDataBoard& board, TCalcSpot& spot);

} // namespace kx
