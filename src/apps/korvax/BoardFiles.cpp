#include "BoardFiles.h"

#include "boards/func/Func.h"
#include "core/messages/Messages.h"

#include <QDir>
#include <QFileInfo>

namespace kx {

void TBoardFiles::Register(const QStringList& extensions, Opener opener) {
    for (const QString& e : extensions)
        openers_.insert(e.toLower(), opener);
}

bool TBoardFiles::Handles(const QString& path) const {
    return openers_.contains(QFileInfo(path).suffix().toLower());
}

bool TBoardFiles::Open(const QString& path, QString& error) {
    const QString extension = QFileInfo(path).suffix().toLower();
    const auto opener = openers_.constFind(extension);
    if (opener == openers_.constEnd()) {
        error = extension.isEmpty()
                    ? QStringLiteral("a file without an extension is no board")
                    : QStringLiteral("files ending in .") + extension + QStringLiteral(" are no boards");
        return false;
    }
    try {
        // An opener that files what it opened elsewhere (a group) answers null.
        if (auto board = (*opener)(path)) boards_.push_back(std::move(board));
        return true;
    } catch (const EM& failure) {
        error = failure.message();
        return false;
    }
}

bool TBoardFiles::OpenAll(const QStringList& paths, QString& error) {
    for (const QString& path : paths) {
        QString reason;
        if (!Open(path, reason)) {
            // Most reasons name the file already.
            const bool named = reason.contains(QFileInfo(path).fileName());
            error = named ? reason : QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason;
            return false;
        }
    }
    return true;
}

TBoardFiles::Opener TBoardFiles::FunctionBoardOpener(TBrdManager& manager, UiHooks& ui, const QString& root) {
    return [&manager, &ui, root](const QString& path) -> std::unique_ptr<IBoard> {
        auto board = std::make_unique<TFunc>(manager, ui, root, GroupName);
        // A file that is not there is looked for in BrdFunc/ by its name.
        const QFileInfo file(path);
        if (!board->Create(file.isFile() ? file.absoluteFilePath() : path)) {
            // The board removes itself: take it out of the manager's lists now.
            board->CloseBoard();
            throw EM(board->OpenError().isEmpty() ? QStringLiteral("the board was not opened")
                                                  : board->OpenError());
        }
        if (!board->Enabled()) {
            board->CloseBoard();
            throw EM(QStringLiteral("the board's script does not load"));
        }
        return board;
    };
}

} // namespace kx
