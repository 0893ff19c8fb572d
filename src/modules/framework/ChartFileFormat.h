#pragma once
// Which picture or text a chart or its table is saved as.

#include <QString>
#include <optional>

namespace kx {

enum class ChartImageFormat { Png, Svg };

// The chart export option of an options file. Old files name formats this
// program does not write: bitmaps ("GIF", "BMP", "PCX") are written as PNG,
// vector formats ("WMF", "EMF", "VML") as SVG. Anything else gives PNG.
ChartImageFormat ChartImageFormatFromOption(const QString& value);
// The option value that names a format.
QString ChartImageFormatOption(ChartImageFormat format);
// The file extension (without the dot) of a format.
QString ChartImageFormatSuffix(ChartImageFormat format);

// What a module's output file holds, chosen by its extension (any case).
enum class GraphOutputKind { ChartPng, ChartSvg, TableTsv };
// None for an extension that is neither ".png", ".svg" nor ".tsv".
std::optional<GraphOutputKind> GraphOutputKindFor(const QString& fileName);

} // namespace kx
