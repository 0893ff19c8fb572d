#pragma once
// How a group makes, closes and describes its boards, whatever their kind:
// function boards and data boards (user data boards too) as logic. The
// window shows these same objects in its own widgets.

#include "core/script/Board.h"
#include "databoards/BrdInfo.h"
#include "platform/Variant.h"

#include <QString>
#include <memory>

namespace kx {

class TBrdManager;
class TOptions;
class UiHooks;

class IBoardMaker {
public:
    virtual ~IBoardMaker() = default;
    // Opens the board file `entry` (a bare name is looked for in the folder
    // of its kind) in the group; throws EM with the reason when it cannot.
    virtual std::unique_ptr<IBoard> Open(const QString& entry, const QString& groupName) = 0;
    // A new, empty user data board that will be saved at `path`; throws EM.
    virtual std::unique_ptr<IBoard> NewUserBoard(const QString& path, const QString& groupName) = 0;
    // Asks the board to close (its own save question included); false when it refuses.
    virtual bool Close(IBoard& board) = 0;
    virtual bool IsUserBoard(const IBoard& board) const = 0;
    // A user data board reads its file again; throws EM.
    virtual void ReloadUserBoard(IBoard& board) = 0;
    // A data board's data replaced (Null clears it); throws EM.
    virtual void SetData(IBoard& board, const Variant& value) = 0;
    // A data board's whole table as one value; Null for other boards.
    virtual Variant Data(const IBoard& board) const = 0;
    // A user data board writes its file; throws EM.
    virtual void SaveUserBoard(IBoard& board) = 0;
    // The board's descriptive record.
    virtual TBrdInfo Info(const IBoard& board) const = 0;
};

// Function boards through TFunc, data boards through TDataBoard.
class TBoardMaker : public IBoardMaker {
public:
    // All must outlive the maker and its boards; `options` may be null.
    TBoardMaker(TBrdManager& manager, UiHooks& ui, QString root, const TOptions* options);

    std::unique_ptr<IBoard> Open(const QString& entry, const QString& groupName) override;
    std::unique_ptr<IBoard> NewUserBoard(const QString& path, const QString& groupName) override;
    bool Close(IBoard& board) override;
    bool IsUserBoard(const IBoard& board) const override;
    void ReloadUserBoard(IBoard& board) override;
    void SetData(IBoard& board, const Variant& value) override;
    Variant Data(const IBoard& board) const override;
    void SaveUserBoard(IBoard& board) override;
    TBrdInfo Info(const IBoard& board) const override;

private:
    TBrdManager& manager_;
    UiHooks& ui_;
    QString root_;
    const TOptions* options_;
};

} // namespace kx
