/*
 * Turns mouse gestures on a group frame's tab bar and title into drags, and answers the drops that
 * land there. A left press records where and on which widget it began, plus the board under it on
 * the tab bar. Once the mouse travels the platform's drag distance, a QDrag carries a
 * TGroupMimeData naming the source frame and board. On the target, drag events call the can/drop
 * pairs, which ask BoardDrop's rules for tabs or raise exchangeRequested for titles.
 */
#include "GroupDrag.h"

#include "boards/groups/BoardDrop.h"
#include "boards/groups/Group.h"
#include "boards/groups/ui/GroupFrame.h"
#include "core/messages/Messages.h"
#include "core/script/Board.h"
#include "platform/UiHooks.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>

namespace kx {

TGroupMimeData::TGroupMimeData(TfmGroup& source, const QString& board)
    : source_(&source)
    , board_(board) {
    setData(TabFormat, board.toUtf8());
}

TGroupMimeData::TGroupMimeData(TfmGroup& source)
    : source_(&source) {
    setData(TitleFormat, source.group().Name().toUtf8());
}

TGroupDragger::TGroupDragger(TfmGroup& frame, UiHooks& ui)
    : QObject(&frame)
    , frame_(frame)
    , ui_(ui) {
    // Both widgets share this filter, and eventFilter tells them apart by comparing with the tab
    // bar, so anything else counts as the title.
    for (QWidget* w :
         {static_cast<QWidget*>(frame_.tabs()->tabBar()), static_cast<QWidget*>(frame_.title())}) {
        w->setAcceptDrops(true);
        w->installEventFilter(this);
    }
}

namespace {
// Null for foreign data or when the source frame is gone, because the QPointer clears itself when
// its frame is deleted.
const TGroupMimeData* dragged(const QMimeData* data) {
    const auto* d = qobject_cast<const TGroupMimeData*>(data);
    return d && d->source() ? d : nullptr;
}
} // namespace

bool TGroupDragger::canDropTab(const QMimeData* data) const {
    const TGroupMimeData* d = dragged(data);
    return d && !d->isTitle() && CanDropTab(d->source()->group(), d->board(), frame_.group());
}

bool TGroupDragger::dropTab(const QMimeData* data, const QPoint& at) {
    if (!canDropTab(data)) return false;
    const TGroupMimeData* d = dragged(data);
    try {
        // tabAt gives -1 when the drop point is on no tab. Only a non-null result from DropTab
        // counts as done, and a thrown EM becomes a message and a refused drop.
        return DropTab(d->source()->group(), d->board(), frame_.group(),
                       frame_.tabs()->tabBar()->tabAt(at)) != nullptr;
    } catch (const EM& e) {
        ui_.showMessage(e.message());
        return false;
    }
}

bool TGroupDragger::canDropTitle(const QMimeData* data) const {
    const TGroupMimeData* d = dragged(data);
    return d && d->isTitle() && CanDropTitle(d->source()->group(), frame_.group());
}

bool TGroupDragger::dropTitle(const QMimeData* data) {
    if (!canDropTitle(data)) return false;
    emit exchangeRequested(dragged(data)->source(), &frame_);
    return true;
}

bool TGroupDragger::eventFilter(QObject* watched, QEvent* event) {
    const bool onTabs = watched == frame_.tabs()->tabBar();
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        const bool ok = onTabs ? canDropTab(drag->mimeData()) : canDropTitle(drag->mimeData());
        if (ok)
            drag->acceptProposedAction();
        else
            drag->ignore();
        // Drag events are always consumed, so the tab bar and label never handle them.
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const bool done =
            onTabs ? dropTab(drop->mimeData(), drop->position().toPoint()) : dropTitle(drop->mimeData());
        if (done)
            drop->acceptProposedAction();
        else
            drop->ignore();
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        return mouseEvent(watched, event);
    default:
        return false;
    }
}

bool TGroupDragger::mouseEvent(QObject* watched, QEvent* event) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = mouse->position().toPoint();
    if (event->type() == QEvent::MouseButtonPress) {
        // Only a left press arms a drag, so right clicks that open menus never start one.
        pressedOn_ = mouse->button() == Qt::LeftButton ? watched : nullptr;
        pressAt_ = at;
        pressedBoard_.clear();
        if (watched == frame_.tabs()->tabBar())
            if (const IBoard* board = frame_.group().BoardAt(frame_.tabs()->tabBar()->tabAt(at)))
                pressedBoard_ = board->BoardName();
        // This filter was installed after the frame's own, so it runs first; returning false lets
        // the tab bar switch tabs and the frame open its menus.
        return false;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        pressedOn_ = nullptr;
        return false;
    }
    // For example, a press at (10,5) and a move to (12,6) give a length of 3, below the usual
    // start distance, so the move passes on.
    if (pressedOn_ != watched || !(mouse->buttons() & Qt::LeftButton) ||
        (at - pressAt_).manhattanLength() < QApplication::startDragDistance())
        return false;
    startDrag(watched);
    return true;
}

void TGroupDragger::startDrag(QObject* watched) {
    const bool title = watched == frame_.title();
    pressedOn_ = nullptr;
    // A press outside any tab left no board name, so nothing is dragged.
    if (!title && pressedBoard_.isEmpty()) return;
    auto* drag = new QDrag(watched);
    drag->setMimeData(title ? new TGroupMimeData(frame_) : new TGroupMimeData(frame_, pressedBoard_));
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
}

} // namespace kx
