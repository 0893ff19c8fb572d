#pragma once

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
class ScriptComponent : public IDispatchObject {
public:
    // Loads and runs a component file. Throws ScriptError (432 when the file
    // cannot be read or is no component, or the error its script raised).
    static Ref<ScriptComponent> Load(const QString& path, ComponentHost& host);
    ~ScriptComponent() override;

    int memberId(const QString& name) override;
    Variant invoke(int memberId, InvokeKind kind, Args& args) override;
    QString className() const override;
    QStringList memberNames() const override;
    MemberKind memberKind(int memberId) override;

    const QString& path() const { return path_; }
    const QString& progId() const { return progId_; }
    const QString& classId() const { return classId_; }
    ScriptLanguage language() const { return language_; }
    bool hasMember(const QString& name) const;

private:
    struct Member {
        QString name;
        bool property = false;
        QString function; // a method's script function
        QString variable; // a property kept in a script variable
        QString getter;   // or read and written through functions
        QString putter;
        bool readable = true;
        bool writable = true;
    };
    class CallFrame;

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
    Variant callFunction(const QString& function, Args& args);
    CallTexts callTexts(const QString& function, const Args& args);
    CallTexts composeCallTexts(const QString& function, const Args& args) const;
    Variant getProperty(const Member& m);
    void putProperty(const Member& m, const Variant& value);
    // Raises the engine's last error to the caller.
    [[noreturn]] void fail();
    void onError(const ScriptErrorInfo& error);

    QString path_;
    QString progId_;
    QString classId_;
    ScriptLanguage language_ = ScriptLanguage::VBScript;
    std::vector<Member> members_;
    // Declared before the engine, so the place is given back after the engine is gone.
    std::unique_ptr<ComponentHost::EngineReservation> reservation_;
    std::unique_ptr<ScriptEngine> engine_;
    Ref<CallFrame> frame_;
    std::weak_ptr<ComponentHost> host_;
    // The script text and, per line, its line in the component file.
    QStringList scriptLines_;
    std::vector<int> fileLines_;
    ScriptErrorInfo lastError_;
    QHash<CallShape, CallTexts> callTexts_;
};

} // namespace kx
