#include "ScriptComponent.h"

#include "ComponentHost.h"
#include "core/text/TextHelpers.h"
#include "core/values/ScriptLanguage.h"
#include "platform/ComponentRegistry.h"
#include "platform/Plugin.h"
#include "platform/TextFile.h"
#include "platform/XmlDepth.h"

#include <QDomDocument>
#include <QFileInfo>
#include <QRegularExpression>

namespace kx {

namespace {

[[noreturn]] void loadError(const QString& path, const QString& reason) {
    throw ScriptError(err::FileOrClassNotFound, QStringLiteral("Script component \"%1\" cannot be loaded: %2")
                                                    .arg(QFileInfo(path).fileName(), reason));
}

QString lower(const QString& s) {
    return s.toLower();
}

// Child elements of a tag name, ignoring case.
std::vector<QDomElement> children(const QDomElement& parent, const char* tag) {
    std::vector<QDomElement> out;
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        if (lower(e.tagName()) == QLatin1String(tag)) out.push_back(e);
    return out;
}

QString attribute(const QDomElement& e, const char* name) {
    const QDomNamedNodeMap attrs = e.attributes();
    for (int i = 0; i < attrs.count(); ++i) {
        const QDomAttr a = attrs.item(i).toAttr();
        if (lower(a.name()) == QLatin1String(name)) return a.value().trimmed();
    }
    return {};
}

// The language a component's script element names (VBScript when it names none).
ScriptLanguage languageOf(const QString& name) {
    const QString n = lower(name.trimmed());
    if (n.isEmpty() || n == QLatin1String("vbscript")) return ScriptLanguage::VBScript;
    if (n == QLatin1String("jscript") || n == QLatin1String("javascript")) return ScriptLanguage::JScript;
    return ScriptLanguage::Unknown;
}

} // namespace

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
                if (i < 0 || size_t(i) >= values.size()) throw ScriptError(err::SubscriptOutOfRange);
                return values[size_t(i)];
            },
            1, 1);
    }
    std::vector<Variant> values;
};

ScriptComponent::~ScriptComponent() = default;

Ref<ScriptComponent> ScriptComponent::Load(const QString& path, ComponentHost& host) {
    const auto bytes = textfile::readBytes(path);
    if (!bytes) loadError(path, QStringLiteral("the file is not found"));
    const QString text = textfile::decodeXml(*bytes);
    if (!xmlDepthWithin(text)) loadError(path, xmlTooDeepMessage());
    QDomDocument doc;
    QString parseError;
    int errorLine = 0, errorColumn = 0;
    if (!doc.setContent(text, &parseError, &errorLine, &errorColumn))
        loadError(path,
                  QStringLiteral("%1 at line %2, column %3").arg(parseError).arg(errorLine).arg(errorColumn));
    QDomElement component = doc.documentElement();
    if (lower(component.tagName()) == QLatin1String("package")) {
        const auto list = children(component, "component");
        component = list.empty() ? QDomElement() : list.front();
    }
    if (component.isNull() || lower(component.tagName()) != QLatin1String("component"))
        loadError(path, QStringLiteral("it has no component element"));

    Ref<ScriptComponent> self(new ScriptComponent);
    self->path_ = QFileInfo(path).absoluteFilePath();
    self->host_ = host.weak_from_this();
    self->frame_ = makeRef<CallFrame>();
    for (const QDomElement& r : children(component, "registration")) {
        self->progId_ = attribute(r, "progid");
        self->classId_ = ComponentRegistry::normalizeClassId(attribute(r, "classid"));
    }

    // The public interface: exactly these names are visible to callers.
    auto addMember = [&](Member m) {
        if (!IsIdentifier(m.name))
            loadError(path, QStringLiteral("\"%1\" is not a valid member name").arg(m.name));
        for (const QString* fn : {&m.function, &m.variable, &m.getter, &m.putter})
            if (!fn->isEmpty() && !IsIdentifier(*fn))
                loadError(path, QStringLiteral("\"%1\" is not a valid script name").arg(*fn));
        if (self->hasMember(m.name))
            loadError(path, QStringLiteral("the member \"%1\" is declared twice").arg(m.name));
        self->members_.push_back(std::move(m));
    };
    for (const QDomElement& pub : children(component, "public")) {
        for (QDomElement e = pub.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
            const QString tag = lower(e.tagName());
            Member m;
            m.name = attribute(e, "name");
            const QString internal = attribute(e, "internalname");
            if (tag == QLatin1String("method")) {
                m.function = internal.isEmpty() ? m.name : internal;
                addMember(std::move(m));
            } else if (tag == QLatin1String("property")) {
                m.property = true;
                const auto gets = children(e, "get");
                const auto puts = children(e, "put");
                if (gets.empty() && puts.empty()) {
                    m.variable = internal.isEmpty() ? m.name : internal;
                } else {
                    m.readable = !gets.empty();
                    m.writable = !puts.empty();
                    if (m.readable) {
                        const QString g = attribute(gets.front(), "internalname");
                        m.getter = g.isEmpty() ? QStringLiteral("get_") + m.name : g;
                    }
                    if (m.writable) {
                        const QString p = attribute(puts.front(), "internalname");
                        m.putter = p.isEmpty() ? QStringLiteral("put_") + m.name : p;
                    }
                }
                addMember(std::move(m));
            }
        }
    }

    // The script, with the file line of each of its lines.
    ScriptLanguage language = ScriptLanguage::Unknown;
    int searchFrom = 0;
    for (const QDomElement& s : children(component, "script")) {
        const ScriptLanguage code = languageOf(attribute(s, "language"));
        if (code == ScriptLanguage::Unknown)
            loadError(
                path,
                QStringLiteral("the script language \"%1\" is not supported").arg(attribute(s, "language")));
        if (language != ScriptLanguage::Unknown && code != language)
            loadError(path, QStringLiteral("its scripts mix languages"));
        language = code;
        // Where the script's text starts in the file: after the element's
        // opening tag and a CDATA opening, if any.
        static const QRegularExpression open(QStringLiteral("<script\\b[^>]*>(\\s*<!\\[CDATA\\[)?"),
                                             QRegularExpression::CaseInsensitiveOption);
        const auto match = open.match(text, searchFrom);
        int startLine = 1;
        if (match.hasMatch()) {
            startLine = int(text.left(match.capturedEnd()).count(QLatin1Char('\n'))) + 1;
            searchFrom = int(match.capturedEnd());
        }
        QString body = s.text();
        body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        const QStringList lines = body.split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            self->scriptLines_.append(lines[i]);
            self->fileLines_.push_back(startLine + i);
        }
    }
    self->language_ = language == ScriptLanguage::Unknown ? ScriptLanguage::VBScript : language;
    self->reservation_ = host.ReserveEngine(self->language_);
    try {
        self->engine_ = host.Factory() ? host.Factory()(self->language_) : nullptr;
    } catch (const std::bad_alloc&) {
        throw ScriptError(err::OutOfMemory);
    }
    if (!self->engine_)
        loadError(path, QStringLiteral("no engine for %1 is available").arg(ScriptLangName(self->language_)));
    ScriptComponent* raw = self.get();
    self->engine_->setErrorCallback([raw](const ScriptErrorInfo& e) { raw->onError(e); });
    host.Setup(*self->engine_);
    self->engine_->addNamedObject(QStringLiteral("KxCall_"), self->frame_);

    // Objects the component uses, by class id or program id.
    for (const QDomElement& o : children(component, "object")) {
        const QString id = attribute(o, "id");
        if (!IsIdentifier(id)) loadError(path, QStringLiteral("\"%1\" is not a valid object id").arg(id));
        const QString classId = attribute(o, "classid");
        const QString progId = attribute(o, "progid");
        Ref<IDispatchObject> object;
        try {
            object = !classId.isEmpty() ? host.CreateByClassId(classId) : host.CreateObject(progId);
        } catch (const ScriptError& e) {
            loadError(path, QStringLiteral("its object \"%1\" cannot be made: %2").arg(id, e.description()));
        }
        self->engine_->addNamedObject(id, object);
    }

    if (!self->engine_->execute(self->scriptLines_.join(QLatin1Char('\n')))) self->fail();
    return self;
}

void ScriptComponent::onError(const ScriptErrorInfo& error) {
    lastError_ = error;
    // Errors in the component's own script are reported where they are in
    // its file; errors in the glue of a call belong to the caller.
    const int i = error.line - 1;
    if (i < 0 || i >= scriptLines_.size()) return;
    if (!error.sourceLine.isEmpty() && scriptLines_[i].trimmed() != error.sourceLine.trimmed()) return;
    ScriptErrorInfo located = error;
    located.line = fileLines_[size_t(i)];
    located.sourceLine = scriptLines_[i].trimmed();
    located.description =
        error.description + QStringLiteral(" (script component \"%1\")").arg(QFileInfo(path_).fileName());
    lastError_.description = located.description;
    if (auto host = host_.lock()) host->RecordError(located);
}

void ScriptComponent::fail() {
    const ScriptErrorInfo& e = engine_->lastError();
    const int number = e.number != 0 ? e.number : err::InvalidCall;
    QString description = lastError_.description.isEmpty() ? e.description : lastError_.description;
    if (description.isEmpty()) description = runtimeErrorText(number);
    throw ScriptError(number, description);
}

bool ScriptComponent::hasMember(const QString& name) const {
    for (const Member& m : members_)
        if (m.name.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

int ScriptComponent::memberId(const QString& name) {
    for (size_t i = 0; i < members_.size(); ++i)
        if (members_[i].name.compare(name, Qt::CaseInsensitive) == 0) return int(i) + 1;
    return DispIdUnknown;
}

QString ScriptComponent::className() const {
    return progId_.isEmpty() ? QStringLiteral("Object") : progId_;
}

QStringList ScriptComponent::memberNames() const {
    QStringList names;
    for (const Member& m : members_)
        names.append(m.name);
    return names;
}

MemberKind ScriptComponent::memberKind(int memberId) {
    if (memberId < 1 || size_t(memberId) > members_.size()) return MemberKind::Unknown;
    return members_[size_t(memberId - 1)].property ? MemberKind::Property : MemberKind::Method;
}

Variant ScriptComponent::invoke(int memberId, InvokeKind kind, Args& args) {
    if (memberId < 1 || size_t(memberId) > members_.size()) throw ScriptError(err::NotSupported);
    const Member& m = members_[size_t(memberId - 1)];
    lastError_ = {};
    if (!m.property) return callFunction(m.function, args);
    if (kind == InvokeKind::PropertyPut || kind == InvokeKind::PropertyPutRef) {
        if (!m.writable || args.size() != 1) throw ScriptError(err::NotSupported);
        putProperty(m, args[args.size() - 1]);
        return {};
    }
    if (!m.readable || args.size() != 0) throw ScriptError(err::NotSupported);
    return getProperty(m);
}

ScriptComponent::CallTexts ScriptComponent::composeCallTexts(const QString& function,
                                                             const Args& args) const {
    CallTexts texts;
    const int n = args.size();
    if (language_ == ScriptLanguage::JScript) {
        for (int i = 0; i < n; ++i)
            texts.names << QStringLiteral("KxCall_.Arg(%1)").arg(i);
    } else {
        // Arguments go through variables of the component's engine so that
        // a function's ByRef parameters reach back to the caller.
        QStringList setup;
        for (int i = 0; i < n; ++i) {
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
    CallShape shape{function, args.size(), 0};
    // More arguments than the mask holds: composed afresh each time.
    constexpr int maskBits = 64;
    if (shape.count > maskBits) return composeCallTexts(function, args);
    for (int i = 0; i < shape.count; ++i)
        if (args[i].isObject()) shape.objects |= quint64(1) << i;
    auto found = callTexts_.constFind(shape);
    if (found == callTexts_.constEnd()) found = callTexts_.insert(shape, composeCallTexts(function, args));
    return *found;
}

Variant ScriptComponent::callFunction(const QString& function, Args& args) {
    const int n = args.size();
    frame_->values = args.values();
    const CallTexts texts = callTexts(function, args);
    Variant result;
    if (language_ == ScriptLanguage::JScript) {
        result = engine_->evaluate(texts.call);
        if (engine_->lastError().number != 0) fail();
    } else {
        if (n > 0 && !engine_->execute(texts.setup)) fail();
        // The engine gives Empty for a Sub called this way.
        result = engine_->evaluate(texts.call);
        if (engine_->lastError().number != 0) fail();
        for (int i = 0; i < n; ++i)
            if (args.isByRef(i)) args.assign(i, engine_->evaluate(texts.names[i]));
    }
    frame_->values.clear();
    return result;
}

Variant ScriptComponent::getProperty(const Member& m) {
    const QString text = m.getter.isEmpty() ? m.variable : m.getter + QStringLiteral("()");
    Variant v = engine_->evaluate(text);
    if (engine_->lastError().number != 0) fail();
    return v;
}

void ScriptComponent::putProperty(const Member& m, const Variant& value) {
    frame_->values = {value};
    QString text;
    const QString arg = QStringLiteral("KxCall_.Arg(0)");
    if (language_ == ScriptLanguage::JScript) {
        text = m.putter.isEmpty() ? m.variable + QStringLiteral(" = ") + arg + QLatin1Char(';')
                                  : m.putter + QLatin1Char('(') + arg + QStringLiteral(");");
    } else if (m.putter.isEmpty()) {
        text = (value.isObject() ? QStringLiteral("Set ") : QString()) + m.variable + QStringLiteral(" = ") +
               arg;
    } else {
        text = QStringLiteral("call ") + m.putter + QLatin1Char('(') + arg + QLatin1Char(')');
    }
    const bool ok = engine_->execute(text);
    frame_->values.clear();
    if (!ok) fail();
}

// ---------------------------------------------------------------- ComponentHost

ComponentHost::ComponentHost(ScriptSite::EngineFactory factory, QString registryFile)
    : factory_(std::move(factory))
    , registryFile_(std::move(registryFile)) {}

ComponentHost::~ComponentHost() = default;

void ComponentHost::Setup(ScriptEngine& engine) {
    if (interrupt_) engine.setInterruptFlag(interrupt_);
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
    if (path.startsWith(prefix, Qt::CaseInsensitive)) return LoadComponent(path.mid(prefix.size()));
    if (path.isEmpty() && !progId.isEmpty()) return CreateObject(progId);
    throw ScriptError(err::FileOrClassNotFound,
                      runtimeErrorText(err::FileOrClassNotFound).isEmpty()
                          ? QStringLiteral("File name or class name not found during Automation operation")
                          : runtimeErrorText(err::FileOrClassNotFound));
}

Ref<IDispatchObject> ComponentHost::LoadComponent(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (loading_.contains(absolute)) loadError(path, QStringLiteral("it uses itself through its objects"));
    // The file counts as loading until Load returns or throws.
    struct LoadingMark {
        QStringList& list;
        QString file;
        LoadingMark(QStringList& l, QString f)
            : list(l)
            , file(std::move(f)) {
            list.append(file);
        }
        ~LoadingMark() { list.removeAll(file); }
        LoadingMark(const LoadingMark&) = delete;
        LoadingMark& operator=(const LoadingMark&) = delete;
    } mark(loading_, absolute);
    return ScriptComponent::Load(path, *this);
}

Ref<IDispatchObject> ComponentHost::fromEntry(const QString& classId, const QString& progId) {
    ComponentRegistry registry(registryFile_);
    const auto entry = !classId.isEmpty() ? registry.findClass(classId) : registry.findProgId(progId);
    if (!entry)
        throw ScriptError(err::CannotCreateObject,
                          QStringLiteral("ActiveX component can't create object: '%1'")
                              .arg(classId.isEmpty() ? progId : classId));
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
    const QString id = ComponentRegistry::normalizeClassId(classId);
    if (id.isEmpty())
        throw ScriptError(err::CannotCreateObject, QStringLiteral("\"%1\" is not a class id").arg(classId));
    return fromEntry(id, {});
}

ComponentHost::EngineReservation::EngineReservation(std::shared_ptr<Counts> counts, bool jscript)
    : counts_(std::move(counts))
    , jscript_(jscript) {
    ++counts_->all;
    if (jscript_) ++counts_->jscript;
}

ComponentHost::EngineReservation::~EngineReservation() {
    --counts_->all;
    if (jscript_) --counts_->jscript;
}

std::unique_ptr<ComponentHost::EngineReservation> ComponentHost::ReserveEngine(ScriptLanguage language) {
    const bool jscript = language == ScriptLanguage::JScript;
    if (engines_->all >= MaxLiveEngines || (jscript && engines_->jscript >= MaxLiveJScriptEngines))
        throw ScriptError(err::OutOfMemory,
                          QStringLiteral("Out of memory: too many objects (%1 script components are alive, "
                                         "at most %2 of them in JScript)")
                              .arg(engines_->all)
                              .arg(MaxLiveJScriptEngines));
    return std::make_unique<EngineReservation>(engines_, jscript);
}

std::optional<ScriptErrorInfo> ComponentHost::TakeError(const QString& description) {
    if (!pending_ || pending_->description != description) return std::nullopt;
    auto e = pending_;
    pending_.reset();
    return e;
}

} // namespace kx
