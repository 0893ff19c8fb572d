#pragma once
// The analysis modules joined to a calculator session: Module_ for its
// scripts, a completed run's report into its undo log.

#include "core/app/CalculatorSession.h"
#include "modules/framework/ModuleHost.h"

namespace kx {

// Registers Module_ with the session's script host (and reloads the global
// script so scripts see it) and sends reports to the undo log.
void ConnectModules(ModuleHost& modules, TCalculatorSession& session);

} // namespace kx
