#pragma once
// The frame every board shows in: a toolbar with the two expand buttons, the
// hyperlink and mini help buttons and the board's name while expanded, over
// the board's own content. The state is the TBoard's; the frame shows it and
// passes its buttons on.

#include <QPointer>
#include <QWidget>
#include <memory>

class QAction;
class QHBoxLayout;
class QLabel;
class QToolBar;
class QToolButton;

namespace kx {

class TBoard;
class UiHooks;

class BoardFrame : public QWidget {
    Q_OBJECT
public:
    // `board` and `ui` must outlive the frame.
    BoardFrame(TBoard& board, UiHooks& ui, QWidget* sheet = nullptr);
    // The frame owns the board: it goes with the frame, after the frame has
    // let go of its events.
    BoardFrame(std::unique_ptr<TBoard> board, UiHooks& ui, QWidget* sheet = nullptr);
    ~BoardFrame() override;

    TBoard& board() { return board_; }
    // The tab sheet (the normal parent) and the piles frame (the parent while
    // full-expanded).
    void setSheet(QWidget* sheet);
    void setPilesFrame(QWidget* pilesFrame);

    // Where a derived board puts its controls, below the toolbar.
    QWidget* content() const { return content_; }
    // A derived board's own toolbar, left of the frame's.
    void addLeftToolBar(QToolBar* toolBar);

    QToolButton* pileButton() const { return pileButton_; }
    QToolButton* fullButton() const { return fullButton_; }
    QToolButton* hyperlinkButton() const { return hyperlinkButton_; }
    QToolButton* miniHelpButton() const { return miniHelpButton_; }
    QLabel* caption() const { return caption_; }

    // Shows the board's state: the expand buttons, the caption, enabled.
    void syncFromBoard();

signals:
    // The mini help window is asked for the board.
    void miniHelpRequested(kx::TBoard& board);

protected:
    UiHooks& ui() { return ui_; }

private:
    void reparent(bool toPilesFrame);

    std::unique_ptr<TBoard> owned_; // null when the board lives elsewhere
    TBoard& board_;
    UiHooks& ui_;
    QPointer<QWidget> sheet_;
    QPointer<QWidget> pilesFrame_;
    QHBoxLayout* toolRow_ = nullptr;
    QToolBar* baseToolBar_ = nullptr;
    QToolButton* pileButton_ = nullptr;
    QToolButton* fullButton_ = nullptr;
    QToolButton* hyperlinkButton_ = nullptr;
    QToolButton* miniHelpButton_ = nullptr;
    QLabel* caption_ = nullptr;
    QAction* captionAction_ = nullptr;
    QWidget* content_ = nullptr;
};

} // namespace kx
