#pragma once
// The board browser's port over the real script host and the options.

#include "boards/groups/BoardBrowserConsole.h"

namespace kx {

class TBrdManager;
class TOptions;

class TBrowserHostPort : public IBrowserPort {
public:
    // Both must outlive the port; `options` may be null (ShowChange off).
    TBrowserHostPort(TBrdManager& manager, const TOptions* options);

    // Errors come back as the outcome's text, not as a message box; a
    // running script is not interrupted by either call.
    TScriptOutcome Evaluate(const QString& text) override;
    TScriptOutcome ReloadBoards() override;
    const TInnerObj* GlobalObject(const QString& name) const override;
    bool ShowChange() const override;

private:
    TBrdManager& manager_;
    const TOptions* options_;
};

} // namespace kx
