/*
 * Tells whether a lower-cased name is one of the language's reserved words by a binary search over
 * a sorted table of ASCII words. A compile-time check keeps the table sorted. A
 * character-by-character comparison matches the UTF-16 name against the narrow words without
 * converting either.
 */
#include "TokenCursor.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace kx::vbs {

namespace {

// Sorted, for a binary search that needs no hashing and no allocation.
constexpr std::array<std::string_view, 53> ReservedWords = {
    "and",     "byref",   "byval",    "call",    "case",     "class",     "const",  "dim",    "do",
    "each",    "else",    "elseif",   "empty",   "end",      "eqv",       "erase",  "exit",   "false",
    "for",     "function", "goto",    "if",      "imp",      "in",        "is",     "loop",   "me",
    "mod",     "new",     "next",     "not",     "nothing",  "null",      "on",     "option", "or",
    "preserve", "private", "public",  "randomize", "redim",  "select",    "set",    "stop",   "sub",
    "then",    "to",      "true",     "until",   "wend",     "while",     "with",   "xor",
};
// Breaks the build if a word is added out of order, since the search would then miss words.
static_assert(std::is_sorted(ReservedWords.begin(), ReservedWords.end()));

// Compares a lower-cased name with an ASCII word, as the names' sort order goes.
int compareWord(QStringView name, std::string_view word) {
    const qsizetype n = std::min(name.size(), qsizetype(word.size()));
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t a = name[i].unicode();
        const char16_t b = char16_t(static_cast<unsigned char>(word[size_t(i)]));
        if (a != b) return a < b ? -1 : 1;
    }
    // With a shared prefix the shorter one sorts first: «els» against «else» gives -1.
    if (name.size() == qsizetype(word.size())) return 0;
    return name.size() < qsizetype(word.size()) ? -1 : 1;
}

} // namespace

bool isReservedWord(QStringView lower) {
    // The table's words run from two letters («do») to nine («randomize»), so any other length is
    // refused without searching.
    if (lower.size() < 2 || lower.size() > 9) return false;
    size_t lo = 0, hi = ReservedWords.size();
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        const int c = compareWord(lower, ReservedWords[mid]);
        if (c == 0) return true;
        if (c < 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    return false;
}

} // namespace kx::vbs
