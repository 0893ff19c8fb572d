/*
 * Gives every board its frame and keeps that frame in step with the TBoard. The constructor builds
 * a toolbar row over an empty content area, wires the four buttons to the board, and gives the
 * board callbacks for reparenting, deferred deletion and enabled changes. Each button goes to the
 * board first, then syncFromBoard copies the board's state back, so the widgets keep no state of
 * their own; the destructor clears the callbacks.
 */
#include "BoardFrame.h"

#include "boards/board/Board.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace kx {

namespace {

// Toolbar buttons of the frame: 19 x 20 pixels.
constexpr int ButtonWidth = 19, ButtonHeight = 20;

QToolButton* toolButton(QToolBar* bar, const QString& text, const QString& hint, bool checkable) {
    auto* action = bar->addAction(text);
    action->setCheckable(checkable);
    // «short|long»: the short part is the tooltip, the long part the status text.
    const qsizetype bar_ = hint.indexOf(QLatin1Char('|'));
    action->setToolTip(hint.left(bar_));
    action->setStatusTip(hint.mid(bar_ + 1));
    auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
    // The whole «short|long» hint also stays on the button as its kxHint property.
    button->setFixedSize(ButtonWidth, ButtonHeight);
    button->setProperty("kxHint", hint);
    return button;
}

} // namespace

BoardFrame::BoardFrame(std::unique_ptr<TBoard> board, UiHooks& ui, QWidget* sheet)
    : BoardFrame(*board, ui, sheet) {
    // *board was taken before the move, so the other constructor already holds the reference;
    // owned_, declared first, is destroyed last, after the destructor has cleared the callbacks.
    owned_ = std::move(board);
}

BoardFrame::BoardFrame(TBoard& board, UiHooks& ui, QWidget* sheet)
    : QWidget(sheet)
    , board_(board)
    , ui_(ui)
    , sheet_(sheet) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* toolPanel = new QWidget(this);
    toolPanel->setObjectName(QStringLiteral("pnlToolBar"));
    toolRow_ = new QHBoxLayout(toolPanel);
    toolRow_->setContentsMargins(0, 0, 0, 0);
    toolRow_->setSpacing(0);
    baseToolBar_ = new QToolBar(toolPanel);
    baseToolBar_->setObjectName(QStringLiteral("BaseToolBar"));
    // Icons get 15 x 16, two pixels inside each edge of a button.
    baseToolBar_->setIconSize(QSize(ButtonWidth - 4, ButtonHeight - 4));
    baseToolBar_->addSeparator();
    pileButton_ = toolButton(baseToolBar_, QStringLiteral("P"),
                             QStringLiteral("Pile-expand|Expand the board to the size of a pile"), true);
    fullButton_ =
        toolButton(baseToolBar_, QStringLiteral("F"),
                   QStringLiteral("Full-expand|Expand the board to the size of a group panel"), true);
    hyperlinkButton_ = toolButton(baseToolBar_, QStringLiteral("@"),
                                  QStringLiteral("Hyperlink|Follow the hyperlink"), false);
    miniHelpButton_ =
        toolButton(baseToolBar_, QStringLiteral("?"), QStringLiteral("MiniHelp|Show MiniHelp"), false);
    baseToolBar_->addSeparator();
    caption_ = new QLabel(baseToolBar_);
    caption_->setObjectName(QStringLiteral("stCaption"));
    caption_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The caption sits in the toolbar through this action, which syncFromBoard hides or shows.
    captionAction_ = baseToolBar_->addWidget(caption_);
    // Stretch 1 gives the frame's toolbar the spare width; a derived board's toolbar goes in front
    // of it at index 0.
    toolRow_->addWidget(baseToolBar_, 1);
    column->addWidget(toolPanel);
    content_ = new QWidget(this);
    column->addWidget(content_, 1);

    // clicked passes the button's new checked state; the board decides, and the resync may set the
    // button back to what the board keeps.
    connect(pileButton_, &QToolButton::clicked, this, [this](bool down) {
        board_.PileButtonClicked(down);
        syncFromBoard();
    });
    connect(fullButton_, &QToolButton::clicked, this, [this](bool down) {
        board_.FullButtonClicked(down);
        syncFromBoard();
    });
    connect(hyperlinkButton_, &QToolButton::clicked, this, [this] { board_.FollowHyperlink(ui_); });
    connect(miniHelpButton_, &QToolButton::clicked, this, [this] { emit miniHelpRequested(board_); });

    // The board decides where the frame belongs: the piles frame, else the sheet.
    board_.OnReparent = [this](TBoard&, TBoardParent parent) {
        reparent(parent == TBoardParent::PilesFrame);
    };
    // A board that failed to open goes once the event that opened it is done;
    // deleteLater drops the request for a frame already destroyed.
    board_.OnRemovalScheduled = [this](TBoard&) { deleteLater(); };
    board_.OnEnabledChanged = [this](TBoard&) { syncFromBoard(); };
    board_.SetHasSheet(sheet != nullptr);
    syncFromBoard();
}

BoardFrame::~BoardFrame() {
    // A board that outlives this frame must not call into it once it is gone.
    board_.OnReparent = nullptr;
    board_.OnRemovalScheduled = nullptr;
    board_.OnEnabledChanged = nullptr;
}

void BoardFrame::setSheet(QWidget* sheet) {
    sheet_ = sheet;
    board_.SetHasSheet(sheet != nullptr);
}

void BoardFrame::setPilesFrame(QWidget* pilesFrame) {
    pilesFrame_ = pilesFrame;
    board_.SetHasPilesFrame(pilesFrame != nullptr);
}

void BoardFrame::addLeftToolBar(QToolBar* toolBar) {
    toolRow_->insertWidget(0, toolBar);
}

void BoardFrame::reparent(bool toPilesFrame) {
    QWidget* target = toPilesFrame ? pilesFrame_.data() : sheet_.data();
    // Nothing happens without a target (never set, or destroyed, since a QPointer then reads null)
    // or when the frame is already there.
    if (!target || parentWidget() == target) return;
    const bool shown = isVisible();
    // setParent hides the widget, so it is shown again if it was visible, and always when it goes
    // to the piles frame.
    setParent(target);
    if (shown || toPilesFrame) show();
}

void BoardFrame::syncFromBoard() {
    // A toolbar shows and hides its widgets through their actions.
    pileButton_->defaultAction()->setVisible(board_.Expandable());
    fullButton_->defaultAction()->setVisible(board_.Expandable());
    pileButton_->setChecked(board_.PileButtonDown());
    fullButton_->setChecked(board_.FullButtonDown());
    caption_->setText(board_.BoardName());
    captionAction_->setVisible(board_.CaptionVisible());
    // Only the content is disabled; the toolbar stays usable.
    content_->setEnabled(board_.Enabled());
}

} // namespace kx
