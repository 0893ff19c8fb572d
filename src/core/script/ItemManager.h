#pragma once

#include "core/script/Board.h"

#include <QString>
#include <utility>
#include <vector>

namespace kx {

class TSynVBScriptSyn;

// Board and group names compare ignoring case.
inline bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A list of boards named «Group.Board» (a group's own list: by board name).
class TItemManager {
public:
    virtual ~TItemManager() = default;

    // «Group.Board», the key a board is registered under.
    static QString KeyOf(const IBoard& board);

    int Count() const { return int(items_.size()); }
    // −1 when absent; «Group.Board» or, in a group's own list, the board name.
    int IndexOf(const QString& key) const;
    // The first board of this name in any group; −1 when absent.
    int IndexOfBoard(const QString& name) const;
    QString Key(int index) const;
    QString BoardName(int index) const; // after "."
    QString GroupName(int index) const; // before "."
    IBoard* Board(int index) const;     // null outside the range
    void Clear() { items_.clear(); }
    void Add(const QString& key, IBoard* board) { items_.emplace_back(key, board); }
    bool Remove(const QString& key);
    // The boards of group `oldName` are listed under `newName` from now on,
    // in their places; the boards themselves are told by the caller.
    void RenameGroup(const QString& oldName, const QString& newName);

    // Puts this kind's names into the tokenizer's word lists.
    virtual void UpdateWordLists(TSynVBScriptSyn& highlighter) const { (void)highlighter; }

protected:
    // The distinct board names, in registration order.
    QStringList DistinctBoardNames() const;

    std::vector<std::pair<QString, IBoard*>> items_;
};

} // namespace kx
