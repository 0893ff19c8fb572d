/*
 * Runs script components. A ComponentHost parses and caches each component file's definition.
 * ScriptComponent wraps one loaded definition whose own engine starts only on first use. Each
 * member call becomes small glue texts that read their arguments from the KxCall_ frame object,
 * run in the component's engine and copy ByRef values back. The host also answers GetObject and
 * CreateObject for the engines it sets up. It loads each plugin library once per file, counts live
 * engines against limits, and stops a component that would start itself through its own objects.
 */
#include "ScriptComponent.h"

#include "ComponentFile.h"
#include "ComponentHost.h"
#include "core/values/ScriptLanguage.h"
#include "platform/ComponentRegistry.h"
#include "platform/Plugin.h"
#include "platform/TextFile.h"

#include <QFileInfo>
#include <utility>

namespace kx {

// The arguments of the call in progress, read by the glue text the component
// composes («KxCall_.Arg(0)»).
class ScriptComponent::CallFrame : public DispatchObject {
public:
    CallFrame()
        : DispatchObject(QStringLiteral("KxCall")) {
        function(
            QStringLiteral("Arg"),
            [this](Args& a) {
                const long i = a[0].toLong();
                // The index is checked against the current call's values; reading outside them, or
                // after the frame is cleared, raises SubscriptOutOfRange.
                if (i < 0 || size_t(i) >= values.size()) throw ScriptError(err::SubscriptOutOfRange);
                return values[size_t(i)];
            },
            1, 1);
    }
    std::vector<Variant> values;
};

ScriptComponent::~ScriptComponent() = default;

Ref<ScriptComponent> ScriptComponent::Load(const QString& path, ComponentHost& host) {
    Ref<ScriptComponent> self(new ScriptComponent);
    // The definition comes from the host's cache and may be shared with other components loaded
    // from the same file.
    self->def_ = host.Definition(path);
    // A script that does not compile fails the load, where it is in the file.
    if (const auto& error = self->def_->compileError) {
        // The error moves to its place in the file when locate finds one and is otherwise used as
        // it is; a zero number becomes a syntax error.
        const ScriptErrorInfo located = self->def_->locate(*error, path).value_or(*error);
        host.RecordError(located);
        throw ScriptError(located.number != 0 ? located.number : cerr::Syntax, located.description);
    }
    self->path_ = QFileInfo(path).absoluteFilePath();
    // The reference is weak, so the component does not keep its host alive; Start raises
    // CannotCreateObject once the host is gone.
    self->host_ = host.weak_from_this();
    self->frame_ = makeRef<CallFrame>();
    return self;
}

void ScriptComponent::Start() {
    // A started component returns at once, so every member call can call Start freely.
    if (engine_) return;
    auto host = host_.lock();
    if (!host)
        throw ScriptError(
            err::CannotCreateObject,
            QStringLiteral("The script host of \"%1\" is gone").arg(QFileInfo(path_).fileName()));
    try {
        startEngine(*host);
    } catch (...) {
        // Nothing half-made stays: the next use starts afresh.
        engine_.reset();
        // Resetting the reservation gives back the engine count taken for this failed start.
        reservation_.reset();
        throw;
    }
}

void ScriptComponent::startEngine(ComponentHost& host) {
    // The mark lists this file as starting for the whole set-up, so an object that leads back to
    // it raises an error instead of recursing. The mark is removed on exit, even when set-up
    // throws.
    const ComponentHost::StartingMark mark(host, path_);
    // The reservation is taken before the engine is made, so the limits also count engines still
    // being built; it lives as long as the engine.
    reservation_ = host.ReserveEngine(def_->language);
    try {
        engine_ = host.Factory() ? host.Factory()(def_->language) : nullptr;
    } catch (const std::bad_alloc&) {
        throw ScriptError(err::OutOfMemory);
    }
    if (!engine_)
        ThrowComponentError(
            path_, QStringLiteral("no engine for %1 is available").arg(ScriptLangName(def_->language)));
    ScriptComponent* raw = this;
    engine_->setErrorCallback([raw](const ScriptErrorInfo& e) { raw->onError(e); });
    host.Setup(*engine_);
    // KxCall_ is named before the objects and the script, so every glue text can read arguments
    // through it.
    engine_->addNamedObject(QStringLiteral("KxCall_"), frame_);

    for (const ComponentDefinition::Object& o : def_->objects) {
        Ref<IDispatchObject> object;
        try {
            object = !o.classId.isEmpty() ? host.CreateByClassId(o.classId) : host.CreateObject(o.progId);
            // The objects are part of the component's set-up: they start with it.
            if (auto* component = dynamic_cast<ScriptComponent*>(object.get())) component->Start();
        } catch (const ScriptError& e) {
            ThrowComponentError(
                path_, QStringLiteral("its object \"%1\" cannot be made: %2").arg(o.id, e.description()));
        }
        engine_->addNamedObject(o.id, object);
    }

    // The component's own script runs after all objects are named, so its set-up code can already
    // use them.
    if (!engine_->execute(def_->script())) fail();
    // The values written before the start, after the script's own set-up.
    const std::vector<PendingPut> puts = std::exchange(pendingPuts_, {});
    for (const PendingPut& put : puts)
        putProperty(def_->members[size_t(put.member - 1)], put.value);
}

void ScriptComponent::onError(const ScriptErrorInfo& error) {
    // lastError_ keeps every error, but only errors that locate places in the component's file get
    // the located description and are recorded with the host.
    lastError_ = error;
    // Errors in the component's own script are reported where they are in
    // its file; errors in the glue of a call belong to the caller.
    const auto located = def_->locate(error, path_);
    if (!located) return;
    lastError_.description = located->description;
    if (auto host = host_.lock()) host->RecordError(*located);
}

void ScriptComponent::fail() {
    const ScriptErrorInfo& e = engine_->lastError();
    // A zero number becomes InvalidCall. The description is taken from onError's located text,
    // else the engine's, else the standard text for the number.
    const int number = e.number != 0 ? e.number : err::InvalidCall;
    QString description = lastError_.description.isEmpty() ? e.description : lastError_.description;
    if (description.isEmpty()) description = runtimeErrorText(number);
    throw ScriptError(number, description);
}

bool ScriptComponent::hasMember(const QString& name) const {
    return def_->memberId(name) != 0;
}

int ScriptComponent::memberId(const QString& name) {
    const int id = def_->memberId(name);
    // Definition ids are 1-based with 0 meaning unknown; unknown is mapped here to DispIdUnknown.
    return id != 0 ? id : DispIdUnknown;
}

QString ScriptComponent::className() const {
    return def_->progId.isEmpty() ? QStringLiteral("Object") : def_->progId;
}

QStringList ScriptComponent::memberNames() const {
    QStringList names;
    for (const Member& m : def_->members)
        names.append(m.name);
    return names;
}

MemberKind ScriptComponent::memberKind(int memberId) {
    // Id n is members[n - 1]; for example, id 1 is the first member, while 0 or anything above the
    // member count is Unknown.
    if (memberId < 1 || size_t(memberId) > def_->members.size()) return MemberKind::Unknown;
    return def_->members[size_t(memberId - 1)].property ? MemberKind::Property : MemberKind::Method;
}

Variant ScriptComponent::invoke(int memberId, InvokeKind kind, Args& args) {
    if (memberId < 1 || size_t(memberId) > def_->members.size()) throw ScriptError(err::NotSupported);
    const Member& m = def_->members[size_t(memberId - 1)];
    lastError_ = {};
    const bool put = kind == InvokeKind::PropertyPut || kind == InvokeKind::PropertyPutRef;
    // Writing a plain variable property before the start only queues the value and does not start
    // the engine; every other call starts it first.
    if (put && m.property && m.writable && args.size() == 1 && deferPut(memberId, m, args[0])) return {};
    Start();
    if (!m.property) return callFunction(m.function, args);
    if (put) {
        if (!m.writable || args.size() != 1) throw ScriptError(err::NotSupported);
        putProperty(m, args[args.size() - 1]);
        return {};
    }
    // A property read takes no arguments; reading a write-only property, or passing arguments,
    // raises NotSupported.
    if (!m.readable || args.size() != 0) throw ScriptError(err::NotSupported);
    return getProperty(m);
}

// A plain variable property written before the start waits for it (the
// global script sets Deg_ on every reload); the last value written wins.
bool ScriptComponent::deferPut(int memberId, const Member& m, const Variant& value) {
    if (engine_ || m.variable.isEmpty()) return false;
    // Only the last queued value per member is kept: writing Deg_ = true and then false leaves a
    // single entry holding false.
    std::erase_if(pendingPuts_, [memberId](const PendingPut& p) { return p.member == memberId; });
    pendingPuts_.push_back({memberId, value});
    return true;
}

ScriptComponent::CallTexts ScriptComponent::composeCallTexts(const QString& function,
                                                             const Args& args) const {
    CallTexts texts;
    const int n = args.size();
    // JScript passes arguments straight from the frame; for example, two arguments give
    // «Area(KxCall_.Arg(0), KxCall_.Arg(1))».
    if (def_->language == ScriptLanguage::JScript) {
        for (int i = 0; i < n; ++i)
            texts.names << QStringLiteral("KxCall_.Arg(%1)").arg(i);
    } else {
        // Arguments go through variables of the component's engine so that
        // a function's ByRef parameters reach back to the caller.
        QStringList setup;
        for (int i = 0; i < n; ++i) {
            // For VBScript, if the second of two arguments is an object, setup is «kx_a0 =
            // KxCall_.Arg(0)» then «Set kx_a1 = KxCall_.Arg(1)», and the call is «Area(kx_a0,
            // kx_a1)».
            const QString var = QStringLiteral("kx_a%1").arg(i);
            texts.names << var;
            setup << (args[i].isObject() ? QStringLiteral("Set ") : QString()) + var +
                         QStringLiteral(" = KxCall_.Arg(%1)").arg(i);
        }
        texts.setup = setup.join(QStringLiteral("\r\n"));
    }
    texts.call = function + QLatin1Char('(') + texts.names.join(QStringLiteral(", ")) + QLatin1Char(')');
    return texts;
}

// A copy (the texts are shared, so it costs no text): a call that re-enters
// the component may add to the cache meanwhile.
ScriptComponent::CallTexts ScriptComponent::callTexts(const QString& function, const Args& args) {
    // Only the name, the argument count and which arguments are objects change the texts, so they
    // form the cache key; objects at positions 0 and 2 give mask 5.
    CallShape shape{function, args.size(), 0};
    // More arguments than the mask holds: composed afresh each time.
    constexpr int maskBits = 64;
    // Beyond 64 arguments the object bits no longer fit in the mask, so such calls are never
    // cached.
    if (shape.count > maskBits) return composeCallTexts(function, args);
    for (int i = 0; i < shape.count; ++i)
        if (args[i].isObject()) shape.objects |= quint64(1) << i;
    auto found = callTexts_.constFind(shape);
    if (found == callTexts_.constEnd()) found = callTexts_.insert(shape, composeCallTexts(function, args));
    return *found;
}

Variant ScriptComponent::callFunction(const QString& function, Args& args) {
    const int n = args.size();
    // The frame holds this call's arguments while the glue runs and is emptied after a successful
    // call.
    frame_->values = args.values();
    const CallTexts texts = callTexts(function, args);
    Variant result;
    if (def_->language == ScriptLanguage::JScript) {
        result = engine_->evaluate(texts.call);
        if (engine_->lastError().number != 0) fail();
    } else {
        // The setup text runs only when there are arguments, since with none it is empty.
        if (n > 0 && !engine_->execute(texts.setup)) fail();
        // The engine gives Empty for a Sub called this way.
        result = engine_->evaluate(texts.call);
        if (engine_->lastError().number != 0) fail();
        // After the call, each ByRef argument is read back from its kx_a variable, so the
        // component's changes reach the caller; JScript calls get no such copy-back.
        for (int i = 0; i < n; ++i)
            if (args.isByRef(i)) args.assign(i, engine_->evaluate(texts.names[i]));
    }
    frame_->values.clear();
    return result;
}

Variant ScriptComponent::getProperty(const Member& m) {
    // A getter is called with no arguments and a variable is read directly; for example, getter
    // GetR gives «GetR()» and variable r gives «r».
    const QString text = m.getter.isEmpty() ? m.variable : m.getter + QStringLiteral("()");
    Variant v = engine_->evaluate(text);
    if (engine_->lastError().number != 0) fail();
    return v;
}

void ScriptComponent::putProperty(const Member& m, const Variant& value) {
    frame_->values = {value};
    QString text;
    const QString arg = QStringLiteral("KxCall_.Arg(0)");
    if (def_->language == ScriptLanguage::JScript) {
        // JScript calls the putter, for example «SetR(KxCall_.Arg(0));», or assigns the variable,
        // for example «r = KxCall_.Arg(0);».
        text = m.putter.isEmpty() ? m.variable + QStringLiteral(" = ") + arg + QLatin1Char(';')
                                  : m.putter + QLatin1Char('(') + arg + QStringLiteral(");");
    } else if (m.putter.isEmpty()) {
        // VBScript needs Set when assigning an object to the variable, and calls a putter with the
        // call statement.
        text = (value.isObject() ? QStringLiteral("Set ") : QString()) + m.variable + QStringLiteral(" = ") +
               arg;
    } else {
        text = QStringLiteral("call ") + m.putter + QLatin1Char('(') + arg + QLatin1Char(')');
    }
    const bool ok = engine_->execute(text);
    // The frame is cleared before the result is checked, so an argument never stays behind in the
    // frame after a put, failed or not.
    frame_->values.clear();
    if (!ok) fail();
}

// ---------------------------------------------------------------- ComponentHost

ComponentHost::ComponentHost(ScriptSite::EngineFactory factory, QString registryFile)
    : factory_(std::move(factory))
    , registryFile_(std::move(registryFile)) {}

ComponentHost::~ComponentHost() = default;

void ComponentHost::Setup(ScriptEngine& engine) {
    // Every engine set up here shares the host's interrupt flag, when one is set.
    if (interrupt_) engine.setInterruptFlag(interrupt_);
    // The resolvers hold only a weak reference. An engine that outlives the host gets null from
    // GetObject and CreateObject instead of keeping the host alive.
    std::weak_ptr<ComponentHost> weak = weak_from_this();
    engine.setGetObjectResolver([weak](const QString& path, const QString& progId) -> Ref<IDispatchObject> {
        auto self = weak.lock();
        if (!self) return {};
        return self->GetObject(path, progId);
    });
    engine.setCreateObjectResolver([weak](const QString& progId) -> Ref<IDispatchObject> {
        auto self = weak.lock();
        if (!self) return {};
        return self->CreateObject(progId);
    });
}

Ref<IDispatchObject> ComponentHost::GetObject(const QString& path, const QString& progId) {
    static const QString prefix = QStringLiteral("script:");
    // The "script:" prefix matches ignoring case and the rest is the file path; for example,
    // "script:Geo.wsc" loads Geo.wsc as a component.
    if (path.startsWith(prefix, Qt::CaseInsensitive)) return LoadComponent(path.mid(prefix.size()));
    // An empty path with a progId acts as CreateObject. Anything else raises FileOrClassNotFound,
    // with a fixed text when no standard text exists for that number.
    if (path.isEmpty() && !progId.isEmpty()) return CreateObject(progId);
    throw ScriptError(err::FileOrClassNotFound,
                      runtimeErrorText(err::FileOrClassNotFound).isEmpty()
                          ? QStringLiteral("File name or class name not found during Automation operation")
                          : runtimeErrorText(err::FileOrClassNotFound));
}

std::shared_ptr<const ComponentDefinition> ComponentHost::Definition(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // The file is read on every call. The cached definition is reused only when its stored bytes
    // equal the file's current bytes, so an edited file is parsed again.
    const auto bytes = textfile::readBytes(path);
    if (!bytes) ThrowComponentError(path, QStringLiteral("the file is not found"));
    const auto cached = definitions_.find(absolute);
    if (cached != definitions_.end() && cached->second.bytes == *bytes) return cached->second.definition;
    ComponentDefinition parsed = ParseComponent(textfile::decodeXml(*bytes), path);
    parsed.compileError = checkSyntax(parsed);
    auto definition = std::make_shared<const ComponentDefinition>(std::move(parsed));
    // When the cache is full it is emptied completely rather than trimmed, leaving the new
    // definition as its only entry.
    if (definitions_.size() >= MaxCachedDefinitions) definitions_.clear();
    definitions_[absolute] = {*bytes, definition};
    return definition;
}

// One engine per language only compiles: the components' own engines are
// made when they are first used.
std::optional<ScriptErrorInfo> ComponentHost::checkSyntax(const ComponentDefinition& definition) {
    // There is one checker per language, made on first need and then reused; without a factory
    // nothing is checked and no compile error is stored.
    std::unique_ptr<ScriptEngine>& checker = checkers_[definition.language];
    if (!checker && factory_) {
        try {
            checker = factory_(definition.language);
        } catch (const std::bad_alloc&) {
            return std::nullopt; // the start will say so
        }
    }
    return checker ? checker->checkSyntax(definition.script()) : std::nullopt;
}

// Loading makes nothing else: a component reaching itself through its
// objects is stopped when it starts.
Ref<IDispatchObject> ComponentHost::LoadComponent(const QString& path) {
    return ScriptComponent::Load(path, *this);
}

Ref<IDispatchObject> ComponentHost::fromEntry(const QString& classId, const QString& progId) {
    // The registry file is opened on each lookup; a class id, when given, is used instead of the
    // progId.
    ComponentRegistry registry(registryFile_);
    const auto entry = !classId.isEmpty() ? registry.findClass(classId) : registry.findProgId(progId);
    if (!entry)
        throw ScriptError(err::CannotCreateObject,
                          QStringLiteral("ActiveX component can't create object: '%1'")
                              .arg(classId.isEmpty() ? progId : classId));
    // Registered script components load as with GetObject "script:". Other entries are plugin
    // libraries, each loaded once per absolute path and kept in plugins_ for later objects.
    if (entry->kind == ComponentRegistry::Kind::Component) return LoadComponent(entry->file);
    const QString file = QFileInfo(entry->file).absoluteFilePath();
    auto it = plugins_.find(file);
    if (it == plugins_.end()) {
        QString error;
        auto lib = PluginLibrary::load(file, &error);
        if (!lib) throw ScriptError(err::CannotCreateObject, error);
        it = plugins_.emplace(file, std::move(lib)).first;
    }
    return it->second->createObject(entry->progId);
}

Ref<IDispatchObject> ComponentHost::CreateObject(const QString& progId) {
    return fromEntry({}, progId);
}

Ref<IDispatchObject> ComponentHost::CreateByClassId(const QString& classId) {
    // The class id is normalized before lookup; one that normalizes to an empty string is rejected
    // as not a class id.
    const QString id = ComponentRegistry::normalizeClassId(classId);
    if (id.isEmpty())
        throw ScriptError(err::CannotCreateObject, QStringLiteral("\"%1\" is not a class id").arg(classId));
    return fromEntry(id, {});
}

ComponentHost::StartingMark::StartingMark(ComponentHost& host, const QString& absolutePath)
    : starting_(host.starting_)
    , file_(absolutePath) {
    // The list holds absolute paths and compares them exactly, so the same file reached through
    // any relative path is still detected.
    if (starting_.contains(file_))
        ThrowComponentError(file_, QStringLiteral("it uses itself through its objects"));
    starting_.append(file_);
}

ComponentHost::StartingMark::~StartingMark() {
    starting_.removeAll(file_);
}

ComponentHost::EngineReservation::EngineReservation(std::shared_ptr<Counts> counts, bool jscript)
    : counts_(std::move(counts))
    , jscript_(jscript) {
    // The reservation holds the shared counts, so they stay alive for its whole life, even past
    // the host's.
    ++counts_->all;
    if (jscript_) ++counts_->jscript;
}

ComponentHost::EngineReservation::~EngineReservation() {
    --counts_->all;
    if (jscript_) --counts_->jscript;
}

std::unique_ptr<ComponentHost::EngineReservation> ComponentHost::ReserveEngine(ScriptLanguage language) {
    const bool jscript = language == ScriptLanguage::JScript;
    // All engines are counted against MaxLiveEngines and JScript engines also against their own
    // limit; a start past either raises OutOfMemory before any engine is made.
    if (engines_->all >= MaxLiveEngines || (jscript && engines_->jscript >= MaxLiveJScriptEngines))
        throw ScriptError(err::OutOfMemory,
                          QStringLiteral("Out of memory: too many objects (%1 script components are alive, "
                                         "at most %2 of them in JScript)")
                              .arg(engines_->all)
                              .arg(MaxLiveJScriptEngines));
    return std::make_unique<EngineReservation>(engines_, jscript);
}

std::optional<ScriptErrorInfo> ComponentHost::TakeError(const QString& description) {
    // The pending error is handed over only when its description matches, and at most once, since
    // taking it clears it.
    if (!pending_ || pending_->description != description) return std::nullopt;
    auto e = pending_;
    pending_.reset();
    return e;
}

} // namespace kx
