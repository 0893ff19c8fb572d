#pragma once
// What the board browser lists: the open boards by group, by kind and by
// keyword, as trees of captions.

#include <QString>
#include <vector>

namespace kx {

class IBoard;
class TGroups;

struct TBrowserNode {
    QString Caption;
    IBoard* Board = nullptr; // a board's node
    int Group = -1;          // the group's index (group and board nodes)
    std::vector<TBrowserNode> Children;
};

enum class TBrowserView { Group = 0, Type = 1, Keyword = 2 };

// The tree of one view over the open groups.
std::vector<TBrowserNode> BrowserTree(const TGroups& groups, TBrowserView view);

} // namespace kx
