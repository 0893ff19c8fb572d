/*
 * Assembles what the browser shows for the selected node: a group's mini help and boards, a
 * board's descriptive record and items, the methods all data boards share, or the members of a
 * global script object named like the node. NodeDetails picks the case by node kind. A board node
 * is first checked with GroupOfBoardNode, so a closed board gives empty details and is never read.
 */
#include "BoardBrowserDetails.h"

#include "boards/board/Board.h"
#include "boards/groups/BoardCatalog.h"
#include "boards/groups/BoardMaker.h"
#include "boards/groups/Groups.h"
#include "core/script/ScriptObject.h"
#include "databoards/DataScript.h"
#include "platform/TextFile.h"

namespace kx {

namespace {
TNodeDetails groupDetails(const TGroup& group) {
    TNodeDetails details;
    details.MiniHelp = group.GroupMiniHelp.join(QLatin1Char('\n'));
    for (int b = 0; b < group.BoardCount(); ++b)
        details.Items.push_back({group.BoardAt(b)->BoardName(), group.BoardDescription(b)});
    return details;
}

TNodeDetails boardDetails(const TGroup& group, const IBoard& board) {
    const TBrdInfo info = group.Maker().Info(board);
    TNodeDetails details;
    details.MiniHelp = info.MiniHelp;
    details.Info = InfoRows(info);
    if (board.Kind() == BoardKind::Data) {
        details.Items = DataBoardMethodRows();
    } else {
        QStringList items;
        TBrdInfo described;
        // Boards other than data boards are described from their text, with the catalog kind cast
        // from the board kind's value; when describing fails, the items stay empty.
        if (DescribeBoard(TCatalogKind(int(board.Kind())), LoadedBoardText(board), items, described))
            details.Items = ItemRows(items);
    }
    return details;
}

TNodeDetails objectDetails(const TInnerObj& object) {
    TNodeDetails details;
    if (object.Obj()) details.MiniHelp = object.Obj()->ObjDescription();
    details.Items = ObjectMethodRows(object);
    return details;
}
} // namespace

TDetailRows DataBoardMethodRows() {
    TDetailRows rows;
    for (const TDataMethod& m : DataMethods()) {
        QString name = QString::fromLatin1(m.name);
        // A method with parameters reads as name(params), and an empty result type reads as no
        // result.
        if (*m.params) name += QLatin1Char('(') + QString::fromLatin1(m.params) + QLatin1Char(')');
        rows.push_back({name, *m.result ? QString::fromLatin1(m.result) : QStringLiteral("no result")});
    }
    return rows;
}

TDetailRows ObjectMethodRows(const TInnerObj& object) {
    TDetailRows rows;
    for (int i = 0; i < object.Count(); ++i)
        rows.push_back({object.MethodInfo(i), object.MethodDesc(i)});
    return rows;
}

QString LoadedBoardText(const IBoard& board) {
    // The text the board already holds is preferred; a board that keeps none, or is not a TBoard,
    // is read from its file, and an unreadable file is decoded from empty bytes.
    if (const auto* loaded = dynamic_cast<const TBoard*>(&board); loaded && !loaded->FileText.isEmpty())
        return loaded->FileText;
    return textfile::decodeXml(textfile::readBytes(board.FileName()).value_or(QByteArray()));
}

TNodeDetails NodeDetails(const TGroups& groups, const TBrowserNode& node, const TObjectLookup& objectNamed) {
    const TGroup* group = node.Group >= 0 ? groups.GroupAt(node.Group) : nullptr;
    switch (node.Kind) {
    case TBrowserNodeKind::Board: {
        const TGroup* open = GroupOfBoardNode(groups, node);
        // When the board is no longer open, the result is empty details and node.Board is not
        // touched.
        return open ? boardDetails(*open, *node.Board) : TNodeDetails{};
    }
    case TBrowserNodeKind::Group:
        if (group) return groupDetails(*group);
        break;
    case TBrowserNodeKind::BoardType:
        // Only the data kind has shared rows; the other kinds fall through to the object lookup.
        if (node.Type == BoardKind::Data) return {{}, {}, DataBoardMethodRows()};
        break;
    case TBrowserNodeKind::Keyword:
        break;
    }
    // A node that got no details above, such as a keyword, or a group index that gives no group,
    // is tried as the name of a global object when a lookup is given.
    if (objectNamed)
        if (const TInnerObj* object = objectNamed(node.Name)) return objectDetails(*object);
    return {};
}

} // namespace kx
