#pragma once
// Turning the program's colour values and the highlighter's tokens into Qt
// colours and text formats, shared by the one-line fields and the editor.

#include "boards/highlighter/SynVBScriptSyn.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QTextLayout>

namespace kx {

// A colour value (red + 256 * green + 65536 * blue) as a QColor.
QColor ColourOf(int value);

// The font of a field: the size kept within 7-16 points.
QFont FieldFont(const QString& family, int pointSize);

// The formats that colour a one-line text: the highlighter's tokens (plain
// fields: the field's own colour), the token holding the mark black
// (fuchsia with a marked selection), the marked selection fuchsia and
// unmatched parentheses red. Empty when the highlighter is off.
QList<QTextLayout::FormatRange> ColourizeLine(TSynVBScriptSyn& highlighter, const QString& text, bool plain,
                                              bool marked, int markedSelLen);

} // namespace kx
