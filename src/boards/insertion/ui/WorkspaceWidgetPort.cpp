#include "boards/insertion/ui/WorkspaceWidgetPort.h"

#include "core/ui/workspace/CalcSpotWidget.h"

namespace kx {

void TWorkspaceWidgetPort::WriteBack(const TInsertResult& result) {
    TCalcSpotPort::WriteBack(result);
    widget_.Refresh();
}

} // namespace kx
