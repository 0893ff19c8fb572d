#pragma once
// A new board function made from what the workspace holds: its variables
// become the parameters, the program (in the Program view) the body, and
// the first expression the result.

#include "boards/insertion/FunctionWorkspacePort.h"
#include "core/script/Board.h"

namespace kx {

// The function `name` from the workspace's state. With more than one
// expression only the empty frame of the function. A variable's name longer
// than a parameter name takes is cut (and made unique), and the body is
// rewritten to use the parameter, so every parameter still stands for the
// variable it came from.
tFn FunctionFromWorkspace(const QString& name, const TWorkspaceState& state);

} // namespace kx
