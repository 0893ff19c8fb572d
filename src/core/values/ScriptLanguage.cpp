#include "ScriptLanguage.h"

namespace kx {

QString ScriptLangName(int code) {
    switch (code) {
    case slVBScript:
        return QStringLiteral("VBScript");
    case slJScript:
        return QStringLiteral("JScript");
    default:
        return {};
    }
}

int ScriptLangCode(const QString& name) {
    if (name.compare(QLatin1String("VBScript"), Qt::CaseInsensitive) == 0) return slVBScript;
    if (name.compare(QLatin1String("JScript"), Qt::CaseInsensitive) == 0) return slJScript;
    return slUnknown;
}

} // namespace kx
