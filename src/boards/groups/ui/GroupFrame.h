#pragma once
// A group on screen: the title bar with its tools and the boards' tabs at
// the bottom. What the group does is TGroup's; this frame draws and forwards.

#include <QFrame>
#include <QHash>
#include <functional>

class QLabel;
class QMenu;
class QTabWidget;
class QToolButton;

namespace kx {

class IBoard;
class TGroup;
class TGroupDragger;
class UiHooks;

// Makes the widget that shows a board (its parent is set by the caller).
using BoardPageFactory = std::function<QWidget*(IBoard& board)>;

class TfmGroup : public QFrame {
    Q_OBJECT
public:
    static constexpr int MinHeight = 170, MaxHeight = 300, MinWidth = 250, MaxWidth = 500;

    // The group and the hooks must outlive the frame.
    TfmGroup(TGroup& group, BoardPageFactory pages, UiHooks& ui, QWidget* parent = nullptr);
    ~TfmGroup() override;

    TGroup& group() { return group_; }
    QTabWidget* tabs() const { return pcGroup_; }
    QLabel* title() const { return pnlTitle_; }
    QToolButton* addButton() const { return tbAddBrd_; }
    QToolButton* removeButton() const { return tbRemoveBrd_; }
    QToolButton* closeButton() const { return tbClose_; }
    // The board menu of the tab at `index`, prepared for it (pmBoard).
    QMenu* boardMenu(int index);
    // The title's menu (pmGroup): mini help, hyperlink, edit, save, close.
    QMenu* groupMenu() const { return pmGroup_; }
    // The board's page, made when first needed; null for a board this frame does not show.
    QWidget* page(const IBoard& board);
    // The page leaves its tab (to be shown in a pile) or comes back to it.
    QWidget* takePage(IBoard& board);
    void returnPage(IBoard& board);

    // Shows the group's state: title, tabs, the shown board, the active colours.
    void syncFromGroup();
    // Drags the tabs and the title and takes their drops.
    TGroupDragger* dragger() const { return dragger_; }

signals:
    void addRequested(kx::TfmGroup* frame);
    void closeRequested(kx::TfmGroup* frame);
    void entered(kx::TfmGroup* frame);
    void expandRequested(kx::IBoard* board);
    void restoreRequested(kx::IBoard* board);
    void miniHelpRequested(kx::TfmGroup* frame, int boardIndex);
    // The title of `source` was dropped on the title of `target` (this frame).
    void exchangeRequested(kx::TfmGroup* source, kx::TfmGroup* target);
    // "Edit...": the group dialog is wanted for this group.
    void editRequested(kx::TfmGroup* frame);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void boardOpened(IBoard& board, int index);
    void boardClosing(IBoard& board);
    void removeActiveBoard();

    TGroup& group_;
    BoardPageFactory makePage_;
    UiHooks& ui_;
    QLabel* pnlTitle_;
    QToolButton* tbAddBrd_;
    QToolButton* tbRemoveBrd_;
    QToolButton* tbClose_;
    QTabWidget* pcGroup_;
    QMenu* pmBoard_;
    QMenu* pmGroup_;
    TGroupDragger* dragger_;
    int menuIndex_ = -1;
    // Each tab holds a holder; the board's page is made the first time its
    // tab is shown (a start with many groups makes only the shown pages).
    QHash<const IBoard*, QWidget*> holders_;
    QHash<const IBoard*, QWidget*> pages_;
    QHash<const IBoard*, bool> taken_; // pages shown in a pile
};

} // namespace kx
