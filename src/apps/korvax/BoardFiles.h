#pragma once
// The boards a command-line run opens before it calculates (--open), each
// made by the opener of its file's extension. Other kinds of board plug in
// with Register().

#include "core/script/Board.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace kx {

class TBrdManager;
class UiHooks;

class TBoardFiles {
public:
    // Opens the board at `path` (which may not exist: a function board's
    // name is looked for in BrdFunc/) and registers it with the manager;
    // throws EM with the reason when it cannot be opened.
    using Opener = std::function<std::unique_ptr<IBoard>(const QString& path)>;
    // The group the boards of a command-line run belong to.
    static inline const QString GroupName = QStringLiteral("CommandLine");

    // The opener for files ending in these extensions (without the dot, any case).
    void Register(const QStringList& extensions, Opener opener);
    bool Handles(const QString& path) const;
    // Opens one file; false with `error` (the reason, without the file name)
    // when it cannot be opened.
    bool Open(const QString& path, QString& error);
    // Opens the files in order; stops at the first that fails, with `error`
    // naming it and the reason.
    bool OpenAll(const QStringList& paths, QString& error);
    const std::vector<std::unique_ptr<IBoard>>& Boards() const { return boards_; }

    // Function boards (".wsc") through TFunc in `root`.
    static Opener FunctionBoardOpener(TBrdManager& manager, UiHooks& ui, const QString& root);

private:
    QHash<QString, Opener> openers_; // lower-case extension → opener
    std::vector<std::unique_ptr<IBoard>> boards_;
};

} // namespace kx
