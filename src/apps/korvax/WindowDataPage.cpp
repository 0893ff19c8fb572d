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
    grid->ActiveField = [field = hooks.activeField] {
        switch (field ? field() : TDataPageHooks::Expression) {
        case TDataPageHooks::None:
            return TCellInsertTarget::None;
        case TDataPageHooks::Variable:
            return TCellInsertTarget::Variable;
        case TDataPageHooks::Program:
            return TCellInsertTarget::ProgramEditor;
        case TDataPageHooks::Expression:
            break;
        }
        return TCellInsertTarget::Expression;
    };
    grid->ActiveFieldHasSelection = hooks.hasSelection;
    grid->OnInsertReference = hooks.insert;
    board.OnTableChanged = [grid](TDataBoard&) { grid->Refresh(); };
    return grid;
}

} // namespace kx
