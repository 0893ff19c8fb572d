#pragma once

#include <QString>

namespace kx {

// The installation root, always ending with "/". Found in this order: the
// environment variable KORVAX_ROOT; the parent of the program's folder when
// that folder is named "Bin" (the build tree and portable installs); else
// $XDG_DATA_HOME/korvax (~/.local/share/korvax), whose folders are created
// when missing and filled from the installed template.
QString RootDir();

// The program's own folder under the root.
inline constexpr const char* BinFolder = "Bin/";

// The data folders under the root, each ending with "/".
namespace folder {
inline constexpr const char* Bin = "Bin/";
inline constexpr const char* Projects = "Projects/";
inline constexpr const char* Temp = "Temp/";
inline constexpr const char* Templates = "Templates/";
inline constexpr const char* Groups = "Groups/";
inline constexpr const char* BrdFunc = "BrdFunc/";
inline constexpr const char* BrdData = "BrdData/";
inline constexpr const char* BrdTool = "BrdTool/";
inline constexpr const char* Data = "Data/";
} // namespace folder

// A folder of the root: rootPath(folder::Temp) is root + "Temp/".
QString rootPath(const char* folderName);

// The folder of the running program, ending with "/".
QString programDir();

// Where an installed program keeps the root's template: <prefix>/share/korvax/template/
// beside <prefix>/bin/.
QString installedTemplateDir();
// Copies the files of `templateDir` that `root` lacks (a user's edited files
// stay as they are); returns how many were copied.
int fillFromTemplate(const QString& templateDir, const QString& root);

// The backup name of a board, group or project file: the path without its
// extension, ".~", the old extension without its dot ("Trig.wsc" -> "Trig.~wsc").
QString BackupFileName(const QString& path);

// The kinds of boards; their numbers are the codes files use.
enum class BoardKind { None = 0, Function = 1, Data = 2, Tool = 3 };
// The kind of a board file by extension (case-insensitive): ".wsc" and ".fbd"
// a function board, ".dbd", ".dat", ".prn" and ".txt" a data board, ".tbd" a
// tool board, anything else None.
BoardKind FileKind(const QString& fileName);

} // namespace kx
