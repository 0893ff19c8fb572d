#pragma once
// The board browser in the first pile: the open boards by group, by kind or
// by keyword with the selected node's details (mini help, descriptive rows,
// items), and the script host's log with a one-line evaluator ("Sc").

#include "boards/groups/BoardBrowser.h"
#include "boards/groups/BoardBrowserDetails.h"
#include "core/script/ScriptLog.h"

#include <QWidget>
#include <functional>

class QAction;
class QComboBox;
class QPlainTextEdit;
class QSplitter;
class QStackedWidget;
class QTabBar;
class QTabWidget;
class QTableWidget;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace kx {

class IBrowserPort;

class TBrdBrowser : public QWidget {
    Q_OBJECT
public:
    static constexpr int MaxLogLines = TScriptLog::MaxLines;

    // The piles and the port must outlive the browser; without a port the
    // evaluator, the reload and global objects are not available.
    explicit TBrdBrowser(TGroups& groups, IBrowserPort* port = nullptr, QWidget* parent = nullptr);

    // Makes the board's group active and shows the board on its tab (double click on its node).
    std::function<void(int group, IBoard* board)> OnShowBoard;

    // Refills the tree of the view shown.
    void RefreshLists();
    // A traced script text: logged while the script page shows or with
    // ShowChange; the log keeps the last 2000 lines.
    void AddLogLine(const QString& line);
    // Evaluates the combo's text and logs "> text = result".
    void EvaluateLine();

    QTabBar* views() const { return tcTreeView_; }
    QTreeWidget* tree() const { return TreeView1_; }
    QSplitter* splitter() const { return split_; }
    QTabWidget* detailPages() const { return details_; }
    QTextEdit* details() const { return mmMHelp_; }
    QTableWidget* info() const { return vleInfo_; }
    QTableWidget* items() const { return vleItems_; }
    QAction* copyDetails() const { return copyDetails_; }
    QPlainTextEdit* log() const { return mmScript_; }
    QComboBox* evalLine() const { return cbEval_; }
    QAction* reloadAction() const { return tbReload_; }
    QAction* copyLogAction() const { return tbCopy_; }
    QAction* clearLogAction() const { return tbClear_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeTreePage();
    QWidget* makeScriptPage();
    QAction* addTool(QWidget* bar, const char* name, const QString& hint, void (TBrdBrowser::*slot)());
    const TBrowserNode* nodeOf(const QTreeWidgetItem* item) const;
    const TBrowserNode* currentNode() const;
    QStringList nodePath(const QTreeWidgetItem* item) const;
    void showDetails();
    void reloadBoards();
    void copyLog();
    void copyDetailRows();
    bool scriptPageShown() const;

    TGroups& groups_;
    IBrowserPort* port_;
    QTabBar* tcTreeView_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QSplitter* split_ = nullptr;
    QTreeWidget* TreeView1_ = nullptr;
    QTabWidget* details_ = nullptr;
    QTextEdit* mmMHelp_ = nullptr;
    QTableWidget* vleInfo_ = nullptr;
    QTableWidget* vleItems_ = nullptr;
    QAction* copyDetails_ = nullptr;
    QPlainTextEdit* mmScript_ = nullptr;
    QComboBox* cbEval_ = nullptr;
    QAction* tbReload_ = nullptr;
    QAction* tbCopy_ = nullptr;
    QAction* tbClear_ = nullptr;
    std::vector<TBrowserNode> nodes_;
    TNodeDetails shown_;
};

} // namespace kx
