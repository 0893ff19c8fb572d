/*
 * Builds a VBScript function from the workspace: each non-empty variable becomes a parameter whose
 * name fits the parameter width, and the first expression becomes the assigned result. A variable
 * whose name was cut or clashed is renamed in the program text and the expression by
 * RenameIdentifiers. RenameIdentifiers walks the text once, copies what the lexer marks as not
 * code and swaps whole words only.
 */
#include "FunctionFromState.h"

#include "core/text/ScriptLexis.h"
#include "core/text/TextHelpers.h"

namespace kx {

namespace {

bool isIdentifierStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}
bool isIdentifierChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// `cut`, or a variant of it of at most NameWidth characters that no earlier
// parameter (nor the function) has.
QString uniqueName(const QString& cut, const QStringList& taken) {
    // Names are compared without regard to case, as in VBScript; with a width of 8, a taken
    // Distance becomes Distanc2, then Distanc3, each cut short enough to keep its digits within
    // the width.
    if (!taken.contains(cut, Qt::CaseInsensitive)) return cut;
    for (int k = 2;; ++k) {
        const QString digits = QString::number(k);
        const QString candidate = cut.left(TFnParam::NameWidth - int(digits.size())) + digits;
        if (!taken.contains(candidate, Qt::CaseInsensitive)) return candidate;
    }
}

} // namespace

QString RenameIdentifiers(const QString& text, const QHash<QString, QString>& names) {
    const std::vector<bool> notCode = ScriptLexis::VBScript().NotCode(text);
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        // A character is copied unchanged when it lies in a string or comment, cannot start a
        // name, or continues a name, so a renamed x1 is never matched inside ax1.
        if (notCode[size_t(i)] || !isIdentifierStart(text[i]) || (i > 0 && isIdentifierChar(text[i - 1]))) {
            out += text[i++];
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && isIdentifierChar(text[end]))
            ++end;
        const QString word = text.mid(i, end - i);
        // A word after a dot is a member access, so it keeps its name even when a variable shares
        // it.
        const bool member = i > 0 && text[i - 1] == QLatin1Char('.');
        const auto renamed = member ? names.constEnd() : names.constFind(word.toLower());
        out += renamed == names.constEnd() ? word : *renamed;
        i = end;
    }
    return out;
}

tFn FunctionFromState(const QString& name, const TWorkspaceState& state) {
    tFn f;
    f.Defined = true;
    f.FnName = name;
    f.Code = QStringLiteral("function ") + name + QStringLiteral("()\n") + name +
             QStringLiteral(" = \nend function");
    // With more than one expression, only the frame with an empty result assignment is returned,
    // and the body is left to the editor.
    if (!state.SingleExpression) return f;

    // The function's own name is taken first, so no parameter can share it; it is removed again
    // before the list becomes the parameter list.
    QStringList taken{name};
    QHash<QString, QString> renamed; // lower-case variable name -> parameter name
    for (const TStateVariable& v : state.Variables) {
        if (v.Empty) continue;
        const QString param = uniqueName(v.Name.left(TFnParam::NameWidth), taken);
        taken << param;
        // A short name that clashes with nothing stays as it is and needs no entry in the renaming
        // map.
        if (param != v.Name) renamed.insert(v.Name.toLower(), param);
        TFnParam p;
        p.SetTexts(param, QString(), v.Units, QString());
        p.ParType = v.Kind;
        f.Params.push_back(p);
    }
    taken.removeFirst();
    // The function's text names the parameters, not the variables they came from.
    QString prefix = RenameIdentifiers(state.ProgramView ? state.ProgramText.trimmed() : QString(), renamed);
    const QString expression = RenameIdentifiers(RemoveMarks(state.FirstExpression).trimmed(), renamed);
    if (!prefix.isEmpty()) prefix += QLatin1Char('\n');
    f.Code = QStringLiteral("function ") + name + QLatin1Char('(') + taken.join(QLatin1Char(',')) +
             QStringLiteral(")\n") + prefix + name + QStringLiteral(" = ") + expression +
             QStringLiteral("\nend function");
    f.FnHyperlink = state.Hyperlink;
    f.FnHelp = state.Memo;
    return f;
}

} // namespace kx
