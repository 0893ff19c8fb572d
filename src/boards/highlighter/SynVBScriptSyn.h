#pragma once
// The script highlighter: cuts one line of VBScript text into tokens and gives
// every token a kind and a display attribute. Besides the language's keywords
// and built-in functions it knows the workspace's names (function boards and
// their functions, data boards and their methods, tool boards and their
// methods, variables, and unit symbols after a unit bracket) from word lists
// that the board managers, the variables and the units converter keep current.
//
// It is a pure scanner: no widget, no QtGui. Attributes are plain data (a
// colour value and bold/italic flags) that the editor and the fields map to
// their own text formats.
//
// Nothing is carried from one line to the next: every line (and every part
// of a text after a line break) starts in the same state, so a line's tokens
// never depend on the line scanned before it, and an editor can restyle any
// line on its own without a state from the lines above.

#include "boards/highlighter/TokenKind.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

namespace kx {

// A display attribute. Colours are the program's colour values, red + 256 *
// green + 65536 * blue; clNone means "no colour of its own" (the editor's
// default).
struct TSynHighlighterAttributes {
    static constexpr int clNone = -1;

    QString Name; // display name, e.g. "Reserved word"
    int Foreground = clNone;
    bool Bold = false;
    bool Italic = false;

    bool HasForeground() const { return Foreground != clNone; }
    // The foreground as 0xRRGGBB (what QColor::fromRgb takes); 0 when none.
    std::uint32_t ForegroundRgb() const;
};

// One token of a scanned line.
struct TSynToken {
    int Start = 0; // 0-based index of the first character in the line
    QString Text;
    TTokenKind Kind = tkNull;
    const TSynHighlighterAttributes* Attribute = nullptr; // none for tkNull
};

// The word lists other parts of the program keep current.
enum class TWordList {
    InternalFunctions, // the language's built-in functions (fixed)
    FunctionBoards,
    FunctionNames,
    DataBoards,
    DataMethods,
    ToolBoards,
    ToolMethods,
    VariableNames,
    UnitNames,
};

class TSynVBScriptSyn {
public:
    // Colour values of the default attributes.
    static constexpr int clBlack = 0;
    static constexpr int clRed = 255;
    static constexpr int clMaroon = 128;
    static constexpr int clGray = 8421504;
    static constexpr int clPurple = 8388736;
    static constexpr int clBlue = 16711680;
    static constexpr int clNavy = 8388608;
    static constexpr int clTeal53 = 6974005; // red 53, green 106, blue 106

    TSynVBScriptSyn();

    static QString LanguageName() { return QStringLiteral("MS VBScript"); }
    static QString DefaultFilter() { return QStringLiteral("VBScript Files (*.vbs)|*.vbs"); }

    // Scanning, in the order every caller uses: StartLine; then, until
    // AtLineEnd: TokenStart, TokenText, TokenKind, TokenAttribute, ScanNext.
    // TokenText has no side effect here: the scanner itself remembers the
    // tokens it passed, so a caller that skips or repeats it gets the same kinds.
    void StartLine(const QString& text, int lineNumber = 0);
    void ScanNext();
    bool AtLineEnd() const { return m_kind == tkNull; }
    QString TokenText() const;
    int TokenStart() const { return m_tokenStart; }
    int TokenLength() const { return m_pos - m_tokenStart; }
    TTokenKind TokenKind() const { return m_kind; }
    const TSynHighlighterAttributes* TokenAttribute() const { return AttributeOf(m_kind); }
    int LineNumber() const { return m_lineNumber; }

    // The whole line as tokens (without the final tkNull), for callers that
    // want them all at once.
    std::vector<TSynToken> ScanLine(const QString& text);

    // The attribute of a kind; none for tkNull.
    const TSynHighlighterAttributes* AttributeOf(TTokenKind kind) const;
    // 0 comment, 1 identifier, 2 keyword, 3 string, 4 space, 5 symbol; none otherwise.
    const TSynHighlighterAttributes* DefaultAttribute(int role) const;
    // The thirteen attributes in their order of creation.
    std::vector<const TSynHighlighterAttributes*> Attributes() const;

    const TSynHighlighterAttributes& CommentAttri() const { return m_comment; }
    const TSynHighlighterAttributes& IdentifierAttri() const { return m_identifier; }
    const TSynHighlighterAttributes& KeyAttri() const { return m_key; }
    const TSynHighlighterAttributes& NumberAttri() const { return m_number; }
    const TSynHighlighterAttributes& SpaceAttri() const { return m_space; }
    const TSynHighlighterAttributes& StringAttri() const { return m_string; }
    const TSynHighlighterAttributes& SymbolAttri() const { return m_symbol; }
    const TSynHighlighterAttributes& InternalFunctionAttri() const { return m_internalFunction; }
    const TSynHighlighterAttributes& FunctionAttri() const { return m_function; }
    const TSynHighlighterAttributes& BlockAttri() const { return m_block; }
    const TSynHighlighterAttributes& ClassAttri() const { return m_class; }
    const TSynHighlighterAttributes& VarsAttri() const { return m_vars; }
    const TSynHighlighterAttributes& UnitAttri() const { return m_unit; }

    // Red identifiers (the Expression and Reduced views) or black (the Program view).
    void SetRedIdentifiers(bool on);
    bool RedIdentifiers() const { return m_redIdentifiers; }

    // The field colouring does nothing while this is off; scanning works regardless.
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool on) { m_enabled = on; }

    // Word lists. Entries are kept in the order given; words match them
    // ignoring the case of A-Z (unit symbols: with case).
    const QStringList& WordList(TWordList list) const { return m_lists[index(list)].Entries; }
    const QStringList& InternalFunctions() const { return WordList(TWordList::InternalFunctions); }
    void SetFunctionBoards(const QStringList& names) { setList(TWordList::FunctionBoards, names); }
    void SetFunctionNames(const QStringList& names) { setList(TWordList::FunctionNames, names); }
    void SetDataBoards(const QStringList& names) { setList(TWordList::DataBoards, names); }
    void SetDataMethods(const QStringList& names) { setList(TWordList::DataMethods, names); }
    void SetToolBoards(const QStringList& names) { setList(TWordList::ToolBoards, names); }
    void SetToolMethods(const QStringList& names) { setList(TWordList::ToolMethods, names); }
    void SetVariableNames(const QStringList& names) { setList(TWordList::VariableNames, names); }
    void SetUnitNames(const QStringList& names) { setList(TWordList::UnitNames, names); }

    // Whether a name is a built-in function of the language (ignoring case),
    // as the board manager asks before qualifying a short function name.
    static bool IsInternalFunction(QStringView name);
    // Whether a name is a keyword of the language (ignoring case); the
    // function-board editor refuses these as function names.
    static bool IsKeyword(QStringView name);
    static const QStringList& Keywords();
    static const QStringList& BuiltInFunctions();
    // The characters an editor treats as part of a word.
    static bool IsWordChar(QChar c);

private:
    struct List {
        QStringList Entries;
        QSet<QString> Keys; // folded entries that can match a word
        bool CaseSensitive = false;
    };
    static constexpr std::size_t index(TWordList list) { return static_cast<std::size_t>(list); }
    void setList(TWordList list, const QStringList& names);
    bool inList(TWordList list, const QString& folded, QStringView word) const;

    void scanToken();
    void scanSpaces();
    void scanComment();
    void scanString();
    void scanDate();
    void scanNumber();
    void scanWord();
    TTokenKind classifyWord(QStringView word) const;
    bool newerIs(QChar c) const;
    bool olderIs(QChar c) const;

    QString m_line;
    int m_lineNumber = 0;
    int m_pos = 0;
    int m_tokenStart = 0;
    TTokenKind m_kind = tkNull;
    bool m_scanned = false; // a token of this line has been scanned
    bool m_tokenEndsLine = false;
    bool m_unitMode = false;
    bool m_redIdentifiers = true;
    bool m_enabled = true;
    // The two tokens before the current one on this line (start, length; -1 when none).
    int m_olderStart = -1, m_olderLength = 0;
    int m_newerStart = -1, m_newerLength = 0;

    TSynHighlighterAttributes m_comment, m_identifier, m_key, m_number, m_space, m_string, m_symbol,
        m_internalFunction, m_function, m_block, m_class, m_vars, m_unit;
    std::array<List, 9> m_lists;
};

} // namespace kx
