#include "TokenCursor.h"

#include <QSet>

namespace kx::vbs {

bool isReservedWord(const QString& lower) {
    static const QSet<QString> words = {
        QStringLiteral("and"),       QStringLiteral("byref"),    QStringLiteral("byval"),
        QStringLiteral("call"),      QStringLiteral("case"),     QStringLiteral("class"),
        QStringLiteral("const"),     QStringLiteral("dim"),      QStringLiteral("do"),
        QStringLiteral("each"),      QStringLiteral("else"),     QStringLiteral("elseif"),
        QStringLiteral("empty"),     QStringLiteral("end"),      QStringLiteral("eqv"),
        QStringLiteral("erase"),     QStringLiteral("exit"),     QStringLiteral("false"),
        QStringLiteral("for"),       QStringLiteral("function"), QStringLiteral("goto"),
        QStringLiteral("if"),        QStringLiteral("imp"),      QStringLiteral("in"),
        QStringLiteral("is"),        QStringLiteral("loop"),     QStringLiteral("me"),
        QStringLiteral("mod"),       QStringLiteral("new"),      QStringLiteral("next"),
        QStringLiteral("not"),       QStringLiteral("nothing"),  QStringLiteral("null"),
        QStringLiteral("on"),        QStringLiteral("or"),       QStringLiteral("preserve"),
        QStringLiteral("private"),   QStringLiteral("public"),   QStringLiteral("redim"),
        QStringLiteral("select"),    QStringLiteral("set"),      QStringLiteral("sub"),
        QStringLiteral("then"),      QStringLiteral("to"),       QStringLiteral("true"),
        QStringLiteral("until"),     QStringLiteral("wend"),     QStringLiteral("while"),
        QStringLiteral("with"),      QStringLiteral("xor"),      QStringLiteral("option"),
        QStringLiteral("randomize"), QStringLiteral("stop"),
    };
    return words.contains(lower);
}

} // namespace kx::vbs
