#pragma once
// Function-board files on disk: read with a size bound, saved with a backup
// and an atomic write.

#include "BoardText.h"

namespace kx {

// The file under `rootDir` that a board saved from `path` goes to:
// "BrdFunc/" + the path's base name + ".wsc".
QString BoardFileTarget(const QString& rootDir, const QString& path);

// Writes `text` to BoardFileTarget(rootDir, path) and returns that path. An
// existing file is first renamed to its backup name; when an older backup is
// in the way the file is replaced without a new backup. The new text replaces
// the file whole or not at all. Throws EM naming the file when it cannot be
// written.
QString SaveBoardFile(const QString& rootDir, const QString& path, const QString& text);

// Reads a board file: the board's name is the file's base name (set in
// `info.Name` and `board.BoardName` on success).
TBoardReadResult ReadBoardFile(const QString& path, TBrdInfo& info, TInnerFB& board);

} // namespace kx
