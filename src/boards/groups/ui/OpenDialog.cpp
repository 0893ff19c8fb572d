#include "OpenDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kx {

namespace {
QTableWidget* fileList(QWidget* parent) {
    auto* table = new QTableWidget(0, 2, parent);
    table->setHorizontalHeaderLabels({QStringLiteral("Filename"), QStringLiteral("Description")});
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return table;
}
} // namespace

TfrmOpenDialog::TfrmOpenDialog(QString root, QWidget* parent)
    : QDialog(parent)
    , root_(std::move(root)) {
    setObjectName(QStringLiteral("frmOpenDialog"));
    setWindowTitle(QStringLiteral("Open Board / Group"));
    resize(560, 420);
    auto* column = new QVBoxLayout(this);
    pcMain_ = new QTabWidget(this);
    pcMain_->setObjectName(QStringLiteral("pcMain"));
    pcMain_->setTabPosition(QTabWidget::South);

    auto* common = new QWidget;
    auto* commonRow = new QHBoxLayout(common);
    auto* filters = new QVBoxLayout;
    const char* kindNames[] = {"Groups", "Function boards", "Data boards", "Tool boards"};
    for (size_t k = 0; k < kindChecks_.size(); ++k) {
        kindChecks_[k] = new QCheckBox(QString::fromLatin1(kindNames[k]), common);
        kindChecks_[k]->setChecked(true);
        connect(kindChecks_[k], &QCheckBox::toggled, this, [this, k](bool on) {
            catalog_.KindsShown[k] = on;
            fillKeywords();
            rebuildCommon();
        });
        filters->addWidget(kindChecks_[k]);
    }
    chkKeyWords_ = new QCheckBox(QStringLiteral("Keywords"), common);
    connect(chkKeyWords_, &QCheckBox::toggled, this, [this](bool on) {
        catalog_.KeywordsOn = on;
        fillKeywords();
        rebuildCommon();
    });
    filters->addWidget(chkKeyWords_);
    clbKeywords_ = new QListWidget(common);
    clbKeywords_->setObjectName(QStringLiteral("clbKeywords"));
    connect(clbKeywords_, &QListWidget::itemChanged, this, [this] { keywordsChanged(); });
    filters->addWidget(clbKeywords_, 1);
    auto* checkAll = new QPushButton(QStringLiteral("Check All"), common);
    auto* uncheckAll = new QPushButton(QStringLiteral("Uncheck All"), common);
    connect(checkAll, &QPushButton::clicked, this, [this] {
        catalog_.CheckAll();
        fillKeywords();
        rebuildCommon();
    });
    connect(uncheckAll, &QPushButton::clicked, this, [this] {
        catalog_.UncheckAll();
        fillKeywords();
        rebuildCommon();
    });
    filters->addWidget(checkAll);
    filters->addWidget(uncheckAll);
    commonRow->addLayout(filters);
    lists_[Common] = fileList(common);
    commonRow->addWidget(lists_[Common], 1);
    pcMain_->addTab(common, QStringLiteral("Common"));
    const char* pageNames[] = {"Groups", "Functions", "Databases", "Tools"};
    for (int p = Groups; p <= Tools; ++p) {
        lists_[size_t(p)] = fileList(nullptr);
        pcMain_->addTab(lists_[size_t(p)], QString::fromLatin1(pageNames[p - 1]));
    }
    for (QTableWidget* table : lists_)
        connect(table, &QTableWidget::cellDoubleClicked, this, [this] { acceptSelection(); });
    column->addWidget(pcMain_, 1);

    auto* bottom = new QHBoxLayout;
    eFind_ = new QLineEdit(this);
    eFind_->setPlaceholderText(QStringLiteral("Find"));
    auto* up = new QToolButton(this);
    up->setArrowType(Qt::UpArrow);
    auto* down = new QToolButton(this);
    down->setArrowType(Qt::DownArrow);
    connect(up, &QToolButton::clicked, this, [this] { findNext(false); });
    connect(down, &QToolButton::clicked, this, [this] { findNext(true); });
    connect(eFind_, &QLineEdit::textChanged, this, [up, down](const QString& t) {
        up->setEnabled(!t.trimmed().isEmpty());
        down->setEnabled(!t.trimmed().isEmpty());
    });
    up->setEnabled(false);
    down->setEnabled(false);
    bottom->addWidget(eFind_);
    bottom->addWidget(up);
    bottom->addWidget(down);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { acceptSelection(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    bottom->addWidget(buttons);
    column->addLayout(bottom);
}

void TfrmOpenDialog::showRows(QTableWidget* table, const std::vector<const TBrdItem*>& rows) {
    table->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        auto* name = new QTableWidgetItem(QFileInfo(rows[size_t(r)]->Path).fileName());
        name->setData(Qt::UserRole, rows[size_t(r)]->Path);
        table->setItem(r, 0, name);
        table->setItem(r, 1, new QTableWidgetItem(rows[size_t(r)]->Description()));
    }
}

void TfrmOpenDialog::fillKindLists() {
    const std::pair<Page, TCatalogKind> pages[] = {{Groups, TCatalogKind::Group},
                                                   {Functions, TCatalogKind::Function},
                                                   {Databases, TCatalogKind::Data},
                                                   {Tools, TCatalogKind::Tool}};
    for (const auto& [page, kind] : pages) {
        std::vector<const TBrdItem*> rows;
        for (const TBrdItem& item : catalog_.List(kind))
            rows.push_back(&item);
        showRows(lists_[size_t(page)], rows);
    }
}

void TfrmOpenDialog::fillKeywords() {
    filling_ = true;
    clbKeywords_->clear();
    clbKeywords_->setEnabled(catalog_.KeywordsOn);
    if (catalog_.KeywordsOn) {
        for (const QString& line : catalog_.KeywordCounts()) {
            auto* item = new QListWidgetItem(line, clbKeywords_);
            const QString word = line.left(line.lastIndexOf(QStringLiteral(" (")));
            item->setData(Qt::UserRole, word);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(catalog_.CheckedKeywords.contains(word) ? Qt::Checked : Qt::Unchecked);
        }
    }
    filling_ = false;
}

void TfrmOpenDialog::keywordsChanged() {
    if (filling_) return;
    catalog_.CheckedKeywords.clear();
    for (int i = 0; i < clbKeywords_->count(); ++i)
        if (clbKeywords_->item(i)->checkState() == Qt::Checked)
            catalog_.CheckedKeywords << clbKeywords_->item(i)->data(Qt::UserRole).toString();
    rebuildCommon();
}

void TfrmOpenDialog::rebuildCommon() {
    commonRows_ = catalog_.Common();
    showRows(lists_[Common], commonRows_);
}

void TfrmOpenDialog::Prepare(int page) {
    catalog_.Load(root_, root_ + QStringLiteral("Groups/"));
    fillKindLists();
    if (chkKeyWords_->isChecked()) chkKeyWords_->setChecked(false);
    catalog_.KeywordsOn = false;
    // Listed files start with every keyword checked, for when the filter is switched on.
    catalog_.CheckAll();
    fillKeywords();
    if (page >= Common && page <= Tools) pcMain_->setCurrentIndex(page);
    rebuildCommon();
    result_.clear();
}

bool TfrmOpenDialog::OpenDialogExecute(int page) {
    Prepare(page);
    return exec() == QDialog::Accepted;
}

void TfrmOpenDialog::findNext(bool down) {
    QTableWidget* table = lists_[size_t(pcMain_->currentIndex())];
    std::vector<const TBrdItem*> rows;
    if (pcMain_->currentIndex() == Common) {
        rows = commonRows_;
    } else {
        const TCatalogKind kinds[] = {TCatalogKind::Group, TCatalogKind::Function, TCatalogKind::Data,
                                      TCatalogKind::Tool};
        for (const TBrdItem& item : catalog_.List(kinds[pcMain_->currentIndex() - 1]))
            rows.push_back(&item);
    }
    const int from = table->currentRow() >= 0 ? table->currentRow() : (down ? -1 : int(rows.size()));
    const int found = TBoardCatalog::Find(rows, from, eFind_->text(), down);
    if (found >= 0) table->selectRow(found);
}

void TfrmOpenDialog::acceptSelection() {
    QTableWidget* table = lists_[size_t(pcMain_->currentIndex())];
    const int row = table->currentRow();
    result_ =
        row >= 0 && table->item(row, 0) ? table->item(row, 0)->data(Qt::UserRole).toString() : QString();
    accept();
}

} // namespace kx
