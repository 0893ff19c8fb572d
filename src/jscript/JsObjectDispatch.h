#pragma once

#include "platform/Dispatch.h"

#include <QJSValue>
#include <QPointer>
#include <QStringList>

class QJSEngine;

namespace kx {

class DispatchBridge;

// A script object or function handed to the host: its properties are
// members, its functions methods; a function is also its own default member.
// Calls fail cleanly once the script engine that made it has been reset.
class JsObjectDispatch : public IDispatchObject {
public:
    JsObjectDispatch(QJSValue value, QJSEngine& js, DispatchBridge& bridge);

    int memberId(const QString& name) override;
    Variant invoke(int memberId, InvokeKind kind, Args& args) override;
    QString className() const override { return QStringLiteral("JScriptTypeInfo"); }
    QStringList memberNames() const override;
    MemberKind memberKind(int memberId) override;
    std::optional<std::vector<Variant>> enumerate() override;

    const QJSValue& value() const { return value_; }

private:
    void requireEngine() const;

    QJSValue value_;
    QPointer<QJSEngine> js_;
    QPointer<DispatchBridge> bridge_;
    QStringList names_; // member ids are indexes + 1
};

} // namespace kx
