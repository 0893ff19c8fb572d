#pragma once

#include <QString>

namespace kx {

// A text file's content; empty when the file is missing.
QString LoadTextFile(const QString& path);
// Saves a text atomically (Windows-1252 when every character fits, else UTF-8).
bool SaveTextFile(const QString& text, const QString& path, QString* error = nullptr);

// The path for a new project: «KXp001.kxp», «KXp002.kxp», ... in
// root + "Projects/", the first whose name is neither among `openNames`
// (comma-separated, compared ignoring case) nor an existing file. When
// «KXp001» to «KXp997» are all taken the user is asked to tidy up and «KXp998» is used.
QString NextProjectName(const QString& openNames, const QString& root);

// The temporary picture of a chart export in root + "Temp/": "GIF" (and
// "PNG") give "_temp.png", "WMF" (and "SVG", "VML") "_temp.svg"; other kinds
// leave `current` unchanged.
QString TempPictureFile(const QString& kind, const QString& root, const QString& current = {});

} // namespace kx
