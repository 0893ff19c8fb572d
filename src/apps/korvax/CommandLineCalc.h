#pragma once

#include "CommandLine.h"

namespace kx {

// Runs --calc or --eval without any window: prints the results on standard
// output, the program's messages on standard error. Returns the exit status.
int RunCommandLineCalculation(const KorvaxCommandLine& line);

} // namespace kx
