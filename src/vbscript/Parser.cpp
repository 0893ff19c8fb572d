#include "Parser.h"

#include "StatementParser.h"

namespace kx::vbs {

ParsedText parseStatements(const QString& text, std::shared_ptr<const Source> source) {
    TokenCursor tokens(tokenize(text));
    ExpressionParser expressions(tokens);
    StatementParser statements(tokens, expressions, std::move(source));
    return statements.text();
}

ParsedText parseExpression(const QString& text, std::shared_ptr<const Source>) {
    TokenCursor tokens(tokenize(text));
    ExpressionParser expressions(tokens);
    ParsedText out;
    tokens.skipNewlines();
    out.expression = expressions.expression();
    tokens.skipNewlines();
    if (tokens.cur().kind != Tok::End) tokens.fail(cerr::ExpectedEndOfStatement);
    return out;
}

} // namespace kx::vbs
