#pragma once

#include "CommandLine.h"

namespace kx {

// Runs --module on a project without any window: the results on standard
// output or into the --out file, errors on standard error. Returns the exit status.
int RunCommandLineModule(const KorvaxCommandLine& line);

// Whether --out asks for a chart picture: the run then needs a QApplication
// (charts are drawn with widgets' painting), made after ChooseChartPlatform.
bool ModuleOutputIsChart(const KorvaxCommandLine& line);
// Picks the window system a chart is drawn with: offscreen when there is no display.
void ChooseChartPlatform();

} // namespace kx
