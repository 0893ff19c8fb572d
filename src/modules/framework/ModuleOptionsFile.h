#pragma once
// A module's options in the options file: the section named after the module.

#include <QStringList>

namespace kx {

class TIniFile;

// The section's name=value lines (empty when there is none).
QStringList ReadModuleOptions(const TIniFile& ini, const QString& moduleName);
// Replaces the section with these lines; it moves to the end of the file.
void WriteModuleOptions(TIniFile& ini, const QString& moduleName, const QStringList& lines);

} // namespace kx
