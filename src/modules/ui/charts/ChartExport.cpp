/*
 * Renders charts to PNG or SVG bytes without a window and writes them to files. Each plane chart
 * panel is laid out in a throwaway scene and painted onto an image or an SVG generator. 3-D graphs
 * render to an image through OpenGL and are wrapped in SVG when SVG is asked for.
 * GraphPictureBytes chooses the path from the table's kind and reports failures as EM.
 */
#include "ChartExport.h"

#include "ThreeDSupport.h"
#include "core/messages/Messages.h"

#include <QBuffer>
#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <QtDataVisualization/Q3DScatter>
#include <QtDataVisualization/Q3DSurface>

namespace kx {

namespace {

// Lays the chart out in `area` in a scene of its own and paints it there;
// the chart leaves the scene again, so its owner keeps it.
void paintChart(QChart& chart, QPainter& painter, const QRectF& area) {
    QGraphicsScene scene;
    // addItem takes the chart from any scene it was in; removing it at the end keeps this scene's
    // destructor from deleting it.
    scene.addItem(&chart);
    chart.setGeometry(area);
    scene.setSceneRect(area);
    // Activating the layout places the axes and plot area now, before rendering, rather than at a
    // later event.
    if (chart.layout()) chart.layout()->activate();
    painter.setRenderHint(QPainter::Antialiasing);
    scene.render(&painter, area, area);
    scene.removeItem(&chart);
}

void paintPanels(const std::vector<ChartPanel>& panels, QPainter& painter, QSize size) {
    for (const ChartPanel& panel : panels) {
        // part holds fractions scaled to pixels: part (0.5, 0, 0.5, 1) on an 800 by 600 picture
        // gives x 400, width 400, height 600.
        const QRectF area(panel.part.x() * size.width(), panel.part.y() * size.height(),
                          panel.part.width() * size.width(), panel.part.height() * size.height());
        paintChart(*panel.chart, painter, area);
    }
}

QByteArray svgOf(QSize size, const std::function<void(QPainter&)>& paint) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size);
    // The view box equals the size, so one SVG unit is one pixel of the requested size.
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setTitle(QStringLiteral("Korvax chart"));
    QPainter painter(&svg);
    paint(painter);
    // The generator completes the document when the painter ends, so this must come before the
    // bytes are returned.
    painter.end();
    return bytes;
}

template <class Graph> QImage render3D(const ChartBuilder& builder, const GraphTable& table, QSize size) {
    Graph graph;
    ChartBuilder::SetUp3D(graph);
    builder.Fill(graph, table);
    return Render3DImage(graph, size);
}

} // namespace

QImage RenderChartImage(QChart& chart, QSize size) {
    return RenderChartsImage({{&chart, QRectF(0, 0, 1, 1)}}, size);
}

QByteArray RenderChartSvg(QChart& chart, QSize size) {
    return RenderChartsSvg({{&chart, QRectF(0, 0, 1, 1)}}, size);
}

QImage RenderChartsImage(const std::vector<ChartPanel>& panels, QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // White under everything, since the panels need not cover the whole picture.
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPanels(panels, painter, size);
    return image;
}

QByteArray RenderChartsSvg(const std::vector<ChartPanel>& panels, QSize size) {
    return svgOf(size, [&](QPainter& painter) { paintPanels(panels, painter, size); });
}

QByteArray ChartsPictureBytes(const std::vector<ChartPanel>& panels, ChartImageFormat format, QSize size) {
    return format == ChartImageFormat::Svg ? RenderChartsSvg(panels, size)
                                           : PngBytes(RenderChartsImage(panels, size));
}

QImage Render3DImage(QAbstract3DGraph& graph, QSize size) {
    // The first argument 0 asks for no multisampling.
    return graph.renderToImage(0, size);
}

QByteArray ImageAsSvg(const QImage& image) {
    return svgOf(image.size(), [&](QPainter& painter) { painter.drawImage(QPoint(0, 0), image); });
}

QByteArray PngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray GraphPictureBytes(const ChartBuilder& builder, const GraphTable& table,
                             const std::vector<DataSeries>& added, ChartImageFormat format, QSize size) {
    if (table.kind == GraphKind::None) throw EM(QStringLiteral("There is no chart to draw."));
    if (!IsThreeD(table.kind)) {
        const std::unique_ptr<QChart> chart = builder.Build(table, added);
        return format == ChartImageFormat::Svg ? RenderChartSvg(*chart, size)
                                               : PngBytes(RenderChartImage(*chart, size));
    }
    // A non-empty reason why 3-D cannot be drawn is thrown as it stands.
    if (const QString reason = ThreeDUnavailableReason(); !reason.isEmpty()) throw EM(reason);
    const QImage image = table.kind == GraphKind::ExplicitSurface
                             ? render3D<Q3DSurface>(builder, table, size)
                             : render3D<Q3DScatter>(builder, table, size);
    // A null image becomes an error rather than an empty picture.
    if (image.isNull()) throw EM(QStringLiteral("The 3-D chart could not be drawn."));
    return format == ChartImageFormat::Svg ? ImageAsSvg(image) : PngBytes(image);
}

void WriteChartFile(const QString& file, const QByteArray& bytes) {
    QSaveFile out(file);
    // QSaveFile writes to a temporary file and only commit() replaces the target, so any failure
    // leaves an existing file unchanged.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw EM(QStringLiteral("cannot write \"%1\"").arg(file));
}

} // namespace kx
