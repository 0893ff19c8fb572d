/*
 * TBoardMaker makes board objects from board files by kind and carries out board operations by
 * testing at run time which concrete class a board is. Function boards are built as TFunc and data
 * boards through the data-board code. EDataboard errors are raised again as EM, so callers catch a
 * single type.
 */
#include "BoardMaker.h"

#include "boards/func/Func.h"
#include "core/messages/Messages.h"
#include "core/script/BrdManager.h"
#include "databoards/DataboardError.h"
#include "databoards/host/DataBoard.h"

#include <QFileInfo>

namespace kx {

TBoardMaker::TBoardMaker(TBrdManager& manager, UiHooks& ui, QString root, const TOptions* options)
    : manager_(manager)
    , ui_(ui)
    , root_(std::move(root))
    , options_(options) {}

// The kind comes from the file name. An existing file is passed with its absolute path; otherwise
// the entry goes on as given.
std::unique_ptr<IBoard> TBoardMaker::Open(const QString& entry, const QString& groupName) {
    const QFileInfo file(entry);
    switch (FileKind(entry)) {
    case BoardKind::Function: {
        auto board = std::make_unique<TFunc>(manager_, ui_, root_, groupName);
        // A file that is not there is looked for in BrdFunc/ by its name.
        if (!board->Create(file.isFile() ? file.absoluteFilePath() : entry)) {
            // A function board that failed is closed before the error. The error carries its own
            // open error, or a generic message naming the entry when that is empty.
            board->CloseBoard();
            throw EM(board->OpenError().isEmpty()
                         ? QStringLiteral("The board \"%1\" was not opened.").arg(entry)
                         : board->OpenError());
        }
        return board;
    }
    case BoardKind::Data:
        return OpenDataBoardFile(manager_, file.isFile() ? file.absoluteFilePath() : entry, groupName,
                                 options_);
    case BoardKind::Tool:
        throw EM(QStringLiteral("Tool boards cannot be opened yet: ") + entry);
    case BoardKind::None:
        break;
    }
    throw EM(QStringLiteral("Unknown board type"));
}

std::unique_ptr<IBoard> TBoardMaker::NewUserBoard(const QString& path, const QString& groupName) {
    auto board = std::make_unique<TDataBoard>(manager_, groupName, options_);
    board->OpenNewUser(path);
    return board;
}

// Data boards close themselves. Other TBoard frames have Closing set while CloseBoard runs, and
// reset if the board refuses. Any other board goes through the manager.
bool TBoardMaker::Close(IBoard& board) {
    if (auto* data = dynamic_cast<TDataBoard*>(&board)) return data->Close();
    if (auto* frame = dynamic_cast<TBoard*>(&board)) {
        frame->Closing = true;
        if (frame->CloseBoard()) return true;
        frame->Closing = false;
        return false;
    }
    return manager_.CloseBoard(board);
}

bool TBoardMaker::IsUserBoard(const IBoard& board) const {
    const auto* data = dynamic_cast<const TDataBoard*>(&board);
    // Only a data board whose table reports a user table counts.
    return data && data->Table().IsUser();
}

void TBoardMaker::ReloadUserBoard(IBoard& board) {
    auto* data = dynamic_cast<TDataBoard*>(&board);
    if (!data) return;
    try {
        data->Table().LoadData();
    } catch (const EDataboard& e) {
        throw EM(e.message());
    }
}

// Anything but a data board is refused with an EM naming the board.
void TBoardMaker::SetData(IBoard& board, const Variant& value) {
    auto* data = dynamic_cast<TDataBoard*>(&board);
    if (!data) throw EM(QStringLiteral("\"%1\" is no data board.").arg(board.BoardName()));
    try {
        data->Table().SetData(value);
    } catch (const EDataboard& e) {
        throw EM(e.message());
    }
}

Variant TBoardMaker::Data(const IBoard& board) const {
    const auto* data = dynamic_cast<const TDataBoard*>(&board);
    // Boards that are not data boards give Null, which SetData takes as "clear".
    return data ? data->Table().Data() : Variant::null();
}

void TBoardMaker::SaveUserBoard(IBoard& board) {
    auto* data = dynamic_cast<TDataBoard*>(&board);
    // Non-data and non-user boards are skipped without an error.
    if (!data || !data->Table().IsUser()) return;
    try {
        data->Table().SaveAs(QString());
    } catch (const EDataboard& e) {
        throw EM(e.message());
    }
}

// Falls back to a record carrying only the board's name when the board is of neither known class.
TBrdInfo TBoardMaker::Info(const IBoard& board) const {
    if (const auto* data = dynamic_cast<const TDataBoard*>(&board)) return data->Table().Info();
    if (const auto* frame = dynamic_cast<const TBoard*>(&board)) return frame->Info;
    TBrdInfo info;
    info.Name = board.BoardName();
    return info;
}

} // namespace kx
