#pragma once
// Group_: the scripts' way to open boards and groups and to list the open
// ones. Only these members are exposed; the piles' other operations are the
// window's.

#include "core/script/ScriptObject.h"

namespace kx {

class TGroups;

class TGroupObject : public IScriptObject {
public:
    // `groups` must outlive the object.
    explicit TGroupObject(TGroups& groups);

    QString ObjName() const override { return QStringLiteral("Group_"); }
    Ref<IDispatchObject> ObjDispatch() override { return dispatch_; }
    QString ObjMethods() const override;
    QString ObjDescription() const override {
        return QStringLiteral("Internal pressentation of the groups and boards");
    }

private:
    Ref<IDispatchObject> dispatch_;
};

} // namespace kx
