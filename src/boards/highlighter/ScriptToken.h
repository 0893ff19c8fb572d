#pragma once
// One token of a script line as the script tokenizer gives it: what the
// workspace's analysis of expressions reads, apart from the host that makes it.

#include "boards/highlighter/TokenKind.h"

#include <QString>
#include <vector>

namespace kx {

struct TScriptToken {
    QString Text;
    int Position = 1; // 1-based
    int Length = 0;
    TTokenKind Kind = tkUnknown;
};
using TScriptTokens = std::vector<TScriptToken>;

} // namespace kx
