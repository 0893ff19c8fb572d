#pragma once
// Reads back a table written as tab-separated text in round-trip form.

#include <QString>
#include <vector>

namespace kx {

// One row per non-empty line, cells split at tabs; "NaN", "INF" and "-INF"
// read as such. A cell that is no number raises EM naming its line and column.
std::vector<std::vector<double>> ReadTableText(const QString& text);

} // namespace kx
