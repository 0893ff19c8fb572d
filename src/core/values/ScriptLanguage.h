#pragma once

#include <QString>
#include <cstdint>

namespace kx {

// The script languages. Files and command lines keep their codes (1
// VBScript, 2 JScript): convert where they are read and written.
enum class ScriptLanguage : uint8_t { Unknown = 0, VBScript = 1, JScript = 2 };

// The language of a code; Unknown for other codes.
ScriptLanguage ScriptLanguageOfCode(int code);
int ScriptLanguageCode(ScriptLanguage language);
// The language's name ("VBScript", "JScript"); empty for Unknown.
QString ScriptLangName(ScriptLanguage language);
// The language of a name (ignoring case); Unknown for other names.
ScriptLanguage ScriptLangOfName(const QString& name);

} // namespace kx
