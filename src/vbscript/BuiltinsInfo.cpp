// Type inspection: TypeName, VarType, IsEmpty, IsNull, IsNumeric, IsObject, ScriptEngine, RGB.
#include "Builtins.h"
#include "platform/NumberText.h"

namespace kx::vbs {

namespace {

Variant fTypeName(Runtime&, Variant* a, int) {
    return Variant(typeName(a[0]));
}

Variant fVarType(Runtime&, Variant* a, int) {
    const Variant& v = a[0];
    if (v.isArray()) return Variant::integer(int16_t(0x200C));
    return Variant::integer(int16_t(v.type()));
}

Variant fIsEmpty(Runtime&, Variant* a, int) {
    return Variant(a[0].isEmpty());
}
Variant fIsNull(Runtime&, Variant* a, int) {
    return Variant(a[0].isNull());
}
Variant fIsObject(Runtime&, Variant* a, int) {
    return Variant(a[0].isObject());
}

Variant fIsNumeric(Runtime&, Variant* a, int) {
    Variant v = a[0];
    if (v.isObject()) {
        try {
            v = v.defaultValue();
        } catch (const ScriptError&) {
            return Variant(false);
        }
    }
    switch (v.type()) {
    case VarType::Empty:
    case VarType::Boolean:
    case VarType::Integer:
    case VarType::Long:
    case VarType::Single:
    case VarType::Double:
    case VarType::Currency:
    case VarType::Byte:
        return Variant(true);
    case VarType::String:
        try {
            (void)v.toDouble();
            return Variant(true);
        } catch (const ScriptError&) {
            return Variant(false);
        }
    default:
        return Variant(false);
    }
}

Variant fScriptEngine(Runtime&, Variant*, int) {
    return Variant(QStringLiteral("VBScript"));
}
Variant fMajor(Runtime&, Variant*, int) {
    return Variant(int32_t(5));
}
Variant fMinor(Runtime&, Variant*, int) {
    return Variant(int32_t(8));
}
Variant fBuild(Runtime&, Variant*, int) {
    return Variant(int32_t(16384));
}

Variant fRGB(Runtime&, Variant* a, int) {
    auto part = [](const Variant& v) {
        const int32_t x = lng(v);
        if (x < 0) invalidCall();
        return std::min(x, 255);
    };
    return Variant(int32_t(part(a[0]) + 256 * part(a[1]) + 65536 * part(a[2])));
}

const Builtin table[] = {
    {"TypeName", fTypeName, 1, 1},
    {"VarType", fVarType, 1, 1},
    {"IsEmpty", fIsEmpty, 1, 1},
    {"IsNull", fIsNull, 1, 1},
    {"IsObject", fIsObject, 1, 1},
    {"IsNumeric", fIsNumeric, 1, 1},
    {"ScriptEngine", fScriptEngine, 0, 0},
    {"ScriptEngineMajorVersion", fMajor, 0, 0},
    {"ScriptEngineMinorVersion", fMinor, 0, 0},
    {"ScriptEngineBuildVersion", fBuild, 0, 0},
    {"RGB", fRGB, 3, 3},
};

} // namespace

std::span<const Builtin> infoBuiltins() {
    return table;
}

} // namespace kx::vbs
