#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

namespace kx {

// The descriptive record of a board or group: what the board browser, the
// open dialog and the board files show about a board besides its content.
struct TBrdInfo {
    QString Name;     // the board name: the file name without extension
    QString MiniHelp; // several lines; the first is the one-line description
    QString Keywords; // comma separated
    QString Author;
    QString Hyperlink;
    QString Version;
    QUuid Classid;
    QDateTime Created;
    QDateTime Modified;

    bool operator==(const TBrdInfo&) const = default;
};

} // namespace kx
