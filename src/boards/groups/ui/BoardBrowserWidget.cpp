/*
 * A board browser panel whose tab bar chooses either one of three tree views of the open groups'
 * boards or the script page. The tree page rebuilds its QTreeWidget from BrowserTree on each
 * refresh. Every item stores its node's indexes into nodes_, which nodeOf uses to find the node,
 * and the selected node's mini help, info rows and item rows are shown below. The script page has
 * a log capped at MaxLogLines, reload, copy and clear tools, and an editable combo that evaluates
 * expressions through the port and keeps a history. With a null port, evaluating and reloading do
 * nothing.
 */
#include "BoardBrowserWidget.h"

#include "MiniHelpText.h"
#include "boards/groups/BoardBrowserConsole.h"
#include "boards/groups/Groups.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kx {

namespace {
// Items store QPoint(top-level index, child index), with -1 as the child index of a top-level
// node.
constexpr int NodeRole = Qt::UserRole;
constexpr int ScriptTab = 3;

// "Short|Long": the tool tip and the status bar's text.
template <typename Control> void setHint(Control* control, const QString& hint) {
    // For "Reload|Reload boards…" the tool tip is "Reload" and the status tip is everything after
    // the first '|'.
    control->setToolTip(hint.section(QLatin1Char('|'), 0, 0));
    control->setStatusTip(hint.section(QLatin1Char('|'), 1));
}

QTableWidget* makeRowList(const QString& nameTitle, const QString& valueTitle) {
    auto* list = new QTableWidget(0, 2);
    list->setHorizontalHeaderLabels({nameTitle, valueTitle});
    list->verticalHeader()->hide();
    list->horizontalHeader()->setStretchLastSection(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The actions context menu shows the copy action added to each list.
    list->setContextMenuPolicy(Qt::ActionsContextMenu);
    return list;
}

void fillRows(QTableWidget* list, const TDetailRows& rows) {
    // The row count is set first; the items set afterwards replace those of the previous node.
    list->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        list->setItem(r, 0, new QTableWidgetItem(rows[size_t(r)].Name));
        list->setItem(r, 1, new QTableWidgetItem(rows[size_t(r)].Value));
    }
}
} // namespace

TBrdBrowser::TBrdBrowser(TGroups& groups, IBrowserPort* port, QWidget* parent)
    : QWidget(parent)
    , groups_(groups)
    , port_(port) {
    setObjectName(QStringLiteral("BrdBrowser"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    tcTreeView_ = new QTabBar(this);
    // Tab indexes 0 to 2 are cast to TBrowserView when the tree is built; index 3 is the script
    // tab.
    for (const char* caption : {"Group", "Type", "Keyword", "Sc"})
        tcTreeView_->addTab(QString::fromLatin1(caption));
    column->addWidget(tcTreeView_);
    pages_ = new QStackedWidget(this);
    pages_->addWidget(makeTreePage());
    pages_->addWidget(makeScriptPage());
    column->addWidget(pages_, 1);
    connect(tcTreeView_, &QTabBar::currentChanged, this, [this](int index) {
        pages_->setCurrentIndex(index == ScriptTab ? 1 : 0);
        // On the script tab RefreshLists returns at once, so only the tree views are rebuilt.
        RefreshLists();
    });
    RefreshLists();
}

QWidget* TBrdBrowser::makeTreePage() {
    split_ = new QSplitter(Qt::Vertical);
    split_->setChildrenCollapsible(false);
    // Without stretch factors the splitter shares a resize in proportion to
    // the parts' sizes: the tree keeps its share.
    TreeView1_ = new QTreeWidget(split_);
    TreeView1_->header()->hide();
    details_ = new QTabWidget(split_);
    mmMHelp_ = new QTextEdit;
    mmMHelp_->setReadOnly(true);
    vleInfo_ = makeRowList(QStringLiteral("Key"), QStringLiteral("Value"));
    vleItems_ = makeRowList(QStringLiteral("Item"), QStringLiteral("Description / Value"));
    details_->addTab(mmMHelp_, QStringLiteral("MiniHelp"));
    details_->addTab(vleInfo_, QStringLiteral("Info+"));
    details_->addTab(vleItems_, QStringLiteral("Items"));
    copyDetails_ = new QAction(QStringLiteral("Copy to clipboard"), this);
    copyDetails_->setObjectName(QStringLiteral("mCopyDetails"));
    connect(copyDetails_, &QAction::triggered, this, [this] { copyDetailRows(); });
    vleInfo_->addAction(copyDetails_);
    vleItems_->addAction(copyDetails_);
    connect(TreeView1_, &QTreeWidget::currentItemChanged, this, [this] { showDetails(); });
    connect(TreeView1_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // The clicked item becomes current first, so that currentNode describes it.
        if (item != TreeView1_->currentItem()) TreeView1_->setCurrentItem(item);
        const TBrowserNode* node = currentNode();
        if (!node || node->Kind != TBrowserNodeKind::Board) return;
        // Showing the board lays the piles out again, which rebuilds this
        // tree: not while the tree is still handling the click.
        TBrowserNode board = *node;
        QTimer::singleShot(0, this, [this, board] {
            if (GroupOfBoardNode(groups_, board) && OnShowBoard) OnShowBoard(board.Group, board.Board);
        });
    });
    return split_;
}

QWidget* TBrdBrowser::makeScriptPage() {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QToolBar(page);
    tbReload_ =
        addTool(bar, "tbReload", QStringLiteral("Reload|Reload boards in the scripter (Reinitialization)"),
                &TBrdBrowser::reloadBoards);
    tbCopy_ =
        addTool(bar, "tbCopy", QStringLiteral("Copy|Copy the log to the clipboard"), &TBrdBrowser::copyLog);
    // Clear has no slot of its own; it is connected to the log once the log exists.
    tbClear_ = addTool(bar, "tbClear", QStringLiteral("Clear|Clear the log"), nullptr);
    cbEval_ = new QComboBox(bar);
    cbEval_->setObjectName(QStringLiteral("cbEval"));
    cbEval_->setEditable(true);
    cbEval_->setInsertPolicy(QComboBox::NoInsert);
    cbEval_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setHint(cbEval_, QStringLiteral("Evaluate|Evaluate expression"));
    // Enter is taken here: the combo would otherwise hand it to its edit a second time.
    cbEval_->lineEdit()->installEventFilter(this);
    bar->addWidget(cbEval_);
    mmScript_ = new QPlainTextEdit(page);
    mmScript_->setReadOnly(true);
    mmScript_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The oldest lines go first beyond the cap.
    mmScript_->setMaximumBlockCount(MaxLogLines);
    connect(tbClear_, &QAction::triggered, mmScript_, &QPlainTextEdit::clear);
    column->addWidget(bar);
    column->addWidget(mmScript_, 1);
    return page;
}

QAction* TBrdBrowser::addTool(QWidget* bar, const char* name, const QString& hint,
                              void (TBrdBrowser::*slot)()) {
    // The action's text is the short part of the hint.
    auto* action = new QAction(hint.section(QLatin1Char('|'), 0, 0), this);
    action->setObjectName(QString::fromLatin1(name));
    setHint(action, hint);
    if (slot) connect(action, &QAction::triggered, this, [this, slot] { (this->*slot)(); });
    bar->addAction(action);
    return action;
}

bool TBrdBrowser::eventFilter(QObject* watched, QEvent* event) {
    // Only Return and Enter pressed in the combo's edit are consumed; every other event passes on.
    if (cbEval_ && watched == cbEval_->lineEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            EvaluateLine();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TBrdBrowser::showEvent(QShowEvent* event) {
    // Boards may have closed while the browser was hidden.
    RefreshLists();
    QWidget::showEvent(event);
}

void TBrdBrowser::RefreshLists() {
    if (tcTreeView_->currentIndex() == ScriptTab) return;
    // The node shown stays selected when the view is rebuilt (its count may change).
    const QStringList shownPath = nodePath(TreeView1_->currentItem());
    nodes_ = BrowserTree(groups_, TBrowserView(tcTreeView_->currentIndex()));
    // Blocking the tree's signals keeps currentItemChanged from firing during the rebuild;
    // showDetails runs once at the end instead.
    const QSignalBlocker quiet(TreeView1_);
    TreeView1_->clear();
    QTreeWidgetItem* again = nullptr;
    for (size_t i = 0; i < nodes_.size(); ++i) {
        auto* top = new QTreeWidgetItem(TreeView1_, {nodes_[i].Caption});
        top->setData(0, NodeRole, QPoint(int(i), -1));
        for (size_t j = 0; j < nodes_[i].Children.size(); ++j) {
            auto* child = new QTreeWidgetItem(top, {nodes_[i].Children[j].Caption});
            child->setData(0, NodeRole, QPoint(int(i), int(j)));
            // The first match wins, and children are checked before their own parent.
            if (!again && nodePath(child) == shownPath) again = child;
        }
        if (!again && nodePath(top) == shownPath) again = top;
    }
    // When the old node is gone the first top-level item is selected. An empty tree leaves no item
    // selected, and showDetails then clears the panes.
    if (!again) again = TreeView1_->topLevelItem(0);
    if (again) TreeView1_->setCurrentItem(again);
    showDetails();
}

const TBrowserNode* TBrdBrowser::nodeOf(const QTreeWidgetItem* item) const {
    if (!item) return nullptr;
    const QPoint at = item->data(0, NodeRole).toPoint();
    // Missing or out-of-range indexes give null instead of a node.
    if (at.x() < 0 || size_t(at.x()) >= nodes_.size()) return nullptr;
    const TBrowserNode& top = nodes_[size_t(at.x())];
    if (at.y() < 0) return &top;
    return size_t(at.y()) < top.Children.size() ? &top.Children[size_t(at.y())] : nullptr;
}

const TBrowserNode* TBrdBrowser::currentNode() const {
    return nodeOf(TreeView1_->currentItem());
}

// A node's names from the top: what identifies it across rebuilds of a view.
QStringList TBrdBrowser::nodePath(const QTreeWidgetItem* item) const {
    const TBrowserNode* node = nodeOf(item);
    if (!node) return {};
    const TBrowserNode* parent = nodeOf(item->parent());
    // A top-level node is identified by its Name; a child by its parent's Name followed by its own
    // Caption.
    return parent ? QStringList{parent->Name, node->Caption} : QStringList{node->Name};
}

void TBrdBrowser::showDetails() {
    const TBrowserNode* node = currentNode();
    shown_ =
        node
            ? NodeDetails(groups_, *node,
                          [this](const QString& name) { return port_ ? port_->GlobalObject(name) : nullptr; })
            : TNodeDetails{};
    ShowMiniHelpText(*mmMHelp_, shown_.MiniHelp);
    fillRows(vleInfo_, shown_.Info);
    fillRows(vleItems_, shown_.Items);
}

void TBrdBrowser::copyDetailRows() {
    const QWidget* page = details_->currentWidget();
    // Copying works only from the Info+ and Items tabs; on the MiniHelp tab it does nothing.
    if (page != vleInfo_ && page != vleItems_) return;
    QApplication::clipboard()->setText(RowsText(page == vleInfo_ ? shown_.Info : shown_.Items));
}

bool TBrdBrowser::scriptPageShown() const {
    return isVisible() && tcTreeView_->currentIndex() == ScriptTab;
}

void TBrdBrowser::AddLogLine(const QString& line) {
    // Without a port, LogTakesLine is told that changes are not shown.
    if (!LogTakesLine(scriptPageShown(), port_ && port_->ShowChange())) return;
    mmScript_->appendPlainText(line);
}

void TBrdBrowser::EvaluateLine() {
    const QString text = cbEval_->currentText().trimmed();
    if (text.isEmpty() || !port_) return;
    const TScriptOutcome outcome = EvaluateSafely(*port_, text);
    // The evaluator's own line shows whatever the log's page is doing.
    mmScript_->appendPlainText(EvalLogLine(text, outcome));
    QStringList history;
    for (int i = 0; i < cbEval_->count(); ++i)
        history << cbEval_->itemText(i);
    // The combo is refilled only when PushHistory reports a change, with its signals blocked
    // during the refill; the first entry is then selected.
    if (PushHistory(history, text)) {
        const QSignalBlocker quiet(cbEval_);
        cbEval_->clear();
        cbEval_->addItems(history);
    }
    cbEval_->setCurrentIndex(0);
}

void TBrdBrowser::reloadBoards() {
    if (!port_) return;
    const QString failure = ReloadLogLine(ReloadSafely(*port_));
    // Only a non-empty line from ReloadLogLine is logged.
    if (!failure.isEmpty()) mmScript_->appendPlainText(failure);
}

void TBrdBrowser::copyLog() {
    const QTextCursor selection = mmScript_->textCursor();
    // The document's paragraph separators become line feeds.
    const QString text = selection.hasSelection()
                             ? selection.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'))
                             : mmScript_->toPlainText();
    QApplication::clipboard()->setText(text);
}

} // namespace kx
