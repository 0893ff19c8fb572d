#pragma once
// The grid of variables in pixels: how wide a variable may be, how many piles
// a grid's width has room for, and how tall the grid is. The variables
// themselves count piles and rows only.

#include "core/workspace/variables/Variables.h"

namespace kx {

namespace VarGridGeometry {

inline constexpr int MinVarWidth = 150;
inline constexpr int MaxVarWidth = 500;
inline constexpr int DefaultRowHeight = 37;

// A variable's width as the options give it, kept within 150-500 pixels.
int VarWidth(int optionsWidth);
// The room a grid `gridWidth` pixels wide gives variables `varWidth` wide
// (0: the width is not known yet).
TPileRoom RoomFor(int gridWidth, int varWidth);
int GridHeight(int rows, int rowHeight = DefaultRowHeight);

} // namespace VarGridGeometry

} // namespace kx
