/*
 * Turns model state and stored option values into Qt colours, fonts and text format ranges for the
 * workspace fields. FieldBackground chooses a background from a TSComboBox's plain, marked and
 * read-only flags. ColourizeLine runs the VB-script highlighter over one line and adds ranges for
 * the mark, the marked selection and unmatched parentheses. OneLineField applies the resulting
 * ranges to its edit.
 */
#include "core/ui/workspace/FieldStyle.h"

#include "core/text/TextHelpers.h"
#include "core/workspace/CalcItem.h"

#include <algorithm>

namespace kx {

namespace {

// Colour for a marked selection and for the token that contains the mark when there is a
// selection.
const QColor Fuchsia(255, 0, 255);

QTextLayout::FormatRange foreground(int start, int length, const QColor& colour) {
    QTextLayout::FormatRange r;
    r.start = start;
    r.length = length;
    r.format.setForeground(colour);
    return r;
}

// A token's range always covers its text; for plain fields or tokens without attributes the format
// stays empty, so the field's own text colour shows.
QTextLayout::FormatRange tokenFormat(const TSynToken& token, bool plain) {
    QTextLayout::FormatRange r;
    r.start = token.Start;
    r.length = int(token.Text.size());
    const TSynHighlighterAttributes* a = token.Attribute;
    if (plain || !a) return r;
    if (a->HasForeground()) r.format.setForeground(QColor::fromRgb(a->ForegroundRgb()));
    if (a->Bold) r.format.setFontWeight(QFont::Bold);
    if (a->Italic) r.format.setFontItalic(true);
    return r;
}

} // namespace

QColor ColourOf(int value) {
    // The stored value keeps red in the low byte: for example, 255 + 256 * 128 becomes (255, 128,
    // 0).
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

QColor FieldBackground(const TSComboBox& field, int markedColour) {
    // Plain or unmarked fields ignore the marked colour completely.
    if (field.Plain() || !field.Marked()) return field.ReadOnly() ? FieldColours::ReadOnly : FieldColours::Editable;
    const QColor marked = ColourOf(markedColour);
    if (!field.ReadOnly()) return marked;
    // Greyed as the read-only grey greys white: each channel masked by it.
    const QColor& grey = FieldColours::ReadOnly;
    // ANDing each channel with the read-only grey (247) clears the same bits that turn white into
    // that grey; for example, marked (255, 0, 0) becomes (247, 0, 0).
    return QColor(marked.red() & grey.red(), marked.green() & grey.green(), marked.blue() & grey.blue());
}

QFont FieldFont(const QString& family, int pointSize) {
    QFont font(family);
    // Sizes outside the range are pulled to its bounds: 20 becomes 16 and 5 becomes 7.
    font.setPointSize(std::clamp(pointSize, 7, 16));
    return font;
}

QList<QTextLayout::FormatRange> ColourizeLine(TSynVBScriptSyn& highlighter, const QString& text, bool plain,
                                              bool marked, int markedSelLen) {
    QList<QTextLayout::FormatRange> ranges;
    // With the highlighter off, the field gets no ranges at all, not even for the mark or for
    // parentheses.
    if (!highlighter.Enabled()) return ranges;
    // The mark is the first pilcrow character in the text; -1 means no mark, so no token matches
    // below.
    const int mark = marked ? int(text.indexOf(QChar(Pilcrow))) : -1;
    for (const TSynToken& token : highlighter.ScanLine(text)) {
        QTextLayout::FormatRange r = tokenFormat(token, plain);
        // The token that contains the mark is recoloured: black normally, fuchsia when a marked
        // selection follows it.
        if (mark >= token.Start && mark < token.Start + int(token.Text.size()))
            r.format.setForeground(markedSelLen > 0 ? Fuchsia : QColor(Qt::black));
        ranges << r;
    }
    // The marked selection starts right after the mark character and runs for markedSelLen
    // characters.
    if (mark >= 0 && markedSelLen > 0) ranges << foreground(mark + 1, markedSelLen, Fuchsia);
    // The positions from UnmatchedParentheses are taken as one-based, so pos - 1 addresses the
    // character itself.
    for (int pos : UnmatchedParentheses(text))
        ranges << foreground(pos - 1, 1, QColor(Qt::red));
    return ranges;
}

} // namespace kx
