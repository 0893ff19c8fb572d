// Reads arbitrary text as a group file. The reader must never crash or hang;
// whatever it accepts must write out and read back to the same content.
#include "boards/groups/GroupFile.h"
#include "core/messages/Messages.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 200000) return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    kx::TGroupText group;
    try {
        group = kx::ParseGroupText(text);
    } catch (const kx::EM&) {
        return 0; // no group file: refused with a message, as it should be
    }
    kx::TGroupText again;
    try {
        again = kx::ParseGroupText(kx::ComposeGroupText(group));
    } catch (const kx::EM&) {
        __builtin_trap();
    }
    if (!(again == group)) __builtin_trap();
    return 0;
}
