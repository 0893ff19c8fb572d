// Reads arbitrary bytes as a user data file. When writing reports no loss,
// reading the written text gives the same table and mini help.
#include "databoards/DataboardError.h"
#include "databoards/UserDataFile.h"
#include "platform/TextFile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text =
        kx::textfile::decode(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    kx::TUserData read;
    try {
        read = kx::ParseUserData(text);
    } catch (const kx::EDataboard&) {
        return 0;
    }
    QStringList losses;
    const QString written = kx::ComposeUserData(read, &losses);
    if (!losses.isEmpty()) return 0;
    const kx::TUserData back = kx::ParseUserData(written);
    if (back.miniHelp != read.miniHelp) __builtin_trap();
    const int rows = read.table.occupiedRows();
    const int columns = read.table.occupiedColumns();
    if (back.table.occupiedRows() != rows || back.table.occupiedColumns() != columns) __builtin_trap();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            if (back.table.cell(r, c) != read.table.cell(r, c)) __builtin_trap();
    if (kx::ComposeUserData(back) != written) __builtin_trap();
    return 0;
}
