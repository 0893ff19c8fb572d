/*
 * Stores boards as ordered key/pointer pairs, the key being «Group.Board». Lookups compare keys
 * and names ignoring case. Board and group names are split out of the key at its first dot.
 */
#include "ItemManager.h"

#include <QStringList>

namespace kx {

QString TItemManager::KeyOf(const IBoard& board) {
    return board.GroupName() + QLatin1Char('.') + board.BoardName();
}

int TItemManager::IndexOf(const QString& key) const {
    for (int i = 0; i < Count(); ++i)
        if (SameName(items_[size_t(i)].first, key)) return i;
    return -1;
}

int TItemManager::IndexOfBoard(const QString& name) const {
    for (int i = 0; i < Count(); ++i)
        if (SameName(BoardName(i), name)) return i;
    return -1;
}

QString TItemManager::Key(int index) const {
    return index >= 0 && index < Count() ? items_[size_t(index)].first : QString();
}

QString TItemManager::BoardName(int index) const {
    const QString key = Key(index);
    // The key is split at its first dot: "Calc.Geo" gives group Calc and board Geo. A key without
    // a dot, as in a group's own list, is all board name with an empty group.
    const int dot = int(key.indexOf(QLatin1Char('.')));
    return dot < 0 ? key : key.mid(dot + 1);
}

QString TItemManager::GroupName(int index) const {
    const QString key = Key(index);
    const int dot = int(key.indexOf(QLatin1Char('.')));
    return dot < 0 ? QString() : key.left(dot);
}

IBoard* TItemManager::Board(int index) const {
    return index >= 0 && index < Count() ? items_[size_t(index)].second : nullptr;
}

bool TItemManager::Remove(const QString& key) {
    const int i = IndexOf(key);
    if (i < 0) return false;
    items_.erase(items_.begin() + i);
    return true;
}

void TItemManager::RenameGroup(const QString& oldName, const QString& newName) {
    for (int i = 0; i < Count(); ++i)
        if (SameName(GroupName(i), oldName))
            items_[size_t(i)].first = newName + QLatin1Char('.') + BoardName(i);
}

QStringList TItemManager::DistinctBoardNames() const {
    QStringList names;
    for (int i = 0; i < Count(); ++i)
        if (!names.contains(BoardName(i), Qt::CaseInsensitive)) names.append(BoardName(i));
    return names;
}

} // namespace kx
