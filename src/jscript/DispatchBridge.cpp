#include "DispatchBridge.h"

#include "JScriptEngine.h"
#include "JsValues.h"

#include <QJSEngine>

namespace kx {

namespace {

// Script-side helpers: proxies that route every member access of a host
// object to the bridge, and the JScript globals of a host environment.
const char* const kPrelude = R"JS(
(function (global, bridge) {
    function wrap(holder) {
        var target = function () {};
        // The functions handed out for the object's methods, by name: a
        // method is looked up in the host once per object.
        var methods = Object.create(null);
        return new Proxy(target, {
            get: function (t, name) {
                if (typeof name !== 'string') return undefined;
                var m = methods[name];
                if (m !== undefined) return m;
                if (name === '__kxHolder') return holder;
                if (name === '__kxMethod') return undefined;
                var v = bridge.member(holder, name);
                if (typeof v === 'function' && v.__kxMethod === true) methods[name] = v;
                return v;
            },
            set: function (t, name, value) { bridge.put(holder, String(name), value); return true; },
            has: function (t, name) { return typeof name === 'string' && bridge.hasMember(holder, name); },
            apply: function (t, self, args) { return bridge.call(holder, '', args); }
        });
    }
    function method(holder, id) {
        var f = function () { return bridge.invoke(holder, id, Array.prototype.slice.call(arguments)); };
        f.__kxMethod = true;
        return f;
    }
    function missing(holder, name) {
        return function () { return bridge.call(holder, name, Array.prototype.slice.call(arguments)); };
    }
    function defaultValue(holder) {
        return function () { return bridge.call(holder, '', []); };
    }
    function VBArray(a) {
        if (!(this instanceof VBArray)) return new VBArray(a);
        if (a instanceof VBArray) a = a._a;
        if (!a || a.__kxArray !== true) throw new TypeError('VBArray expected');
        this._a = a;
    }
    VBArray.prototype.toArray = function () { return this._a.data.slice(); };
    VBArray.prototype.dimensions = function () { return this._a.bounds.length; };
    VBArray.prototype.lbound = function (d) { return this._a.bounds[(d === undefined ? 1 : d) - 1][0]; };
    VBArray.prototype.ubound = function (d) {
        var b = this._a.bounds[(d === undefined ? 1 : d) - 1];
        return b[0] + b[1] - 1;
    };
    VBArray.prototype.getItem = function () {
        var offset = 0, stride = 1, bounds = this._a.bounds;
        if (arguments.length !== bounds.length) throw new RangeError('Subscript out of range');
        for (var i = 0; i < bounds.length; ++i) {
            var k = arguments[i] - bounds[i][0];
            if (k < 0 || k >= bounds[i][1]) throw new RangeError('Subscript out of range');
            offset += k * stride;
            stride *= bounds[i][1];
        }
        return this._a.data[offset];
    };
    global.VBArray = VBArray;
    global.ActiveXObject = function (progId) { return bridge.createObject(String(progId)); };
    global.GetObject = function (path, progId) {
        return bridge.getObject(String(path), progId === undefined ? '' : String(progId));
    };
    global.ScriptEngine = function () { return 'JScript'; };
    return { wrap: wrap, method: method, missing: missing, defaultValue: defaultValue };
})
)JS";

bool isScriptInternalName(const QString& name) {
    static const QStringList names = {QStringLiteral("then"),        QStringLiteral("toJSON"),
                                      QStringLiteral("constructor"), QStringLiteral("prototype"),
                                      QStringLiteral("length"),      QStringLiteral("__proto__")};
    return names.contains(name);
}

} // namespace

DispatchBridge::DispatchBridge(QJSEngine& js, JScriptEngine& owner)
    : js_(js)
    , owner_(owner) {}

void DispatchBridge::install() {
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
    const QJSValue factory = js_.evaluate(QString::fromUtf8(kPrelude), QStringLiteral(":kx-bridge"));
    const QJSValue helpers = factory.call({js_.globalObject(), js_.newQObject(this)});
    wrapFunction_ = helpers.property(QStringLiteral("wrap"));
    methodFunction_ = helpers.property(QStringLiteral("method"));
    missingFunction_ = helpers.property(QStringLiteral("missing"));
    defaultValueFunction_ = helpers.property(QStringLiteral("defaultValue"));
}

QJSValue DispatchBridge::wrap(Ref<IDispatchObject> object) {
    auto* holder = new DispatchHolder(std::move(object));
    QJSEngine::setObjectOwnership(holder, QJSEngine::JavaScriptOwnership);
    return wrapFunction_.call({js_.newQObject(holder)});
}

IDispatchObject* DispatchBridge::unwrap(const QJSValue& value) {
    if (!value.isObject() && !value.isCallable()) return nullptr;
    auto* holder = qobject_cast<DispatchHolder*>(value.property(QStringLiteral("__kxHolder")).toQObject());
    return holder ? holder->object() : nullptr;
}

DispatchHolder* DispatchBridge::holderOf(QObject* holder) {
    auto* h = qobject_cast<DispatchHolder*>(holder);
    if (!h || !h->object()) throw ScriptError(err::ObjectRequired);
    return h;
}

int DispatchHolder::memberId(const QString& name) {
    if (const auto it = ids_.constFind(name); it != ids_.constEnd()) return *it;
    const int id = object_->memberId(name);
    // An object keeps the ids it gave out; a name it does not know yet may
    // come later (a script object gaining a property).
    if (id != DispIdUnknown) ids_.insert(name, id);
    return id;
}

void DispatchBridge::throwScriptError(int number, const QString& description) {
    QJSValue error = js_.newErrorObject(QJSValue::GenericError, description);
    error.setProperty(QStringLiteral("number"), number);
    error.setProperty(QStringLiteral("description"), description);
    js_.throwError(error);
}

QJSValue DispatchBridge::invokeMember(IDispatchObject& object, int id, InvokeKind kind, Args& args) {
    return toScriptValue(object.invoke(id, kind, args), js_, *this);
}

// Every entry from the script catches what the host throws: nothing may
// unwind through the script engine's frames.
template <class F> auto DispatchBridge::guarded(F&& body) -> decltype(body()) {
    try {
        return body();
    } catch (const ScriptError& e) {
        throwScriptError(e.number(), e.description());
    } catch (const std::exception& e) {
        throwScriptError(err::InternalError, QString::fromUtf8(e.what()));
    }
    if constexpr (!std::is_void_v<decltype(body())>) return QJSValue(QJSValue::UndefinedValue);
}

QJSValue DispatchBridge::member(QObject* holder, const QString& name) {
    return guarded([&]() -> QJSValue {
        DispatchHolder* h = holderOf(holder);
        IDispatchObject& object = *h->object();
        const int id = h->memberId(name);
        const QJSValue self = js_.newQObject(holder);
        if (id == DispIdUnknown) {
            if (name == QLatin1String("valueOf") || name == QLatin1String("toString"))
                return defaultValueFunction_.call({self});
            if (isScriptInternalName(name)) return QJSValue(QJSValue::UndefinedValue);
            // The engine loses an exception thrown while it looks up a member
            // it is about to call; a function that raises the error when
            // called reports «obj.Missing(1)» as the object's error.
            return missingFunction_.call({self, name});
        }
        switch (object.memberKind(id)) {
        case MemberKind::Method:
            return methodFunction_.call({self, id});
        case MemberKind::Property: {
            Args none;
            return invokeMember(object, id, InvokeKind::PropertyGet, none);
        }
        case MemberKind::Unknown:
            try {
                Args none;
                return invokeMember(object, id, InvokeKind::PropertyGet, none);
            } catch (const ScriptError& e) {
                // A member that wants arguments is a method: hand out a function for it.
                if (e.number() == err::WrongArguments || e.number() == err::ArgumentNotOptional)
                    return missingFunction_.call({self, name});
                throw;
            }
        }
        return QJSValue(QJSValue::UndefinedValue);
    });
}

Args DispatchBridge::argumentsOf(const QJSValue& arguments) {
    Args args;
    const quint32 n = arguments.property(QStringLiteral("length")).toUInt();
    for (quint32 i = 0; i < n; ++i)
        args.addValue(fromScriptValue(arguments.property(i), js_, *this));
    return args;
}

QJSValue DispatchBridge::call(QObject* holder, const QString& name, const QJSValue& arguments) {
    return guarded([&]() -> QJSValue {
        DispatchHolder* h = holderOf(holder);
        const int id = name.isEmpty() ? DispIdValue : h->memberId(name);
        if (id == DispIdUnknown) throw ScriptError(err::NotSupported, QString(), name);
        Args args = argumentsOf(arguments);
        return invokeMember(*h->object(), id, InvokeKind::Method, args);
    });
}

QJSValue DispatchBridge::invoke(QObject* holder, int id, const QJSValue& arguments) {
    return guarded([&]() -> QJSValue {
        DispatchHolder* h = holderOf(holder);
        Args args = argumentsOf(arguments);
        return invokeMember(*h->object(), id, InvokeKind::Method, args);
    });
}

void DispatchBridge::put(QObject* holder, const QString& name, const QJSValue& value) {
    guarded([&] {
        DispatchHolder* h = holderOf(holder);
        const int id = h->memberId(name);
        if (id == DispIdUnknown) throw ScriptError(err::NotSupported, QString(), name);
        Args args{fromScriptValue(value, js_, *this)};
        h->object()->invoke(id, args[0].isObject() ? InvokeKind::PropertyPutRef : InvokeKind::PropertyPut,
                            args);
    });
}

bool DispatchBridge::hasMember(QObject* holder, const QString& name) {
    auto* h = qobject_cast<DispatchHolder*>(holder);
    return h && h->object() && h->memberId(name) != DispIdUnknown;
}

QJSValue DispatchBridge::createObject(const QString& progId) {
    return guarded([&]() -> QJSValue {
        Ref<IDispatchObject> object = owner_.createObject(progId);
        if (!object) throw ScriptError(err::CannotCreateObject);
        return wrap(object);
    });
}

QJSValue DispatchBridge::getObject(const QString& path, const QString& progId) {
    return guarded([&]() -> QJSValue {
        Ref<IDispatchObject> object = owner_.getObject(path, progId);
        if (!object) throw ScriptError(err::CannotCreateObject);
        return wrap(object);
    });
}

} // namespace kx
