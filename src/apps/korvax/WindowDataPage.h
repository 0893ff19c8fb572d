#pragma once
// A data board's page in a group: its grid, writing cells into the
// workspace's active field.

#include "databoards/CellInsertion.h"

#include <QString>
#include <functional>

class QWidget;

namespace kx {

class TDataBoard;
class UiHooks;

struct TDataPageHooks {
    std::function<TCellInsertTarget()> activeField;
    std::function<bool()> hasSelection;
    // Puts the text into the active field, replacing its selection.
    std::function<void(const QString&)> insert;
};

QWidget* MakeDataBoardPage(TDataBoard& board, UiHooks& ui, bool beginners, TDataPageHooks hooks);

} // namespace kx
