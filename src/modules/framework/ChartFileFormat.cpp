/*
 * Maps chart export option strings, format values and output file names onto the two picture
 * formats and the one table format the program writes.
 */
#include "ChartFileFormat.h"

#include <QFileInfo>

namespace kx {

ChartImageFormat ChartImageFormatFromOption(const QString& value) {
    static const char* const vectorFormats[] = {"SVG", "WMF", "EMF", "VML"};
    // Surrounding spaces and letter case are ignored, so " svg " gives Svg.
    const QString v = value.trimmed();
    for (const char* name : vectorFormats)
        if (v.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return ChartImageFormat::Svg;
    return ChartImageFormat::Png;
}

QString ChartImageFormatOption(ChartImageFormat format) {
    return format == ChartImageFormat::Svg ? QStringLiteral("SVG") : QStringLiteral("PNG");
}

QString ChartImageFormatSuffix(ChartImageFormat format) {
    return format == ChartImageFormat::Svg ? QStringLiteral("svg") : QStringLiteral("png");
}

std::optional<GraphOutputKind> GraphOutputKindFor(const QString& fileName) {
    // suffix() is the text after the last dot and is lowercased here, so "chart.v2.PNG" gives
    // ChartPng and a name with no dot gives none.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("png")) return GraphOutputKind::ChartPng;
    if (suffix == QLatin1String("svg")) return GraphOutputKind::ChartSvg;
    if (suffix == QLatin1String("tsv")) return GraphOutputKind::TableTsv;
    return std::nullopt;
}

} // namespace kx
