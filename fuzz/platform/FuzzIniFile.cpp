// Reads arbitrary bytes as an ini file, changes it and checks that writing
// it back and reading that again gives the same text.
#include "platform/IniFile.h"
#include "platform/TextFile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text =
        kx::textfile::decode(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    kx::TIniFile ini = kx::TIniFile::fromText(text);
    for (const QString& section : ini.sectionNames()) {
        for (const QString& key : ini.keys(section))
            ini.readInteger(section, key, 0);
        ini.sectionLines(section);
    }
    ini.writeString(QStringLiteral("General"), QStringLiteral("Key"), QStringLiteral("value"));
    ini.writeSectionLines(QStringLiteral("Groups"), {QStringLiteral("a.grp")});
    const QString once = ini.toText();
    if (kx::TIniFile::fromText(once).toText() != once) __builtin_trap();
    return 0;
}
