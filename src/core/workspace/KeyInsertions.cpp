#include "core/workspace/KeyInsertions.h"

namespace kx {

namespace {

// The word (letters, digits, "_") that ends the text.
QString trailingWord(const QString& text) {
    int start = int(text.size());
    while (start > 0 && (text[start - 1].isLetterOrNumber() || text[start - 1] == QLatin1Char('_')))
        --start;
    return text.mid(start);
}

bool endsWithDataBoard(const QString& text, const QStringList& dataBoards) {
    const QString word = trailingWord(text);
    return !word.isEmpty() && dataBoards.contains(word, Qt::CaseInsensitive);
}

} // namespace

std::optional<TKeyInsertion> BracketInsertion(TKeyTarget target, bool marked, const QString& textBeforeCaret,
                                              const QStringList& dataBoards) {
    if (marked) return std::nullopt;
    const TKeyInsertion pair{QStringLiteral("[]"), 1};
    switch (target) {
    case TKeyTarget::Expression:
        return pair;
    case TKeyTarget::VariableValue:
        // A blank already separates the units; at the start there is no value to give units to.
        if (endsWithDataBoard(textBeforeCaret, dataBoards) || textBeforeCaret.isEmpty() ||
            textBeforeCaret.back().isSpace())
            return pair;
        return TKeyInsertion{QStringLiteral(" []"), 1};
    case TKeyTarget::VariableName:
    case TKeyTarget::ProgramEditor:
        break;
    }
    return std::nullopt;
}

std::optional<TKeyInsertion> UnitSignInsertion(int digit, bool marked, const QString& textBeforeCaret) {
    if (marked || !textBeforeCaret.contains(QLatin1Char('['))) return std::nullopt;
    switch (digit) {
    case 2:
        return TKeyInsertion{QString(QChar(0x00B2)), 0};
    case 3:
        return TKeyInsertion{QString(QChar(0x00B3)), 0};
    case 0:
        return TKeyInsertion{QString(QChar(0x00B0)), 0};
    default:
        return std::nullopt;
    }
}

bool StepsOverClosingBracket(QChar typed, bool marked, const QString& textAfterCaret) {
    return !marked && typed == QLatin1Char(']') && textAfterCaret.startsWith(QLatin1Char(']'));
}

} // namespace kx
