#pragma once
// A series of (x, y) points the user adds to a chart from a file or the clipboard.

#include <QString>
#include <utility>
#include <vector>

namespace kx {

struct DataSeries {
    QString name;
    std::vector<std::pair<double, double>> points;
};

// One point per line: the line is split at its first tab, else its first
// ",", else its first ";", and both halves must be numbers; other lines are
// passed over. A text that gives no point raises EM "Not suitable format for
// data series - see the manual".
DataSeries ParseDataSeries(const QString& text, const QString& name);

} // namespace kx
