#pragma once

#include "CommandLine.h"

namespace kx {

// Runs --module on a project without any window: the results on standard
// output or into the --out file, errors on standard error. Returns the exit status.
int RunCommandLineModule(const KorvaxCommandLine& line);

} // namespace kx
