// Reads arbitrary bytes as a dBase III table: open, every record, close.
#include "databoards/DBase3.h"
#include "databoards/DataboardError.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kx::TDBase3Plus table(QStringLiteral("Fuzz.dbf"));
    try {
        table.openBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
        for (std::uint32_t k = 0; k < table.recordCount(); ++k)
            if (std::size_t(table.read(k).size()) != table.fields().size()) __builtin_trap();
    } catch (const kx::EDataboard&) {
    }
    return 0;
}
