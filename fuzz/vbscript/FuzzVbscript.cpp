// Parses and runs arbitrary text as a script (with a step limit), and
// evaluates it as an expression: no input may crash, hang or leak.
#include "vbscript/VbsEngine.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    kx::vbs::VbsEngine engine;
    engine.setStepLimit(20000);
    engine.setMaxCallDepth(200);
    engine.execute(text);
    engine.evaluate(text);
    // A second run in the same state: globals, procedures and classes persist.
    engine.execute(text);
    return 0;
}
