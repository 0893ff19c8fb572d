#pragma once

#include "core/values/ScriptLanguage.h"

namespace kx {

// The settings of the script host that every part of it reads.
struct TScriptSettings {
    ScriptLanguage language = ScriptLanguage::VBScript;
    // The "Explicit" menu item: the global script starts with Option Explicit
    // and assignments declare their names.
    bool explicitDeclarations = false;
    // The option "OptionExplicit": an expression or rule that uses a name
    // nothing defines is an error, not an Empty that computes as 0.
    bool optionExplicit = true;

    bool IsJScript() const { return language == ScriptLanguage::JScript; }
};

} // namespace kx
