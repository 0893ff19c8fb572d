#pragma once

#include "platform/ScriptEngine.h"

#include <memory>

namespace kx {

// An engine of the language with this code (1 VBScript, 2 JScript); null
// when that language's engine is not built into this program.
std::unique_ptr<ScriptEngine> CreateScriptEngine(int languageCode);

} // namespace kx
