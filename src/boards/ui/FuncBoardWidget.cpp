/*
 * Draws a function board and forwards what the user does to its TFunc. A button decides at the
 * press whether a move may start a drag; past the drag distance it calls startDrag, which marks
 * the TFunc as dragging while the drag runs, and a release goes to ButtonReleased. A drag carries
 * a FuncMimeData naming the source widget and slot, checked through CanDrop on enter, move and
 * drop. The TFunc calls back through OnViewChanged to redraw and OnMenuRequested to show the menu;
 * user commands run inside atTheEdge.
 */
#include "FuncBoardWidget.h"

#include "boards/func/Func.h"
#include "boards/func/FuncButtons.h"
#include "core/messages/Messages.h"
#include "core/text/TextHelpers.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QToolBar>
#include <QVBoxLayout>

namespace kx {

namespace {

// The template every button is styled after: a grey face in a dark frame,
// a blue frame under the mouse, corner radius 2.
const QString kButtonStyle = QStringLiteral(
    "QPushButton { background: #f0f0f0; border: 1px solid #6c6c6c; border-radius: 2px; padding: 1px; }"
    "QPushButton:hover { border: 2px solid #0000d5; }");

// Runs a user's command at the edge of the program: what it raises is shown
// here and goes no further into the event loop.
template <class Command> void atTheEdge(Command&& command) {
    // Only EM is caught here; any other exception goes on.
    try {
        command();
    } catch (const EM& failure) {
        ShowFailure(failure);
    }
}

} // namespace

// --- a button

FuncButton::FuncButton(FuncBoardWidget& board, int slot, QWidget* parent)
    : QPushButton(parent)
    , board_(board)
    , slot_(slot) {
    // Every button is a drop target; NoFocus leaves the keyboard focus where it was when a button
    // is clicked.
    setAcceptDrops(true);
    setFocusPolicy(Qt::NoFocus);
}

void FuncButton::mousePressEvent(QMouseEvent* event) {
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    // Whether a drag may start is settled once, at the press, from the mouse button, Shift and
    // whether the slot holds a function.
    dragArmed_ =
        FuncButtonStartsDrag(event->button() == Qt::LeftButton, shift, board_.func().IsDefined(slot_));
    // The press point is where the drag distance is measured from.
    pressAt_ = event->position().toPoint();
    QPushButton::mousePressEvent(event);
}

void FuncButton::mouseMoveEvent(QMouseEvent* event) {
    // Manhattan distance: a press at (10, 10) and a move to (13, 12) give 3 + 2 = 5, a drag when
    // the platform's start distance is 5 or less.
    if (dragArmed_ &&
        (event->position().toPoint() - pressAt_).manhattanLength() >= QApplication::startDragDistance()) {
        // Disarmed first, so moves after the blocking drag start no second one; setDown(false)
        // lets the button spring back before the drag runs.
        dragArmed_ = false;
        setDown(false);
        board_.startDrag(slot_);
        return;
    }
    QPushButton::mouseMoveEvent(event);
}

void FuncButton::mouseReleaseEvent(QMouseEvent* event) {
    dragArmed_ = false;
    QPushButton::mouseReleaseEvent(event);
    const bool left = event->button() == Qt::LeftButton;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    // Every release, of any mouse button, reaches the board with which button it was and Shift;
    // the board decides what it means.
    atTheEdge([&] { board_.func().ButtonReleased(slot_, left, shift); });
}

void FuncButton::dragEnterEvent(QDragEnterEvent* event) {
    // Enter and move ask the same question, so a button that refuses shows it at once and keeps
    // showing it while the cursor is over it.
    if (board_.canAccept(event->mimeData(), slot_))
        event->acceptProposedAction();
    else
        event->ignore();
}

void FuncButton::dragMoveEvent(QDragMoveEvent* event) {
    if (board_.canAccept(event->mimeData(), slot_))
        event->acceptProposedAction();
    else
        event->ignore();
}

void FuncButton::dropEvent(QDropEvent* event) {
    if (board_.drop(event->mimeData(), slot_))
        event->acceptProposedAction();
    else
        event->ignore();
}

FuncMimeData::FuncMimeData(FuncBoardWidget& source, int slot)
    : source_(&source)
    , slot_(slot) {
    // The slot is also stored as text under Format (slot 7 gives "7"); canAccept and drop read the
    // typed source and slot instead.
    setData(Format, QByteArray::number(slot));
}

// --- the board

FuncBoardWidget::FuncBoardWidget(std::unique_ptr<TFunc> board, UiHooks& ui, QWidget* sheet)
    : BoardFrame(std::unique_ptr<TBoard>(std::move(board)), ui, sheet)
    , func_(static_cast<TFunc*>(&this->board())) {
    build();
}

FuncBoardWidget::FuncBoardWidget(TFunc& board, UiHooks& ui, QWidget* sheet)
    : BoardFrame(board, ui, sheet)
    , func_(&board) {
    build();
}

void FuncBoardWidget::build() {
    funcToolBar_ = new QToolBar(this);
    funcToolBar_->setObjectName(QStringLiteral("FuncToolBar"));
    QAction* edit = funcToolBar_->addAction(QStringLiteral("Edit"));
    edit->setObjectName(QStringLiteral("tbEdit"));
    edit->setToolTip(QStringLiteral("Edit"));
    edit->setStatusTip(QStringLiteral("Edit the function board"));
    // The board's edit command runs at the edge like the others, so its EM is shown here.
    connect(edit, &QAction::triggered, this, [this] { atTheEdge([this] { func_->EditBoardClicked(); }); });
    addLeftToolBar(funcToolBar_);

    auto* layout = new QVBoxLayout(content());
    layout->setContentsMargins(0, 0, 0, 0);
    grid_ = new QWidget(content());
    // One style sheet for the twenty buttons: each of its own would be
    // parsed and polished twenty times over.
    grid_->setStyleSheet(kButtonStyle);
    layout->addWidget(grid_);
    // Slot n is stored at index n - 1.
    for (int slot = 1; slot <= TInnerFB::SlotCount; ++slot)
        buttons_[size_t(slot - 1)] = new FuncButton(*this, slot, grid_);
    // Resizes of the grid reach eventFilter, which lays the buttons out again.
    grid_->installEventFilter(this);

    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("PopupMenu"));
    miniHelpItem_ = menu_->addAction(MenuMiniHelp);
    miniHelpItem_->setStatusTip(QStringLiteral("Show the function MiniHelp"));
    hyperlinkItem_ = menu_->addAction(MenuHyperlink);
    hyperlinkItem_->setStatusTip(QStringLiteral("Follow the function hyperlink"));
    editItem_ = menu_->addAction(MenuEdit);
    editItem_->setStatusTip(QStringLiteral("Edit the function"));
    deleteItem_ = menu_->addAction(MenuDelete);
    deleteItem_->setStatusTip(QStringLiteral("Delete the function"));
    // menuSlot_ is read when the item is triggered, so the action works on the slot prepareMenu
    // was last called for.
    connect(miniHelpItem_, &QAction::triggered, this,
            [=, this] { atTheEdge([&] { func_->MiniHelpClicked(menuSlot_); }); });
    connect(hyperlinkItem_, &QAction::triggered, this,
            [=, this] { atTheEdge([&] { func_->HyperlinkClicked(menuSlot_); }); });
    connect(editItem_, &QAction::triggered, this,
            [=, this] { atTheEdge([&] { func_->EditClicked(menuSlot_); }); });
    connect(deleteItem_, &QAction::triggered, this,
            [=, this] { atTheEdge([&] { func_->DeleteClicked(menuSlot_); }); });

    func_->OnViewChanged = [this](TBoard&) {
        refreshButtons();
        syncFromBoard();
    };
    // The board asks for the menu; it is set up for that slot and pops up at the mouse.
    func_->OnMenuRequested = [this](TFunc&, int slot) {
        prepareMenu(slot);
        menu_->popup(QCursor::pos());
    };
    refreshButtons();
}

FuncBoardWidget::~FuncBoardWidget() {
    // A TFunc that outlives this widget must not call into it once it is gone.
    func_->OnViewChanged = nullptr;
    func_->OnMenuRequested = nullptr;
}

bool FuncBoardWidget::open(const QString& fileName) {
    // Frame and buttons are synced whether or not the board opened.
    const bool opened = func_->Create(fileName);
    syncFromBoard();
    refreshButtons();
    return opened;
}

void FuncBoardWidget::prepareMenu(int slot) {
    menuSlot_ = slot;
    // An empty slot gives null, and the menu is then built from a default tFn.
    const tFn* fn = func_->Slot(slot);
    const tFn empty;
    // Without content the board counts as not VBScript; any language but JScript counts as
    // VBScript.
    const bool vbscript = func_->Content() && func_->Content()->Language != ScriptLanguage::JScript;
    // False when SingleExpression is not set.
    const bool single = func_->SingleExpression && func_->SingleExpression();
    const TFuncMenu m = FuncButtonMenu(fn ? *fn : empty, vbscript, single);
    const std::pair<QAction*, const TMenuItem*> items[] = {{miniHelpItem_, &m.MiniHelp},
                                                           {hyperlinkItem_, &m.Hyperlink},
                                                           {editItem_, &m.Edit},
                                                           {deleteItem_, &m.Delete}};
    // Each item takes its caption, visibility and enabled state from the computed menu.
    for (const auto& [action, item] : items) {
        action->setText(item->Caption);
        action->setVisible(item->Visible);
        action->setEnabled(item->Enabled);
    }
}

void FuncBoardWidget::refreshButtons() {
    for (int slot = 1; slot <= TInnerFB::SlotCount; ++slot) {
        FuncButton* b = buttons_[size_t(slot - 1)];
        const tFn* fn = func_->Slot(slot);
        const tFn empty;
        const tFn& f = fn ? *fn : empty;
        b->setText(FuncButtonCaption(f));
        QFont font = b->font();
        font.setUnderline(FuncButtonUnderlined(f));
        b->setFont(font);
        const QString hint = FuncButtonHint(f);
        b->setProperty("kxHint", hint);
        // Only a defined function gets a tooltip: its signature, plus the trimmed help on a second
        // line when there is any.
        b->setToolTip(f.Defined
                          ? FuncSignature(f) +
                                (f.FnHelp.isEmpty() ? QString() : QLatin1Char('\n') + f.FnHelp.trimmed())
                          : QString());
        // The status tip is the help's first line, three spaces, then the signature.
        b->setStatusTip(FirstLine(f.FnHelp) + QStringLiteral("   ") + FuncSignature(f));
    }
    layoutButtons();
}

bool FuncBoardWidget::eventFilter(QObject* watched, QEvent* event) {
    // The event is only watched, never consumed here.
    if (watched == grid_ && event->type() == QEvent::Resize) layoutButtons();
    return BoardFrame::eventFilter(watched, event);
}

void FuncBoardWidget::layoutButtons() {
    const auto cells = FuncButtonGrid(grid_->width(), grid_->height());
    // Cell i goes to the button of slot i + 1.
    for (size_t i = 0; i < cells.size(); ++i)
        buttons_[i]->setGeometry(cells[i].Left, cells[i].Top, cells[i].Width, cells[i].Height);
}

bool FuncBoardWidget::canAccept(const QMimeData* data, int targetSlot) const {
    // Data from elsewhere fails the cast, and a destroyed source widget reads null through its
    // QPointer; either refuses the drop.
    const auto* f = qobject_cast<const FuncMimeData*>(data);
    // CanDrop gets the source board, which may be another board, its slot and the target slot.
    return f && f->source() && func_->CanDrop(f->source()->func(), f->slot(), targetSlot);
}

bool FuncBoardWidget::drop(const QMimeData* data, int targetSlot) {
    if (!canAccept(data, targetSlot)) return false;
    const auto* f = qobject_cast<const FuncMimeData*>(data);
    try {
        func_->Drop(f->source()->func(), f->slot(), targetSlot);
        return true;
    } catch (const EM& failure) {
        ShowFailure(failure);
        return false;
    }
}

void FuncBoardWidget::startDrag(int slot) {
    // The drag belongs to the dragged button; exec blocks until the drop or the cancel.
    auto* drag = new QDrag(button(slot));
    drag->setMimeData(new FuncMimeData(*this, slot));
    // The release that ends the drag is no click.
    func_->Dragging = true;
    drag->exec(Qt::MoveAction | Qt::CopyAction);
    // Cleared once exec returns, so later releases count as clicks again.
    func_->Dragging = false;
}

} // namespace kx
