#include "ModulesPanelHolder.h"

#include "modules/framework/ModuleHost.h"

#include <utility>

namespace kx {

TModulesPanelHolder::TModulesPanelHolder(ModuleHost& host, Maker make)
    : host_(host)
    , make_(std::move(make)) {
    host_.SetView(this);
}

TModulesPanelHolder::~TModulesPanelHolder() {
    // A panel made meanwhile took the host over, and lets go of it as it goes.
    if (!panel_) host_.SetView(nullptr);
}

TfmModules& TModulesPanelHolder::Panel() {
    if (!panel_) panel_ = make_();
    return *panel_;
}

void TModulesPanelHolder::HideModule(int index) {
    if (panel_) panel_->HideModule(index);
}

void TModulesPanelHolder::ResultsCleared(int index) {
    if (panel_) panel_->ResultsCleared(index);
}

} // namespace kx
