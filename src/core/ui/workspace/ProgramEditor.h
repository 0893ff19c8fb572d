#pragma once
// The program editor of the Program view: a monospaced script editor with
// line numbers, coloured by the script highlighter, showing the program text
// of TExprs with its mark.

#include <Qsci/qscilexercustom.h>
#include <Qsci/qsciscintilla.h>

namespace kx {

class TExprs;
class TOptions;
class TSynVBScriptSyn;

// Styles each line by the highlighter's tokens: a token's kind is its style.
class ScriptLexer : public QsciLexerCustom {
    Q_OBJECT
public:
    ScriptLexer(TSynVBScriptSyn& highlighter, QObject* parent = nullptr);
    const char* language() const override { return "VBScript"; }
    QString description(int style) const override;
    void styleText(int start, int end) override;
    // The highlighter's colours and styles on `font`, over `paper`.
    void ApplyStyles(const QFont& font, const QColor& paper);

private:
    TSynVBScriptSyn& highlighter_;
};

class ProgramEditor : public QsciScintilla {
    Q_OBJECT
public:
    ProgramEditor(TExprs& exprs, const TOptions& options, TSynVBScriptSyn& highlighter,
                  QWidget* parent = nullptr);

    void ShowModel();
    void ApplyOptions();
    // Character positions (the editor itself counts bytes).
    int CaretCharPos() const;

signals:
    void edited();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void textEdited();
    void syncSelection();
    int charPos(int bytePos) const;
    int bytePos(int charPos) const;
    QColor paperColour() const;

    TExprs& exprs_;
    const TOptions& options_;
    TSynVBScriptSyn& highlighter_;
    ScriptLexer* lexer_;
    QColor paper_;
    bool redIdentifiers_ = false; // as the styles were last applied
    bool showing_ = false;
};

} // namespace kx
