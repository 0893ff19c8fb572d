/*
 * Converts script languages to and from their stored codes and their names. Codes and names it
 * does not know map to Unknown, and Unknown has an empty name.
 */
#include "ScriptLanguage.h"

namespace kx {

ScriptLanguage ScriptLanguageOfCode(int code) {
    switch (code) {
    case 1:
        return ScriptLanguage::VBScript;
    case 2:
        return ScriptLanguage::JScript;
    default:
        return ScriptLanguage::Unknown;
    }
}

int ScriptLanguageCode(ScriptLanguage language) {
    // The enum's values are the stored codes, so the cast gives the code.
    return int(language);
}

QString ScriptLangName(ScriptLanguage language) {
    switch (language) {
    case ScriptLanguage::VBScript:
        return QStringLiteral("VBScript");
    case ScriptLanguage::JScript:
        return QStringLiteral("JScript");
    default:
        return {};
    }
}

ScriptLanguage ScriptLangOfName(const QString& name) {
    if (name.compare(QLatin1String("VBScript"), Qt::CaseInsensitive) == 0) return ScriptLanguage::VBScript;
    if (name.compare(QLatin1String("JScript"), Qt::CaseInsensitive) == 0) return ScriptLanguage::JScript;
    return ScriptLanguage::Unknown;
}

} // namespace kx
