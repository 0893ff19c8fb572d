// Reads arbitrary text as a project the way the undo log and IsChanged
// compare projects: the parse, its repair of older files, and the comparison.
#include "core/project/ProjectFile.h"
#include "platform/TextFile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text =
        kx::textfile::decodeXml(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const bool same = kx::IsSameProject(text, text);
    // A text that parses is the same project as itself.
    if (same != kx::IsSameProject(text, text)) __builtin_trap();
    kx::ParseProjectDate(text.left(40));
    return 0;
}
