#pragma once

#include <QString>

namespace kx {

// None of the program's XML files nests its elements more than a few levels.
// A file that nests far deeper is damaged or hostile, and the DOM reader
// takes time that grows with the square of the depth over it.
inline constexpr int MaxXmlDepth = 32;

// Whether no element of `text` lies deeper than `maxDepth`. A streaming scan,
// linear in the text; malformed XML passes, for its reader to report.
bool xmlDepthWithin(const QString& text, int maxDepth = MaxXmlDepth);

// The reader's message for a text that nests too deeply.
QString xmlTooDeepMessage(int maxDepth = MaxXmlDepth);

} // namespace kx
