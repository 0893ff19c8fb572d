#include "BoardBrowserWidget.h"

#include "boards/groups/BoardMaker.h"
#include "boards/groups/Groups.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kx {

namespace {
constexpr int NodeRole = Qt::UserRole;
}

TBrdBrowser::TBrdBrowser(TGroups& groups, QWidget* parent)
    : QWidget(parent)
    , groups_(groups) {
    setObjectName(QStringLiteral("BrdBrowser"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    tcTreeView_ = new QTabBar(this);
    for (const char* caption : {"Group", "Type", "Keyword", "Sc"})
        tcTreeView_->addTab(QString::fromLatin1(caption));
    column->addWidget(tcTreeView_);
    pages_ = new QStackedWidget(this);
    auto* split = new QSplitter(Qt::Vertical);
    TreeView1_ = new QTreeWidget(split);
    TreeView1_->header()->hide();
    mmMHelp_ = new QTextEdit(split);
    mmMHelp_->setReadOnly(true);
    pages_->addWidget(split);
    auto* script = new QWidget;
    auto* scriptColumn = new QVBoxLayout(script);
    scriptColumn->setContentsMargins(0, 0, 0, 0);
    cbEval_ = new QComboBox(script);
    cbEval_->setEditable(true);
    cbEval_->setToolTip(QStringLiteral("Evaluate"));
    cbEval_->setStatusTip(QStringLiteral("Evaluate expression"));
    cbEval_->setInsertPolicy(QComboBox::NoInsert);
    connect(cbEval_->lineEdit(), &QLineEdit::returnPressed, this, [this] { EvaluateLine(); });
    mmScript_ = new QPlainTextEdit(script);
    mmScript_->setReadOnly(true);
    mmScript_->setMaximumBlockCount(MaxLogLines);
    scriptColumn->addWidget(cbEval_);
    scriptColumn->addWidget(mmScript_, 1);
    pages_->addWidget(script);
    column->addWidget(pages_, 1);
    connect(tcTreeView_, &QTabBar::currentChanged, this, [this](int index) {
        pages_->setCurrentIndex(index == 3 ? 1 : 0);
        RefreshLists();
    });
    connect(TreeView1_, &QTreeWidget::currentItemChanged, this, [this] { showDetails(); });
    connect(TreeView1_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        const QPoint at = item->data(0, NodeRole).toPoint();
        if (at.x() < 0 || !item->parent() || !OnShowBoard) return;
        const TBrowserNode& node = nodes_[size_t(at.x())].Children[size_t(at.y())];
        OnShowBoard(node.Group, node.Board);
    });
    RefreshLists();
}

void TBrdBrowser::RefreshLists() {
    if (tcTreeView_->currentIndex() == 3) return;
    nodes_ = BrowserTree(groups_, TBrowserView(tcTreeView_->currentIndex()));
    TreeView1_->clear();
    for (size_t i = 0; i < nodes_.size(); ++i) {
        auto* top = new QTreeWidgetItem(TreeView1_, {nodes_[i].Caption});
        top->setData(0, NodeRole, QPoint(int(i), -1));
        for (size_t j = 0; j < nodes_[i].Children.size(); ++j) {
            auto* child = new QTreeWidgetItem(top, {nodes_[i].Children[j].Caption});
            child->setData(0, NodeRole, QPoint(int(i), int(j)));
        }
    }
    if (TreeView1_->topLevelItemCount() > 0) TreeView1_->setCurrentItem(TreeView1_->topLevelItem(0));
}

void TBrdBrowser::showDetails() {
    mmMHelp_->clear();
    QTreeWidgetItem* item = TreeView1_->currentItem();
    if (!item) return;
    const QPoint at = item->data(0, NodeRole).toPoint();
    if (at.x() < 0 || size_t(at.x()) >= nodes_.size()) return;
    const TBrowserNode& top = nodes_[size_t(at.x())];
    if (at.y() < 0) {
        if (const TGroup* group = groups_.GroupAt(top.Group)) {
            QString text = group->GroupMiniHelp.join(QLatin1Char('\n'));
            for (int b = 0; b < group->BoardCount(); ++b)
                text += QLatin1Char('\n') + group->BoardAt(b)->BoardName() + QStringLiteral(" - ") +
                        group->BoardDescription(b);
            mmMHelp_->setPlainText(text);
        }
        return;
    }
    const TBrowserNode& node = top.Children[size_t(at.y())];
    const TGroup* group = groups_.GroupAt(node.Group);
    if (!group || !node.Board) return;
    const TBrdInfo info = group->Maker().Info(*node.Board);
    QString text = info.MiniHelp;
    const std::pair<const char*, QString> fields[] = {{"Keywords", info.Keywords},
                                                      {"Hyperlink", info.Hyperlink},
                                                      {"Author", info.Author},
                                                      {"Version", info.Version}};
    for (const auto& [key, value] : fields)
        if (!value.isEmpty())
            text += QLatin1Char('\n') + QString::fromLatin1(key) + QStringLiteral(": ") + value;
    mmMHelp_->setPlainText(text);
}

void TBrdBrowser::AddLogLine(const QString& line) {
    // QPlainTextEdit drops the oldest blocks beyond MaxLogLines.
    mmScript_->appendPlainText(line);
}

void TBrdBrowser::EvaluateLine() {
    const QString text = cbEval_->currentText().trimmed();
    if (text.isEmpty() || !Evaluate) return;
    AddLogLine(QStringLiteral("> ") + text + QStringLiteral(" = ") + Evaluate(text));
    if (cbEval_->count() == 0 || cbEval_->itemText(0) != text) cbEval_->insertItem(0, text);
    cbEval_->setCurrentIndex(0);
}

} // namespace kx
