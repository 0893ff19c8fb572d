/*
 * Reads and rewrites one module's section of the options file. Reading drops every line that has
 * no '='. Writing erases the section before writing the new lines.
 */
#include "ModuleOptionsFile.h"

#include "platform/IniFile.h"

namespace kx {

QStringList ReadModuleOptions(const TIniFile& ini, const QString& moduleName) {
    QStringList lines;
    for (const QString& line : ini.sectionLines(moduleName))
        if (line.contains(QLatin1Char('='))) lines << line;
    return lines;
}

void WriteModuleOptions(TIniFile& ini, const QString& moduleName, const QStringList& lines) {
    ini.eraseSection(moduleName);
    ini.writeSectionLines(moduleName, lines);
}

} // namespace kx
