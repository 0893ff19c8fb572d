/*
 * Parses a range text in one of two forms. One is a start and an end with an optional «;step»; the
 * other is two starting values whose difference is the step. Each side of «..» is first tried as a
 * single number, and only when that fails as its longer form.
 */
#include "Range.h"

#include "core/text/TextHelpers.h"
#include "platform/NumberText.h"

namespace kx {

namespace {

std::optional<double> floatOf(const QString& text) {
    const QString t = text.trimmed();
    // Text that is not a float gives no value, which sends the caller to the other form.
    return IsFloatText(t) ? parseDouble(t) : std::nullopt;
}

} // namespace

bool ParseRange(const QString& input, TRangeSpec& range) {
    // Starts from zeros, so a range written without a step keeps step 0.
    range = TRangeSpec{};
    QString text = input;
    // Everything from the first apostrophe on is a comment.
    const qsizetype apostrophe = text.indexOf(QLatin1Char('\''));
    if (apostrophe >= 0) text.truncate(apostrophe);
    text = text.trimmed();

    const qsizetype dots = text.indexOf(QLatin1String(".."));
    if (dots < 0) return false;
    const QString left = text.left(dots).trimmed();
    const QString right = text.mid(dots + 2).trimmed();

    if (auto start = floatOf(left)) {
        range.start = *start;
    } else {
        const qsizetype comma = left.indexOf(QLatin1Char(','));
        if (comma < 0) return false;
        auto first = floatOf(left.left(comma));
        auto second = floatOf(left.mid(comma + 1));
        if (!first || !second) return false;
        range.start = *first;
        // For example, «0,0.1..1» gives start 0 and step 0.1.
        range.step = *second - *first;
    }

    if (auto end = floatOf(right)) {
        range.end = *end;
    } else {
        const qsizetype semicolon = right.indexOf(QLatin1Char(';'));
        // A step written after ";" counts only when «a,a2» set none.
        if (range.step > 0 || semicolon < 0) return false;
        auto end2 = floatOf(right.left(semicolon));
        auto step = floatOf(right.mid(semicolon + 1));
        if (!end2 || !step) return false;
        range.end = *end2;
        range.step = *step;
    }
    // For example, «10..1;-1» gives (1 − 10) × −1 = 9, so it is valid; «1..10;-1» gives −9, so it
    // is rejected.
    return range.end != range.start && (range.end - range.start) * range.step >= 0;
}

} // namespace kx
