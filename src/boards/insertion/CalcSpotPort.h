#pragma once
// The function boards' port answered by the workspace itself (TCalcSpot):
// the active item's field, written back as typing would, so the workspace
// re-parses and, by its mode, recalculates.

#include "boards/insertion/FunctionWorkspacePort.h"

namespace kx {

class TCalcSpot;
class TPmt;
class TExpr;

class TCalcSpotPort : public IFunctionWorkspacePort {
public:
    explicit TCalcSpotPort(TCalcSpot& spot)
        : spot_(spot) {}

    // None while the workspace is locked (a module runs) or the field is read-only.
    std::optional<TInsertField> ActiveField() override;
    void WriteBack(const TInsertResult& result) override;
    TCalcMode CalcAutoMode() const override;
    TWorkspaceState State() const override;

private:
    TCalcSpot& spot_;
    // The item ActiveField read, to be written back: one of the three.
    bool program_ = false;
    TExpr* expr_ = nullptr;
    TPmt* var_ = nullptr;
};

} // namespace kx
