/*
 * Builds the board browser's trees from the open groups in one of three views: boards under their
 * groups, under their kind (function, data, tool) or under each keyword their descriptive record
 * lists. Every board node carries the board pointer and its group index. Before anything uses that
 * board, GroupOfBoardNode checks the pair against the current groups.
 */
#include "BoardBrowser.h"

#include "boards/groups/BoardMaker.h"
#include "boards/groups/Groups.h"

#include <algorithm>
#include <map>

namespace kx {

namespace {
// Gives, for example, Tools (3).
QString counted(const QString& caption, size_t count) {
    return caption + QStringLiteral(" (") + QString::number(count) + QLatin1Char(')');
}

TBrowserNode boardNode(const TGroup& group, int groupIndex, int boardIndex, bool qualified) {
    TBrowserNode node;
    node.Kind = TBrowserNodeKind::Board;
    node.Board = group.BoardAt(boardIndex);
    node.Group = groupIndex;
    node.Name = node.Board->BoardName();
    // In the kind and keyword views, boards of different groups appear together, so there the
    // caption is qualified as Group.Board.
    node.Caption = qualified ? group.Name() + QLatin1Char('.') + node.Name : node.Name;
    return node;
}
} // namespace

std::vector<TBrowserNode> BrowserTree(const TGroups& groups, TBrowserView view) {
    std::vector<TBrowserNode> tree;
    switch (view) {
    case TBrowserView::Group:
        for (int g = 0; g < groups.GroupCount(); ++g) {
            const TGroup& group = *groups.GroupAt(g);
            TBrowserNode node;
            node.Group = g;
            node.Name = group.Name();
            // The count is the group's board count, which matches the children added below.
            node.Caption = counted(node.Name, size_t(group.BoardCount()));
            for (int b = 0; b < group.BoardCount(); ++b)
                node.Children.push_back(boardNode(group, g, b, false));
            tree.push_back(std::move(node));
        }
        break;
    case TBrowserView::Type: {
        // The list is fixed, so the three kind nodes always appear in this order, even when empty
        // as Tool boards (0); a board of any other kind appears under none of them.
        const std::pair<BoardKind, const char*> kinds[] = {{BoardKind::Function, "Function boards"},
                                                           {BoardKind::Data, "Data boards"},
                                                           {BoardKind::Tool, "Tool boards"}};
        for (const auto& [kind, caption] : kinds) {
            TBrowserNode node;
            node.Kind = TBrowserNodeKind::BoardType;
            node.Type = kind;
            node.Name = QString::fromLatin1(caption);
            for (int g = 0; g < groups.GroupCount(); ++g)
                for (int b = 0; b < groups.GroupAt(g)->BoardCount(); ++b)
                    if (groups.GroupAt(g)->BoardAt(b)->Kind() == kind)
                        node.Children.push_back(boardNode(*groups.GroupAt(g), g, b, true));
            node.Caption = counted(node.Name, node.Children.size());
            tree.push_back(std::move(node));
        }
        break;
    }
    case TBrowserView::Keyword: {
        std::map<QString, TBrowserNode> byKeyword; // lower case keeps the order case-blind
        for (int g = 0; g < groups.GroupCount(); ++g) {
            const TGroup& group = *groups.GroupAt(g);
            for (int b = 0; b < group.BoardCount(); ++b) {
                // Keywords are split at commas, trimmed and lower-cased; blank and repeated ones
                // within one board are dropped, so a board listing Math, math appears once under
                // math.
                QStringList seen;
                for (const QString& k :
                     group.Maker().Info(*group.BoardAt(b)).Keywords.split(QLatin1Char(','))) {
                    const QString word = k.trimmed().toLower();
                    if (word.isEmpty() || seen.contains(word)) continue;
                    seen << word;
                    // operator[] makes a keyword's node when the keyword is first met; its kind,
                    // name and caption are filled only after all boards are seen and the count is
                    // known.
                    byKeyword[word].Children.push_back(boardNode(group, g, b, true));
                }
            }
        }
        // The map's order lists the keywords alphabetically.
        for (auto& [word, node] : byKeyword) {
            node.Kind = TBrowserNodeKind::Keyword;
            node.Name = word;
            node.Caption = counted(word, node.Children.size());
            tree.push_back(std::move(node));
        }
        break;
    }
    }
    return tree;
}

const TGroup* GroupOfBoardNode(const TGroups& groups, const TBrowserNode& node) {
    // A node without a board, or one whose group index no longer gives a group, has no group.
    const TGroup* group = node.Board ? groups.GroupAt(node.Group) : nullptr;
    if (!group) return nullptr;
    // Pointers are compared, never followed: the node may outlive its board.
    for (int b = 0; b < group->BoardCount(); ++b)
        if (group->BoardAt(b) == node.Board) return group;
    return nullptr;
}

} // namespace kx
