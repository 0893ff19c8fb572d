/*
 * Carries out the drop of a tab. Within one group the board is moved by index. Into another group,
 * a user data board is copied by its data into a new user board, and any other board is reopened
 * there from its file. CanDropTab decides first whether a drop is allowed.
 */
#include "BoardDrop.h"

#include "boards/groups/BoardMaker.h"
#include "boards/groups/Group.h"
#include "core/messages/Messages.h"

namespace kx {

namespace {

// A new user data board at `at` holding the data of `original`.
IBoard* copyUserBoard(const TGroup& source, const IBoard& original, TGroup& target, int at) {
    // The new board is appended, filled, then moved to `at`; with `at` below 0 it stays last.
    const Variant data = source.Maker().Data(original);
    IBoard* copy = target.NewUserBoard();
    if (!copy) throw EM(InternalErrorText(100));
    try {
        target.Maker().SetData(*copy, data);
    } catch (const EM& e) {
        // No empty board is left behind in place of the copy.
        target.CloseBoardAt(target.BoardCount() - 1);
        throw EM(InternalErrorText(100), e.message());
    }
    if (at >= 0) target.MoveBoard(target.BoardCount() - 1, at);
    return copy;
}

} // namespace

bool CanDropTab(const TGroup& source, const QString& board, const TGroup& target) {
    // The dragged caption must name a board of the source group.
    if (source.IndexOfBoard(board) < 0) return false;
    return &source == &target || target.IndexOfBoard(board) < 0;
}

IBoard* DropTab(TGroup& source, const QString& board, TGroup& target, int at) {
    if (!CanDropTab(source, board, target)) return nullptr;
    const int from = source.IndexOfBoard(board);
    IBoard& original = *source.BoardAt(from);
    if (&source == &target) {
        // Dropping onto nothing, out of range, or onto the tab itself changes nothing and returns
        // null.
        if (at < 0 || at >= target.BoardCount() || at == from) return nullptr;
        target.MoveBoard(from, at);
        return &original;
    }
    if (source.IsUserBoard(from)) return copyUserBoard(source, original, target, at);
    // With `at` at −1, OpenBoardAt appends the board.
    return target.OpenBoardAt(at, original.FileName());
}

bool CanDropTitle(const TGroup& source, const TGroup& target) {
    return &source != &target && !source.Closing && !target.Closing;
}

} // namespace kx
