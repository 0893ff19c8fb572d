#include "core/workspace/WorkspaceEnv.h"

namespace kx {

const TOptions& TWorkspaceEnv::opt() const {
    if (options) return *options;
    static const TOptions defaults{QString()};
    return defaults;
}

} // namespace kx
