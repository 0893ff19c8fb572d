#pragma once
// The open groups and their piles, apart from drawing: which group stands in
// which pile, which boards are expanded to a pile, the board browser's pile,
// the scripts' way to open boards and groups and to list the open boards,
// and the block results of the workspace kept in user data boards. TfmGroups
// shows it.

#include "boards/groups/DeferredCloses.h"
#include "boards/groups/Group.h"
#include "core/workspace/WorkspaceEnv.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace kx {

class IBoardMaker;
class TBrdManager;
class TOptions;
class UiHooks;

// What a pile holds after a layout.
enum class TPileState { Groups = 0, Browser = 1, Expanded = 2 };

struct TPileLayout {
    TPileState State = TPileState::Groups;
    std::vector<TGroup*> Groups; // top to bottom (State Groups)
    IBoard* Expanded = nullptr;  // State Expanded
};

class TGroups : public IBlockReceiver {
public:
    static constexpr int MaxPiles = 5;
    static constexpr int MinPileWidth = 255, MaxPileWidth = 500;
    static constexpr int MinGroupHeight = 170, MaxGroupHeight = 300;

    // All must outlive the piles; `options` may be null ("AutoSaveBG" is then
    // "Prompt", "ManualArray" off).
    TGroups(TBrdManager& manager, IBoardMaker& maker, UiHooks& ui, const TOptions* options);
    ~TGroups() override;
    TGroups(const TGroups&) = delete;
    TGroups& operator=(const TGroups&) = delete;

    // --- groups
    // Opens the group file (a bare name from "Groups/" of the root); the new
    // group becomes the active one. Null after a message when it cannot be opened.
    TGroup* Add(const QString& fileName);
    // A new group as the group dialog gave it: refused with a message when an
    // open group has the name; asks before overwriting an existing file;
    // writes the group file without boards and opens it. Null when nothing opened.
    TGroup* NewGroup(const TGroupEdit& edit);
    // The file chosen with a group's add button. A group file asks whether
    // its boards join `group` at the shown tab (Yes), it opens as a group of
    // its own (No) or nothing happens (Cancel); a board file opens at the shown tab.
    void AddToGroup(TGroup& group, const QString& fileName);
    // Closes the group at `index` (outside the list: the active one) after
    // the save question "AutoSaveBG" asks for. False when there is no group
    // or one of its boards refused to close (the group stays open then).
    // While a run is in progress the close waits in Closes().
    bool Delete(int index);
    // Closes every group; stops at the first that stays open.
    bool Clear();
    // The two groups swap places (names trimmed, ignoring case).
    void Exchange(const QString& name1, const QString& name2);
    // Saves every group and the user data boards in them. Throws EM at the first failure.
    void SaveAll();
    int GroupCount() const { return int(groups_.size()); }
    int IndexOfGrp(const QString& name) const;
    TGroup* GroupAt(int index) const;
    TGroup* ActiveGroup() const { return GroupAt(ActiveGroupIndex()); }
    int ActiveGroupIndex() const;
    void SetActiveGroup(int index);
    // The group files of the open groups, in layout order (kept for the next start).
    QStringList GroupFiles() const;

    // --- what scripts call through Group_
    // A ".grp" opens a group; the bare name of a user data file whose board
    // is open clears that board's data; any other board file opens in the
    // active group. Raises EM "No opened group for that board" without groups.
    bool OpenFile(const QString& fileName);
    QString GroupList() const;
    QString FuncList() const;
    QString DataList() const; // data boards other than user data boards
    QString UserList() const;
    QString ToolList() const;

    // --- block results (IBlockReceiver)
    // Keeps a block in the user data board `target` names (made in the active
    // group when missing) and answers the board's name; "?" after a message
    // when it cannot be kept.
    QString BlockResult(const QString& target, const Variant& block) override;
    // The calculation mode goes semi-automatic when "ManualArray" is on.
    std::function<void()> OnManualArray;

    // --- piles
    // 1..5 piles (0 hides the frame); a larger count is refused with a message.
    bool SetPileCount(int count);
    int PileCount() const { return pileCount_; }
    void SetGroupHeight(int height);
    int GroupHeight() const { return groupHeight_; }
    void SetPileWidth(int width);
    int PileWidth() const { return pileWidth_; }
    void ShowBrowser(bool on);
    bool BrowserShown() const { return browserShown_; }
    // The pile count that a frame this wide shows (AutoPiles).
    int PilesForWidth(int frameWidth) const;

    // --- expanded boards
    // The board fills a pile of its own (newest first; the oldest returns
    // to its tab when there are no piles left), or the whole frame.
    void ExpandToPile(IBoard& board);
    void ExpandToFrame(IBoard& board);
    void Restore(IBoard& board);
    IBoard* FullExpanded() const { return fullExpanded_; }
    const std::vector<IBoard*>& PileExpanded() const { return expanded_; }

    // The layout the piles show now: PileCount() piles (none while a board is full-expanded).
    std::vector<TPileLayout> Layout() const;
    void UpdateVis();
    void SetLayoutSuspended(bool on);
    int ContentWidth() const;
    int ContentHeight() const;
    // Fired after every layout.
    std::function<void()> OnLayout;
    // A group was added (the widget makes its frame) or is about to go.
    std::function<void(TGroup&)> OnGroupAdded;
    std::function<void(TGroup&)> OnGroupClosing;

    // --- runs in progress
    // Where the closes of groups and boards wait while a script or module
    // runs; the window sets its Busy and retries RunDeferred.
    TDeferredCloses& Closes() { return closes_; }

private:
    bool closeGroup(TGroup& group);
    bool askSave(TGroup& group);
    void wire(TGroup& group);
    QString boardList(BoardKind kind, int userBoards) const;
    IBoard* openUserBoard(const QString& name) const;
    IBoard& boardForBlock(const QString& target);
    void dropExpanded(const IBoard& board);

    TBrdManager& manager_;
    IBoardMaker& maker_;
    UiHooks& ui_;
    const TOptions* options_;
    // Before the groups: a group forgets its waiting closes as it goes.
    TDeferredCloses closes_;
    std::vector<std::unique_ptr<TGroup>> groups_;
    TGroup* active_ = nullptr;
    std::vector<IBoard*> expanded_;
    IBoard* fullExpanded_ = nullptr;
    int pileCount_ = 2;
    int pileWidth_ = 274;
    int groupHeight_ = 200;
    bool browserShown_ = false;
    bool layoutSuspended_ = false;
    bool inBlockResult_ = false;
};

} // namespace kx
