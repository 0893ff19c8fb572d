#pragma once

#include "core/script/ComponentFile.h"
#include "core/script/ComponentHost.h"
#include "platform/Dispatch.h"
#include "platform/ScriptEngine.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace kx {

// A script component: a component file (XML with `registration`, `public`
// methods and properties, `object` elements and a `script` in VBScript or
// JScript) whose script runs in a private engine of its own. Scripts see
// exactly the public methods and properties; everything else in the script
// stays private.
//
// Loading reads the file and its public interface only; the engine is made
// and the script run when a member is first used. A reload of the global
// script makes every open board's component afresh, and most of them are
// never called before the next reload.
class ScriptComponent : public IDispatchObject {
public:
    // Reads a component file. Throws ScriptError 432 when the file cannot be
    // read or is no component.
    static Ref<ScriptComponent> Load(const QString& path, ComponentHost& host);
    // Makes the engine and runs the script, once; a member's first use does
    // it. Throws the error the script raised (432 for an object that cannot
    // be made); a failed start is tried again by the next use.
    void Start();
    bool Started() const { return engine_ != nullptr; }
    ~ScriptComponent() override;

    int memberId(const QString& name) override;
    Variant invoke(int memberId, InvokeKind kind, Args& args) override;
    QString className() const override;
    QStringList memberNames() const override;
    MemberKind memberKind(int memberId) override;

    const QString& path() const { return path_; }
    const QString& progId() const { return def_->progId; }
    const QString& classId() const { return def_->classId; }
    ScriptLanguage language() const { return def_->language; }
    bool hasMember(const QString& name) const;

private:
    using Member = ComponentDefinition::Member;
    class CallFrame;
    // A property kept in a script variable that was written before the
    // start: given to the script once its own top-level code has run.
    struct PendingPut {
        int member = 0;
        Variant value;
    };

    // The texts that call a function in the component's engine: the
    // arguments' set-up (VBScript), the call, and the variables that carry
    // the arguments.
    struct CallTexts {
        QString setup;
        QString call;
        QStringList names;
    };
    // Calls of one function with as many arguments, the same of them objects,
    // run the same texts: composed once, so a call costs no text building.
    struct CallShape {
        QString function;
        int count = 0;
        quint64 objects = 0; // bit i: argument i is an object
        bool operator==(const CallShape&) const = default;
    };
    friend size_t qHash(const CallShape& shape, size_t seed) {
        return qHashMulti(seed, shape.function, shape.count, shape.objects);
    }

    ScriptComponent() = default;
    void startEngine(ComponentHost& host);
    bool deferPut(int memberId, const Member& m, const Variant& value);
    Variant callFunction(const QString& function, Args& args);
    CallTexts callTexts(const QString& function, const Args& args);
    CallTexts composeCallTexts(const QString& function, const Args& args) const;
    Variant getProperty(const Member& m);
    void putProperty(const Member& m, const Variant& value);
    // Raises the engine's last error to the caller.
    [[noreturn]] void fail();
    void onError(const ScriptErrorInfo& error);

    QString path_;
    // Shared with the host's cache and every other instance of the file.
    std::shared_ptr<const ComponentDefinition> def_;
    std::vector<PendingPut> pendingPuts_;
    // Declared before the engine, so the place is given back after the engine is gone.
    std::unique_ptr<ComponentHost::EngineReservation> reservation_;
    std::unique_ptr<ScriptEngine> engine_;
    Ref<CallFrame> frame_;
    std::weak_ptr<ComponentHost> host_;
    ScriptErrorInfo lastError_;
    QHash<CallShape, CallTexts> callTexts_;
};

} // namespace kx
