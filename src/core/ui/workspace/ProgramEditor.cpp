/*
 * Connects the Program view's script editor to TExprs. ScriptLexer turns the highlighter's token
 * kinds into editor styles, and ProgramEditor shows the program text and sends edits and the
 * selection back to the model. ShowModel writes the model into the editor with showing_ set, so
 * the textChanged and selection signals it raises are not written back. The editor counts
 * positions in UTF-8 bytes while the model counts characters, so every position that crosses
 * between them goes through charPos or bytePos.
 */
#include "core/ui/workspace/ProgramEditor.h"

#include "boards/highlighter/SynVBScriptSyn.h"
#include "core/options/Options.h"
#include "core/ui/workspace/FieldStyle.h"
#include "core/workspace/KeyInsertions.h"
#include "core/workspace/expressions/Expressions.h"

#include <QFontDatabase>
#include <QKeyEvent>

namespace kx {

namespace {
// There is one style for each token kind from 0 through tkUnit, so a token's kind can serve
// directly as its style number.
constexpr int StyleCount = tkUnit + 1;
}

ScriptLexer::ScriptLexer(TSynVBScriptSyn& highlighter, QObject* parent)
    : QsciLexerCustom(parent)
    , highlighter_(highlighter) {}

QString ScriptLexer::description(int style) const {
    // Styles outside the token kinds have no description, and a kind the highlighter has no
    // attribute for is called Default.
    if (style < 0 || style >= StyleCount) return QString();
    const TSynHighlighterAttributes* a = highlighter_.AttributeOf(TTokenKind(style));
    return a ? a->Name : QStringLiteral("Default");
}

void ScriptLexer::ApplyStyles(const QFont& font, const QColor& paper) {
    setDefaultFont(font);
    setDefaultPaper(paper);
    setDefaultColor(Qt::black);
    // Every style starts from the base font and paper. Bold, italic and foreground come from the
    // kind's attribute, and a kind without one stays plain black.
    for (int style = 0; style < StyleCount; ++style) {
        const TSynHighlighterAttributes* a = highlighter_.AttributeOf(TTokenKind(style));
        QFont f = font;
        f.setBold(a && a->Bold);
        f.setItalic(a && a->Italic);
        setFont(f, style);
        setColor(a && a->HasForeground() ? QColor::fromRgb(a->ForegroundRgb()) : QColor(Qt::black), style);
        setPaper(paper, style);
    }
}

void ScriptLexer::styleText(int start, int end) {
    QsciScintilla* ed = editor();
    if (!ed) return;
    int firstLine = 0, lastLine = 0, index = 0;
    ed->lineIndexFromPosition(start, &firstLine, &index);
    ed->lineIndexFromPosition(end, &lastLine, &index);
    // Styling restarts at the start of the first touched line, because the highlighter scans whole
    // lines.
    startStyling(int(ed->positionFromLineIndex(firstLine, 0)));
    const bool colour = highlighter_.Enabled();
    // Each line's styling must add up to its full byte length, line ending included, or every
    // later line would be styled out of step.
    for (int line = firstLine; line <= lastLine && line < ed->lines(); ++line) {
        const QString text = ed->text(line);
        QString body = text;
        // The highlighter scans the line without its line ending. The ending is styled tkNull
        // together with the rest below.
        while (body.endsWith(QLatin1Char('\n')) || body.endsWith(QLatin1Char('\r')))
            body.chop(1);
        int done = 0; // characters styled on this line
        if (colour) {
            for (const TSynToken& token : highlighter_.ScanLine(body)) {
                // Gaps between tokens are styled tkNull. Token starts are in characters but
                // setStyling counts bytes, so every length is converted; for example, a token «é»
                // is one character but two bytes.
                if (token.Start > done)
                    setStyling(int(body.mid(done, token.Start - done).toUtf8().size()), tkNull);
                setStyling(int(token.Text.toUtf8().size()), token.Kind);
                done = token.Start + int(token.Text.size());
            }
        }
        // Whatever no token covered, plus the line ending, gets tkNull. With highlighting off,
        // this is the whole line.
        const int rest = int(text.mid(done).toUtf8().size());
        if (rest > 0) setStyling(rest, tkNull);
    }
}

ProgramEditor::ProgramEditor(TExprs& exprs, const TOptions& options, TSynVBScriptSyn& highlighter,
                             QWidget* parent)
    : QsciScintilla(parent)
    , exprs_(exprs)
    , options_(options)
    , highlighter_(highlighter)
    , lexer_(new ScriptLexer(highlighter, this)) {
    // charPos and bytePos below count positions in the UTF-8 form of the text.
    setUtf8(true);
    setLexer(lexer_);
    setMarginType(0, QsciScintilla::NumberMargin);
    setMarginLineNumbers(0, true);
    // The line-number margin is as wide as four digits.
    setMarginWidth(0, QStringLiteral("0000"));
    setWrapMode(QsciScintilla::WrapNone);
    setMinimumHeight(60);
    connect(this, &QsciScintilla::textChanged, this, &ProgramEditor::textEdited);
    connect(this, &QsciScintilla::cursorPositionChanged, this, &ProgramEditor::syncSelection);
    connect(this, &QsciScintilla::selectionChanged, this, &ProgramEditor::syncSelection);
    ApplyOptions();
}

QColor ProgramEditor::paperColour() const {
    // A marked program is shown on the marked colour from the options, and an unmarked one on
    // white.
    return exprs_.program.Marked() ? ColourOf(options_.markedColor) : QColor(Qt::white);
}

void ProgramEditor::ApplyOptions() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The font is the monospaced system font, at the point size the options give expression
    // fields.
    font.setPointSize(FieldFont(QString(), options_.exprsFontSize).pointSize());
    paper_ = paperColour();
    // This is remembered so that ShowModel can tell when the highlighter's setting has changed.
    redIdentifiers_ = highlighter_.RedIdentifiers();
    lexer_->ApplyStyles(font, paper_);
    setMarginsFont(font);
    // The whole text is restyled with the new styles.
    recolor();
}

void ProgramEditor::ShowModel() {
    // While this is set, textEdited and syncSelection ignore the signals raised by setText.
    showing_ = true;
    const QString& model = exprs_.program.Text();
    // The text is replaced only when it differs, so a ShowModel that changes nothing leaves the
    // caret where it is.
    if (text() != model) {
        setText(model);
        // A marked program puts the caret at the mark character, and an unmarked one at the
        // model's selection start. Both are character positions, converted to bytes for the
        // editor.
        const int caret =
            exprs_.program.Marked() ? int(model.indexOf(QChar(TTextField::Mark))) : exprs_.program.SelStart();
        SendScintilla(SCI_GOTOPOS, bytePos(caret));
    }
    // Marking changes the paper; the Program view makes identifiers black.
    if (paperColour() != paper_ || highlighter_.RedIdentifiers() != redIdentifiers_) ApplyOptions();
    showing_ = false;
}

// Decodes the first bytePos bytes and counts the characters; for example, in «aéb», byte 3 is
// character 2.
int ProgramEditor::charPos(int bytePos) const {
    return int(QString::fromUtf8(text().toUtf8().left(bytePos)).size());
}

// The reverse of charPos: the UTF-8 length of the first charPos characters, so character 2 of
// «aéb» is byte 3.
int ProgramEditor::bytePos(int charPos) const {
    return int(text().left(charPos).toUtf8().size());
}

int ProgramEditor::CaretCharPos() const {
    return charPos(int(SendScintilla(SCI_GETCURRENTPOS)));
}

void ProgramEditor::textEdited() {
    if (showing_) return;
    // The whole text goes to the model on each change. The model then takes the caret as well,
    // before the workspace hears of the edit.
    exprs_.SetProgramText(text());
    syncSelection();
    emit edited();
}

void ProgramEditor::syncSelection() {
    if (showing_) return;
    // Caret and anchor may come in either order. The model gets the lower one as the start and the
    // distance as the length, both in characters.
    const int caret = int(SendScintilla(SCI_GETCURRENTPOS));
    const int anchor = int(SendScintilla(SCI_GETANCHOR));
    const int start = charPos(std::min(caret, anchor));
    exprs_.program.Select(start, charPos(std::max(caret, anchor)) - start);
}

void ProgramEditor::keyPressEvent(QKeyEvent* event) {
    // Ctrl+0, Ctrl+2 and Ctrl+3 may insert a unit sign. The sign is chosen from the text before
    // the caret on its line and from whether the program is marked; otherwise the key goes to the
    // editor as usual.
    const int digit = event->key() - Qt::Key_0;
    if ((event->modifiers() & Qt::ControlModifier) && (digit == 0 || digit == 2 || digit == 3)) {
        const QString before = text().left(CaretCharPos()).section(QLatin1Char('\n'), -1);
        if (auto insertion = UnitSignInsertion(digit, exprs_.program.Marked(), before)) {
            insert(insertion->text);
            // The caret is then moved past the inserted text, counted in characters and converted
            // to bytes.
            SendScintilla(SCI_GOTOPOS, bytePos(CaretCharPos() + int(insertion->text.size())));
            return;
        }
    }
    QsciScintilla::keyPressEvent(event);
}

} // namespace kx
