/*
 * Draws one TGroup as a frame with a title bar, tool buttons and a bottom tab bar, and turns
 * clicks and menu choices into calls on the group or signals for the owner. Each board gets an
 * empty holder tab at once, and its real page is made by the factory only when that tab is current
 * or is asked for. The group's three callbacks keep the tabs in step: opening adds a holder,
 * closing deletes page and holder, and any change re-runs syncFromGroup. takePage and returnPage
 * move a page out to a pile and back, tracked in taken_.
 */
#include "GroupFrame.h"

#include "boards/groups/Group.h"
#include "boards/groups/ui/GroupDrag.h"
#include "core/messages/Messages.h"
#include "platform/UiHooks.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kx {

namespace {
// For example, "Add|Add a board to the group" gives the tip "Add" and the status text "Add a board
// to the group". A hint without '|' leaves the status text empty.
QToolButton* toolButton(QWidget* parent, const char* name, const QString& text, const QString& hint) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    // "Short|Long": the short part is the tip, the long part the status text.
    b->setToolTip(hint.section(QLatin1Char('|'), 0, 0));
    b->setStatusTip(hint.section(QLatin1Char('|'), 1));
    b->setAutoRaise(true);
    return b;
}
} // namespace

TfmGroup::TfmGroup(TGroup& group, BoardPageFactory pages, UiHooks& ui, QWidget* parent)
    : QFrame(parent)
    , group_(group)
    , makePage_(std::move(pages))
    , ui_(ui) {
    setObjectName(group.Name());
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setMinimumSize(MinWidth, MinHeight);
    setMaximumHeight(MaxHeight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);

    auto* titleBar = new QWidget(this);
    titleBar->setAutoFillBackground(true);
    auto* titleRow = new QHBoxLayout(titleBar);
    titleRow->setContentsMargins(2, 0, 0, 0);
    pnlTitle_ = new QLabel(titleBar);
    pnlTitle_->setObjectName(QStringLiteral("pnlTitle"));
    QFont bold = pnlTitle_->font();
    bold.setBold(true);
    pnlTitle_->setFont(bold);
    pnlTitle_->installEventFilter(this);
    titleRow->addWidget(pnlTitle_, 1);
    tbAddBrd_ =
        toolButton(titleBar, "tbAddBrd", QStringLiteral("+"), QStringLiteral("Add|Add a board to the group"));
    tbRemoveBrd_ = toolButton(titleBar, "tbRemoveBrd", QStringLiteral("-"),
                              QStringLiteral("Remove|Remove the active board from the group"));
    tbClose_ = toolButton(titleBar, "tbClose", QStringLiteral("x"), QStringLiteral("Close|Close the group"));
    for (QToolButton* b : {tbAddBrd_, tbRemoveBrd_, tbClose_})
        titleRow->addWidget(b);
    column->addWidget(titleBar);

    pcGroup_ = new QTabWidget(this);
    pcGroup_->setObjectName(QStringLiteral("pcGroup"));
    pcGroup_->setTabPosition(QTabWidget::South);
    pcGroup_->tabBar()->installEventFilter(this);
    column->addWidget(pcGroup_, 1);

    pmBoard_ = new QMenu(this);
    pmBoard_->setObjectName(QStringLiteral("pmBoard"));
    pmGroup_ = new QMenu(this);
    pmGroup_->setObjectName(QStringLiteral("pmGroup"));
    // -1 asks for the group's mini help; the board menu passes a board index instead.
    pmGroup_->addAction(QStringLiteral("MiniHelp..."), this, [this] { emit miniHelpRequested(this, -1); })
        ->setObjectName(QStringLiteral("mGrpMiniHelp"));
    pmGroup_
        ->addAction(QStringLiteral("Hyperlink..."), this,
                    [this] {
                        // A blank or whitespace-only hyperlink opens nothing.
                        const QString link = group_.GroupHyperlink.trimmed();
                        if (!link.isEmpty()) ui_.openDocument(link);
                    })
        ->setObjectName(QStringLiteral("mGrpHyperlink"));
    pmGroup_->addAction(QStringLiteral("Edit..."), this, [this] { emit editRequested(this); })
        ->setObjectName(QStringLiteral("mGrpEdit"));
    pmGroup_
        ->addAction(QStringLiteral("Save"), this,
                    [this] {
                        try {
                            group_.SaveGroup();
                        } catch (const EM& e) {
                            ui_.showMessage(e.message());
                        }
                    })
        ->setObjectName(QStringLiteral("mSave"));
    pmGroup_->addAction(QStringLiteral("Close"), this, [this] { emit closeRequested(this); })
        ->setObjectName(QStringLiteral("mGrpClose"));

    connect(tbAddBrd_, &QToolButton::clicked, this, [this] {
        // entered goes first, so the receiver already treats this group as current when the add
        // request arrives.
        emit entered(this);
        emit addRequested(this);
    });
    connect(tbRemoveBrd_, &QToolButton::clicked, this, [this] { removeActiveBoard(); });
    connect(tbClose_, &QToolButton::clicked, this, [this] {
        if (ui_.askYesNo(QStringLiteral("Remove the active group ?")) != MsgButton::Yes) return;
        emit closeRequested(this);
    });
    // Builds the page lazily when its tab first shows. It writes back to the group only when the
    // index differs, so syncFromGroup setting the current tab does not loop. It skips -1, which is
    // reported when the last tab goes.
    connect(pcGroup_, &QTabWidget::currentChanged, this, [this](int index) {
        if (IBoard* board = group_.BoardAt(index)) page(*board);
        if (index >= 0 && index != group_.ActiveBoardIndex()) group_.SetActiveBoard(index);
    });

    // The dragger is a QObject child of this frame, and its exchange signal is re-emitted as the
    // frame's own.
    dragger_ = new TGroupDragger(*this, ui_);
    connect(dragger_, &TGroupDragger::exchangeRequested, this, &TfmGroup::exchangeRequested);

    // Boards already open get their tabs before the callbacks are hooked, so none is added twice.
    // The final sync then sets the title, order and current tab.
    for (int i = 0; i < group_.BoardCount(); ++i)
        boardOpened(*group_.BoardAt(i), i);
    group_.OnBoardOpened = [this](IBoard& board, int index) { boardOpened(board, index); };
    group_.OnBoardClosing = [this](IBoard& board) { boardClosing(board); };
    group_.OnChanged = [this] { syncFromGroup(); };
    syncFromGroup();
}

TfmGroup::~TfmGroup() {
    // Cleared first so the group cannot call back into a frame being destroyed.
    group_.OnBoardOpened = nullptr;
    group_.OnBoardClosing = nullptr;
    group_.OnChanged = nullptr;
    // The pages go before the boards they show.
    for (QWidget* page : std::as_const(pages_))
        delete page;
    pages_.clear();
}

void TfmGroup::boardOpened(IBoard& board, int index) {
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    holders_.insert(&board, holder);
    pcGroup_->insertTab(index, holder, board.BoardName());
    // insertTab on an empty tab widget also makes the tab current, and currentChanged then builds
    // the page.
    if (index == group_.ActiveBoardIndex() || pcGroup_->currentIndex() == index) page(board);
}

QWidget* TfmGroup::page(const IBoard& board) {
    // The page is made once per board and cached. A board without a holder belongs to no tab of
    // this frame, so the result is null.
    if (QWidget* made = pages_.value(&board)) return made;
    QWidget* holder = holders_.value(&board);
    if (!holder) return nullptr;
    QWidget* made = makePage_ ? makePage_(const_cast<IBoard&>(board)) : nullptr;
    // When there is no factory or it gives null, a label with the board's name stands in as the
    // page.
    if (!made) made = new QLabel(board.BoardName());
    pages_.insert(&board, made);
    // A page shown in a pile is not put back into its holder here.
    if (!taken_.value(&board)) holder->layout()->addWidget(made);
    return made;
}

void TfmGroup::boardClosing(IBoard& board) {
    taken_.remove(&board);
    // Deleting the holder also takes its tab out of the tab widget.
    delete pages_.take(&board);
    delete holders_.take(&board);
}

QWidget* TfmGroup::takePage(IBoard& board) {
    QWidget* made = page(board);
    // A second take returns the same page and changes nothing.
    if (!made || taken_.value(&board)) return made;
    taken_.insert(&board, true);
    // removeWidget keeps the holder as the parent; the caller reparents the page to show it in the
    // pile.
    holders_.value(&board)->layout()->removeWidget(made);
    // The tab is hidden rather than removed, so the holder and its index in the group stay valid.
    pcGroup_->setTabVisible(pcGroup_->indexOf(holders_.value(&board)), false);
    return made;
}

void TfmGroup::returnPage(IBoard& board) {
    // Does nothing for a page that is not in a pile.
    if (!taken_.take(&board)) return;
    QWidget* holder = holders_.value(&board);
    QWidget* made = pages_.value(&board);
    made->setParent(holder);
    holder->layout()->addWidget(made);
    // Reparenting hides a widget, so it must be shown again.
    made->show();
    pcGroup_->setTabVisible(pcGroup_->indexOf(holder), true);
    // Resyncs so the returned tab becomes current again if it is the group's active board.
    syncFromGroup();
}

void TfmGroup::syncFromGroup() {
    pnlTitle_->setText(QLatin1Char(' ') + group_.Name());
    setObjectName(group_.Name());
    // The whole mini help as the tip, its first line in the status bar.
    pnlTitle_->setToolTip(group_.GroupMiniHelp.join(QLatin1Char('\n')));
    pnlTitle_->setStatusTip(group_.Description());
    // The active group's title in the active-caption colours.
    QPalette p = pnlTitle_->parentWidget()->palette();
    // The active group takes Highlight and HighlightedText from the active colour group. An
    // inactive one is then overridden with Mid and Light, so it looks dimmed rather than merely
    // unfocused.
    const QPalette::ColorGroup colours = group_.Active ? QPalette::Active : QPalette::Inactive;
    p.setColor(QPalette::Window, palette().color(colours, QPalette::Highlight));
    p.setColor(QPalette::WindowText, palette().color(colours, QPalette::HighlightedText));
    if (!group_.Active) {
        p.setColor(QPalette::Window, palette().color(QPalette::Mid));
        p.setColor(QPalette::WindowText, palette().color(QPalette::Light));
    }
    pnlTitle_->parentWidget()->setPalette(p);
    pnlTitle_->setPalette(p);
    // Tabs in the group's order.
    for (int i = 0; i < group_.BoardCount(); ++i) {
        IBoard& board = *group_.BoardAt(i);
        const int at = pcGroup_->indexOf(holders_.value(&board));
        if (at >= 0 && at != i) pcGroup_->tabBar()->moveTab(at, i);
        if (at >= 0) {
            pcGroup_->setTabText(i, board.BoardName());
            pcGroup_->setTabToolTip(i, group_.BoardDescription(i));
        }
    }
    tbRemoveBrd_->setEnabled(group_.BoardCount() > 0);
    if (group_.ActiveBoardIndex() >= 0 && pcGroup_->currentIndex() != group_.ActiveBoardIndex())
        pcGroup_->setCurrentIndex(group_.ActiveBoardIndex());
    // Makes sure the active board's page exists even when the current tab did not change.
    if (IBoard* shown = group_.ActiveBoard()) page(*shown);
}

void TfmGroup::removeActiveBoard() {
    if (group_.BoardCount() == 0) return;
    if (ui_.askYesNo(QStringLiteral("Remove the active board ?")) != MsgButton::Yes) return;
    // The tab stays until the group calls OnBoardClosing, which reaches boardClosing.
    group_.RequestCloseBoard(group_.ActiveBoardIndex());
}

QMenu* TfmGroup::boardMenu(int index) {
    // One menu is rebuilt on each call. The actions read menuIndex_ when triggered, so they always
    // act on the tab the menu was last opened for.
    menuIndex_ = index;
    pmBoard_->clear();
    IBoard* board = group_.BoardAt(index);
    if (!board) return pmBoard_;
    QAction* help = pmBoard_->addAction(QStringLiteral("MiniHelp..."), this,
                                        [this] { emit miniHelpRequested(this, menuIndex_); });
    help->setObjectName(QStringLiteral("mBrdMiniHelp"));
    pmBoard_->addSeparator();
    QAction* left = pmBoard_->addAction(QStringLiteral("Move Left"), this,
                                        [this] { group_.MoveBoard(menuIndex_, menuIndex_ - 1); });
    left->setEnabled(index > 0);
    QAction* right = pmBoard_->addAction(QStringLiteral("Move Right"), this,
                                         [this] { group_.MoveBoard(menuIndex_, menuIndex_ + 1); });
    // With 3 boards, index 2 gives 3 < 3, so Move Right is disabled on the last tab.
    right->setEnabled(index + 1 < group_.BoardCount());
    // taken_ holds only true entries, because returnPage and boardClosing remove them, so contains
    // means the page is in a pile.
    const bool inPile = taken_.contains(board);
    pmBoard_->addAction(inPile ? QStringLiteral("Restore") : QStringLiteral("Expand to Pile"), this,
                        [this, inPile] {
                            IBoard* b = group_.BoardAt(menuIndex_);
                            if (!b) return;
                            if (inPile)
                                emit restoreRequested(b);
                            else
                                emit expandRequested(b);
                        });
    if (group_.CanRenameBoard(index)) {
        QAction* rename = pmBoard_->addAction(QStringLiteral("Rename..."), this, [this] {
            try {
                group_.RenameBoardAt(menuIndex_); // the group's change redraws the tabs
            } catch (const EM& e) {
                ui_.showMessage(e.message());
            }
        });
        rename->setObjectName(QStringLiteral("mBrdRename"));
    }
    pmBoard_->addAction(QStringLiteral("New User Data Board"), this, [this] {
        try {
            group_.OpenBoardAt(-1, QString());
        } catch (const EM& e) {
            ui_.showMessage(e.message());
        }
    });
    pmBoard_->addSeparator();
    // This closes the tab the menu was opened on, which need not be the active board.
    QAction* close = pmBoard_->addAction(QStringLiteral("Close"), this, [this] {
        if (ui_.askYesNo(QStringLiteral("Remove the active board ?")) == MsgButton::Yes)
            group_.RequestCloseBoard(menuIndex_);
    });
    close->setObjectName(QStringLiteral("mBrdClose"));
    return pmBoard_;
}

bool TfmGroup::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pcGroup_->tabBar() && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        emit entered(this);
        // A right press on a tab opens its menu and is consumed, so the tab does not become
        // current. A right press on the bar outside any tab is consumed too, with no menu.
        if (mouse->button() == Qt::RightButton) {
            const int index = pcGroup_->tabBar()->tabAt(mouse->position().toPoint());
            if (index >= 0) boardMenu(index)->popup(mouse->globalPosition().toPoint());
            return true;
        }
    }
    if (watched == pnlTitle_ && event->type() == QEvent::MouseButtonPress) {
        emit entered(this);
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            pmGroup_->popup(mouse->globalPosition().toPoint());
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void TfmGroup::mousePressEvent(QMouseEvent* event) {
    // A click anywhere on the frame's own area also marks the group as entered.
    emit entered(this);
    QFrame::mousePressEvent(event);
}

} // namespace kx
