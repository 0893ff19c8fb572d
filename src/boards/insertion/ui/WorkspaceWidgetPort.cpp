#include "boards/insertion/ui/WorkspaceWidgetPort.h"

#include "core/ui/workspace/CalcSpotWidget.h"

namespace kx {

void TWorkspaceWidgetPort::WriteBack(const TInsertResult& result) {
    TCalcSpotPort::WriteBack(result);
    widget_.Refresh();
    // A call put in by a button is the user's edit like any typed one.
    emit widget_.edited();
}

} // namespace kx
