#pragma once
// What the board browser shows under its tree for the selected node: the
// mini help, the descriptive rows ("Info+") and the items, and the text the
// details popup copies.

#include "boards/groups/BoardBrowser.h"
#include "boards/groups/BoardDetails.h"
#include "databoards/BrdInfo.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace kx {

class IBoard;
class TGroups;
class TInnerObj;

struct TNodeDetails {
    QString MiniHelp; // shown with its first line in bold
    TDetailRows Info; // empty for nodes without a descriptive record
    TDetailRows Items;
};

// The script methods every data board answers, with their result types.
TDetailRows DataBoardMethodRows();
// A global object's members: the signature, then its description.
TDetailRows ObjectMethodRows(const TInnerObj& object);

// The board's text as loaded (read from its file when it keeps none).
QString LoadedBoardText(const IBoard& board);

// Finds a global object of the script host by name (case-blind); null when none.
using TObjectLookup = std::function<const TInnerObj*(const QString& name)>;

// The details of one node of the browser's tree. A board node shows its
// board; a group node its group; the data-board kind its boards' methods;
// any other node that names a global object that object's members.
TNodeDetails NodeDetails(const TGroups& groups, const TBrowserNode& node, const TObjectLookup& objectNamed);

} // namespace kx
