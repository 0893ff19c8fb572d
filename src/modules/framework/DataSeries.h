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

// A data file (UTF-8, else Windows-1252) as a series named after the file.
// Raises EM for a file that cannot be read, is larger than MaxDataFileBytes,
// or holds no point.
inline constexpr qint64 MaxDataFileBytes = 64 * 1024 * 1024;
DataSeries ReadDataSeriesFile(const QString& file);

} // namespace kx
