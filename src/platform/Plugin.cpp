/*
 * Loads plug-in shared libraries with dlopen and connects their C entry points to the host, for
 * creating script objects and for recording or removing their classes in the component registry.
 * load resolves the exports and checks the ABI version before handing a PluginLibrary to the
 * caller. listClasses and notifyUnregister pass the plug-in a KxRegistrar whose callbacks append
 * to a vector through ClassList. RegisterPluginLibrary and UnregisterPluginLibrary join these
 * steps with ComponentRegistry.
 */
#include "Plugin.h"

#include "ComponentRegistry.h"

#include <QFileInfo>
#include <cstring>
#include <dlfcn.h>

namespace kx {

namespace plugin {

// The limit counts bytes of the UTF-8 text: with size 4, "Hello" becomes "Hel" plus a NUL. A null
// buffer or a size of 0 writes nothing.
void copyMessage(const QString& message, char* buffer, int size) {
    if (!buffer || size <= 0) return;
    const QByteArray utf8 = message.toUtf8();
    const int n = std::min<int>(int(utf8.size()), size - 1);
    std::memcpy(buffer, utf8.constData(), size_t(n));
    buffer[n] = '\0';
}

} // namespace plugin

namespace {

// Casts the dlsym result to the entry's function type; the result is null when the library does
// not export the name.
template <class F> F symbol(void* handle, const char* name) {
    return reinterpret_cast<F>(dlsym(handle, name));
}

// Carries the caller's vector through the registrar's void* context. The vector must live until
// the register or unregister call returns.
struct ClassList {
    std::vector<std::pair<QString, QString>>* classes;
};

// Serves both registrar callbacks, so classes that a plug-in reports through removeClass are
// appended too. A null argument appends nothing and answers KX_FAIL.
int addToList(void* context, const char* classId, const char* progId) {
    if (!context || !classId || !progId) return KX_FAIL;
    auto* list = static_cast<ClassList*>(context);
    list->classes->emplace_back(QString::fromUtf8(classId), QString::fromUtf8(progId));
    return KX_OK;
}

} // namespace

std::unique_ptr<PluginLibrary> PluginLibrary::load(const QString& path, QString* error) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // The absolute path stops dlopen from searching the library paths. RTLD_NOW resolves every
    // symbol here, so a missing dependency fails this load rather than a later call.
    void* handle = dlopen(QFile::encodeName(absolute).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        if (error)
            *error = QStringLiteral("The plug-in \"%1\" cannot be loaded: %2")
                         .arg(path, QString::fromLocal8Bit(dlerror()));
        return nullptr;
    }
    // Created before the checks so that an early return destroys it. Its destructor closes the
    // handle only when KxCanUnloadNow exists and answers KX_OK.
    std::unique_ptr<PluginLibrary> lib(new PluginLibrary);
    lib->path_ = absolute;
    lib->handle_ = handle;
    auto version = symbol<KxPluginAbiVersionFn>(handle, "KxPluginAbiVersion");
    lib->create_ = symbol<KxCreateObjectFn>(handle, "KxCreateObject");
    lib->register_ = symbol<KxRegisterServerFn>(handle, "KxRegisterServer");
    lib->unregister_ = symbol<KxUnregisterServerFn>(handle, "KxUnregisterServer");
    lib->canUnload_ = symbol<KxCanUnloadNowFn>(handle, "KxCanUnloadNow");
    // KxUnregisterServer is optional; the other four entries are required.
    if (!version || !lib->create_ || !lib->register_ || !lib->canUnload_) {
        if (error) *error = QStringLiteral("\"%1\" is not a Korvax plug-in").arg(path);
        return nullptr;
    }
    if (version() != KX_PLUGIN_ABI_VERSION) {
        if (error)
            *error = QStringLiteral("The plug-in \"%1\" was built for another version (%2, expected %3)")
                         .arg(path)
                         .arg(version())
                         .arg(KX_PLUGIN_ABI_VERSION);
        return nullptr;
    }
    return lib;
}

PluginLibrary::~PluginLibrary() {
    if (handle_ && canUnloadNow()) dlclose(handle_);
}

bool PluginLibrary::canUnloadNow() const {
    return canUnload_ && canUnload_() == KX_OK;
}

Ref<IDispatchObject> PluginLibrary::createObject(const QString& progId) {
    char message[512] = {0};
    void* raw = nullptr;
    const int rc = create_(progId.toUtf8().constData(), &raw, message, int(sizeof message));
    // The zeroed buffer leaves the text empty when the plug-in writes no message, and an empty
    // text falls back to the standard text for 429.
    if (rc != KX_OK || !raw) {
        QString text = QString::fromUtf8(message);
        if (text.isEmpty()) text = runtimeErrorText(err::CannotCreateObject);
        throw ScriptError(err::CannotCreateObject, text);
    }
    auto* object = static_cast<IDispatchObject*>(raw);
    // The reference count goes from 1 as handed over, to 2 after the Ref, and back to 1 after the
    // release, and that one reference is owned by the returned Ref.
    Ref<IDispatchObject> ref(object); // takes a second reference
    object->release();                // and drops the one the plug-in handed over
    return ref;
}

// Appends to classes without clearing it first.
bool PluginLibrary::listClasses(std::vector<std::pair<QString, QString>>& classes, QString* error) {
    ClassList list{&classes};
    KxRegistrar registrar{&list, &addToList, &addToList};
    if (register_(&registrar) != KX_OK) {
        if (error) *error = QStringLiteral("The plug-in \"%1\" failed to register").arg(path_);
        return false;
    }
    return true;
}

bool PluginLibrary::notifyUnregister(QString* error) {
    if (!unregister_) return true;
    // The classes reported here are discarded and only the return code counts. A library without
    // the export succeeds.
    std::vector<std::pair<QString, QString>> classes;
    ClassList list{&classes};
    KxRegistrar registrar{&list, &addToList, &addToList};
    if (unregister_(&registrar) != KX_OK) {
        if (error) *error = QStringLiteral("The plug-in \"%1\" failed to unregister").arg(path_);
        return false;
    }
    return true;
}

bool RegisterPluginLibrary(const QString& path, const QString& registryFile, QString* error) {
    auto lib = PluginLibrary::load(path, error);
    if (!lib) return false;
    std::vector<std::pair<QString, QString>> classes;
    if (!lib->listClasses(classes, error)) return false;
    if (classes.empty()) {
        if (error) *error = QStringLiteral("The plug-in \"%1\" serves no class").arg(path);
        return false;
    }
    ComponentRegistry registry(registryFile);
    // Returns at the first class the registry refuses, and the classes before it stay recorded.
    // Each entry records the library's absolute path.
    for (const auto& [classId, progId] : classes)
        if (!registry.registerClass({classId, progId, lib->path(), ComponentRegistry::Kind::Plugin}, error))
            return false;
    return true;
}

bool UnregisterPluginLibrary(const QString& path, const QString& registryFile, QString* error) {
    // Entries match by absolute path, so "plugins/x.so" given relative to the working directory
    // finds an entry stored in its absolute form.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    ComponentRegistry registry(registryFile);
    bool any = false;
    // The registry alone knows what was registered; the library need not load.
    for (const auto& e : registry.entries())
        if (e.kind == ComponentRegistry::Kind::Plugin && QFileInfo(e.file).absoluteFilePath() == absolute) {
            if (!registry.unregisterClass(e.classId, error)) return false;
            any = true;
        }
    // Loaded only to notify the library. A load or unregister failure is ignored and does not
    // change the result.
    if (auto lib = PluginLibrary::load(path)) lib->notifyUnregister();
    if (!any && error) *error = QStringLiteral("\"%1\" has no registered class").arg(path);
    return any;
}

} // namespace kx
