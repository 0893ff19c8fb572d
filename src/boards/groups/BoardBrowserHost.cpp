/*
 * Answers the browser's port over the board manager and the options. Evaluation and reload both
 * refuse while a script is running, clear the last error first and report it when they fail.
 * During evaluation, a guard silences script errors and restores the earlier setting when it goes
 * out of scope, also if the call throws.
 */
#include "BoardBrowserHost.h"

#include "core/options/Options.h"
#include "core/script/BrdManager.h"
#include "core/values/ValueKind.h"

namespace kx {

namespace {
const QString kBusy = QStringLiteral("A script is running; try again when it has finished");

QString resultText(const Variant& value) {
    // Arrays show as their trimmed display text, objects as a fixed marker, and any other value as
    // its string.
    if (value.isArray()) return ValueToDisplay(value).trimmed();
    if (value.isObject()) return QStringLiteral("[object]");
    return value.toString();
}

// Script errors only set the host's last error while this lives.
struct SilentErrors {
    TBrdManager& manager;
    bool was;
    explicit SilentErrors(TBrdManager& m)
        : manager(m)
        , was(m.SilentErrors()) {
        manager.SetSilentErrors(true);
    }
    ~SilentErrors() { manager.SetSilentErrors(was); }
};
} // namespace

TBrowserHostPort::TBrowserHostPort(TBrdManager& manager, const TOptions* options)
    : manager_(manager)
    , options_(options) {}

TScriptOutcome TBrowserHostPort::Evaluate(const QString& text) {
    if (manager_.Site().Busy()) return {false, kBusy};
    // Clearing first ensures that a failure reports this call's error and not an older one.
    manager_.ClearLastError();
    Variant value;
    bool ok = false;
    {
        SilentErrors silent(manager_);
        ok = manager_.EvalQuiet(text, value);
    }
    if (ok) return {true, resultText(value)};
    // A failure that left no error still gets a reason.
    return {false, manager_.LastError().isEmpty() ? QStringLiteral("The expression gives no value")
                                                  : manager_.LastError()};
}

TScriptOutcome TBrowserHostPort::ReloadBoards() {
    if (manager_.Site().Busy()) return {false, kBusy};
    manager_.ClearLastError();
    if (manager_.Reload()) return {true, {}};
    return {false, manager_.LastError()};
}

const TInnerObj* TBrowserHostPort::GlobalObject(const QString& name) const {
    for (const auto& object : manager_.ScriptObjects())
        if (object && object->Name().compare(name, Qt::CaseInsensitive) == 0) return object.get();
    return nullptr;
}

bool TBrowserHostPort::ShowChange() const {
    // Without options, the log does not follow the host.
    return options_ && options_->showChange;
}

} // namespace kx
