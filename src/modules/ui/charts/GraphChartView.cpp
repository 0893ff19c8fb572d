/*
 * Switches one stacked area between a 2-D chart view, a message label and 3-D surface and scatter
 * pages made on first use, with a text line below. Show stores the table and added series, so
 * SetOptions can redraw with a new builder and Picture and Save can build a chart of their own.
 * Plane kinds go through ChartBuilder::Build into the chart view; 3-D kinds are filled into a kept
 * graph, or replaced by a message when ThreeDUnavailableReason gives one. The current page decides
 * what Chart, Graph3D and Message return.
 */
#include "GraphChartView.h"

#include "ChartExport.h"
#include "PlaneChartView.h"
#include "ThreeDSupport.h"
#include "core/messages/Messages.h"

#include <QApplication>
#include <QChartView>
#include <QClipboard>
#include <QLabel>
#include <QMouseEvent>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QtDataVisualization/Q3DScatter>
#include <QtDataVisualization/Q3DSurface>

namespace kx {

GraphChartView::GraphChartView(QWidget* parent)
    : QWidget(parent)
    , builder_(ChartOptions{})
    , pages_(new QStackedLayout)
    , view_(new QChartView(this))
    , message_(new QLabel(this))
    , foot_(new QLabel(this)) {
    view_->setRenderHint(QPainter::Antialiasing);
    view_->viewport()->setMouseTracking(true);
    // Mouse tracking makes the viewport send moves without a pressed button, and the filter turns
    // them into coordinates.
    view_->viewport()->installEventFilter(this);
    foot_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    view_->setRubberBand(QChartView::RectangleRubberBand);
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    // The chart view and message are the first two pages; 3-D pages are added by graph3D when
    // first needed.
    pages_->addWidget(view_);
    pages_->addWidget(message_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(pages_, 1);
    layout->addWidget(foot_);
    Clear();
}

GraphChartView::~GraphChartView() = default;

void GraphChartView::SetOptions(const ChartOptions& options) {
    builder_ = ChartBuilder(options);
    // Redraws what was shown with the new builder; `fixed` is not kept, so held axes are let go.
    Show(GraphTable(table_), std::vector<DataSeries>(added_));
}

void GraphChartView::Clear() {
    table_ = GraphTable{};
    added_.clear();
    // The 3-D pages, if made, stay in the layout but are no longer current.
    ReplaceChart(*view_, builder_.Build(table_));
    pages_->setCurrentWidget(view_);
}

// Creates the graph and its window container on the first call for that type and reuses both
// afterwards; the member pointers come by reference so one template serves the surface and the
// scatter.
template <class Graph> Graph* GraphChartView::graph3D(Graph*& graph, QWidget*& container) {
    if (!graph) {
        // The container owns the graph's window.
        graph = new Graph;
        ChartBuilder::SetUp3D(*graph);
        container = QWidget::createWindowContainer(graph, this);
        pages_->addWidget(container);
    }
    pages_->setCurrentWidget(container);
    return graph;
}

void GraphChartView::Show(const GraphTable& table, const std::vector<DataSeries>& added,
                          const ChartBounds* fixed) {
    table_ = table;
    added_ = added;
    if (!IsThreeD(table.kind)) {
        ReplaceChart(*view_, builder_.Build(table, added, fixed));
        pages_->setCurrentWidget(view_);
        return;
    }
    // table_ and added_ are already stored, so a later SetOptions reaches this check again.
    if (const QString reason = ThreeDUnavailableReason(); !reason.isEmpty()) return showMessage(reason);
    // Only ExplicitSurface uses the surface graph; every other 3-D kind goes to the scatter.
    if (table.kind == GraphKind::ExplicitSurface)
        builder_.Fill(*graph3D(surface_, surfacePage_), table, fixed);
    else
        builder_.Fill(*graph3D(scatter_, scatterPage_), table, fixed);
}

void GraphChartView::showMessage(const QString& text) {
    message_->setText(text);
    pages_->setCurrentWidget(message_);
}

QChart* GraphChartView::Chart() const {
    return pages_->currentWidget() == view_ ? view_->chart() : nullptr;
}

QAbstract3DGraph* GraphChartView::Graph3D() const {
    if (surfacePage_ && pages_->currentWidget() == surfacePage_) return surface_;
    if (scatterPage_ && pages_->currentWidget() == scatterPage_) return scatter_;
    return nullptr;
}

QString GraphChartView::Message() const {
    return pages_->currentWidget() == message_ ? message_->text() : QString();
}

QImage GraphChartView::Picture(QSize size) const {
    // A current 3-D page is rendered first; a 2-D picture needs a table and the chart page
    // current.
    if (QAbstract3DGraph* graph = Graph3D()) return Render3DImage(*graph, size);
    if (table_.kind == GraphKind::None || !Chart()) return {};
    // A chart of its own: the one on screen stays in its view.
    const std::unique_ptr<QChart> chart = builder_.Build(table_, added_);
    return RenderChartImage(*chart, size);
}

void GraphChartView::Save(const QString& file, ChartImageFormat format, QSize size) const {
    // Checked in order: no table, then a 3-D message, which becomes the error text; only then is
    // anything drawn.
    if (table_.kind == GraphKind::None) throw EM(QStringLiteral("There is no chart to save."));
    if (!Message().isEmpty()) throw EM(Message());
    // A 2-D chart is written as vector SVG; a 3-D graph only gives an image, which ImageAsSvg
    // turns into SVG bytes.
    if (format == ChartImageFormat::Svg && Chart()) {
        const std::unique_ptr<QChart> chart = builder_.Build(table_, added_);
        return WriteChartFile(file, RenderChartSvg(*chart, size));
    }
    const QImage image = Picture(size);
    if (image.isNull()) throw EM(QStringLiteral("The chart could not be drawn."));
    WriteChartFile(file, format == ChartImageFormat::Svg ? ImageAsSvg(image) : PngBytes(image));
}

void GraphChartView::SetFootText(const QString& text) {
    foot_->setText(text);
}

QString GraphChartView::FootText() const {
    return foot_->text();
}

bool GraphChartView::eventFilter(QObject* watched, QEvent* event) {
    // Only while the 2-D chart page is current; empty text leaves the line as it was, such as a
    // run's progress.
    if (watched == view_->viewport() && event->type() == QEvent::MouseMove && Chart()) {
        const QString text = CoordinatesText(*view_, static_cast<QMouseEvent*>(event)->position().toPoint());
        if (!text.isEmpty()) SetFootText(text);
    }
    // The base filter's answer lets the viewport still handle the move.
    return QWidget::eventFilter(watched, event);
}

void GraphChartView::CopyToClipboard(QSize size) const {
    const QImage image = Picture(size);
    // A null image leaves the clipboard unchanged.
    if (!image.isNull()) QApplication::clipboard()->setImage(image);
}

} // namespace kx
