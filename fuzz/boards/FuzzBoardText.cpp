// Reads arbitrary text as a function-board file. The reader must never crash
// or hang; whatever it accepts must write out and read back to the same text
// (the writer's output is a fixed point of read-then-write).
#include "boards/file/BoardText.h"
#include "core/messages/Messages.h"

#include <QLocale>
#include <cstdint>
#include <cstring>

namespace {

bool ReadAndWrite(const QString& text, QString& written) {
    kx::TBrdInfo info;
    kx::TInnerFB board;
    board.BoardName = QStringLiteral("Fuzz");
    if (!kx::ParseBoardText(QStringLiteral("Fuzz"), text, info, board).Ok) return false;
    try {
        written = kx::ComposeBoardText(board, info);
    } catch (const kx::EM&) {
        return false; // an attached board whose id is not an identifier: refused, as it should be
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 200000) return 0;
    static const bool localeSet = [] {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        return true;
    }();
    (void)localeSet;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    QString first;
    if (!ReadAndWrite(text, first)) return 0;
    QString second;
    if (!ReadAndWrite(first, second)) __builtin_trap();
    if (second != first) __builtin_trap();
    return 0;
}
