#pragma once
// Hints for a command-line calculation that fails because a line names a
// board that is not open: «Steel[2,1]» or «Steel.Elem(2,1)» with the group
// holding Steel left closed reads to the script as a syntax error or a new
// variable, which says nothing about the missing --open.

#include "core/values/ScriptLanguage.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

namespace kx {

// The names in `text` that read as references to boards: «Name[...]» (a data
// board's block) and «Name.Member» whose Name is none of `variables` nor one
// of the script's own objects; outside literals and comments, each once.
QStringList BoardReferences(const QString& text, const QStringList& variables, ScriptLanguage language);

// The boards of the group files in `groupsDir` ("*.grp"): a board's name in
// lower case → the path of its group's file as a user in the current folder
// would type it. Files that cannot be read are left out.
QHash<QString, QString> ScanGroupBoards(const QString& groupsDir);

class TBoardHints {
public:
    // `isOpenBoard` answers whether a board of that name is open;
    // `groupOfBoard` is what ScanGroupBoards gives.
    TBoardHints(std::function<bool(const QString&)> isOpenBoard, QHash<QString, QString> groupOfBoard,
                ScriptLanguage language);

    // The board references of `text` that no open board answers to.
    QStringList MissingBoards(const QString& text, const QStringList& variables) const;
    // « (no open board is named "Steel"; open its group with --open Groups/Engineering.grp)»
    // for each name; empty for none.
    QString Hint(const QStringList& names) const;
    QString HintFor(const QString& text, const QStringList& variables) const {
        return Hint(MissingBoards(text, variables));
    }

private:
    std::function<bool(const QString&)> isOpenBoard_;
    QHash<QString, QString> groupOfBoard_;
    ScriptLanguage language_;
};

} // namespace kx
