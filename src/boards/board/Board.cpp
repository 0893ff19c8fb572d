/*
 * Implements the board state shared by every kind. It opens a board from a file and handles the
 * failure paths, switches the expand mode while keeping the button states consistent, and notifies
 * the frame through optional callbacks, each checked before it fires. Create calls the subclass's
 * OpenBoard. On failure it either keeps a highlighted board, disabled, or schedules the board's
 * removal. SetExpandMode reports every change through OnExpand.
 */
#include "Board.h"

#include "core/messages/Messages.h"
#include "core/system/Desktop.h"
#include "core/text/TextHelpers.h"

namespace kx {

TBoard::TBoard(BoardKind kind, QString groupName)
    : kind_(kind)
    , groupName_(std::move(groupName)) {}

bool TBoard::Create(const QString& fileName) {
    TraceLog(QStringLiteral("Opening board <") + fileName + QLatin1Char('>'));
    // Each Create starts from a clean state, so a retried open keeps no flag or error from an
    // earlier attempt.
    Closing = false;
    expandMode_ = TExpandMode::Normal;
    GroupIndex = -1;
    openError_.clear();
    bool opened = false;
    try {
        opened = OpenBoard(fileName);
    } catch (const EM& failure) {
        // The EM's message is kept for the caller and its reason goes only to the trace. A false
        // return from OpenBoard without a throw leaves openError_ empty.
        openError_ = failure.message();
        if (!failure.reason().isEmpty()) TraceLog(failure.reason());
    }
    if (opened) {
        ShowExpandButtons(ExpandableWhenOpen());
        FireUpdate();
        return true;
    }
    // Read but not registered: it stays to show what it holds, disabled.
    if (Highlighted) {
        SetEnabled(false);
        return true;
    }
    ScheduleRemoval();
    return false;
}

void TBoard::ScheduleRemoval() {
    // Closing is set before the handler runs, so the handler already sees the board as closing.
    Closing = true;
    if (OnRemovalScheduled) OnRemovalScheduled(*this);
}

void TBoard::SetExpandMode(TExpandMode mode) {
    // Both buttons are cleared first, so at most one is down afterwards. A Full request without a
    // piles frame leaves the mode unchanged, but still clears both buttons and fires OnExpand.
    pileDown_ = fullDown_ = false;
    switch (mode) {
    case TExpandMode::Normal:
        if (hasSheet_ && OnReparent) OnReparent(*this, TBoardParent::Sheet);
        expandMode_ = TExpandMode::Normal;
        break;
    case TExpandMode::Pile:
        // The piles frame moves the board when it handles OnExpand.
        pileDown_ = true;
        expandMode_ = TExpandMode::Pile;
        break;
    case TExpandMode::Full:
        // Without a piles frame there is nowhere to expand to.
        if (!hasPilesFrame_) break;
        fullDown_ = true;
        if (OnReparent) OnReparent(*this, TBoardParent::PilesFrame);
        expandMode_ = TExpandMode::Full;
        break;
    }
    if (OnExpand) OnExpand(*this);
}

QString TBoard::Description() const {
    return FirstLine(Info.MiniHelp);
}

bool TBoard::FollowHyperlink(UiHooks& ui) const {
    return OpenWebPage(Info.Hyperlink.trimmed(), Info.Keywords, ui);
}

void TBoard::SetEnabled(bool on) {
    // OnEnabledChanged fires only on a real change.
    if (enabled_ == on) return;
    enabled_ = on;
    if (OnEnabledChanged) OnEnabledChanged(*this);
}

void TBoard::FireUpdate() {
    if (OnUpdateContent) OnUpdateContent();
}

} // namespace kx
