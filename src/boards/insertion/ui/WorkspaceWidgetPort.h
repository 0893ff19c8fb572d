#pragma once
// The function boards' port over the workspace on screen: the workspace's
// own port, and the widgets shown again after a call went in, so the field
// the user sees holds the call with the caret where it was; the workspace
// widget then signals the edit as it does for typing.

#include "boards/insertion/CalcSpotPort.h"

namespace kx {

class CalcSpotWidget;

class TWorkspaceWidgetPort : public TCalcSpotPort {
public:
    TWorkspaceWidgetPort(TCalcSpot& spot, CalcSpotWidget& widget)
        : TCalcSpotPort(spot)
        , widget_(widget) {}

    void WriteBack(const TInsertResult& result) override;

private:
    CalcSpotWidget& widget_;
};

} // namespace kx
