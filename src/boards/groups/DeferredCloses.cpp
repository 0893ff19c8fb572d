#include "DeferredCloses.h"

#include <algorithm>

namespace kx {

bool TDeferredCloses::Defer(const void* what, std::function<void()> close) {
    if (!Running()) return false;
    if (!IsDeferred(what)) pending_.emplace_back(what, std::move(close));
    if (OnDeferred) OnDeferred();
    return true;
}

void TDeferredCloses::Forget(const void* what) {
    std::erase_if(pending_, [what](const auto& p) { return p.first == what; });
}

bool TDeferredCloses::IsDeferred(const void* what) const {
    return std::any_of(pending_.begin(), pending_.end(), [what](const auto& p) { return p.first == what; });
}

void TDeferredCloses::RunDeferred() {
    // One at a time from the front: a close may forget the ones after it
    // (a group that goes takes its boards' closes along).
    while (!pending_.empty() && !Running()) {
        std::function<void()> close = std::move(pending_.front().second);
        pending_.erase(pending_.begin());
        close();
    }
}

} // namespace kx
