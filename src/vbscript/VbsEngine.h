#pragma once

#include "platform/ScriptEngine.h"

#include <memory>
#include <vector>

namespace kx::vbs {

class Runtime;

// The VBScript engine: compiles texts to resolved trees (cached by text) and
// runs them over the platform's Variant and dispatch objects.
class VbsEngine final : public ScriptEngine {
public:
    VbsEngine();
    ~VbsEngine() override;

    QString language() const override { return QStringLiteral("VBScript"); }
    void addNamedObject(const QString& name, Ref<IDispatchObject> object) override;
    void clearNamedObjects() override;
    bool execute(const QString& text) override;
    Variant evaluate(const QString& text) override;
    bool assignNumber(const QString& name, double value) override;
    std::optional<ScriptErrorInfo> checkSyntax(const QString& text) override;
    void reset() override;

    // What the runtime needs from the host side.
    int64_t stepLimit() const noexcept { return stepLimit_; }
    int maxCallDepth() const noexcept { return maxCallDepth_; }
    const std::atomic<bool>* interruptFlag() const noexcept { return interrupt_; }
    const CreateObjectResolver& createObjectResolver() const noexcept { return createObject_; }
    const GetObjectResolver& getObjectResolver() const noexcept { return getObject_; }

private:
    friend class Runtime;
    void bindNamedObjects();
    template <class F> bool guarded(const QString& text, F&& body);

    std::shared_ptr<Runtime> rt_;
    std::vector<std::pair<QString, Ref<IDispatchObject>>> named_;
    int running_ = 0;
};

} // namespace kx::vbs
