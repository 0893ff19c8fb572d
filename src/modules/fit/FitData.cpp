#include "FitData.h"

#include "platform/NumberText.h"

#include <QList>
#include <QString>
#include <cmath>
#include <optional>

namespace kx::fit {

const char* const DataProblemQuestion = "Problem with interpretation of the data\nContinue anyway ?";

namespace {

// Splits at the first tab, else at the first comma; empty when neither.
std::optional<std::pair<QStringView, QStringView>> splitField(QStringView text) {
    qsizetype at = text.indexOf(u'\t');
    if (at < 0)
        at = text.indexOf(u',');
    if (at < 0)
        return std::nullopt;
    return std::pair{text.left(at), text.mid(at + 1)};
}

std::optional<double> finiteNumber(QStringView text) {
    const std::optional<double> value = parseDouble(text.trimmed());
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

std::string lineText(int line) { return "line " + std::to_string(line); }

} // namespace

bool FitDataTable::anySigma() const {
    for (const FitPoint& p : points)
        if (p.hasSigma)
            return true;
    return false;
}

FitDataError::FitDataError(Kind kind, int line, const std::string& message)
    : std::runtime_error(message)
    , kind_(kind)
    , line_(line) {}

FitDataTable readFitData(QStringView text) {
    FitDataTable table;
    int lineNumber = 0;
    for (QStringView raw : text.split(u'\n')) {
        ++lineNumber;
        QString line = raw.toString();
        line.remove(u' ');
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        const auto first = splitField(line);
        if (!first)
            continue;
        const auto second = splitField(first->second);
        const QStringView yText = second ? second->first : first->second;
        const std::optional<double> x = finiteNumber(first->first);
        const std::optional<double> y = finiteNumber(yText);
        const std::optional<double> sigma = second ? finiteNumber(second->second) : std::optional<double>(1.0);
        if (!x || !y || !sigma) {
            table.problemLines.push_back(lineNumber);
            continue;
        }
        if (*sigma == 0)
            throw FitDataError(FitDataError::Kind::ZeroSigma, lineNumber,
                               "The y error on " + lineText(lineNumber) + " is 0; an error must not be 0.");
        if (!table.points.empty() && *x < table.points.back().x)
            throw FitDataError(FitDataError::Kind::XNotIncreasing, lineNumber,
                               "X values must be in increasing order. (" + lineText(lineNumber) + ")");
        if (int(table.points.size()) == MaxFitPoints)
            throw FitDataError(FitDataError::Kind::TooManyPoints, lineNumber,
                               "Too many data points at " + lineText(lineNumber) + ": a fit takes at most " +
                                   std::to_string(MaxFitPoints) + ".");
        table.points.push_back({*x, *y, std::abs(*sigma), second.has_value(), true, lineNumber});
    }
    return table;
}

} // namespace kx::fit
