/*
 * Keeps the open data boards under «Group.Board» keys and refuses unnamed or duplicate ones. It
 * also passes the global script's loading state to each registered board, and gives the board
 * names and the fixed method list to the highlighter.
 */
#include "DataManager.h"

#include "boards/highlighter/SynVBScriptSyn.h"

namespace kx {

const QStringList& TDataManager::MethodNames() {
    // Built once on the first call and kept for the program's life, so the returned reference
    // stays valid.
    static const QStringList names = {
        QStringLiteral("nCol"),      QStringLiteral("nRow"),     QStringLiteral("Col"),
        QStringLiteral("Row"),       QStringLiteral("SubM"),     QStringLiteral("SubI"),
        QStringLiteral("Data"),      QStringLiteral("Elem"),     QStringLiteral("SetData"),
        QStringLiteral("SetElem"),   QStringLiteral("SetCol"),   QStringLiteral("SetRow"),
        QStringLiteral("IsEqualTo"), QStringLiteral("ExportStr")};
    return names;
}

bool TDataManager::AddDataBoard(IBoard& board) {
    if (board.BoardName().isEmpty() || board.GroupName().isEmpty()) return false;
    if (IndexOf(KeyOf(board)) >= 0) return false;
    Add(KeyOf(board), &board);
    return true;
}

bool TDataManager::RemoveDataBoard(IBoard& board) {
    return Remove(KeyOf(board));
}

void TDataManager::SetLoading(bool on) {
    loading_ = on;
    // Only boards registered at the time of the call are told; a board added later does not
    // receive the current state.
    for (int i = 0; i < Count(); ++i)
        Board(i)->SetLoading(on);
}

void TDataManager::UpdateWordLists(TSynVBScriptSyn& highlighter) const {
    highlighter.SetDataBoards(DistinctBoardNames());
    highlighter.SetDataMethods(MethodNames());
}

} // namespace kx
