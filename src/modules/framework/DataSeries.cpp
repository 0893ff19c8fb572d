/*
 * Turns text made of "x separator y" lines into a named DataSeries of points; it can also read
 * that text from a file with a size limit.
 */
#include "DataSeries.h"

#include "core/messages/Messages.h"
#include "core/text/TextHelpers.h"
#include "platform/TextFile.h"

#include <QFileInfo>
#include <QStringList>
#include <optional>

namespace kx {

namespace {

std::optional<std::pair<double, double>> parsePoint(const QString& line) {
    int at = -1;
    // Tab is tried first, then comma, then semicolon. The first kind found splits the line at its
    // first occurrence, so "1,5\t2" splits at the tab into "1,5" and "2".
    for (QChar separator : {QLatin1Char('\t'), QLatin1Char(','), QLatin1Char(';')})
        if ((at = line.indexOf(separator)) >= 0) break;
    if (at < 0) return std::nullopt;
    const QString x = line.left(at).trimmed(), y = line.mid(at + 1).trimmed();
    if (!IsFloatText(x) || !IsFloatText(y)) return std::nullopt;
    return std::pair{x.toDouble(), y.toDouble()};
}

} // namespace

DataSeries ParseDataSeries(const QString& text, const QString& name) {
    DataSeries series{name, {}};
    // Lines with no separator, or with a side that is not a number, such as headers, are skipped;
    // trimmed() also drops a trailing carriage return.
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (const auto point = parsePoint(line)) series.points.push_back(*point);
    if (series.points.empty())
        throw EM(QStringLiteral("Not suitable format for data series - see the manual"));
    return series;
}

DataSeries ReadDataSeriesFile(const QString& file) {
    const QFileInfo info(file);
    // A chart of millions of hand-made points is no use, and reading them could exhaust memory.
    if (info.isFile() && info.size() > MaxDataFileBytes)
        throw EM(QStringLiteral("The data file \"%1\" is too large for a data series").arg(file));
    const std::optional<QByteArray> bytes = textfile::readBytes(file);
    if (!bytes) throw EM(QStringLiteral("cannot read the data file \"%1\"").arg(file));
    // The series takes the file name without its last suffix, so "run.1.csv" gives "run.1".
    return ParseDataSeries(textfile::decode(*bytes), info.completeBaseName());
}

} // namespace kx
