#pragma once
// The kinds of script tokens, shared by the field colouring, the script
// tokenizer and the workspace's analysis of expressions.

#include <cstdint>

namespace kx {

enum TTokenKind : std::uint8_t {
    tkComment = 0,
    tkIdentifier = 1,
    tkKey = 2,
    tkNull = 3,
    tkNumber = 4,
    tkSpace = 5,
    tkString = 6,
    tkSymbol = 7,
    tkFunction = 8,
    tkBlock = 9,
    tkClass = 10,
    tkVars = 11,
    tkInternalFunction = 12,
    tkUnknown = 13,
    tkUnit = 14,
};

// The name of a kind as written in code ("tkKey"), for messages and tests.
const char* TokenKindName(TTokenKind kind);

} // namespace kx
