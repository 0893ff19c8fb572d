// Reads arbitrary bytes as a script component file's registration, as
// korvax-regsvr and the board managers do before anything runs.
#include "platform/ComponentRegistry.h"
#include "platform/TextFile.h"

#include <QTemporaryDir>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fuzz.wsc"));
    kx::textfile::writeBytes(path, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    QString error;
    const auto registration = kx::ReadComponentRegistration(path, &error);
    // A registration read has a class id in its normal form; a failure says why.
    if (registration &&
        registration->classId != kx::ComponentRegistry::normalizeClassId(registration->classId))
        __builtin_trap();
    if (!registration && error.isEmpty()) __builtin_trap();
    return 0;
}
