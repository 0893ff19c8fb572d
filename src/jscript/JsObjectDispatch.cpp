#include "JsObjectDispatch.h"

#include "DispatchBridge.h"
#include "JsValues.h"

#include <QJSEngine>
#include <QJSValueIterator>

namespace kx {

JsObjectDispatch::JsObjectDispatch(QJSValue value, QJSEngine& js, DispatchBridge& bridge)
    : value_(std::move(value))
    , js_(&js)
    , bridge_(&bridge) {}

void JsObjectDispatch::requireEngine() const {
    if (!js_ || !bridge_)
        throw ScriptError(err::ObjectRequired,
                          QStringLiteral("The script that made this object has been reset"));
}

int JsObjectDispatch::memberId(const QString& name) {
    if (!js_ || !bridge_) return DispIdUnknown;
    QString found;
    if (value_.hasProperty(name)) {
        found = name;
    } else {
        // Callers from VBScript do not keep the case of names.
        QJSValueIterator it(value_);
        while (it.hasNext()) {
            it.next();
            if (it.name().compare(name, Qt::CaseInsensitive) == 0) {
                found = it.name();
                break;
            }
        }
    }
    if (found.isEmpty()) return DispIdUnknown;
    const qsizetype index = names_.indexOf(found);
    if (index >= 0) return int(index) + 1;
    names_ << found;
    return int(names_.size());
}

QStringList JsObjectDispatch::memberNames() const {
    QStringList out;
    if (!js_) return out;
    QJSValueIterator it(value_);
    while (it.hasNext()) {
        it.next();
        out << it.name();
    }
    return out;
}

MemberKind JsObjectDispatch::memberKind(int memberId) {
    if (!js_ || memberId < 1 || memberId > names_.size()) return MemberKind::Unknown;
    return value_.property(names_[memberId - 1]).isCallable() ? MemberKind::Method : MemberKind::Property;
}

Variant JsObjectDispatch::invoke(int memberId, InvokeKind kind, Args& args) {
    requireEngine();
    QJSEngine& js = *js_;
    DispatchBridge& bridge = *bridge_;
    auto scriptArgs = [&] {
        QJSValueList list;
        for (int i = 0; i < args.size(); ++i)
            list << toScriptValue(args[i], js, bridge);
        return list;
    };
    auto checked = [&](const QJSValue& result) {
        if (result.isError()) {
            const QJSValue number = result.property(QStringLiteral("number"));
            throw ScriptError(number.isNumber() ? number.toInt() : err::ObjectExpected,
                              result.property(QStringLiteral("message")).toString());
        }
        return fromScriptValue(result, js, bridge);
    };

    if (memberId == DispIdValue) {
        if (!value_.isCallable()) throw ScriptError(err::NotSupported);
        return checked(value_.call(scriptArgs()));
    }
    if (memberId < 1 || memberId > names_.size()) throw ScriptError(err::NotSupported);
    const QString& name = names_[memberId - 1];
    if (kind == InvokeKind::PropertyPut || kind == InvokeKind::PropertyPutRef) {
        if (args.isEmpty()) throw ScriptError(err::WrongArguments);
        value_.setProperty(name, toScriptValue(args[args.size() - 1], js, bridge));
        return {};
    }
    const QJSValue member = value_.property(name);
    if (member.isCallable() && (kind == InvokeKind::Method || !args.isEmpty()))
        return checked(member.callWithInstance(value_, scriptArgs()));
    if (!args.isEmpty()) throw ScriptError(err::WrongArguments);
    return fromScriptValue(member, js, bridge);
}

std::optional<std::vector<Variant>> JsObjectDispatch::enumerate() {
    if (!js_ || !bridge_ || !value_.isArray()) return std::nullopt;
    std::vector<Variant> items;
    const quint32 n = value_.property(QStringLiteral("length")).toUInt();
    for (quint32 i = 0; i < n; ++i)
        items.push_back(fromScriptValue(value_.property(i), *js_, *bridge_));
    return items;
}

} // namespace kx
