#pragma once
// A data board as the script host sees it, and the way boards are opened
// from a file: the command line's --open and the groups both come here.

#include "core/script/Board.h"
#include "databoards/Data.h"

#include <QString>
#include <functional>
#include <memory>

namespace kx {

class TBrdManager;
class TOptions;

// A TData registered with the board manager's data boards under
// «Group.Board»: its script object is a global object of the script under
// the board's name, in either language. The board leaves the manager when
// it closes or is destroyed, so it must not outlive the manager.
class TDataBoard : public IBoard, private IDataBoardHost {
public:
    // `options` (may be null: "AutoSaveBG" is then "Prompt") must outlive the board.
    TDataBoard(TBrdManager& manager, QString groupName, const TOptions* options = nullptr);
    ~TDataBoard() override;
    TDataBoard(const TDataBoard&) = delete;
    TDataBoard& operator=(const TDataBoard&) = delete;

    // Reads the file and registers the board. Throws EM naming the file and the reason.
    void Open(const QString& path);
    // An empty user board to be saved at `path`, registered. Throws EM like Open.
    void OpenNewUser(const QString& path);
    // The board's Close: the save question for a modified user board, then
    // it leaves the manager. False when the manager refuses.
    bool Close();
    bool Registered() const { return registered_; }

    TData& Table() { return data_; }
    const TData& Table() const { return data_; }

    // Called after the table changed by an edit or a script (not while closing).
    std::function<void(TDataBoard&)> OnTableChanged;

    QString BoardName() const override { return data_.BoardName(); }
    // A data board's name is its file's: it changes only through SaveAs.
    void SetBoardName(const QString& name) override { (void)name; }
    QString GroupName() const override { return group_; }
    void SetGroupName(const QString& name) override { group_ = name; }
    BoardKind Kind() const override { return BoardKind::Data; }
    QString FileName() const override { return data_.FileName(); }
    // The file changes only through SaveAs.
    void SetFileName(const QString& name) override { (void)name; }
    bool Enabled() const override { return enabled_; }
    void SetEnabled(bool on) override { enabled_ = on; }
    Ref<IDispatchObject> Dispatch() override { return data_.Dispatch(); }

private:
    void registerWithManager(const QString& path);
    // IDataBoardHost
    bool BoardNameTaken(const QString& name, const TData& asking) const override;
    void BoardRenamed(TData& board, const QString& oldName) override;
    bool BoardClosed(TData& board) override;
    std::optional<Variant> Evaluate(const QString& expression) override;
    bool IsWorkspaceName(const QString& name) const override;
    QString AutoSaveBG() const override;
    UiHooks* Ui() const override;

    TBrdManager& manager_;
    QString group_;
    const TOptions* options_;
    TData data_;
    bool enabled_ = true;
    bool registered_ = false;
};

// Opens a data board (".dbd", ".dat", ".prn", ".txt") in the group
// `groupName` of the manager's boards and reloads the global script, so that
// scripts and formulas reach it by its name («Steel.Elem(2,1)», «Steel[2,1]»).
// A ".dbd" is read where the path says; a bare name that is no file there is
// one of the boards of the root's "BrdData/". Throws EM naming the file and
// the reason when it cannot be read, its name is no identifier, is a word of
// the script language, or another open board has it.
std::unique_ptr<TDataBoard> OpenDataBoardFile(TBrdManager& manager, const QString& path,
                                              const QString& groupName, const TOptions* options = nullptr);

// Whether the extension is one OpenDataBoardFile opens (case-insensitive).
bool IsDataBoardFile(const QString& path);

} // namespace kx
