#include "ResultPages.h"

#include "modules/framework/GraphModule.h"
#include "modules/framework/IntegralModule.h"
#include "modules/framework/RoundTripText.h"
#include "modules/framework/SearchModule.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kx {

namespace {

QTableWidget* resultTable(const QString& name) {
    auto* table = new QTableWidget;
    table->setObjectName(name);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

} // namespace

QString TableWidgetText(const QTableWidget& table) {
    QStringList lines;
    for (int r = 0; r < table.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < table.columnCount(); ++c) {
            const QTableWidgetItem* item = table.item(r, c);
            cells << (item ? item->text() : QString());
        }
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.isEmpty() ? QString() : lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void FillTable(QTableWidget& table, const QStringList& header, const std::vector<QStringList>& rows) {
    table.clear();
    table.setColumnCount(int(header.size()));
    table.setHorizontalHeaderLabels(header);
    table.setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < int(rows[size_t(r)].size()) && c < table.columnCount(); ++c)
            table.setItem(r, c, new QTableWidgetItem(rows[size_t(r)][c]));
    table.resizeColumnsToContents();
}

SearchResultPage::SearchResultPage(const QString& title, QWidget* parent)
    : ModuleResultPage(parent) {
    auto* box = new QGroupBox(QLatin1Char(' ') + title + QLatin1Char(' '));
    box->setObjectName(QStringLiteral("gbResults"));
    sgResults = resultTable(QStringLiteral("sgResults"));
    lbNotes = new QLabel;
    lbNotes->setObjectName(QStringLiteral("lbNotes"));
    lbNotes->setWordWrap(true);
    auto* inner = new QVBoxLayout(box);
    inner->addWidget(sgResults);
    inner->addWidget(lbNotes);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box);
}

void SearchResultPage::ShowResults(IModuleLogic& logic) {
    auto* search = dynamic_cast<SearchModule*>(&logic);
    if (!search) return;
    FillTable(*sgResults, search->ResultHeader(), search->ResultRows());
    // The module's own lines below the points: what it could not find, where f had no value.
    QStringList notes = search->ResultText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    notes.erase(std::remove_if(notes.begin(), notes.end(),
                               [](const QString& line) { return line.startsWith(QLatin1String("x = ")); }),
                notes.end());
    lbNotes->setText(notes.join(QLatin1Char('\n')));
}

void SearchResultPage::ClearResults() {
    sgResults->setRowCount(0);
    lbNotes->clear();
}

IntegralResultPage::IntegralResultPage(QWidget* parent)
    : ModuleResultPage(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("The definite integral is ")));
    lbIntegral = new QLabel;
    lbIntegral->setObjectName(QStringLiteral("LbIntegral"));
    lbIntegral->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont bold = lbIntegral->font();
    bold.setBold(true);
    lbIntegral->setFont(bold);
    row->addWidget(lbIntegral);
    row->addStretch();
    layout->addLayout(row);
    lbPrecision = new QLabel;
    lbPrecision->setObjectName(QStringLiteral("lbPrecision"));
    lbPrecision->setWordWrap(true);
    layout->addWidget(lbPrecision);
    sgTable = resultTable(QStringLiteral("sgTable"));
    layout->addWidget(sgTable);
}

void IntegralResultPage::BeforeRun(IModuleLogic& logic) {
    if (auto* integral = dynamic_cast<IntegralModule*>(&logic)) integral->SetTabulate(true);
}

void IntegralResultPage::ShowResults(IModuleLogic& logic) {
    auto* integral = dynamic_cast<IntegralModule*>(&logic);
    if (!integral) return;
    const Variant value = integral->ResultValue();
    lbIntegral->setText(value.isNull() ? QStringLiteral("?") : RoundTripText(value.toDouble()));
    lbPrecision->setText(value.isNull() ? integral->ResultText().trimmed() : integral->PrecisionText());
    FillTable(*sgTable,
              {QStringLiteral("Var."), QStringLiteral("Function"), QStringLiteral("Integ. Func."),
               QStringLiteral("First Drv."), QStringLiteral("Second Drv.")},
              integral->TableRows());
}

void IntegralResultPage::ClearResults() {
    lbIntegral->clear();
    lbPrecision->clear();
    sgTable->setRowCount(0);
}

QString IntegralResultPage::TableText() const {
    // Without a table the value is what there is to copy.
    return sgTable->rowCount() > 0 ? TableWidgetText(*sgTable) : lbIntegral->text();
}

void GraphTableModel::SetTable(GraphTable table) {
    beginResetModel();
    table_ = std::move(table);
    endResetModel();
}

int GraphTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(table_.rows.size());
}

int GraphTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(table_.columns.size());
}

QVariant GraphTableModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    const std::vector<double>& row = table_.rows[size_t(index.row())];
    return size_t(index.column()) < row.size() ? RoundTripText(row[size_t(index.column())]) : QString();
}

QVariant GraphTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Vertical) return section + 1;
    return section < table_.columns.size() ? table_.columns[section] : QString();
}

GraphTablePage::GraphTablePage(QWidget* parent)
    : ModuleResultPage(parent) {
    model = new GraphTableModel(this);
    sgTable = new QTableView;
    sgTable->setObjectName(QStringLiteral("sgTable"));
    sgTable->setModel(model);
    sgTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgTable->horizontalHeader()->setStretchLastSection(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(sgTable);
}

void GraphTablePage::ShowResults(IModuleLogic& logic) {
    if (auto* graph = dynamic_cast<GraphModule*>(&logic)) model->SetTable(graph->Table());
}

void GraphTablePage::ClearResults() {
    model->SetTable({});
}

} // namespace kx
