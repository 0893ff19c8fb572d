#pragma once
// How the workspace's fields look: the colours of what the model says a
// field is, the program's stored colour values and the highlighter's tokens
// as Qt colours and text formats, shared by the one-line fields and the editor.

#include "boards/highlighter/SynVBScriptSyn.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QTextLayout>

namespace kx {

class TSComboBox;

// A colour value as the options file keeps it (red + 256 * green + 65536 * blue) as a QColor.
QColor ColourOf(int value);

// The colours of a field's states.
namespace FieldColours {
inline const QColor Editable{255, 255, 255};
inline const QColor ReadOnly{247, 247, 247};
// A type indicator whose value fits the required type, and one that does not.
inline const QColor Fits{0, 145, 72};
inline const QColor Wrong{255, 0, 0};
} // namespace FieldColours

// A one-line field's background: editable white, read-only grey; a marked
// field shows the user's marked colour (`markedColour`, an options value),
// greyed when read-only. Plain fields take no mark.
QColor FieldBackground(const TSComboBox& field, int markedColour);

// The font of a field: the size kept within 7-16 points.
QFont FieldFont(const QString& family, int pointSize);

// The formats that colour a one-line text: the highlighter's tokens (plain
// fields: the field's own colour), the token holding the mark black
// (fuchsia with a marked selection), the marked selection fuchsia and
// unmatched parentheses red. Empty when the highlighter is off.
QList<QTextLayout::FormatRange> ColourizeLine(TSynVBScriptSyn& highlighter, const QString& text, bool plain,
                                              bool marked, int markedSelLen);

} // namespace kx
