#pragma once
// Pictures of charts: PNG through QPainter on an image, SVG through QSvgGenerator.

#include "ChartBuilder.h"
#include "modules/framework/ChartFileFormat.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <vector>

class QChart;
class QAbstract3DGraph;

namespace kx {

// A chart that no view shows, drawn at `size` on white.
QImage RenderChartImage(QChart& chart, QSize size);
// The same as an SVG document with vector paths.
QByteArray RenderChartSvg(QChart& chart, QSize size);
// Several charts on one picture, each in its own part of it (fractions of
// the picture: 0,0 top left, 1,1 bottom right).
struct ChartPanel {
    QChart* chart;
    QRectF part;
};
QImage RenderChartsImage(const std::vector<ChartPanel>& panels, QSize size);
QByteArray RenderChartsSvg(const std::vector<ChartPanel>& panels, QSize size);
QByteArray ChartsPictureBytes(const std::vector<ChartPanel>& panels, ChartImageFormat format, QSize size);

// A 3-D graph drawn into an image (it needs OpenGL).
QImage Render3DImage(QAbstract3DGraph& graph, QSize size);
// A picture (a 3-D chart's) wrapped in an SVG document.
QByteArray ImageAsSvg(const QImage& image);
QByteArray PngBytes(const QImage& image);

// A graph table's picture in a format, made without any window: 2-D kinds
// always, 3-D kinds only where ThreeDUnavailableReason() is empty (else EM
// with that reason).
QByteArray GraphPictureBytes(const ChartBuilder& builder, const GraphTable& table,
                             const std::vector<DataSeries>& added, ChartImageFormat format, QSize size);

// Writes a file whole or not at all; EM "cannot write ..." on failure.
void WriteChartFile(const QString& file, const QByteArray& bytes);

} // namespace kx
