/*
 * Parses tab-separated text into rows of doubles. ReadTableText splits the text into lines, drops
 * a trailing carriage return and skips blank lines. It splits each line at tabs and passes every
 * cell to readCell, which accepts three exact spellings and otherwise requires from_chars to
 * consume the whole cell. The first unreadable cell stops the read with an EM error.
 */
#include "TableText.h"

#include "core/messages/Messages.h"

#include <QStringList>
#include <charconv>
#include <limits>
#include <optional>

namespace kx {

namespace {

std::optional<double> readCell(const QString& cell) {
    const QString c = cell.trimmed();
    // Compared case-sensitively after trimming; other spellings go to from_chars.
    if (c == QLatin1String("NaN")) return std::numeric_limits<double>::quiet_NaN();
    if (c == QLatin1String("INF")) return std::numeric_limits<double>::infinity();
    if (c == QLatin1String("-INF")) return -std::numeric_limits<double>::infinity();
    const QByteArray bytes = c.toLatin1();
    double value = 0;
    const auto [end, error] = std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), value);
    // A partial parse such as "1.5x" stops short of the end and is rejected. So is an empty cell,
    // as between two adjacent tabs.
    if (error != std::errc() || end != bytes.constData() + bytes.size() || bytes.isEmpty())
        return std::nullopt;
    return value;
}

} // namespace

std::vector<std::vector<double>> ReadTableText(const QString& text) {
    std::vector<std::vector<double>> rows;
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Blank lines still count toward n, so the reported line number matches the text.
    for (int n = 0; n < lines.size(); ++n) {
        QString line = lines[n];
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (line.trimmed().isEmpty()) continue;
        std::vector<double> row;
        // Rows may differ in length; no column count is enforced.
        const QStringList cells = line.split(QLatin1Char('\t'));
        for (int c = 0; c < cells.size(); ++c) {
            const std::optional<double> value = readCell(cells[c]);
            if (!value)
                throw EM(QStringLiteral("Line %1, column %2: \"%3\" is not a number")
                             .arg(n + 1)
                             .arg(c + 1)
                             .arg(cells[c]));
            row.push_back(*value);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace kx
