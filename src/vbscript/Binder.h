#pragma once

#include "Parser.h"

namespace kx::vbs {

class Runtime;

// Binds a parsed text into the unit: creates the cells of its global
// declarations, then resolves every name of its statements, procedures and
// classes: locals to frame slots, globals to the runtime's cells, class
// members to fields and methods, the rest to built-ins. `scope` and
// `scopeClass` are the procedure and class an Eval or Execute text runs in.
// Compile errors (Name redefined) are thrown as CompileError.
void bindUnit(Runtime& rt, Unit& unit, ParsedText& parsed, const Procedure* scope, ClassDef* scopeClass);

} // namespace kx::vbs
