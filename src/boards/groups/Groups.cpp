/*
 * Keeps the open groups as owned TGroup objects in layout order, tracks the active group and the
 * boards expanded to piles or to the frame, and turns that state into pile layouts for the window.
 * Most changes end in UpdateVis, which fires OnLayout unless layoutSuspended_ is set; loading sets
 * it so only one layout follows. Closing a group asks about saving, drops its expanded boards,
 * closes its boards and erases it, or queues that in closes_ while a run is in progress. Scripts
 * reach OpenFile and the list members, and block results are stored in user data boards.
 */
#include "Groups.h"

#include "boards/groups/BoardMaker.h"
#include "core/messages/Messages.h"
#include "core/options/Options.h"
#include "core/script/BrdManager.h"
#include "platform/Paths.h"
#include "platform/UiHooks.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace kx {

TGroups::TGroups(TBrdManager& manager, IBoardMaker& maker, UiHooks& ui, const TOptions* options)
    : manager_(manager)
    , maker_(maker)
    , ui_(ui)
    , options_(options) {}

TGroups::~TGroups() {
    // Groups go last to first, so the boards leave the script in one reload.
    TReloadSuspension suspended(manager_);
    // The expansion pointers are cleared first so that no board pointer outlives the groups being
    // destroyed below.
    expanded_.clear();
    fullExpanded_ = nullptr;
    while (!groups_.empty()) {
        // OnGroupClosing sees each group while it still exists; pop_back then destroys it through
        // its unique_ptr.
        if (OnGroupClosing) OnGroupClosing(*groups_.back());
        groups_.pop_back();
    }
}

// --- groups

TGroup* TGroups::Add(const QString& fileName) {
    QString path = GroupFilePath(fileName);
    // A name without '/' is taken relative to the root's groups folder, for example "Work.grp"
    // becomes rootPath(folder::Groups) + "Work.grp".
    if (!path.contains(QLatin1Char('/'))) path = rootPath(folder::Groups) + path;
    auto group = std::make_unique<TGroup>(manager_, maker_, ui_);
    // Boards opened during the load would each ask for a layout. The previous flag is restored
    // afterwards, so a caller's suspension still holds.
    const bool wasSuspended = layoutSuspended_;
    layoutSuspended_ = true;
    const bool loaded = group->LoadGroup(path);
    layoutSuspended_ = wasSuspended;
    // A failed load destroys the unused group and returns null.
    if (!loaded) return nullptr;
    // The reference is taken before the move, because `group` is empty after it.
    TGroup& added = *group;
    groups_.push_back(std::move(group));
    wire(added);
    if (OnGroupAdded) OnGroupAdded(added);
    // SetActiveGroup fires OnLayout directly. UpdateVis then lays out again, unless layout is
    // suspended.
    SetActiveGroup(GroupCount() - 1);
    UpdateVis();
    return &added;
}

TGroup* TGroups::NewGroup(const TGroupEdit& edit) {
    // Another open group keeps its file: writing here would overwrite it.
    if (IndexOfGrp(edit.Name) >= 0 || manager_.IndexOfGroup(edit.Name) >= 0) {
        ui_.showMessage(QStringLiteral("Duplicated group names -> ") + edit.Name);
        return nullptr;
    }
    // The path is made absolute so that the existence check and the later Add refer to the same
    // file.
    const QString path = QFileInfo(edit.GroupFile).absoluteFilePath();
    // If the file exists and the answer is anything but Yes, nothing is written.
    if (QFileInfo::exists(path) &&
        ui_.askYesNo(QStringLiteral("Group file \"") + QDir::toNativeSeparators(path) +
                     QStringLiteral("\" already exists. Overwrite it now?")) != MsgButton::Yes)
        return nullptr;
    TGroupText text;
    text.MiniHelp = edit.MiniHelp;
    // The hyperlink is stored only when, after trimming, it differs from the default.
    if (edit.Hyperlink.trimmed() != DefaultGroupHyperlink) text.Hyperlink = edit.Hyperlink.trimmed();
    text.Keywords = edit.Keywords;
    try {
        WriteGroupFile(path, text);
    } catch (const EM& e) {
        ui_.showMessage(e.message());
        return nullptr;
    }
    // Opening the file just written makes it the active group, like any other Add.
    return Add(path);
}

void TGroups::AddToGroup(TGroup& group, const QString& fileName) {
    // The group whose add button was used becomes active first.
    SetActiveGroup(IndexOfGrp(group.Name()));
    // Any file not ending in ".grp" (ignoring case) is opened as a board at the shown tab.
    // Failures are shown rather than thrown.
    if (!fileName.endsWith(QLatin1String(".grp"), Qt::CaseInsensitive)) {
        try {
            group.OpenBoardAt(group.ActiveBoardIndex(), fileName);
        } catch (const EM& e) {
            ui_.showMessage(e.message());
        }
        return;
    }
    const int answer = ui_.askChoice(
        QStringLiteral("Do you like to add the boards from that group to the active group (Yes)\n"
                       "or just open the group (No) or cancel the operation (Cancel) ?"),
        {QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Cancel")});
    // askChoice answers with the button's index: 0 is Yes, 1 is No and 2 is Cancel.
    if (answer == 1) {
        Add(fileName);
        return;
    }
    // Cancel, or any answer other than Yes, leaves everything unchanged.
    if (answer != 0) return;
    TGroupText other;
    try {
        // Only the board list of the other group file is used; that group is not opened.
        other = ReadGroupFile(QFileInfo(GroupFilePath(fileName)).absoluteFilePath());
    } catch (const EM& e) {
        ui_.showMessage(e.message());
        return;
    }
    const bool wasSuspended = layoutSuspended_;
    layoutSuspended_ = true;
    // Layout stays suspended while the boards open; one UpdateVis then follows.
    group.OpenBoardsAt(group.ActiveBoardIndex(), other.Boards);
    layoutSuspended_ = wasSuspended;
    UpdateVis();
}

void TGroups::wire(TGroup& group) {
    group.OnLayoutNeeded = [this] { UpdateVis(); };
    // Every group shares the same deferred-close queue.
    group.Deferral = &closes_;
    // When a board closes it leaves the expansion lists. A relayout happens only if the board held
    // a pile or the frame.
    group.OnBoardClosed = [this](IBoard& board) {
        const bool wasExpanded = fullExpanded_ == &board ||
                                 std::find(expanded_.begin(), expanded_.end(), &board) != expanded_.end();
        dropExpanded(board);
        // Its pile goes back to the groups.
        if (wasExpanded) UpdateVis();
    };
}

int TGroups::IndexOfGrp(const QString& name) const {
    // Only the query is trimmed here; each group name is passed to SameName as it stands.
    const QString wanted = name.trimmed();
    for (int i = 0; i < GroupCount(); ++i)
        if (SameName(groups_[size_t(i)]->Name(), wanted)) return i;
    return -1;
}

TGroup* TGroups::GroupAt(int index) const {
    return index >= 0 && index < GroupCount() ? groups_[size_t(index)].get() : nullptr;
}

// The stored active group wins unless it is closing. Otherwise the first group that is not closing
// is used, and -1 means there is none.
int TGroups::ActiveGroupIndex() const {
    for (int i = 0; i < GroupCount(); ++i)
        if (groups_[size_t(i)].get() == active_ && !active_->Closing) return i;
    for (int i = 0; i < GroupCount(); ++i)
        if (!groups_[size_t(i)]->Closing) return i;
    return -1;
}

void TGroups::SetActiveGroup(int index) {
    TGroup* group = GroupAt(index);
    // An index outside the list leaves the active group unchanged.
    if (!group) return;
    active_ = group;
    for (const auto& g : groups_)
        g->Active = g.get() == group;
    // OnLayout is called directly here, so this layout happens even while layout is suspended.
    if (OnLayout) OnLayout();
}

QStringList TGroups::GroupFiles() const {
    QStringList files;
    for (const auto& g : groups_)
        if (!g->Closing) files << g->GroupFile;
    return files;
}

bool TGroups::askSave(TGroup& group) {
    if (!group.GroupModified) return true;
    // With no options the mode is "Prompt". "No" skips saving, "Yes" saves without asking, and any
    // other value asks; the comparison ignores case.
    const QString mode = options_ ? options_->autoSaveBG : QStringLiteral("Prompt");
    if (mode.compare(QLatin1String("No"), Qt::CaseInsensitive) == 0) return true;
    if (mode.compare(QLatin1String("Yes"), Qt::CaseInsensitive) != 0 &&
        ui_.askYesNo(QStringLiteral("Save \"") + group.Name() + QStringLiteral("\" group ?")) !=
            MsgButton::Yes)
        return true;
    try {
        group.SaveGroup();
        // Returns false only when the save itself failed; declining to save still lets the close
        // go ahead.
        return true;
    } catch (const EM& e) {
        // The group stays open rather than lose what could not be saved.
        ui_.showMessage(e.message());
        return false;
    }
}

bool TGroups::closeGroup(TGroup& group) {
    if (!askSave(group)) return false;
    // Expansions are dropped before the boards close, so no pile refers to a closed board.
    for (int i = 0; i < group.BoardCount(); ++i)
        dropExpanded(*group.BoardAt(i));
    if (!group.CloseAllBoards()) {
        // The expansions are already gone even though the group stays open, so the piles are laid
        // out again.
        UpdateVis();
        return false;
    }
    group.Closing = true;
    closes_.Forget(&group);
    if (OnGroupClosing) OnGroupClosing(group);
    const auto it =
        std::find_if(groups_.begin(), groups_.end(), [&](const auto& g) { return g.get() == &group; });
    // active_ is cleared before the erase destroys the group, so it never points at freed memory.
    // The first remaining group then becomes active.
    if (active_ == &group) active_ = nullptr;
    if (it != groups_.end()) groups_.erase(it);
    if (!active_ && !groups_.empty()) SetActiveGroup(0);
    UpdateVis();
    return true;
}

bool TGroups::Delete(int index) {
    TGroup* group = GroupAt(index);
    // An index outside the list falls back to the active group.
    if (!group) group = ActiveGroup();
    if (!group) return false;
    // A script or module may still use the group's boards; the group is
    // looked for again when the run is over (it may have gone meanwhile).
    if (closes_.Defer(group, [this, group] {
            const auto open = std::find_if(groups_.begin(), groups_.end(),
                                           [group](const auto& g) { return g.get() == group; });
            if (open != groups_.end()) closeGroup(*group);
        }))
        return true;
    // With no run in progress the group closes at once.
    return closeGroup(*group);
}

bool TGroups::Clear() {
    // Each round closes a group or stops: a group that stays open ends it.
    while (!groups_.empty())
        if (!closeGroup(*groups_.front())) return false;
    return true;
}

void TGroups::Exchange(const QString& name1, const QString& name2) {
    const int a = IndexOfGrp(name1), b = IndexOfGrp(name2);
    // An unknown name, or two names for the same group, changes nothing.
    if (a < 0 || b < 0 || a == b) return;
    // Swapping the owning pointers changes the order seen by Layout and GroupFiles; active_ still
    // points at the same group.
    std::swap(groups_[size_t(a)], groups_[size_t(b)]);
    UpdateVis();
}

void TGroups::SaveAll() {
    for (const auto& g : groups_) {
        // Groups are saved in order, and any EM propagates to the caller, so groups after a
        // failure stay unsaved.
        g->SaveGroup();
        for (int i = 0; i < g->BoardCount(); ++i)
            if (g->IsUserBoard(i)) maker_.SaveUserBoard(*g->BoardAt(i));
    }
}

// --- scripts

bool TGroups::OpenFile(const QString& fileName) {
    if (fileName.endsWith(QLatin1String(".grp"), Qt::CaseInsensitive)) return Add(fileName) != nullptr;
    const BoardKind kind = FileKind(fileName);
    const QFileInfo file(fileName);
    const bool bare = !fileName.contains(QLatin1Char('/'));
    // A bare data file name other than ".dbd", for example "Sales.txt", looks for an open user
    // board named "Sales". If one is found its data is set to null; if not, the file opens like
    // any other board.
    if (kind == BoardKind::Data && bare &&
        file.suffix().compare(QLatin1String("dbd"), Qt::CaseInsensitive) != 0) {
        if (IBoard* board = openUserBoard(file.completeBaseName())) {
            maker_.SetData(*board, Variant::null());
            return true;
        }
    }
    // A file of no known kind gives false without needing a group.
    if (kind == BoardKind::None) return false;
    TGroup* group = ActiveGroup();
    if (!group) throw EM(QStringLiteral("No opened group for that board"));
    return group->OpenBoardAt(-1, fileName) != nullptr;
}

QString TGroups::GroupList() const {
    QStringList names;
    // Closing groups are not filtered out here. Names are joined by commas with no spaces, for
    // example "A,B".
    for (const auto& g : groups_)
        names << g->Name();
    return names.join(QLatin1Char(','));
}

// userBoards: 0 leaves user data boards out, 1 lists only them, −1 takes every board of the kind.
QString TGroups::boardList(BoardKind kind, int userBoards) const {
    QStringList names;
    TBoardRegistries& boards = manager_.Boards();
    TItemManager* registry = boards.RegistryOf(kind);
    // A kind with no registry gives an empty list.
    if (!registry) return {};
    for (int i = 0; i < registry->Count(); ++i) {
        const IBoard* board = registry->Board(i);
        if (!board) continue;
        const bool user = maker_.IsUserBoard(*board);
        // With userBoards 0 a user board has user == true, which differs from (0 == 1) == false,
        // so it is skipped. With -1 no board is skipped.
        if (userBoards >= 0 && user != (userBoards == 1)) continue;
        names << board->BoardName();
    }
    return names.join(QLatin1Char(','));
}

QString TGroups::FuncList() const {
    return boardList(BoardKind::Function, -1);
}
QString TGroups::DataList() const {
    return boardList(BoardKind::Data, 0);
}
QString TGroups::UserList() const {
    return boardList(BoardKind::Data, 1);
}
QString TGroups::ToolList() const {
    return boardList(BoardKind::Tool, -1);
}

// --- block results

IBoard* TGroups::openUserBoard(const QString& name) const {
    // The search follows group order and returns the first board with the name that is a user
    // board; a board of another kind with that name is passed over.
    if (name.isEmpty()) return nullptr;
    for (const auto& g : groups_) {
        const int i = g->IndexOfBoard(name);
        if (i >= 0 && g->IsUserBoard(i)) return g->BoardAt(i);
    }
    return nullptr;
}

IBoard& TGroups::boardForBlock(const QString& target) {
    if (IBoard* board = openUserBoard(target)) return *board;
    TGroup* group = ActiveGroup();
    if (!group) throw EM(QStringLiteral("No group to room the block result"));
    // A name another kind of board has gets a made-up one.
    IBoard* board = group->NewUserBoard(target);
    // If the active group cannot make the board, the failure becomes an EM that is reported below.
    if (!board) throw EM(InternalErrorText(555));
    return *board;
}

QString TGroups::BlockResult(const QString& target, const Variant& block) {
    // A block arriving while another is being handled is not stored; its target name comes back
    // unchanged.
    if (inBlockResult_) return target;
    inBlockResult_ = true;
    // Reset however the handling ends, so later results are not ignored.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{inBlockResult_};
    try {
        IBoard& board = boardForBlock(target);
        maker_.SetData(board, block);
        // The hook runs only when options exist and ManualArray is on.
        if (options_ && options_->manualArray && OnManualArray) OnManualArray();
        return board.BoardName();
    } catch (const EM& e) {
        ui_.showMessage(e.message());
    }
    return QStringLiteral("?");
}

// --- piles

bool TGroups::SetPileCount(int count) {
    // Zero is accepted; a negative count or one above MaxPiles is refused.
    if (count < 0 || count > MaxPiles) {
        ui_.showMessage(QStringLiteral("There are at most %1 piles.").arg(MaxPiles));
        return false;
    }
    pileCount_ = count;
    UpdateVis();
    return true;
}

void TGroups::SetGroupHeight(int height) {
    // An out-of-range height is clamped, for example 100 becomes 170 and 400 becomes 300.
    groupHeight_ = std::clamp(height, MinGroupHeight, MaxGroupHeight);
    UpdateVis();
}

void TGroups::SetPileWidth(int width) {
    pileWidth_ = std::clamp(width, MinPileWidth, MaxPileWidth);
    UpdateVis();
}

void TGroups::ShowBrowser(bool on) {
    browserShown_ = on;
    UpdateVis();
}

int TGroups::PilesForWidth(int frameWidth) const {
    // Held at the number of piles there are, however wide the frame.
    const int piles = std::max(1, int(double(frameWidth) / pileWidth_ + 0.25));
    return std::min(piles, MaxPiles);
}

void TGroups::dropExpanded(const IBoard& board) {
    expanded_.erase(std::remove(expanded_.begin(), expanded_.end(), &board), expanded_.end());
    if (fullExpanded_ == &board) fullExpanded_ = nullptr;
}

void TGroups::ExpandToPile(IBoard& board) {
    dropExpanded(board);
    // The board moves to the front, so re-expanding a board makes it the newest.
    expanded_.insert(expanded_.begin(), &board);
    // Piles 2..PileCount take expanded boards; the oldest beyond them returns to its tab.
    const size_t room = size_t(std::max(0, pileCount_ - 1));
    // Pile 1 never holds an expanded board. With 3 piles, expanding C onto [B, A] gives [C, B, A],
    // which is cut to [C, B], and A returns to its tab. With 0 or 1 piles the list empties.
    if (expanded_.size() > room) expanded_.resize(room);
    UpdateVis();
}

void TGroups::ExpandToFrame(IBoard& board) {
    dropExpanded(board);
    // An earlier full-expanded board is replaced, and this board leaves the pile list.
    fullExpanded_ = &board;
    UpdateVis();
}

void TGroups::Restore(IBoard& board) {
    dropExpanded(board);
    UpdateVis();
}

std::vector<TPileLayout> TGroups::Layout() const {
    std::vector<TPileLayout> piles;
    // While a board fills the frame, or there are no piles, no pile is laid out.
    if (fullExpanded_ || pileCount_ == 0) return piles;
    piles.resize(size_t(pileCount_));
    // The newest expanded board takes the last pile, older ones the piles before it.
    size_t next = 0;
    // With 3 piles and expanded [C, B], pile 3 shows C and pile 2 shows B; pile 1 is left for
    // groups.
    for (int p = pileCount_; p >= 2 && next < expanded_.size(); --p) {
        piles[size_t(p - 1)].State = TPileState::Expanded;
        piles[size_t(p - 1)].Expanded = expanded_[next++];
    }
    // The browser takes pile 1 only if pile 2 still holds groups, so some pile always has room for
    // groups.
    if (browserShown_ && pileCount_ >= 2 && piles[1].State == TPileState::Groups)
        piles[0].State = TPileState::Browser;
    std::vector<size_t> open;
    for (size_t p = 0; p < piles.size(); ++p)
        if (piles[p].State == TPileState::Groups) open.push_back(p);
    size_t dealt = 0;
    for (const auto& g : groups_) {
        // Closing groups are skipped. If every pile is taken, no group is placed at all.
        if (g->Closing || open.empty()) continue;
        // Groups are dealt in turn over the open piles: G1, G2 and G3 on two piles give G1 and G3
        // on the first pile and G2 on the second.
        piles[open[dealt++ % open.size()]].Groups.push_back(g.get());
    }
    return piles;
}

void TGroups::SetLayoutSuspended(bool on) {
    layoutSuspended_ = on;
    // Ending the suspension lays the piles out once.
    if (!on) UpdateVis();
}

void TGroups::UpdateVis() {
    if (layoutSuspended_) return;
    if (OnLayout) OnLayout();
}

int TGroups::ContentWidth() const {
    // Each pile counts one extra pixel, for example two piles of 274 give 550.
    return (pileWidth_ + 1) * pileCount_;
}

int TGroups::ContentHeight() const {
    size_t placed = 1;
    for (const TPileLayout& pile : Layout())
        placed = std::max(placed, pile.Groups.size());
    const size_t shown = std::min(placed, size_t(std::max(1, GroupCount())));
    // The tallest pile decides the height, at least one row and at most the group count: three
    // groups in one pile at height 200 give 603, and an empty layout gives 203.
    return int(shown) * groupHeight_ + 3;
}

} // namespace kx
