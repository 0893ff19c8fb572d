#pragma once
// What the board browser lists: the open boards by group, by kind and by
// keyword, as trees of captions.

#include "platform/Paths.h"

#include <QString>
#include <vector>

namespace kx {

class IBoard;
class TGroup;
class TGroups;

enum class TBrowserNodeKind { Group, Board, BoardType, Keyword };

struct TBrowserNode {
    TBrowserNodeKind Kind = TBrowserNodeKind::Group;
    QString Caption;
    QString Name;                     // the caption without its count: group name, kind caption or keyword
    IBoard* Board = nullptr;          // a board's node
    int Group = -1;                   // the group's index (group and board nodes)
    BoardKind Type = BoardKind::None; // a kind's node
    std::vector<TBrowserNode> Children;
};

enum class TBrowserView { Group = 0, Type = 1, Keyword = 2 };

// The tree of one view over the open groups.
std::vector<TBrowserNode> BrowserTree(const TGroups& groups, TBrowserView view);

// The group of a board's node, while the board is still open in it; null
// when the board or group went since the tree was made.
const TGroup* GroupOfBoardNode(const TGroups& groups, const TBrowserNode& node);

} // namespace kx
