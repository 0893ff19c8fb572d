/*
 * Recomputes the graph table; it is cleared first, so a computation that throws leaves it empty.
 */
#include "GraphModule.h"

namespace kx {

void GraphModule::Compute(ModuleRun& run) {
    table_ = GraphTable{};
    table_ = ComputeGraph(run, options_);
}

} // namespace kx
