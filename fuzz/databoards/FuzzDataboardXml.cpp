// Reads arbitrary bytes as an XML data board. A board that reads must write
// and read back to the same board, and writing that again gives the same bytes.
#include "databoards/DataboardError.h"
#include "databoards/DataboardXml.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    kx::TXMLDataboardType board;
    try {
        board = kx::ParseDataboard(bytes);
        kx::dbTypeOf(board);
        kx::BrdInfoOf(board, QStringLiteral("Fuzz.dbd"));
    } catch (const kx::EDataboard&) {
        return 0;
    }
    QByteArray written;
    try {
        written = kx::EncodeDataboard(board, QStringLiteral("Fuzz.dbd"));
    } catch (const kx::EDataboard&) {
        return 0; // a character the file cannot hold is refused, not lost
    }
    const kx::TXMLDataboardType back = kx::ParseDataboard(written);
    if (!(back.comment == board.comment)) __builtin_trap();
    if (back.registration.version != board.registration.version) __builtin_trap();
    if (back.registration.classid != board.registration.classid) __builtin_trap();
    if (back.Table.Type != board.Table.Type || back.Table.Units != board.Table.Units) __builtin_trap();
    if (back.Table.Columns.size() != board.Table.Columns.size()) __builtin_trap();
    for (std::size_t i = 0; i < board.Table.Columns.size(); ++i) {
        const auto& a = board.Table.Columns[i];
        const auto& b = back.Table.Columns[i];
        if (a.Cells != b.Cells || a.Units != b.Units || a.Description != b.Description) __builtin_trap();
    }
    if (kx::EncodeDataboard(back, QStringLiteral("Fuzz.dbd")) != written) __builtin_trap();
    return 0;
}
