/*
 * Puts a function call into a field's text. The field is first reduced to one edit line: a
 * one-line field's text, or the program line with the mark or the caret. A variable's units or a
 * line's carriage return are set aside as a suffix. withCall then puts the call at the caret,
 * replacing any selection, or wraps the operand at the caret as the first argument, and the suffix
 * is added back. For a program, the edited line replaces its row among the lines with their marks
 * removed. InsertPlainText is a separate, simpler path that only inserts text at the caret.
 */
#include "boards/insertion/FunctionInsertion.h"

#include "boards/insertion/CallTokens.h"
#include "boards/insertion/OperandWalk.h"
#include "core/messages/Messages.h"
#include "core/text/TextHelpers.h"

#include <algorithm>

namespace kx {

namespace {

// After one of these the call follows without a "+".
const QString JoiningOperators = QStringLiteral("*+,-/=^");

// The call's pieces: «name(» first argument «tail».
struct TCallText {
    QString name;
    QString firstParam;
    QString tail; // ",b,c)"; empty without parameters
    bool hasParams = false;

    QString full() const {
        return hasParams ? name + QLatin1Char('(') + firstParam + tail : name + QStringLiteral("()");
    }
};

TCallText callText(const TInsertCall& call, const TInsertOptions& options, bool program) {
    TCallText c;
    // The name is qualified as «Board.Fn» when the function, the options or a program field asks
    // for it; for example, Geo and Hypot give «Geo.Hypot».
    c.name = call.fullSyntax || options.fullSyntax || program
                 ? call.boardName + QLatin1Char('.') + call.fnName
                 : call.fnName;
    c.hasParams = !call.paramNames.isEmpty();
    // Parameters a, b, c give firstParam «a» and tail «,b,c)», so full() rebuilds «name(a,b,c)».
    if (c.hasParams) {
        c.firstParam = call.paramNames.first();
        for (qsizetype i = 1; i < call.paramNames.size(); ++i)
            c.tail += QLatin1Char(',') + call.paramNames[i];
        c.tail += QLatin1Char(')');
    }
    return c;
}

// The text a call goes into, with what is set aside around it.
struct TEditLine {
    QString text;
    QString suffix; // a variable's units, a program line's carriage return
    int caret = 0;
    int selLength = 0;
};

TEditLine singleLine(const TInsertField& field) {
    TEditLine line{RemoveMarks(field.text), {}, field.caret, field.selLength};
    if (field.kind == TInsertFieldKind::Variable) {
        // Cutting at the first « [» splits «12 [m]» into the text «12» and the suffix « [m]», so
        // the call never lands inside the units.
        const qsizetype units = line.text.indexOf(QStringLiteral(" ["));
        if (units >= 0) {
            line.suffix = line.text.mid(units);
            line.text.truncate(units);
        }
    }
    return line;
}

TEditLine programLine(const TInsertField& field, int& row) {
    TEditLine line;
    line.selLength = field.selLength;
    row = -1;
    // A line with the pilcrow mark wins over the caret position: the first such line gives the
    // row, and the mark's column gives the caret.
    for (int r = 0; r < field.lines.size() && row < 0; ++r) {
        const qsizetype mark = field.lines[r].indexOf(QChar(Pilcrow));
        if (mark >= 0) {
            row = r;
            line.text = field.lines[r];
            line.caret = int(mark);
        }
    }
    if (row < 0) {
        row = field.caretRow;
        line.text = row >= 0 && row < field.lines.size() ? field.lines[row] : QString();
        line.caret = field.caretColumn;
        // A caret past the end of the line pads it with blanks, so the caret falls inside the
        // text.
        if (line.text.size() < line.caret) line.text = line.text.leftJustified(line.caret, QLatin1Char(' '));
    }
    line.text = RemoveMarks(line.text);
    if (line.text.endsWith(QLatin1Char('\r'))) {
        line.suffix = QStringLiteral("\r");
        line.text.chop(1);
    }
    // The row is still negative only when there is no mark and caretRow is negative; the caller
    // rejects such a caret.
    if (row < 0) line.caret = -1;
    return line;
}

// The call after the text: directly after an operator, else after a "+".
QString appended(const QString& text, const QString& call) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return call;
    // For example, «x*» gives «x*f(a)», while «x» gives «x+f(a)».
    if (JoiningOperators.contains(trimmed.back())) return text + call;
    return text + QLatin1Char('+') + call;
}

// The call with [start, end) of the text as its first argument; a group in
// parentheses lends the call its own parentheses.
QString wrapped(QString text, const TOperand& op, const TCallText& c) {
    if (op.group) {
        // For a group «(x+1)», the tail without its «)» goes before the closing parenthesis and
        // the name before the opening one, which gives «f(x+1,b)». The end is changed first, so
        // start still points at the right place.
        text.insert(op.end - 1, c.tail.chopped(1));
        text.insert(op.start, c.name);
    } else {
        text.insert(op.end, c.tail);
        text.insert(op.start, c.name + QLatin1Char('('));
    }
    return text;
}

QString withCall(const TEditLine& line, const TCallText& c, bool wrap, bool keepBlanks,
                 TCallTokenizer& tokenizer) {
    QString text = line.text;
    // The caret is clamped to the text, and the selection to what follows the caret.
    const int caret = std::min<int>(line.caret, int(text.size()));
    const int sel = std::clamp(line.selLength, 0, int(text.size()) - caret);
    if (!wrap) {
        text.remove(caret, sel);
        return text.insert(caret, c.full());
    }
    // In a program line of only blanks, the indentation stays and the call goes in at the caret.
    if (keepBlanks && text.trimmed().isEmpty()) return text.insert(caret, c.full());
    // With the caret at the start and no selection, the whole text becomes the first argument:
    // «x+1» gives «f(x+1,b)».
    if (caret == 0 && sel == 0) {
        if (!c.hasParams) return c.full() + text;
        return text.trimmed().isEmpty() ? c.full() : c.name + QLatin1Char('(') + text + c.tail;
    }
    // With the caret at the end, the call is appended, joined by a "+" unless the text ends in an
    // operator.
    if (caret == text.size()) return appended(text, c.full());
    // A function without parameters cannot take an operand: its call goes in at the caret.
    if (!c.hasParams) return text.insert(caret, c.full());
    if (sel > 0) return wrapped(text, TOperand{caret, caret + sel, false}, c);
    // Otherwise the operand the walk finds at the caret becomes the first argument; when there is
    // none, the call goes in at the caret.
    const std::optional<TOperand> op = OperandAt(tokenizer.Tokens(text), caret);
    return op ? wrapped(text, *op, c) : text.insert(caret, c.full());
}

} // namespace

TInsertCall CallOf(const tFn& fn, const QString& boardName) {
    TInsertCall call{fn.FnName, boardName, fn.FullSyntax, {}};
    for (const TFnParam& p : fn.Params)
        call.paramNames << p.ParName;
    return call;
}

TInsertResult InsertFunctionCall(const TInsertField& field, const TInsertCall& call,
                                 const TInsertOptions& options, TCallTokenizer& tokenizer) {
    const bool program = field.kind == TInsertFieldKind::Program;
    TInsertResult result;
    const TEditLine line = program ? programLine(field, result.row) : singleLine(field);
    // A negative caret means the caret is not in this field's text, so nothing is changed.
    if (line.caret < 0) throw EM(QStringLiteral("Wrong place for a function"));

    const QString text =
        withCall(line, callText(call, options, program), options.wrapOperands, program, tokenizer);
    result.text = text + line.suffix;
    // The returned caret stays where the call begins, clamped to the length of the edit line
    // before the insertion.
    result.caret = std::min<int>(line.caret, int(line.text.size()));
    if (program) {
        for (const QString& l : field.lines)
            result.lines << RemoveMarks(l);
        // Empty lines are added until the edited row exists.
        while (result.lines.size() <= result.row)
            result.lines << QString();
        result.lines[result.row] = result.text;
    }
    return result;
}

TInsertResult InsertPlainText(const TInsertField& field, const QString& text, bool replaceSelection) {
    TInsertResult result;
    if (field.kind == TInsertFieldKind::Program) {
        QStringList lines = field.lines;
        if (lines.isEmpty()) lines << QString();
        // An empty program counts as one empty line, and the row and column are clamped into it.
        const int row = std::clamp(field.caretRow, 0, int(lines.size()) - 1);
        QString& line = lines[row];
        const int column = std::clamp(field.caretColumn, 0, int(line.size()));
        line.insert(column, text);
        result.text = line;
        result.lines = lines;
        result.row = row;
        result.caret = column + int(text.size());
        return result;
    }
    QString t = field.text;
    const int caret = std::clamp(field.caret, 0, int(t.size()));
    // Without replaceSelection the selection is kept and the text goes in before it.
    const int cut = replaceSelection ? std::clamp(field.selLength, 0, int(t.size()) - caret) : 0;
    t.replace(caret, cut, text);
    result.text = t;
    result.caret = caret + int(text.size());
    return result;
}

} // namespace kx
