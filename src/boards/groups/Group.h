#pragma once
// A group of boards apart from drawing: its file and descriptive texts, its
// boards in tab order, and the registration of its name with the board
// manager. TfmGroup shows it.

#include "boards/groups/GroupEditForm.h"
#include "boards/groups/GroupFile.h"
#include "core/script/Board.h"

#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace kx {

class IBoardMaker;
class TBrdManager;
class TDeferredCloses;
class UiHooks;

// Script reloads wait while this lives; the deferred reload happens when the
// outermost guard ends.
class TReloadSuspension {
public:
    explicit TReloadSuspension(TBrdManager& manager);
    ~TReloadSuspension();
    TReloadSuspension(const TReloadSuspension&) = delete;
    TReloadSuspension& operator=(const TReloadSuspension&) = delete;

private:
    TBrdManager& manager_;
    bool wasOn_;
};

class TGroup {
public:
    // A group holds at most this many boards.
    static constexpr int MaxBoards = 255;
    // A group name is an identifier of at most this many characters.
    static constexpr int MaxNameLength = 12;
    // While a group loads, the window's messages get through at most this often.
    static constexpr std::chrono::milliseconds EventsInterval{100};

    // The manager, the maker and the hooks must outlive the group.
    TGroup(TBrdManager& manager, IBoardMaker& maker, UiHooks& ui);
    // Closes what is left without questions and gives the name back.
    ~TGroup();
    TGroup(const TGroup&) = delete;
    TGroup& operator=(const TGroup&) = delete;

    // Reads the group file (".grp" added when the name has none), registers
    // the group's name and opens its boards; a board that fails to open is
    // left out (and the group counts as modified). False after a message
    // when the file or the name is refused; nothing is registered then.
    bool LoadGroup(const QString& fileName);
    // Writes the group to `fileName` (empty: GroupFile), keeping the old file
    // as ".~grp". A new file name renames the group after it as Rename does,
    // its boards following; a file that no group name fits, or that names
    // another open group, is refused. Throws EM; a refused save changes nothing.
    void SaveGroup(const QString& fileName = {});
    // The group file's text for the present boards and texts.
    QString ComposeGroupText() const;
    TGroupText Content() const;

    // Opens a board at `index` (−1 or past the end: appended); an empty name
    // makes a new user data board in `userFolder`. Returns the board shown,
    // null after a message when none results. Raises EM "Too many boards !".
    IBoard* OpenBoardAt(int index, const QString& fileName);
    // A new, empty user data board in UserFolder: named `name` when no board
    // has that name, else a free «dt»n name. Null after a message when none results.
    IBoard* NewUserBoard(const QString& name = {});
    // Opens the entries in their order from tab `index` on (−1: appended),
    // with one script reload at the end. Entries that fail are left out.
    void OpenBoardsAt(int index, const QStringList& entries);
    // Asks the board to close; false when it refuses (nothing changes then).
    bool CloseBoardAt(int index);
    // The user's close of the board at `index`: at once, or while a run is in
    // progress (see Deferral) once it has returned. False when it refused.
    bool RequestCloseBoard(int index);
    // Closes boards from the first on; stops at the first that refuses (the
    // group keeps it and the ones after it) and answers whether all closed.
    bool CloseAllBoards();
    // The board at `from` moves to the tab position `to`.
    void MoveBoard(int from, int to);
    // Whether the board at `index` can be renamed here (a function board).
    bool CanRenameBoard(int index) const;
    // Asks the function board at `index` for a new name; true when it took
    // one (the group then lists the new file). Raises the board's EM.
    bool RenameBoardAt(int index);

    int BoardCount() const { return int(boards_.size()); }
    IBoard* BoardAt(int index) const;
    // −1 when absent; names compare ignoring case.
    int IndexOfBoard(const QString& name) const;
    IBoard* ActiveBoard() const { return BoardAt(activeBoard_); }
    int ActiveBoardIndex() const { return activeBoard_; }
    void SetActiveBoard(int index);
    bool IsUserBoard(int index) const;
    // The board's one-line description (the first line of its mini help).
    QString BoardDescription(int index) const;

    // The group's one-line description (the first line of its mini help).
    QString Description() const;
    // The name shown in the title; registered with the board manager while the group is open.
    const QString& Name() const { return name_; }
    // Takes a new name (and GroupFile in the same folder); the open boards
    // follow it, still known to the script. Raises EM when the name is no
    // identifier of at most 12 characters, is "temp", is another open
    // group's ("Duplicated group names -> " + name), or names another group's
    // file there: name and file stay as they were then.
    void Rename(const QString& newName);
    // The group dialog's edit: the three texts are taken over, then the name
    // and GroupFile as Rename takes them (raising as it does, the texts kept).
    // The group counts as modified either way.
    void ApplyEdit(const TGroupEdit& edit);
    // Whether `name` may name a group (the new-group dialog's OK).
    static bool ValidGroupName(const QString& name);

    QString GroupFile;
    QStringList GroupMiniHelp;
    QString GroupHyperlink;
    QString GroupKeywords;
    bool GroupModified = false;
    bool Active = false;
    // Set once the group closes (its deferred destruction is under way).
    bool Closing = false;
    // Where new user data boards go ("Temp/" of the root unless set).
    QString UserFolder;
    // Where the user's closes wait while a run is in progress; null: they never wait.
    TDeferredCloses* Deferral = nullptr;

    // A board joined the group at `index` (the widget makes its page).
    std::function<void(IBoard&, int index)> OnBoardOpened;
    // A board is about to leave the group (the widget drops its page).
    std::function<void(IBoard&)> OnBoardClosing;
    // A board closed (the piles forget it where it was expanded).
    std::function<void(IBoard&)> OnBoardClosed;
    // Tabs were reordered or renamed, or the shown board changed.
    std::function<void()> OnChanged;
    // A data board opened (the piles lay themselves out again).
    std::function<void()> OnLayoutNeeded;

    const IBoardMaker& Maker() const { return maker_; }
    IBoardMaker& Maker() { return maker_; }

private:
    IBoard* openNew(int index, const QString& fileName);
    void insertBoard(int index, std::unique_ptr<IBoard> board);
    void changed();
    void takeName(const QString& name, const QString& file);
    // Raises "Duplicated group names" when another open group has `name`.
    void checkFreeName(const QString& name) const;
    // The group and its boards go by `name` in the board manager.
    void registerName(const QString& name);

    TBrdManager& manager_;
    IBoardMaker& maker_;
    UiHooks& ui_;
    QString name_;
    bool registered_ = false;
    std::vector<std::unique_ptr<IBoard>> boards_;
    int activeBoard_ = -1;
};

} // namespace kx
