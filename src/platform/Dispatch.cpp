/*
 * The argument list and the name-based member calls behind script dispatch. Args holds slots that
 * carry either a value or a pointer to a caller's Variant, so a by-reference argument reads and
 * writes the caller's storage. IDispatchObject turns names into member ids and throws NotSupported
 * for unknown names. DispatchObject keeps its members in registration order with 1-based ids,
 * found through a lower-cased name map; invoke checks the call kind and the argument count before
 * it runs a function, getter or setter.
 */
#include "Dispatch.h"

namespace kx {

Args::Args(std::initializer_list<Variant> values) {
    for (const Variant& v : values) addValue(v);
}

void Args::addValue(Variant value) { slots_.push_back({std::move(value), nullptr}); }

// The pointer is stored, not owned. The target must outlive the Args, because reads and assign go
// through it.
void Args::addRef(Variant* target) { slots_.push_back({Variant(), target}); }

// An index out of range yields a shared empty Variant instead of throwing, so optional trailing
// arguments read as empty.
const Variant& Args::operator[](int i) const noexcept {
    static const Variant missing;
    if (i < 0 || i >= size()) return missing;
    const Slot& s = slots_[size_t(i)];
    return s.ref ? *s.ref : s.value;
}

bool Args::isByRef(int i) const noexcept { return i >= 0 && i < size() && slots_[size_t(i)].ref; }

// For a by-ref slot this writes through to the caller's variable. An index out of range is
// ignored.
void Args::assign(int i, Variant value) {
    if (i < 0 || i >= size()) return;
    Slot& s = slots_[size_t(i)];
    (s.ref ? *s.ref : s.value) = std::move(value);
}

// Copies the current values and resolves by-ref slots, so later changes to the targets are not
// seen in the result.
std::vector<Variant> Args::values() const {
    std::vector<Variant> out;
    out.reserve(slots_.size());
    for (int i = 0; i < size(); ++i) out.push_back((*this)[i]);
    return out;
}

// ---- IDispatchObject ----

namespace {
int requireMember(IDispatchObject& object, const QString& name) {
    const int id = object.memberId(name);
    if (id == DispIdUnknown) throw ScriptError(err::NotSupported, QString(), name);
    return id;
}
} // namespace

Variant IDispatchObject::call(const QString& name, Args& args) {
    return invoke(requireMember(*this, name), InvokeKind::Method, args);
}

Variant IDispatchObject::call(const QString& name, std::initializer_list<Variant> values) {
    Args args(values);
    return call(name, args);
}

Variant IDispatchObject::get(const QString& name) {
    Args none;
    return invoke(requireMember(*this, name), InvokeKind::PropertyGet, none);
}

void IDispatchObject::put(const QString& name, const Variant& value) {
    Args args{value};
    invoke(requireMember(*this, name), InvokeKind::PropertyPut, args);
}

// ---- DispatchObject ----

DispatchObject::DispatchObject(QString className) : className_(std::move(className)) {}

// value(..., 0) gives 0 for a name not in the map, and that is read as unknown.
int DispatchObject::memberId(const QString& name) {
    const int index = ids_.value(name.toLower(), 0);
    if (index == 0) return DispIdUnknown;
    return index; // ids start at 1; 0 is the default member
}

// The id is the member count after the push, so the third member registered gets id 3. A negative
// maxArgs means no upper limit in invoke.
void DispatchObject::function(const QString& name, Function fn, int minArgs, int maxArgs) {
    Member m;
    m.name = name;
    m.fn = std::move(fn);
    m.minArgs = minArgs;
    m.maxArgs = maxArgs;
    members_.push_back(std::move(m));
    ids_.insert(name.toLower(), int(members_.size()));
}

void DispatchObject::property(const QString& name, Getter get, Setter set) {
    Member m;
    m.name = name;
    m.get = std::move(get);
    m.set = std::move(set);
    members_.push_back(std::move(m));
    ids_.insert(name.toLower(), int(members_.size()));
}

// The name is resolved to its id at once, so the member must already be registered.
void DispatchObject::setDefaultMember(const QString& name) { defaultMember_ = memberId(name); }

QStringList DispatchObject::memberNames() const {
    QStringList names;
    for (const Member& m : members_) names << m.name;
    return names;
}

MemberKind DispatchObject::memberKind(int memberId) {
    if (memberId == DispIdValue) memberId = defaultMember_;
    if (memberId < 1 || memberId > int(members_.size())) return MemberKind::Unknown;
    // A member with a function counts as a method; any other member counts as a property.
    return members_[size_t(memberId - 1)].fn ? MemberKind::Method : MemberKind::Property;
}

// Functions reject put calls and argument counts outside minArgs..maxArgs. Properties take exactly
// one argument to put and none to get, and a property without a setter or getter rejects that
// access. Both cases throw WrongArguments; ids out of range throw NotSupported.
Variant DispatchObject::invoke(int memberId, InvokeKind kind, Args& args) {
    if (memberId == DispIdValue) memberId = defaultMember_;
    if (memberId < 1 || memberId > int(members_.size())) throw ScriptError(err::NotSupported);
    const Member& m = members_[size_t(memberId - 1)];
    if (m.fn) {
        if (kind == InvokeKind::PropertyPut || kind == InvokeKind::PropertyPutRef)
            throw ScriptError(err::WrongArguments);
        if (args.size() < m.minArgs || (m.maxArgs >= 0 && args.size() > m.maxArgs))
            throw ScriptError(err::WrongArguments);
        return m.fn(args);
    }
    if (kind == InvokeKind::PropertyPut || kind == InvokeKind::PropertyPutRef) {
        if (!m.set || args.size() != 1) throw ScriptError(err::WrongArguments);
        m.set(args[0]);
        return {};
    }
    if (!args.isEmpty() || !m.get) throw ScriptError(err::WrongArguments);
    return m.get();
}

} // namespace kx
