/*
 * TGroup owns a group's boards in tab order. It loads them from group files and saves them back,
 * and keeps the manager's group entry and each board's group name matching its own name. Opening
 * runs OpenBoardAt, then openNew, then the maker, then insertBoard, which calls the hooks and
 * marks the group modified. Closing asks the maker first, then tells the hooks, and Deferral can
 * hold a close until a run ends. TReloadSuspension turns the manager's auto reload off for bulk
 * work and puts back the earlier state, so nested suspensions restore correctly.
 */
#include "Group.h"

#include "boards/func/Func.h"
#include "boards/groups/BoardMaker.h"
#include "boards/groups/DeferredCloses.h"
#include "core/messages/Messages.h"
#include "core/script/BrdManager.h"
#include "core/text/TextHelpers.h"
#include "platform/Paths.h"
#include "platform/UiHooks.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

namespace kx {

TReloadSuspension::TReloadSuspension(TBrdManager& manager)
    : manager_(manager)
    , wasOn_(manager.SetAutoReload(false)) {}

TReloadSuspension::~TReloadSuspension() {
    manager_.SetAutoReload(wasOn_);
}

namespace {
QString firstLine(const QString& text) {
    return text.section(QLatin1Char('\n'), 0, 0).trimmed();
}

// Clears the busy state even when the guarded code throws, as OpenBoardAt does when the group is
// full.
struct BusyCursor {
    UiHooks& ui;
    explicit BusyCursor(UiHooks& u)
        : ui(u) {
        ui.setBusy(true);
    }
    ~BusyCursor() { ui.setBusy(false); }
};
} // namespace

TGroup::TGroup(TBrdManager& manager, IBoardMaker& maker, UiHooks& ui)
    : manager_(manager)
    , maker_(maker)
    , ui_(ui) {
    // New user data boards are placed in the temp folder unless UserFolder is changed.
    UserFolder = rootPath(folder::Temp);
}

// Boards are destroyed from the back without the maker's close, so no save question is asked.
// Their waiting closes are forgotten first, so a deferred close never reaches a freed board.
TGroup::~TGroup() {
    {
        TReloadSuspension suspended(manager_);
        // Destroyed boards leave the manager's lists on their own.
        while (!boards_.empty()) {
            if (Deferral) Deferral->Forget(boards_.back().get());
            if (OnBoardClosing) OnBoardClosing(*boards_.back());
            boards_.pop_back();
        }
    }
    if (registered_) {
        try {
            // Errors are swallowed because a destructor must not throw.
            manager_.RemoveGroup(name_);
        } catch (const EM&) {
            // Already given back.
        }
    }
}

bool TGroup::ValidGroupName(const QString& name) {
    // Also rejects "temp", compared with SameName.
    return IsIdentifier(name) && name.size() <= MaxNameLength && !SameName(name, QStringLiteral("temp"));
}

// The group is named after its file's base name and registered before any board opens, so the
// boards get that name. A read or registration failure shows a message and returns false with
// nothing changed. A board that fails shows its message, and loading goes on.
bool TGroup::LoadGroup(const QString& fileName) {
    const QString path = QFileInfo(GroupFilePath(fileName)).absoluteFilePath();
    TGroupText text;
    try {
        text = ReadGroupFile(path);
    } catch (const EM& e) {
        ui_.showMessage(e.message());
        return false;
    }
    const QString name = QFileInfo(path).completeBaseName();
    try {
        manager_.AddGroup(name);
    } catch (const EM&) {
        ui_.showMessage(QStringLiteral("Group \"") + name + QStringLiteral("\"cannot be created"));
        return false;
    }
    registered_ = true;
    name_ = name;
    GroupFile = path;
    GroupMiniHelp = text.MiniHelp;
    GroupHyperlink = text.Hyperlink.isEmpty() ? DefaultGroupHyperlink : text.Hyperlink;
    GroupKeywords = text.Keywords;
    bool allOpened = true;
    {
        TReloadSuspension suspended(manager_);
        // The window's pending messages get through while a long load goes
        // on; letting them through after every board would lay out and
        // paint the half-built group again and again.
        QElapsedTimer sinceEvents;
        sinceEvents.start();
        for (const QString& entry : text.Boards) {
            IBoard* board = nullptr;
            try {
                board = OpenBoardAt(-1, entry);
            } catch (const EM& e) {
                ui_.showMessage(e.message());
            }
            allOpened &= board != nullptr;
            // Events are let through at most once per EventsInterval, not after every board.
            if (sinceEvents.elapsed() >= EventsInterval.count()) {
                ui_.processEvents();
                sinceEvents.restart();
            }
        }
    }
    // The first board is shown, or none when no board opened.
    SetActiveBoard(boards_.empty() ? -1 : 0);
    // A board that did not open is dropped by the next save.
    GroupModified = !allOpened;
    return true;
}

// User boards are saved by absolute path; other boards by bare file name, which opening looks up
// in the folder of their kind. The default hyperlink is not written.
TGroupText TGroup::Content() const {
    TGroupText text;
    text.MiniHelp = GroupMiniHelp;
    if (GroupHyperlink != DefaultGroupHyperlink) text.Hyperlink = GroupHyperlink;
    text.Keywords = GroupKeywords;
    for (size_t i = 0; i < boards_.size(); ++i) {
        const IBoard& board = *boards_[i];
        const QString file = board.FileName();
        text.Boards << (maker_.IsUserBoard(board) ? QFileInfo(file).absoluteFilePath()
                                                  : QFileInfo(file).fileName());
    }
    return text;
}

QString TGroup::ComposeGroupText() const {
    return kx::ComposeGroupText(Content());
}

void TGroup::SaveGroup(const QString& fileName) {
    // An empty name saves to the current file without renaming and without calling OnChanged.
    if (fileName.isEmpty()) {
        WriteGroupFile(GroupFile, Content());
        GroupModified = false;
        return;
    }
    const QString path = QFileInfo(GroupFilePath(fileName)).absoluteFilePath();
    // A group is named after its file, as when it is loaded.
    const QString name = QFileInfo(path).completeBaseName();
    if (!ValidGroupName(name))
        throw EM(QStringLiteral("\"") + name +
                 QStringLiteral("\" cannot name a group: the file name must be an identifier of at most ") +
                 QString::number(MaxNameLength) + QStringLiteral(" characters, other than \"temp\"."));
    // Every open group's file carries that group's name, so this also keeps
    // another open group's file from being overwritten.
    checkFreeName(name);
    // The file is written before registerName, so a failed write leaves the group's name and file
    // unchanged.
    WriteGroupFile(path, Content());
    registerName(name);
    GroupFile = path;
    GroupModified = false;
    if (OnChanged) OnChanged();
}

QString TGroup::Description() const {
    return GroupMiniHelp.isEmpty() ? QString() : GroupMiniHelp.first().trimmed();
}

// Null for any index out of range.
IBoard* TGroup::BoardAt(int index) const {
    return index >= 0 && index < BoardCount() ? boards_[size_t(index)].get() : nullptr;
}

int TGroup::IndexOfBoard(const QString& name) const {
    for (int i = 0; i < BoardCount(); ++i)
        if (SameName(boards_[size_t(i)]->BoardName(), name)) return i;
    return -1;
}

bool TGroup::IsUserBoard(int index) const {
    const IBoard* board = BoardAt(index);
    return board && maker_.IsUserBoard(*board);
}

QString TGroup::BoardDescription(int index) const {
    const IBoard* board = BoardAt(index);
    return board ? firstLine(maker_.Info(*board).MiniHelp) : QString();
}

void TGroup::SetActiveBoard(int index) {
    // An out-of-range index falls back to the first board, or −1 when there is none. OnChanged
    // fires only when the shown board really changes.
    const int shown = index >= 0 && index < BoardCount() ? index : (boards_.empty() ? -1 : 0);
    if (shown == activeBoard_) return;
    activeBoard_ = shown;
    if (OnChanged) OnChanged();
}

void TGroup::changed() {
    GroupModified = true;
    if (OnChanged) OnChanged();
}

IBoard* TGroup::OpenBoardAt(int index, const QString& fileName) {
    BusyCursor busy(ui_);
    // Checked before anything else, so a full group opens nothing and raises EM.
    if (BoardCount() >= MaxBoards) throw EM(QStringLiteral("Too many boards !"));
    const BoardKind kind = FileKind(fileName);
    const QString name = QFileInfo(fileName).completeBaseName();
    // A data file without ".dbd" is a user data file.
    const bool userFile =
        kind == BoardKind::Data && !fileName.endsWith(QLatin1String(".dbd"), Qt::CaseInsensitive);
    const int existing = fileName.isEmpty() ? -1 : IndexOfBoard(name);
    // A board file that is already open is shown, not opened twice.
    if (existing >= 0 && !userFile) {
        SetActiveBoard(existing);
        return boards_[size_t(existing)].get();
    }
    // An open user board of the same name may be re-read from disk when the user agrees; a No
    // returns null. An existing board that is not a user board falls through to openNew, which
    // reports the duplicate name.
    if (existing >= 0 && IsUserBoard(existing)) {
        const QString question = QStringLiteral("The user data board \"") + name +
                                 QStringLiteral("\" already opened.") + QLatin1Char('\n') +
                                 QStringLiteral("Do you want to retrieve the data from the disc ?");
        if (ui_.askYesNo(question) != MsgButton::Yes) return nullptr;
        maker_.ReloadUserBoard(*boards_[size_t(existing)]);
        SetActiveBoard(existing);
        return boards_[size_t(existing)].get();
    }
    return openNew(index, fileName);
}

// A user data file named relative to the installation root ("Data/Kepler.dat",
// as the shipped groups name theirs) is found there.
static QString resolvedEntry(const QString& fileName) {
    const QFileInfo file(fileName);
    // Only a relative user data entry that contains a slash and is not found from the working
    // folder is looked for under the root. It is kept as given if it is not there either.
    if (FileKind(fileName) != BoardKind::Data ||
        file.suffix().compare(QLatin1String("dbd"), Qt::CaseInsensitive) == 0 || !file.isRelative() ||
        !fileName.contains(QLatin1Char('/')) || file.exists())
        return fileName;
    const QString inRoot = RootDir() + fileName;
    return QFileInfo::exists(inRoot) ? inRoot : fileName;
}

IBoard* TGroup::openNew(int index, const QString& entry) {
    const QString fileName = resolvedEntry(entry);
    std::unique_ptr<IBoard> board;
    try {
        // An empty entry makes a new user data board.
        if (fileName.isEmpty()) {
            return NewUserBoard();
        } else if (FileKind(fileName) == BoardKind::None) {
            ui_.showMessage(QStringLiteral("Unknown board type"));
            return nullptr;
        } else {
            board = maker_.Open(fileName, name_);
        }
    } catch (const EM& e) {
        ui_.showMessage(e.message());
        return nullptr;
    }
    if (!board) return nullptr;
    // A board whose name matches an existing tab, for example another path with the same base
    // name, is closed and discarded.
    if (IndexOfBoard(board->BoardName()) >= 0) {
        maker_.Close(*board);
        ui_.showMessage(QStringLiteral("Duplicated board names"));
        return nullptr;
    }
    // An index out of range appends. A new data board also asks for a new layout.
    const int at = index >= 0 && index < BoardCount() ? index : BoardCount();
    const bool data = board->Kind() == BoardKind::Data;
    insertBoard(at, std::move(board));
    if (data && OnLayoutNeeded) OnLayoutNeeded();
    return boards_[size_t(at)].get();
}

IBoard* TGroup::NewUserBoard(const QString& name) {
    if (BoardCount() >= MaxBoards) throw EM(QStringLiteral("Too many boards !"));
    const QString folder = QDir(UserFolder).absolutePath() + QLatin1Char('/');
    std::unique_ptr<IBoard> board;
    // The wanted name is used only if no board in the manager has it. Otherwise, or when the maker
    // refuses it, the manager makes up a free name for the folder.
    if (!name.isEmpty() && !manager_.HasBoard(name)) {
        try {
            board = maker_.NewUserBoard(folder + name + QStringLiteral(".dat"), name_);
        } catch (const EM&) {
            // A name no board may have (a word of the script): a made-up one serves.
        }
    }
    try {
        if (!board)
            board = maker_.NewUserBoard(folder + manager_.NewUserBoardName(folder) + QStringLiteral(".dat"),
                                        name_);
    } catch (const EM& e) {
        ui_.showMessage(e.message());
        return nullptr;
    }
    const int at = BoardCount();
    insertBoard(at, std::move(board));
    if (OnLayoutNeeded) OnLayoutNeeded();
    return boards_[size_t(at)].get();
}

void TGroup::insertBoard(int index, std::unique_ptr<IBoard> board) {
    IBoard& added = *board;
    boards_.insert(boards_.begin() + index, std::move(board));
    if (OnBoardOpened) OnBoardOpened(added, index);
    // Set directly, so changed() reports the new board and the new active tab with a single
    // OnChanged.
    activeBoard_ = index;
    changed();
}

void TGroup::OpenBoardsAt(int index, const QStringList& entries) {
    TReloadSuspension suspended(manager_);
    // With a valid index the boards go in one after another: three entries at 2 land at 2, 3 and
    // 4. Otherwise each is appended.
    int at = index >= 0 && index < BoardCount() ? index : -1;
    for (const QString& entry : entries) {
        const int before = BoardCount();
        try {
            OpenBoardAt(at, entry);
        } catch (const EM& e) {
            ui_.showMessage(e.message());
            // Any EM stops the remaining entries.
            break; // the group is full
        }
        // The next board goes after this one; one already here stays where it was.
        if (at >= 0 && BoardCount() > before) ++at;
        ui_.processEvents();
    }
}

bool TGroup::CloseBoardAt(int index) {
    IBoard* board = BoardAt(index);
    // The maker may refuse, for example when the user cancels the board's save question; the group
    // is then unchanged.
    if (!board || !maker_.Close(*board)) return false;
    if (Deferral) Deferral->Forget(board);
    if (OnBoardClosing) OnBoardClosing(*board);
    // Destroyed on return, once everyone has been told.
    const std::unique_ptr<IBoard> gone = std::move(boards_[size_t(index)]);
    boards_.erase(boards_.begin() + index);
    // The active index follows its board. With 4 boards, active 3 and closing 1 gives 2; active 1
    // and closing 1 keeps 1, the next board; closing the last board moves to the new last one.
    if (activeBoard_ >= BoardCount() || activeBoard_ > index) --activeBoard_;
    if (activeBoard_ < 0 && !boards_.empty()) activeBoard_ = 0;
    if (OnBoardClosed) OnBoardClosed(*gone);
    changed();
    return true;
}

bool TGroup::RequestCloseBoard(int index) {
    IBoard* board = BoardAt(index);
    // A true result while a run is in progress means the close is pending, not done. If the board
    // is already gone when the deferred close runs, it does nothing.
    if (!board) return false;
    // The board is found again by its address: its tab may have moved meanwhile.
    if (Deferral && Deferral->Defer(board, [this, board] {
            for (int i = 0; i < BoardCount(); ++i)
                if (boards_[size_t(i)].get() == board) {
                    CloseBoardAt(i);
                    return;
                }
        }))
        return true;
    return CloseBoardAt(index);
}

// Stops at the first board that refuses, leaving that board and the ones after it open.
bool TGroup::CloseAllBoards() {
    TReloadSuspension suspended(manager_);
    while (!boards_.empty())
        if (!CloseBoardAt(0)) return false;
    return true;
}

void TGroup::MoveBoard(int from, int to) {
    if (!BoardAt(from) || to < 0 || to >= BoardCount() || from == to) return;
    IBoard* shown = ActiveBoard();
    auto moved = std::move(boards_[size_t(from)]);
    boards_.erase(boards_.begin() + from);
    boards_.insert(boards_.begin() + to, std::move(moved));
    // The shown board is found again by name, so the active tab follows it to its new place.
    activeBoard_ = IndexOfBoard(shown ? shown->BoardName() : QString());
    changed();
}

bool TGroup::CanRenameBoard(int index) const {
    // Only function boards can be renamed.
    return dynamic_cast<const TFunc*>(BoardAt(index)) != nullptr;
}

bool TGroup::RenameBoardAt(int index) {
    auto* board = dynamic_cast<TFunc*>(BoardAt(index));
    if (!board || !board->RenameBoard()) return false;
    GroupModified = true;
    changed();
    return true;
}

// The new file name goes in the current group file's folder, or in the groups folder when the
// group has no file yet. takeName may throw, leaving the old name.
void TGroup::Rename(const QString& newName) {
    const QString name = newName.trimmed();
    if (!ValidGroupName(name)) throw EM(QStringLiteral("The name is not a valid identifier."));
    if (name == name_) return;
    const QString folder = GroupFile.isEmpty() ? rootPath(folder::Groups)
                                               : QFileInfo(GroupFile).absolutePath() + QLatin1Char('/');
    takeName(name, folder + name + QStringLiteral(".grp"));
    changed();
}

void TGroup::ApplyEdit(const TGroupEdit& edit) {
    // The texts are kept even if the name is then rejected. The group is marked modified either
    // way.
    GroupMiniHelp = edit.MiniHelp;
    GroupKeywords = edit.Keywords;
    GroupHyperlink = edit.Hyperlink.trimmed().isEmpty() ? DefaultGroupHyperlink : edit.Hyperlink.trimmed();
    GroupModified = true;
    try {
        if (!ValidGroupName(edit.Name)) throw EM(QStringLiteral("The name is not a valid identifier."));
        takeName(edit.Name, QFileInfo(edit.GroupFile).absoluteFilePath());
    } catch (const EM&) {
        changed(); // the title shows the old name again, the hint the new texts
        throw;
    }
    changed();
}

// Checks before registering, so a rejected name changes nothing.
void TGroup::takeName(const QString& name, const QString& file) {
    checkFreeName(name);
    // Saving must never overwrite the file of a group that is not open.
    if (file != GroupFile && QFileInfo::exists(file))
        throw EM(QStringLiteral("Group file \"") + QDir::toNativeSeparators(file) +
                 QStringLiteral("\" already exists."));
    registerName(name);
    GroupFile = file;
}

void TGroup::checkFreeName(const QString& name) const {
    // The group's own current name is always allowed.
    if (!SameName(name, name_) && manager_.IndexOfGroup(name) >= 0)
        throw EM(QStringLiteral("Duplicated group names -> ") + name);
}

void TGroup::registerName(const QString& name) {
    if (name == name_) return;
    // The boards are re-keyed in place, so they stay open and callable.
    if (registered_) {
        manager_.RenameGroup(name_, name);
    } else {
        manager_.AddGroup(name);
        registered_ = true;
    }
    for (const auto& board : boards_)
        board->SetGroupName(name);
    name_ = name;
}

} // namespace kx
