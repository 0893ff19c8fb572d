/*
 * Handles one click on a function button: reads the port's active field, builds the slot's call
 * with the current options, and writes the edited field back through the same port.
 */
#include "boards/insertion/FunctionInserter.h"

#include "core/messages/Messages.h"
#include "core/options/Options.h"

namespace kx {

bool TFunctionInserter::InsertFunction(const TInnerFB& board, const QString& boardName, int slot) {
    if (slot < 1 || slot > TInnerFB::SlotCount || !board.Fn(slot).Defined) return false;
    const std::optional<TInsertField> field = workspace_.ActiveField();
    if (!field) throw EM(QStringLiteral("Wrong field for a function"));
    // Operands are wrapped only while the workspace recalculates automatically.
    const TInsertOptions options{options_.fullSyntax, workspace_.CalcAutoMode() == TCalcMode::Automatic};
    workspace_.WriteBack(InsertFunctionCall(*field, CallOf(board.Fn(slot), boardName), options, tokenizer_));
    return true;
}

} // namespace kx
