#pragma once
// What dropping a dragged tab or group title does, apart from the mouse.
// Within a group a tab moves; from another group its board is copied; a
// title dropped on another group's title exchanges the two groups' places.

#include <QString>

namespace kx {

class IBoard;
class TGroup;

// Whether the tab of `source`'s board named `board` may be dropped on
// `target`: within its group always; from another group only when `target`
// has no tab of that caption.
bool CanDropTab(const TGroup& source, const QString& board, const TGroup& target);
// Drops that tab on `target` at the tab `at` (−1: no tab there). Within the
// group the tab moves to `at` (nowhere when −1). From another group the board
// is copied there (−1: appended): a user data board as a new user data board
// holding the same data, any other board opened from the same file. Returns
// the board at the drop; null when nothing changed (after the group's message
// when a board could not be opened). Raises EM "#100" when the copy of a user
// data board cannot be made, and the group's "Too many boards !".
IBoard* DropTab(TGroup& source, const QString& board, TGroup& target, int at);
// A title may be dropped on the title of another group.
bool CanDropTitle(const TGroup& source, const TGroup& target);

} // namespace kx
