#pragma once
// The click on a function button: the slot's call goes into the workspace's
// active field.

#include "boards/insertion/CallTokens.h"
#include "boards/insertion/FunctionWorkspacePort.h"

namespace kx {

class TOptions;

class TFunctionInserter {
public:
    // Both are read at every insertion (the options may change meanwhile).
    TFunctionInserter(IFunctionWorkspacePort& workspace, const TOptions& options)
        : workspace_(workspace)
        , options_(options) {}

    // Inserts the call of the function in `slot` (1-based) of the board; an
    // empty or unknown slot does nothing and gives false. Throws EM "Wrong
    // field for a function" when no field has the caret, and "Wrong place
    // for a function" when the caret is before the field's text.
    bool InsertFunction(const TInnerFB& board, const QString& boardName, int slot);

private:
    IFunctionWorkspacePort& workspace_;
    const TOptions& options_;
    TCallTokenizer tokenizer_;
};

} // namespace kx
