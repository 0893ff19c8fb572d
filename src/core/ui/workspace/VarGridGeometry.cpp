#include "core/ui/workspace/VarGridGeometry.h"

#include <algorithm>
#include <cmath>

namespace kx::VarGridGeometry {

int VarWidth(int optionsWidth) {
    return std::clamp(optionsWidth, MinVarWidth, MaxVarWidth);
}

TPileRoom RoomFor(int gridWidth, int varWidth) {
    if (gridWidth <= 0) return {};
    TPileRoom room;
    // A pile of the preferred width fits when three quarters of it do.
    room.automatic = std::clamp(int(std::trunc(double(gridWidth) / VarWidth(varWidth) + 0.25)), 1, 5);
    room.most = std::clamp(gridWidth / MinVarWidth, 1, 5);
    return room;
}

int GridHeight(int rows, int rowHeight) {
    return rows * rowHeight + 4;
}

} // namespace kx::VarGridGeometry
