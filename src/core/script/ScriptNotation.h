#pragma once

#include "boards/highlighter/ScriptToken.h"
#include "core/script/ScriptSettings.h"

#include <QString>
#include <vector>

namespace kx {

class TBoardRegistries;
class TSynVBScriptSyn;

// The short notation of formulas turned into script syntax: a function's
// short name qualified by its board, «Tab[A1:B3]» into a SubM call.
class TScriptNotation {
public:
    TScriptNotation(const TBoardRegistries& boards, const TScriptSettings& settings)
        : boards_(boards)
        , settings_(settings) {}

    void SetHighlighter(TSynVBScriptSyn* highlighter) { highlighter_ = highlighter; }
    TSynVBScriptSyn* Highlighter() const { return highlighter_; }

    // The line's tokens without its comment; «A.B» of two function words is
    // one function token. Empty without a highlighter.
    TScriptTokens TokenizeScript(const QString& line) const;
    // Short function names qualified by their boards; raises EM for a
    // duplicated name. Without a highlighter the text stays as it is.
    QString TranslateFunctions(const QString& text) const;
    // «Tab[A1:B3]» to «Tab.SubM("A1:B3")» for every data board name; raises
    // EM for a text whose quotes are unbalanced.
    QString TranslateBlocks(const QString& text) const;

private:
    const TBoardRegistries& boards_;
    const TScriptSettings& settings_;
    TSynVBScriptSyn* highlighter_ = nullptr;
};

} // namespace kx
