#pragma once
// The failures of the board managers. The user sees an internal code as
// "#nn"; the reason beneath it goes to the trace log.

#include "core/messages/Messages.h"

namespace kx {

enum class BoardError {
    FunctionBoardNotOpen = 87, // closing a function board that is not registered
    ToolBoardNotOpen = 89,     // closing a tool board that is not registered
    ToolBoardOpen = 90,        // a tool board's key is taken
    PackageNotLoaded = 91,     // the tool package cannot be loaded
    PluginClassMissing = 92,   // the package has no class of the board's name
    NotAToolPlugin = 93,       // the class makes no tool plug-in
    NoFreeToolName = 94,       // the nine numbered names of a tool are taken
};

inline EM BoardFailure(BoardError code, QString reason = {}) {
    return EM(InternalErrorText(int(code)), std::move(reason));
}

} // namespace kx
