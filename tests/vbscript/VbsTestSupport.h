#pragma once

#include "platform/ScriptEngine.h"
#include "vbscript/VbsEngine.h"

#include <QString>
#include <gtest/gtest.h>
#include <vector>

namespace kx::vbs::test {

// "Type:text" of a value, so that a table states the subtype and the value.
inline QString show(const Variant& v) {
    if (v.isNull()) return QStringLiteral("Null");
    if (v.isEmpty()) return QStringLiteral("Empty");
    if (v.isArray()) {
        QStringList parts;
        for (const Variant& e : v.rawArray().elements())
            parts << show(e);
        return QStringLiteral("Array(") + parts.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    if (v.isObject()) return QStringLiteral("Object:") + typeName(v);
    return typeName(v) + QLatin1Char(':') + v.toString();
}

// An engine that records its errors.
struct Vbs {
    VbsEngine engine;
    std::vector<ScriptErrorInfo> errors;
    Vbs() {
        engine.setErrorCallback([this](const ScriptErrorInfo& e) { errors.push_back(e); });
    }
    bool run(const QString& text) { return engine.execute(text); }
    QString eval(const QString& text) { return show(engine.evaluate(text)); }
    int lastError() const { return errors.empty() ? 0 : errors.back().number; }
};

} // namespace kx::vbs::test

// Lets GoogleTest print QStrings in failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE
