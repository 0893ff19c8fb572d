// A plug-in library for the tests: serves "Korvax.TestCounter" and a class
// whose creation always fails, through the plug-in entry points.
#include "platform/Plugin.h"

#include <atomic>
#include <stdexcept>

namespace {

// Counts Counter objects now alive; KxCanUnloadNow allows unloading only when it is zero.
std::atomic<int> g_alive{0};

const char* const kCounterClass = "{9a1d3c55-0f4e-4b7a-8c2d-6e5f4a3b2c10}";
const char* const kBrokenClass = "{9a1d3c55-0f4e-4b7a-8c2d-6e5f4a3b2c11}";

// The plug-in's counter object: Add adds to a running total, Total reads it, and Fail always
// throws a ScriptError with code 1000.
class Counter : public kx::DispatchObject {
public:
    Counter()
        : DispatchObject(QStringLiteral("TestCounter")) {
        ++g_alive;
        method(QStringLiteral("Add"), &Counter::add);
        property(QStringLiteral("Total"), [this] { return kx::Variant(total_); });
        function(QStringLiteral("Fail"), [](kx::Args&) -> kx::Variant {
            throw kx::ScriptError(1000, QStringLiteral("Counter failed"));
        });
    }
    ~Counter() override { --g_alive; }

    // Adds a and b to the total; `sum` receives a + b.
    double add(double a, double b, kx::Variant& sum) {
        sum = kx::Variant(a + b);
        total_ += a + b;
        return total_;
    }

private:
    double total_ = 0;
};

} // namespace

KX_PLUGIN_EXPORT int KxPluginAbiVersion(void) {
    return KX_PLUGIN_ABI_VERSION;
}

KX_PLUGIN_EXPORT int KxCreateObject(const char* progId, void** object, char* error, int errorSize) {
    // guarded wraps the body, and the registration test expects the text of the exception thrown
    // below to reach the script's error message.
    return kx::plugin::guarded(
        [&] {
            *object = nullptr;
            const QString id = QString::fromUtf8(progId);
            // Program ids are compared case-insensitively.
            if (id.compare(QStringLiteral("Korvax.TestCounter"), Qt::CaseInsensitive) == 0) {
                auto* counter = new Counter;
                // The new object gets one reference for the caller to own.
                counter->addRef();
                *object = static_cast<kx::IDispatchObject*>(counter);
                return KX_OK;
            }
            if (id.compare(QStringLiteral("Korvax.TestBroken"), Qt::CaseInsensitive) == 0)
                throw std::runtime_error("the broken class cannot be made");
            // An unknown progId is reported through the error buffer, which holds errorSize bytes,
            // and KX_FAIL is returned.
            kx::plugin::copyMessage(QStringLiteral("unknown program id ") + id, error, errorSize);
            return KX_FAIL;
        },
        error, errorSize);
}

KX_PLUGIN_EXPORT int KxRegisterServer(const KxRegistrar* registrar) {
    if (!registrar || !registrar->addClass) return KX_FAIL;
    // The broken class is added only after the counter class succeeds; the second add's result is
    // returned as is.
    if (registrar->addClass(registrar->context, kCounterClass, "Korvax.TestCounter") != KX_OK) return KX_FAIL;
    return registrar->addClass(registrar->context, kBrokenClass, "Korvax.TestBroken");
}

KX_PLUGIN_EXPORT int KxUnregisterServer(const KxRegistrar* registrar) {
    if (!registrar || !registrar->removeClass) return KX_FAIL;
    // The counter's removal result is ignored; only the broken class's result is returned.
    registrar->removeClass(registrar->context, kCounterClass, "Korvax.TestCounter");
    return registrar->removeClass(registrar->context, kBrokenClass, "Korvax.TestBroken");
}

KX_PLUGIN_EXPORT int KxCanUnloadNow(void) {
    return g_alive.load() == 0 ? KX_OK : KX_FAIL;
}
