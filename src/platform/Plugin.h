#pragma once
// Plug-ins: shared libraries that serve objects scripts create by program id
// («CreateObject("Tenzo.CoTenzo")» in VBScript, «new ActiveXObject(...)» in
// JScript). A plug-in exports these C functions; the host finds the library
// through the component registry and loads it with dlopen.
//
//   int KxPluginAbiVersion(void);
//       KX_PLUGIN_ABI_VERSION of the headers the plug-in was built with.
//   int KxCreateObject(const char* progId, void** object, char* error, int errorSize);
//       Creates the object of a program id (UTF-8). On success stores a
//       kx::IDispatchObject* holding one reference for the caller and returns
//       KX_OK; else returns KX_FAIL with a message (UTF-8, NUL-terminated,
//       cut to errorSize) and stores null.
//   int KxRegisterServer(const KxRegistrar* registrar);
//   int KxUnregisterServer(const KxRegistrar* registrar);
//       Tell the host every class the library serves (class id and program
//       id) through the registrar's callbacks; the host records them with
//       this library's path. KX_OK or KX_FAIL.
//   int KxCanUnloadNow(void);
//       KX_OK when no object of the library is alive any more.
//
// No C++ exception may leave these functions: a plug-in wraps each body in
// kx::plugin::guarded(), which turns any exception into KX_FAIL.
//
// Objects cross the boundary as kx::IDispatchObject, so host and plug-in
// must be built with the same compiler and the same kx platform headers
// (the ABI version guards the layout).

#include <stddef.h>

#define KX_PLUGIN_ABI_VERSION 1
#define KX_OK 0
#define KX_FAIL 1

#if defined(_WIN32)
#define KX_PLUGIN_EXPORT extern "C" __declspec(dllexport)
#else
#define KX_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))
#endif

extern "C" {

// The host's side of registration. Strings are UTF-8; class ids in braces.
typedef struct KxRegistrar {
    void* context;
    int (*addClass)(void* context, const char* classId, const char* progId);
    int (*removeClass)(void* context, const char* classId, const char* progId);
} KxRegistrar;

typedef int (*KxPluginAbiVersionFn)(void);
typedef int (*KxCreateObjectFn)(const char* progId, void** object, char* error, int errorSize);
typedef int (*KxRegisterServerFn)(const KxRegistrar* registrar);
typedef int (*KxUnregisterServerFn)(const KxRegistrar* registrar);
typedef int (*KxCanUnloadNowFn)(void);
}

#include "Dispatch.h"
#include "RefCounted.h"

#include <QString>
#include <exception>
#include <memory>
#include <optional>

namespace kx {

namespace plugin {

// Copies a message into a C buffer, cut to fit and NUL-terminated.
void copyMessage(const QString& message, char* buffer, int size);

// Runs a plug-in entry's body; any exception becomes KX_FAIL (with its
// message in the buffer when one is given).
template <class F> int guarded(F&& body, char* error = nullptr, int errorSize = 0) noexcept {
    try {
        return body();
    } catch (const ScriptError& e) {
        copyMessage(e.description(), error, errorSize);
    } catch (const std::exception& e) {
        copyMessage(QString::fromLocal8Bit(e.what()), error, errorSize);
    } catch (...) {
        copyMessage(QStringLiteral("Unknown error in plug-in"), error, errorSize);
    }
    return KX_FAIL;
}

} // namespace plugin

// One loaded plug-in library. Unloaded when destroyed, unless an object it
// made may still be alive (KxCanUnloadNow says no): then it stays loaded
// for the rest of the process, so no object outlives its code.
class PluginLibrary {
public:
    // Loads a library and checks its entry points and ABI version; nothing
    // with the reason otherwise.
    static std::unique_ptr<PluginLibrary> load(const QString& path, QString* error = nullptr);
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    const QString& path() const { return path_; }
    // The object of a program id; throws ScriptError 429 with the plug-in's message.
    Ref<IDispatchObject> createObject(const QString& progId);
    // The classes the library registers (class id, program id), by its KxRegisterServer.
    bool listClasses(std::vector<std::pair<QString, QString>>& classes, QString* error = nullptr);
    // Its KxUnregisterServer, for libraries that want to know.
    bool notifyUnregister(QString* error = nullptr);
    bool canUnloadNow() const;

private:
    PluginLibrary() = default;
    QString path_;
    void* handle_ = nullptr;
    KxCreateObjectFn create_ = nullptr;
    KxRegisterServerFn register_ = nullptr;
    KxUnregisterServerFn unregister_ = nullptr;
    KxCanUnloadNowFn canUnload_ = nullptr;
};

// Registers every class of a plug-in library in the component registry
// (file: the library's absolute path), or removes them.
bool RegisterPluginLibrary(const QString& path, const QString& registryFile, QString* error = nullptr);
bool UnregisterPluginLibrary(const QString& path, const QString& registryFile, QString* error = nullptr);

} // namespace kx
