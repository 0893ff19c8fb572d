/*
 * Decides whether a text may name a data board. BoardNameRefusal first requires an identifier,
 * then rejects any word of the script languages. IsScriptKeyword tests the name against the
 * VBScript highlighter's keywords and a fixed JScript list. The refusal text quotes the name and
 * gives the reason; an empty text means the name is accepted.
 */
#include "BoardName.h"

#include "boards/highlighter/SynVBScriptSyn.h"
#include "core/text/TextHelpers.h"

#include <QStringList>

namespace kx {

namespace {

// JScript's reserved words, its literals and the globals an assignment
// cannot replace; JScript names are case-sensitive.
bool isJScriptReserved(const QString& name) {
    // The list is built once on first use, and contains compares case-sensitively, so "break" is
    // refused here while "Break" passes this list and rests only on the VBScript check.
    static const QStringList words = {
        QStringLiteral("break"),     QStringLiteral("case"),       QStringLiteral("catch"),
        QStringLiteral("class"),     QStringLiteral("const"),      QStringLiteral("continue"),
        QStringLiteral("debugger"),  QStringLiteral("default"),    QStringLiteral("delete"),
        QStringLiteral("do"),        QStringLiteral("else"),       QStringLiteral("enum"),
        QStringLiteral("export"),    QStringLiteral("extends"),    QStringLiteral("false"),
        QStringLiteral("finally"),   QStringLiteral("for"),        QStringLiteral("function"),
        QStringLiteral("if"),        QStringLiteral("implements"), QStringLiteral("import"),
        QStringLiteral("in"),        QStringLiteral("instanceof"), QStringLiteral("interface"),
        QStringLiteral("let"),       QStringLiteral("new"),        QStringLiteral("null"),
        QStringLiteral("package"),   QStringLiteral("private"),    QStringLiteral("protected"),
        QStringLiteral("public"),    QStringLiteral("return"),     QStringLiteral("static"),
        QStringLiteral("super"),     QStringLiteral("switch"),     QStringLiteral("this"),
        QStringLiteral("throw"),     QStringLiteral("true"),       QStringLiteral("try"),
        QStringLiteral("typeof"),    QStringLiteral("var"),        QStringLiteral("void"),
        QStringLiteral("while"),     QStringLiteral("with"),       QStringLiteral("yield"),
        QStringLiteral("undefined"), QStringLiteral("NaN"),        QStringLiteral("Infinity"),
    };
    return words.contains(name);
}

} // namespace

bool IsScriptKeyword(const QString& name) {
    // A match in either language is enough to count the name as a keyword.
    return TSynVBScriptSyn::IsKeyword(name) || isJScriptReserved(name);
}

QString BoardNameRefusal(const QString& name) {
    // The shape check comes first, so a name that fails both checks gets only the shape message.
    if (!IsIdentifier(name))
        return QStringLiteral("\"%1\" cannot name a data board: a board name begins with a letter "
                              "and holds only letters, digits and \"_\"")
            .arg(name);
    if (IsScriptKeyword(name))
        return QStringLiteral("\"%1\" cannot name a data board: it is a word of the script language")
            .arg(name);
    // An empty result means the name is accepted.
    return {};
}

} // namespace kx
