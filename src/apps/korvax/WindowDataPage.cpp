/*
 * Builds a data board's grid page, wired through the hooks to the workspace's active field, that
 * redraws each time the board reports its table changed.
 */
#include "WindowDataPage.h"

#include "databoards/host/DataBoard.h"
#include "databoards/ui/DataGridWidget.h"

namespace kx {

QWidget* MakeDataBoardPage(TDataBoard& board, UiHooks& ui, bool beginners, TDataPageHooks hooks) {
    auto* grid = new DataGridWidget(board.Table());
    grid->SetUi(&ui);
    grid->SetBeginners(beginners);
    // The search panel belongs to an expanded board.
    grid->SetSearchPanelVisible(false);
    grid->ActiveField = hooks.activeField;
    grid->ActiveFieldHasSelection = hooks.hasSelection;
    grid->OnInsertReference = hooks.insert;
    board.OnTableChanged = [grid](TDataBoard&) { grid->Refresh(); };
    return grid;
}

} // namespace kx
