#pragma once

#include "core/values/ScriptLanguage.h"
#include "platform/ScriptEngine.h"

#include <memory>

namespace kx {

// An engine of the language; null when that language's engine is not built
// into this program.
std::unique_ptr<ScriptEngine> CreateScriptEngine(ScriptLanguage language);

} // namespace kx
