#pragma once
// Script text checks and quoting shared by the host.

#include "core/values/ScriptLanguage.h"

#include <QString>

namespace kx::scripttext {

// Whether every string literal of the text is closed (VBScript: double
// quotes; JScript: single and double quotes with escapes; comments skipped).
bool QuotesBalanced(const QString& text, ScriptLanguage language);
// The index of the quote that opens the first unclosed literal; −1 when none.
int UnclosedQuote(const QString& text, ScriptLanguage language);
// The message for a text that is not.
QString UnbalancedMessage(const QString& text);
// A string literal of the language holding `text`.
QString Quote(const QString& text, ScriptLanguage language);

} // namespace kx::scripttext
