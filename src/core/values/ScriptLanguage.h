#pragma once

#include <QString>

namespace kx {

// The script languages by code: 1 "VBScript", 2 "JScript".
enum ScriptLanguage { slUnknown = 0, slVBScript = 1, slJScript = 2 };

// The language's name; empty for other codes.
QString ScriptLangName(int code);
// The code of a language name (ignoring case); 0 for other names.
int ScriptLangCode(const QString& name);

} // namespace kx
