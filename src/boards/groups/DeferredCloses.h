#pragma once
// Closes asked for while a script or a module runs wait until the run has
// returned: the run may still be inside the board, the group or the window
// that is to go (a script's message box lets the user click anywhere).

#include <functional>
#include <utility>
#include <vector>

namespace kx {

class TDeferredCloses {
public:
    // Whether a run is in progress; unset: never.
    std::function<bool()> Busy;
    // A close was put off; whoever owns the event loop calls RunDeferred later.
    std::function<void()> OnDeferred;

    bool Running() const { return Busy && Busy(); }
    // While a run is in progress `close` is kept for later and the answer is
    // true; otherwise nothing is kept and the caller closes at once. A second
    // request for the same `what` while the first waits is dropped.
    bool Defer(const void* what, std::function<void()> close);
    // `what` went another way: its waiting close is dropped.
    void Forget(const void* what);
    bool IsDeferred(const void* what) const;
    bool HasDeferred() const { return !pending_.empty(); }
    // Carries out the waiting closes in the order asked, unless a run is
    // still in progress. A close may ask for (or forget) others meanwhile.
    void RunDeferred();

private:
    std::vector<std::pair<const void*, std::function<void()>>> pending_;
};

} // namespace kx
