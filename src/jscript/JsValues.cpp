#include "JsValues.h"

#include "DispatchBridge.h"
#include "JsObjectDispatch.h"

#include <QDateTime>
#include <QJSEngine>
#include <QJSManagedValue>
#include <QTimeZone>
#include <cmath>

namespace kx {

namespace {

constexpr double MsPerDay = 86400000.0;
constexpr double OleDateOfUnixEpoch = 25569.0; // 1970-01-01 as days since 1899-12-30

QJSValue arrayToScript(const VariantArray& array, QJSEngine& js, DispatchBridge& bridge) {
    QJSValue bounds = js.newArray(uint(array.dimensions()));
    for (int d = 0; d < array.dimensions(); ++d) {
        QJSValue b = js.newArray(2);
        b.setProperty(0, array.bound(d).lower);
        b.setProperty(1, array.bound(d).count);
        bounds.setProperty(quint32(d), b);
    }
    QJSValue data = js.newArray(uint(array.size()));
    quint32 i = 0;
    for (const Variant& v : array.elements())
        data.setProperty(i++, toScriptValue(v, js, bridge));
    QJSValue packed = js.newObject();
    packed.setProperty(QStringLiteral("__kxArray"), true);
    packed.setProperty(QStringLiteral("bounds"), bounds);
    packed.setProperty(QStringLiteral("data"), data);
    return packed;
}

// A host array passed through the script unchanged (or through VBArray).
std::optional<Variant> packedArray(const QJSValue& value, QJSEngine& js, DispatchBridge& bridge) {
    QJSValue packed = value;
    if (!packed.property(QStringLiteral("__kxArray")).toBool()) {
        packed = value.property(QStringLiteral("_a"));
        if (!packed.isObject() || !packed.property(QStringLiteral("__kxArray")).toBool()) return std::nullopt;
    }
    const QJSValue bounds = packed.property(QStringLiteral("bounds"));
    const QJSValue data = packed.property(QStringLiteral("data"));
    std::vector<ArrayBound> shape;
    const int dims = bounds.property(QStringLiteral("length")).toInt();
    for (int d = 0; d < dims; ++d) {
        const QJSValue b = bounds.property(quint32(d));
        shape.push_back({b.property(0).toInt(), b.property(1).toInt()});
    }
    VariantArray array(shape);
    quint32 i = 0;
    for (Variant& v : array.elements())
        v = fromScriptValue(data.property(i++), js, bridge);
    return Variant(std::move(array));
}

// The longest text a script may hand over, as in the VBScript engine.
constexpr qint64 MaxTextLength = qint64(1) << 28;

Variant numberToVariant(double d) {
    if (std::trunc(d) == d && d >= -2147483648.0 && d <= 2147483647.0 && !(d == 0 && std::signbit(d)))
        return Variant(int32_t(d));
    return Variant(d);
}

} // namespace

QString checkedString(const QJSValue& value, QJSEngine& js) {
    // The engine's string length is a 32-bit count that wraps when a string
    // doubles past 2^31 characters; reading such a string crashes the engine.
    const double length = QJSManagedValue(value, &js).property(QStringLiteral("length")).toNumber();
    if (!(length >= 0 && length <= double(MaxTextLength))) throw ScriptError(err::OutOfStringSpace);
    QString text = value.toString();
    if (text.size() != qsizetype(length)) throw ScriptError(err::OutOfStringSpace);
    return text;
}

QJSValue toScriptValue(const Variant& value, QJSEngine& js, DispatchBridge& bridge) {
    switch (value.type()) {
    case VarType::Empty:
        return QJSValue(QJSValue::UndefinedValue);
    case VarType::Null:
        return QJSValue(QJSValue::NullValue);
    case VarType::Boolean:
        return QJSValue(value.rawBool());
    case VarType::Integer:
    case VarType::Long:
    case VarType::Byte:
    case VarType::Error:
        return QJSValue(value.toLong());
    case VarType::Single:
    case VarType::Double:
    case VarType::Currency:
        return QJSValue(value.toDouble());
    case VarType::Date: {
        const double ms = (value.rawDouble() - OleDateOfUnixEpoch) * MsPerDay;
        return js.toScriptValue(QDateTime::fromMSecsSinceEpoch(qint64(std::llround(ms)), QTimeZone::utc()));
    }
    case VarType::String:
        return QJSValue(value.rawString());
    case VarType::Array:
        return arrayToScript(value.rawArray(), js, bridge);
    case VarType::Object: {
        IDispatchObject* object = value.rawObject();
        if (!object) return QJSValue(QJSValue::NullValue);
        if (auto* own = dynamic_cast<JsObjectDispatch*>(object)) return own->value();
        return bridge.wrap(Ref<IDispatchObject>(object));
    }
    }
    return QJSValue(QJSValue::UndefinedValue);
}

Variant fromScriptValue(const QJSValue& value, QJSEngine& js, DispatchBridge& bridge) {
    if (value.isUndefined()) return {};
    if (value.isNull()) return Variant::null();
    if (value.isBool()) return Variant(value.toBool());
    if (value.isNumber()) return numberToVariant(value.toNumber());
    if (value.isString()) return Variant(checkedString(value, js));
    if (value.isDate()) {
        const double ms = double(value.toDateTime().toMSecsSinceEpoch());
        return Variant::date(ms / MsPerDay + OleDateOfUnixEpoch);
    }
    if (IDispatchObject* object = DispatchBridge::unwrap(value)) return Variant(Ref<IDispatchObject>(object));
    if (value.isArray()) {
        const quint32 n = value.property(QStringLiteral("length")).toUInt();
        std::vector<Variant> items;
        items.reserve(n);
        for (quint32 i = 0; i < n; ++i)
            items.push_back(fromScriptValue(value.property(i), js, bridge));
        return Variant(VariantArray::vector(std::move(items)));
    }
    if (value.isObject()) {
        if (auto packed = packedArray(value, js, bridge)) return *packed;
        return Variant(Ref<IDispatchObject>(new JsObjectDispatch(value, js, bridge)));
    }
    return {};
}

} // namespace kx
