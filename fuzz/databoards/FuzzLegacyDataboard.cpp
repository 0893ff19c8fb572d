// Reads arbitrary bytes as a legacy data board: the ini part, then, after a
// line "--DBF--", the bytes of its dBase table (missing without that line).
#include "databoards/DataboardError.h"
#include "databoards/LegacyDataboard.h"
#include "platform/TextFile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArray separator("\n--DBF--\n");
    const qsizetype at = bytes.indexOf(separator);
    std::optional<QByteArray> dbf;
    if (at >= 0) dbf = bytes.mid(at + separator.size());
    const QString text = kx::textfile::decode(at >= 0 ? bytes.left(at) : bytes);
    try {
        const auto board =
            kx::ImportLegacyDataboardText(text, QStringLiteral("Fuzz"), dbf, QStringLiteral("Fuzz.dbf"));
        std::size_t rows = 0;
        for (const auto& column : board.Table.Columns) {
            if (rows && std::size_t(column.Cells.size()) != rows)
                __builtin_trap(); // every field has every record
            rows = std::size_t(column.Cells.size());
        }
    } catch (const kx::EDataboard&) {
    }
    return 0;
}
