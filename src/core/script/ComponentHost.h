#pragma once

#include "core/script/ScriptSite.h"
#include "platform/ScriptEngine.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <optional>

namespace kx {

class PluginLibrary;
struct ComponentDefinition;

// Makes the objects scripts ask for by name: GetObject("script:" + file)
// loads a script component, CreateObject(progId) (JScript: new
// ActiveXObject) finds the program id in the component registry and loads
// the component file or the plug-in library that serves it.
//
// Every engine the host's site makes, and every component's private engine,
// gets these resolvers through Setup().
class ComponentHost : public std::enable_shared_from_this<ComponentHost> {
public:
    ComponentHost(ScriptSite::EngineFactory factory, QString registryFile);
    ~ComponentHost();

    // Installs the resolvers (and the Cancel flag) in an engine.
    void Setup(ScriptEngine& engine);
    // The Cancel flag components' engines check, so that a component whose
    // script never ends can be stopped.
    void SetInterruptFlag(const std::atomic<bool>* flag) { interrupt_ = flag; }

    // The object of a path: "script:" + component file. Throws ScriptError.
    Ref<IDispatchObject> GetObject(const QString& path, const QString& progId);
    // The object of a registered program id. Throws ScriptError 429 when
    // it is not registered or cannot be made.
    Ref<IDispatchObject> CreateObject(const QString& progId);
    Ref<IDispatchObject> CreateByClassId(const QString& classId);
    // A script component from its file. Throws ScriptError 432 with the
    // reason when it cannot be loaded.
    Ref<IDispatchObject> LoadComponent(const QString& path);
    // What a component file declares. Every reload makes the open boards'
    // components afresh, so the reading is kept while the file's bytes stay
    // the same, with the compile error of its script, if any. Throws
    // ScriptError 432 like LoadComponent.
    std::shared_ptr<const ComponentDefinition> Definition(const QString& path);

    // Every script component keeps an engine of its own while it lives, and
    // an engine reserves address space (a JScript engine megabytes of it): a
    // component that attaches hundreds of boards would otherwise exhaust
    // memory inside an engine's constructor. So the engines alive at once
    // are bounded.
    static constexpr int MaxLiveEngines = 512;
    static constexpr int MaxLiveJScriptEngines = 64;
    // Holds one component engine's place until destroyed (it may outlive the host).
    class EngineReservation {
    public:
        struct Counts {
            int all = 0;
            int jscript = 0;
        };
        EngineReservation(std::shared_ptr<Counts> counts, bool jscript);
        ~EngineReservation();
        EngineReservation(const EngineReservation&) = delete;
        EngineReservation& operator=(const EngineReservation&) = delete;

    private:
        std::shared_ptr<Counts> counts_;
        bool jscript_;
    };
    // A place for one more engine of `language`. Throws ScriptError 7 (Out of
    // memory) when the bound is reached.
    std::unique_ptr<EngineReservation> ReserveEngine(ScriptLanguage language);

    // Marks a component file as being started while it lives, so
    // that a component reaching itself through its objects is refused
    // (ScriptError 432) instead of recursing without end.
    class StartingMark {
    public:
        StartingMark(ComponentHost& host, const QString& absolutePath);
        ~StartingMark();
        StartingMark(const StartingMark&) = delete;
        StartingMark& operator=(const StartingMark&) = delete;

    private:
        QStringList& starting_;
        QString file_;
    };

    const QString& RegistryFile() const { return registryFile_; }
    const ScriptSite::EngineFactory& Factory() const { return factory_; }

    // The error a component's own script reported last, with the line,
    // position and source line in the component file. Taken (and cleared)
    // by the site's error handler when the error that reached the caller has
    // the same description; cleared before every top-level run.
    void RecordError(const ScriptErrorInfo& error) { pending_ = error; }
    std::optional<ScriptErrorInfo> TakeError(const QString& description);
    void ClearError() { pending_.reset(); }

private:
    std::optional<ScriptErrorInfo> checkSyntax(const ComponentDefinition& definition);
    Ref<IDispatchObject> fromEntry(const QString& classId, const QString& progId);

    ScriptSite::EngineFactory factory_;
    QString registryFile_;
    std::map<QString, std::unique_ptr<PluginLibrary>> plugins_; // absolute path → library
    QStringList starting_;                                      // components being started, to stop cycles
    struct CachedDefinition {
        QByteArray bytes;
        std::shared_ptr<const ComponentDefinition> definition;
    };
    static constexpr size_t MaxCachedDefinitions = 256;
    std::map<QString, CachedDefinition> definitions_; // absolute path → what it declared
    std::map<ScriptLanguage, std::unique_ptr<ScriptEngine>> checkers_;
    std::optional<ScriptErrorInfo> pending_;
    const std::atomic<bool>* interrupt_ = nullptr;
    std::shared_ptr<EngineReservation::Counts> engines_ = std::make_shared<EngineReservation::Counts>();
};

} // namespace kx
