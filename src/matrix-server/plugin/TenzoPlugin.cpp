// The Tenzo plug-in: serves "Tenzo.CoTenzo" to scripts through the plug-in
// entry points. «Set t = CreateObject("Tenzo.CoTenzo")» finds this library
// in the component registry.
#include "matrix-server/CoTenzo.h"
#include "platform/Plugin.h"

#include <atomic>
#include <cstring>

namespace {

// The class id Tenzo has always been registered under.
constexpr const char* ClassId = "{2b1f7a3e-6c0d-4e8a-9f51-7d3c2a9e4b10}";

std::atomic<int> liveObjects{0};

// CoTenzo counted while alive, so the host knows when the library may go.
class CountedTenzo final : public kx::tenzo::CoTenzo {
public:
    CountedTenzo() { ++liveObjects; }
    ~CountedTenzo() override { --liveObjects; }
};

} // namespace

KX_PLUGIN_EXPORT int KxPluginAbiVersion(void) {
    return KX_PLUGIN_ABI_VERSION;
}

KX_PLUGIN_EXPORT int KxCreateObject(const char* progId, void** object, char* error, int errorSize) {
    if (object) *object = nullptr;
    return kx::plugin::guarded(
        [&] {
            if (!object || !progId) throw kx::ScriptError(kx::err::InvalidCall);
            if (QString::fromUtf8(progId).compare(QLatin1String(kx::tenzo::CoTenzo::ProgId),
                                                  Qt::CaseInsensitive) != 0)
                throw kx::ScriptError(
                    kx::err::CannotCreateObject,
                    QStringLiteral("Tenzo serves no class \"%1\"").arg(QString::fromUtf8(progId)));
            auto* tenzo = new CountedTenzo;
            tenzo->addRef(); // the caller's reference
            *object = static_cast<kx::IDispatchObject*>(tenzo);
            return KX_OK;
        },
        error, errorSize);
}

KX_PLUGIN_EXPORT int KxRegisterServer(const KxRegistrar* registrar) {
    return kx::plugin::guarded([&] {
        if (!registrar || !registrar->addClass) return KX_FAIL;
        return registrar->addClass(registrar->context, ClassId, kx::tenzo::CoTenzo::ProgId);
    });
}

KX_PLUGIN_EXPORT int KxUnregisterServer(const KxRegistrar* registrar) {
    return kx::plugin::guarded([&] {
        if (!registrar || !registrar->removeClass) return KX_FAIL;
        return registrar->removeClass(registrar->context, ClassId, kx::tenzo::CoTenzo::ProgId);
    });
}

KX_PLUGIN_EXPORT int KxCanUnloadNow(void) {
    return liveObjects.load() == 0 ? KX_OK : KX_FAIL;
}
