#pragma once
// The board browser in the first pile: the open boards by group, by kind or
// by keyword, the shown node's mini help, and the script host's log with a
// one-line evaluator ("Sc").

#include "boards/groups/BoardBrowser.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QPlainTextEdit;
class QStackedWidget;
class QTabBar;
class QTextEdit;
class QTreeWidget;

namespace kx {

class TBrdBrowser : public QWidget {
    Q_OBJECT
public:
    static constexpr int MaxLogLines = 2000;

    // The piles must outlive the browser.
    explicit TBrdBrowser(TGroups& groups, QWidget* parent = nullptr);

    // Evaluates a text with the script host: the result's text, or the error.
    std::function<QString(const QString&)> Evaluate;
    // Shows a board on its tab (double click on its node).
    std::function<void(int group, IBoard* board)> OnShowBoard;

    // Refills the tree of the view shown.
    void RefreshLists();
    // A traced script text; the log keeps the last 2000 lines.
    void AddLogLine(const QString& line);
    // Evaluates the combo's text and logs "> text = result".
    void EvaluateLine();

    QTabBar* views() const { return tcTreeView_; }
    QTreeWidget* tree() const { return TreeView1_; }
    QTextEdit* details() const { return mmMHelp_; }
    QPlainTextEdit* log() const { return mmScript_; }
    QComboBox* evalLine() const { return cbEval_; }

private:
    void showDetails();

    TGroups& groups_;
    QTabBar* tcTreeView_;
    QStackedWidget* pages_;
    QTreeWidget* TreeView1_;
    QTextEdit* mmMHelp_;
    QPlainTextEdit* mmScript_;
    QComboBox* cbEval_;
    std::vector<TBrowserNode> nodes_;
};

} // namespace kx
