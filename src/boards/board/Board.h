#pragma once
// What every board shares, apart from drawing: its kind, file and descriptive
// record, the expand mode, and the protocol by which a board is opened from a
// file and removed again when it cannot be. The frame widget in boards/ui
// shows this state and forwards its buttons here.

#include "core/script/Board.h"
#include "databoards/BrdInfo.h"

#include <QString>
#include <functional>

namespace kx {

class UiHooks;

enum class TExpandMode : uint8_t { Normal = 0, Pile = 1, Full = 2 };
// Where a board's widget belongs: its tab sheet, or the piles frame while
// full-expanded.
enum class TBoardParent { Sheet, PilesFrame };

class TBoard : public IBoard {
public:
    using Event = std::function<void(TBoard&)>;

    TBoard(BoardKind kind, QString groupName);

    // Opens the board from `fileName` (the creation protocol): false when the
    // open failed and the board has scheduled its removal; OpenError() then
    // says why, for the caller to show. A function board that was read but
    // not registered stays, disabled and highlighted.
    bool Create(const QString& fileName);
    // Why the last Create failed; empty when it did not (or was cancelled).
    const QString& OpenError() const { return openError_; }

    // Loads the board from its file and registers it with the board manager.
    // False when the user cancelled; throws EM with the reason when the
    // board cannot be opened.
    virtual bool OpenBoard(const QString& fileName) = 0;
    // Unregisters the board; whether it may be removed.
    virtual bool CloseBoard() = 0;
    // Redraws the content.
    virtual void RefreshView() = 0;
    // Whether the expand buttons show once the board is open.
    virtual bool ExpandableWhenOpen() const { return true; }

    // --- expanding
    void SetExpandMode(TExpandMode mode);
    TExpandMode ExpandMode() const { return expandMode_; }
    void ShowExpandButtons(bool on) { expandable_ = on; }
    bool Expandable() const { return expandable_; }
    bool PileButtonDown() const { return pileDown_; }
    bool FullButtonDown() const { return fullDown_; }
    // The board name is shown in the toolbar while expanded.
    bool CaptionVisible() const { return expandMode_ != TExpandMode::Normal; }
    // The two expand buttons: `down` is the button's state after the click.
    void PileButtonClicked(bool down) { SetExpandMode(down ? TExpandMode::Pile : TExpandMode::Normal); }
    void FullButtonClicked(bool down) { SetExpandMode(down ? TExpandMode::Full : TExpandMode::Normal); }
    // Set by the group: whether there is a sheet and a piles frame to move to.
    void SetHasSheet(bool on) { hasSheet_ = on; }
    void SetHasPilesFrame(bool on) { hasPilesFrame_ = on; }
    bool HasPilesFrame() const { return hasPilesFrame_; }

    // --- the toolbar's other buttons
    // The first line of the mini help: the board's one-line description.
    QString Description() const;
    // Follows the board's hyperlink (its keywords when there is none).
    bool FollowHyperlink(UiHooks& ui) const;

    // --- IBoard
    QString BoardName() const override { return Info.Name; }
    void SetBoardName(const QString& name) override { Info.Name = name; }
    QString GroupName() const override { return groupName_; }
    void SetGroupName(const QString& name) override { groupName_ = name; }
    BoardKind Kind() const override { return kind_; }
    QString FileName() const override { return fileName_; }
    void SetFileName(const QString& name) override { fileName_ = name; }
    bool Enabled() const override { return enabled_; }
    void SetEnabled(bool on) override;
    void Refresh() override { RefreshView(); }

    TBrdInfo Info;
    QString FileText; // the board file's whole text as loaded
    int GroupIndex = -1;
    // Set when the board failed to open or is being closed; the board never
    // clears it itself.
    bool Closing = false;
    // The tab is highlighted: the board was read but could not be registered.
    bool Highlighted = false;

    // Fired after every change of the expand mode (the piles frame follows it).
    Event OnExpand;
    // The widget moves to its sheet or to the piles frame.
    std::function<void(TBoard&, TBoardParent)> OnReparent;
    // The board asks to be destroyed once the current event is handled.
    Event OnRemovalScheduled;
    // The enabled state changed (the widget greys itself).
    Event OnEnabledChanged;
    // OnUpdate is IBoard::OnUpdateContent and OnBoardClose is IBoard::OnClose:
    // the board manager sets both.
    void FireUpdate();

protected:
    void SetKind(BoardKind kind) { kind_ = kind; }
    // Marks the board for removal after a failed open.
    void ScheduleRemoval();

private:
    BoardKind kind_;
    QString groupName_;
    QString fileName_;
    QString openError_;
    bool enabled_ = true;
    bool expandable_ = true;
    TExpandMode expandMode_ = TExpandMode::Normal;
    bool pileDown_ = false;
    bool fullDown_ = false;
    bool hasSheet_ = true;
    bool hasPilesFrame_ = false;
};

} // namespace kx
