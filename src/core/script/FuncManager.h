#pragma once

#include "core/script/ItemManager.h"

#include <QStringList>
#include <vector>

namespace kx {

class TComponentRegistrar;

// A defined function of an open function board.
struct TFnRef {
    IBoard* Board = nullptr;
    int Slot = 0; // 1-based
    QString Name;
    QString BoardName;
};

// The open function boards and the index of their functions: which short
// names are unique, which need «Board.Function».
class TFuncManager : public TItemManager {
public:
    // Components of the boards are registered through `registrar` as they open.
    explicit TFuncManager(TComponentRegistrar& registrar)
        : registrar_(registrar) {}

    // Reads the board's content (or shares that of the same board open in
    // another group), registers its components and adds it. False when it is
    // already in its group, has no name or file, or its content cannot be
    // read; raises EM when a board it attaches is missing.
    bool AddFuncBoard(IBoard& board);
    // False when the board is not registered. The shared content goes with
    // the last board of its name.
    bool RemoveFuncBoard(IBoard& board);
    // Reads an edited board again and gives the new content to its copies in
    // other groups; false when it cannot be read.
    bool ContentEdited(IBoard& board);

    // Marks the names that need the full syntax and rebuilds the indexes.
    void RebuildIndex();

    // Sorted by name, ignoring case; the first function of a name wins.
    const std::vector<TFnRef>& ShortIndex() const { return shortIndex_; }
    // «Board.Fn» for every defined function, in board and slot order.
    const QStringList& FullIndex() const { return fullIndex_; }
    // The function of a short name; null when absent.
    const TFnRef* FindShort(const QString& name) const;

    void UpdateWordLists(TSynVBScriptSyn& highlighter) const override;

private:
    // One board of each name: a board open in two groups shares its content.
    std::vector<IBoard*> distinctBoards() const;
    void markFullSyntax(const std::vector<IBoard*>& boards);

    TComponentRegistrar& registrar_;
    std::vector<TFnRef> shortIndex_;
    QStringList fullIndex_;
};

} // namespace kx
