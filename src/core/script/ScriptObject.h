#pragma once

#include "platform/Dispatch.h"

#include <QString>
#include <QStringList>

namespace kx {

// A workspace-level object that scripts reach by a fixed global name
// ("Calc_", "Module_", "Group_").
class IScriptObject {
public:
    virtual ~IScriptObject() = default;
    // The global name.
    virtual QString ObjName() const = 0;
    // The dispatch scripts call.
    virtual Ref<IDispatchObject> ObjDispatch() = 0;
    // The script-visible members, one a line: «Name=» for a property,
    // «Name» or «Name(a;b)» for a method.
    virtual QString ObjMethods() const = 0;
    // One line about the object.
    virtual QString ObjDescription() const = 0;
};

// One registered global object: its member names (from ObjMethods), the
// object and its dispatch.
class TInnerObj {
public:
    TInnerObj(QString name, IScriptObject* obj);

    const QString& Name() const { return name_; }
    // The script-visible names (a property without its "=", a method without
    // its parameters).
    const QStringList& Names() const { return names_; }
    int Count() const { return int(names_.size()); }
    IScriptObject* Obj() const { return obj_; }
    const Ref<IDispatchObject>& Disp() const { return disp_; }

    // The signature text of member Index: «Name=», «Name» or «Name(a;b)»;
    // empty outside the range.
    QString MethodInfo(int index) const;
    // A description of member Index for the board browser.
    QString MethodDesc(int index) const;

private:
    QString name_;
    IScriptObject* obj_;
    Ref<IDispatchObject> disp_;
    QStringList names_;
    QStringList lines_;
};

} // namespace kx
