/*
 * Maps the SeriesLook option to a chart look; any value but 1 or 2 gives lines.
 */
#include "ChartOptions.h"

namespace kx {

ChartOptions ChartOptions::For(const GraphOptions& options) {
    ChartOptions chart;
    chart.look = options.seriesLook == 1 ? Look::Points : options.seriesLook == 2 ? Look::Both : Look::Lines;
    return chart;
}

} // namespace kx
