#pragma once

#include "ScriptError.h"
#include "Variant.h"

#include <QHash>
#include <QStringList>
#include <functional>
#include <optional>
#include <tuple>
#include <type_traits>

namespace kx {

// How a member is called: as a method, or to read, assign or Set a property.
enum class InvokeKind { Method, PropertyGet, PropertyPut, PropertyPutRef };

// What a member is, for languages that tell a property read from a method
// call only by how the member is declared (JScript's «obj.Name»).
enum class MemberKind { Unknown, Method, Property };

// The member id of an object's default member (its value when used as a value).
inline constexpr int DispIdValue = 0;
// The id memberId() answers for a name the object does not have.
inline constexpr int DispIdUnknown = -1;

// The arguments of one call, in the order written. An argument is either a
// value or a reference to the caller's storage; assign() writes through a
// reference, so «obj.Add A, B, R» sets the caller's R. For a property
// assignment the new value is the last argument.
class Args {
public:
    Args() = default;
    Args(std::initializer_list<Variant> values);

    void addValue(Variant value);
    // The target must outlive the call.
    void addRef(Variant* target);

    int size() const noexcept { return int(slots_.size()); }
    bool isEmpty() const noexcept { return slots_.empty(); }
    // The argument's current value; an index past the end gives Empty (a
    // missing optional argument).
    const Variant& operator[](int i) const noexcept;
    bool isByRef(int i) const noexcept;
    // Sets the argument: through the reference when it is one, else only the
    // local copy changes.
    void assign(int i, Variant value);

    // The values of all arguments, in order.
    std::vector<Variant> values() const;

private:
    struct Slot {
        Variant value;
        Variant* ref = nullptr;
    };
    std::vector<Slot> slots_;
};

// An object that scripts call by member name: the workspace, boards,
// components, plug-in objects. Members are found by name ignoring case, then
// invoked by id, so a call site looks a name up only once.
class IDispatchObject : public RefCounted {
public:
    // The id of the named member, or DispIdUnknown.
    virtual int memberId(const QString& name) = 0;
    // Calls a member; throws ScriptError (438 for an unknown id, 450 for a
    // wrong argument count, or whatever the member raises).
    virtual Variant invoke(int memberId, InvokeKind kind, Args& args) = 0;
    // The name TypeName gives for the object.
    virtual QString className() const = 0;
    // The members' names as they are spelt, for listings and help.
    virtual QStringList memberNames() const { return {}; }
    // The elements a For Each walks over; empty when the object is no collection.
    virtual std::optional<std::vector<Variant>> enumerate() { return std::nullopt; }
    // Whether a member is a method or a property; Unknown when the object cannot tell.
    virtual MemberKind memberKind(int memberId) { return (void)memberId, MemberKind::Unknown; }

    // Conveniences that look the name up and throw 438 when it is unknown.
    Variant call(const QString& name, Args& args);
    Variant call(const QString& name, std::initializer_list<Variant> values = {});
    Variant get(const QString& name);
    void put(const QString& name, const Variant& value);
};

template <class T> struct ArgConverter;

// A dispatch object whose members are registered by name: plain functions
// over Args, properties as getter and setter, or typed member functions whose
// parameters and result are converted from and to Variants.
//
//     class Counter : public DispatchObject {
//     public:
//         Counter() : DispatchObject("Counter") {
//             method("Add", &Counter::add);          // double add(double, double)
//             property("Total", [this] { return Variant(total_); });
//         }
//     };
//
// A typed parameter `Variant&` is an out-argument: its final value is written
// back to the caller's variable.
class DispatchObject : public IDispatchObject {
public:
    using Function = std::function<Variant(Args&)>;
    using Getter = std::function<Variant()>;
    using Setter = std::function<void(const Variant&)>;

    explicit DispatchObject(QString className);

    int memberId(const QString& name) override;
    Variant invoke(int memberId, InvokeKind kind, Args& args) override;
    QString className() const override { return className_; }
    QStringList memberNames() const override;
    MemberKind memberKind(int memberId) override;

protected:
    // A member taking any number of arguments between minArgs and maxArgs
    // (maxArgs −1: no upper limit).
    void function(const QString& name, Function fn, int minArgs = 0, int maxArgs = -1);
    void property(const QString& name, Getter get, Setter set = {});
    // The member used when the object stands where a value is expected.
    void setDefaultMember(const QString& name);

    template <class Obj, class R, class... A> void method(const QString& name, R (Obj::*fn)(A...)) {
        Obj* self = static_cast<Obj*>(this);
        function(name, [self, fn](Args& args) { return callTyped<R, A...>(args, [&](A... a) { return (self->*fn)(a...); }); },
                 int(sizeof...(A)), int(sizeof...(A)));
    }
    template <class Obj, class R, class... A> void method(const QString& name, R (Obj::*fn)(A...) const) {
        const Obj* self = static_cast<const Obj*>(this);
        function(name, [self, fn](Args& args) { return callTyped<R, A...>(args, [&](A... a) { return (self->*fn)(a...); }); },
                 int(sizeof...(A)), int(sizeof...(A)));
    }

private:
    struct Member {
        QString name;
        Function fn;
        int minArgs = 0;
        int maxArgs = -1;
        Getter get;
        Setter set;
    };

    template <class R, class... A, class F> static Variant callTyped(Args& args, F&& f) {
        return callTypedImpl<R, A...>(args, std::forward<F>(f), std::index_sequence_for<A...>{});
    }
    template <class R, class... A, class F, size_t... I>
    static Variant callTypedImpl(Args& args, F&& f, std::index_sequence<I...>) {
        std::tuple<typename ArgConverter<A>::Holder...> holders{ArgConverter<A>::take(args[int(I)])...};
        auto invokeIt = [&] { return f(ArgConverter<A>::pass(std::get<I>(holders))...); };
        Variant result;
        if constexpr (std::is_void_v<R>)
            invokeIt();
        else
            result = Variant(invokeIt());
        (ArgConverter<A>::writeBack(args, int(I), std::get<I>(holders)), ...);
        return result;
    }

    QString className_;
    std::vector<Member> members_;
    QHash<QString, int> ids_; // lower-cased name -> index + 1
    int defaultMember_ = -1;
};

// Conversion of typed parameters of registered members.
template <class T> struct ArgConverter {
    using Holder = std::decay_t<T>;
    static Holder take(const Variant& v) {
        if constexpr (std::is_same_v<Holder, Variant>) return v;
        else if constexpr (std::is_same_v<Holder, double>) return v.toDouble();
        else if constexpr (std::is_same_v<Holder, bool>) return v.toBool();
        else if constexpr (std::is_same_v<Holder, QString>) return v.toString();
        else if constexpr (std::is_integral_v<Holder>) return Holder(v.toLong());
        else static_assert(sizeof(Holder) == 0, "unsupported parameter type");
    }
    static T pass(Holder& h) { return h; }
    static void writeBack(Args&, int, const Holder&) {}
};
template <> struct ArgConverter<Variant&> {
    using Holder = Variant;
    static Holder take(const Variant& v) { return v; }
    static Variant& pass(Holder& h) { return h; }
    static void writeBack(Args& args, int i, const Holder& h) { args.assign(i, h); }
};

} // namespace kx
