/*
 * Splits one line of script text into tokens for highlighting and gives each token a kind and a
 * colour attribute. StartLine resets the scan and reads the first token; each ScanNext shifts the
 * last two tokens into a short history and reads the next, so the current token can be read until
 * the kind becomes tkNull at the end of the text. Words are classified in a fixed order: reserved
 * words, found through slots keyed by letter sums, then unit names inside a unit bracket, then the
 * word lists given through setList, then the built-in function names. ScanLine runs the same
 * sequence and collects every token of a line.
 */
#include "boards/highlighter/SynVBScriptSyn.h"

#include <algorithm>

namespace kx {

// The array is indexed by the kind's numeric value, so its order has to follow TTokenKind's; a
// value past the 15 names gives "tk?" instead of reading outside the array.
const char* TokenKindName(TTokenKind kind) {
    static const char* const names[] = {"tkComment",          "tkIdentifier", "tkKey",    "tkNull",
                                        "tkNumber",           "tkSpace",      "tkString", "tkSymbol",
                                        "tkFunction",         "tkBlock",      "tkClass",  "tkVars",
                                        "tkInternalFunction", "tkUnknown",    "tkUnit"};
    const auto i = static_cast<std::size_t>(kind);
    return i < std::size(names) ? names[i] : "tk?";
}

// The low byte and the third byte swap places and the middle byte stays, dropping anything above
// bit 23: 0x123456 becomes 0x563412. Without a foreground the result is 0, the same as a colour
// whose three bytes are zero.
std::uint32_t TSynHighlighterAttributes::ForegroundRgb() const {
    if (!HasForeground()) return 0;
    const auto v = static_cast<std::uint32_t>(Foreground);
    return ((v & 0xFFu) << 16) | (v & 0xFF00u) | ((v >> 16) & 0xFFu);
}

namespace {

bool isAsciiDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}
bool isAsciiLetter(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}
// ASCII letters, digits and "_" only: the characters scanWord takes into a word, and the only ones
// isWordText accepts in list entries.
bool isScriptWordChar(char16_t c) {
    return isAsciiLetter(c) || isAsciiDigit(c) || c == u'_';
}
// Blanks and control characters other than the line breaks. A NUL inside the
// text is an ordinary control character here, so no text after it is lost.
bool isBlank(char16_t c) {
    return c <= 32 && c != 10 && c != 13;
}
bool isLineBreak(char16_t c) {
    return c == 10 || c == 13;
}

// True only for a non-empty run of script word characters; the lists use it to skip entries that
// scanWord could never produce as one word.
bool isWordText(QStringView s) {
    return !s.isEmpty() &&
           std::all_of(s.begin(), s.end(), [](QChar c) { return isScriptWordChar(c.unicode()); });
}

// Folds A-Z to a-z and nothing else: names match ignoring the case of the
// ASCII letters only.
QString foldAscii(QStringView s) {
    // The string can start uninitialized because the loop below writes every position.
    QString out(s.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        d[i] = QChar(c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c);
    }
    return out;
}

// Compares without building folded copies; unequal lengths fail at once, so "If" never matches
// "Iff".
bool equalsIgnoringAsciiCase(QStringView a, QStringView b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x >= u'A' && x <= u'Z') x = char16_t(x + 32);
        if (y >= u'A' && y <= u'Z') y = char16_t(y + 32);
        if (x != y) return false;
    }
    return true;
}

// Reserved words, looked up only through keywordSlots. "Mod", "Randomize" and "Erase" are in the
// built-in list too; classifyWord asks IsKeyword first, so those read as reserved words.
const QStringList& keywordList() {
    static const QStringList words = {
        "And",      "As",      "Boolean",  "ByRef",      "Byte",       "ByVal",     "Call",     "Case",
        "Class",    "Const",   "Currency", "Debug",      "Dim",        "Do",        "Double",   "Each",
        "Else",     "ElseIf",  "Empty",    "End",        "EndIf",      "Enum",      "Eqv",      "Erase",
        "Error",    "Event",   "Exit",     "Explicit",   "False",      "For",       "Function", "Get",
        "GoTo",     "If",      "Imp",      "Implements", "In",         "Integer",   "Is",       "Let",
        "Like",     "Long",    "Loop",     "LSet",       "Me",         "Mod",       "New",      "Next",
        "Not",      "Nothing", "Null",     "On",         "Option",     "Optional",  "Or",       "ParamArray",
        "Preserve", "Private", "Property", "Public",     "RaiseEvent", "Randomize", "ReDim",    "Rem",
        "Resume",   "RSet",    "Select",   "Set",        "Shared",     "Single",    "Static",   "Stop",
        "Sub",      "Then",    "To",       "True",       "Type",       "TypeOf",    "Until",    "Variant",
        "Wend",     "While",   "With",     "Xor"};
    return words;
}

// Built-in function names; the constructor also hands them to the InternalFunctions list, and
// builtInKeys holds their folded forms.
const QStringList& builtInList() {
    static const QStringList words = {"CCur",
                                      "CInt",
                                      "CLng",
                                      "CBool",
                                      "CByte",
                                      "CDate",
                                      "CDbl",
                                      "CSng",
                                      "CStr",
                                      "Hex",
                                      "Oct",
                                      "VarType",
                                      "IsDate",
                                      "IsEmpty",
                                      "IsNull",
                                      "IsNumeric",
                                      "IsArray",
                                      "IsObject",
                                      "Atn",
                                      "Cos",
                                      "Sin",
                                      "Tan",
                                      "Exp",
                                      "Log",
                                      "Sqr",
                                      "Randomize",
                                      "Rnd",
                                      "Mod",
                                      "Timer",
                                      "LBound",
                                      "UBound",
                                      "RGB",
                                      "Len",
                                      "LenB",
                                      "Left",
                                      "LeftB",
                                      "Right",
                                      "RightB",
                                      "Mid",
                                      "MidB",
                                      "StrComp",
                                      "LCase",
                                      "UCase",
                                      "LTrim",
                                      "RTrim",
                                      "Trim",
                                      "Space",
                                      "String",
                                      "InStr",
                                      "InStrB",
                                      "AscB",
                                      "ChrB",
                                      "Asc",
                                      "Chr",
                                      "AscW",
                                      "ChrW",
                                      "Abs",
                                      "Fix",
                                      "Int",
                                      "Sgn",
                                      "Now",
                                      "Date",
                                      "Time",
                                      "Day",
                                      "Month",
                                      "Weekday",
                                      "Year",
                                      "Hour",
                                      "Minute",
                                      "Second",
                                      "DateValue",
                                      "TimeValue",
                                      "DateSerial",
                                      "TimeSerial",
                                      "InputBox",
                                      "MsgBox",
                                      "CreateObject",
                                      "GetObject",
                                      "DateAdd",
                                      "DateDiff",
                                      "DatePart",
                                      "TypeName",
                                      "Array",
                                      "Erase",
                                      "Filter",
                                      "Join",
                                      "Split",
                                      "Replace",
                                      "StrReverse",
                                      "InStrRev",
                                      "LoadPicture",
                                      "ScriptEngine",
                                      "ScriptEngineMajorVersion",
                                      "ScriptEngineMinorVersion",
                                      "ScriptEngineBuildVersion",
                                      "FormatNumber",
                                      "FormatCurrency",
                                      "FormatPercent",
                                      "FormatDateTime",
                                      "WeekdayName",
                                      "MonthName",
                                      "Round",
                                      "Escape",
                                      "Unescape",
                                      "Eval",
                                      "Execute",
                                      "ExecuteGlobal",
                                      "GetRef",
                                      "Clear",
                                      "Raise"};
    return words;
}

const QSet<QString>& builtInKeys() {
    // Built once, on first use, from the folded names, so membership ignores the case of ASCII
    // letters: "ucase" and "UCASE" both match "UCase".
    static const QSet<QString> keys = [] {
        QSet<QString> s;
        for (const QString& w : builtInList())
            s.insert(foldAscii(w));
        return s;
    }();
    return keys;
}

// Keywords are found through slots indexed by the sum of the letter values
// of a word (A/a = 1 ... Z/z = 26, "_" = 31, "0"..."9" = -16...-7); each slot
// holds the keywords of that sum.
constexpr int kKeywordSlots = 134;

// Example: "Dim" sums 4 + 9 + 13 = 26 and "If" 9 + 6 = 15, while "A1" sums 1 - 15 = -14. Any other
// character returns -1 at once, so a negative result comes from either digits or a non-word
// character, and the table and IsKeyword both reject it.
int keywordSum(QStringView word) {
    int sum = 0;
    for (QChar ch : word) {
        const char16_t c = ch.unicode();
        if (c >= u'A' && c <= u'Z')
            sum += c - u'A' + 1;
        else if (c >= u'a' && c <= u'z')
            sum += c - u'a' + 1;
        else if (c == u'_')
            sum += 31;
        else if (isAsciiDigit(c))
            sum += int(c) - 64;
        else
            return -1;
    }
    return sum;
}

// Each slot holds indices into keywordList, not the words themselves; a keyword whose sum falls
// outside 0...133 gets no slot and could never be found.
const std::array<std::vector<int>, kKeywordSlots>& keywordSlots() {
    static const auto table = [] {
        std::array<std::vector<int>, kKeywordSlots> t;
        const QStringList& words = keywordList();
        for (int i = 0; i < words.size(); ++i) {
            const int sum = keywordSum(words[i]);
            if (sum >= 0 && sum < kKeywordSlots) t[std::size_t(sum)].push_back(i);
        }
        return t;
    }();
    return table;
}

} // namespace

const QStringList& TSynVBScriptSyn::Keywords() {
    return keywordList();
}
const QStringList& TSynVBScriptSyn::BuiltInFunctions() {
    return builtInList();
}

// The sum picks one slot, and only the keywords in that slot are compared, ignoring ASCII case. An
// empty name sums to 0 and is refused by the explicit check; a word with a non-word character is
// refused through its -1 sum before any comparison.
bool TSynVBScriptSyn::IsKeyword(QStringView name) {
    const int sum = keywordSum(name);
    if (sum < 0 || sum >= kKeywordSlots || name.isEmpty()) return false;
    const QStringList& words = keywordList();
    for (int i : keywordSlots()[std::size_t(sum)])
        if (equalsIgnoringAsciiCase(words[i], name)) return true;
    return false;
}

// The word-text check keeps names such as "Left$" or an empty name from being folded and looked
// up.
bool TSynVBScriptSyn::IsInternalFunction(QStringView name) {
    return isWordText(name) && builtInKeys().contains(foldAscii(name));
}

// Wider than the scanner's own word test: besides ASCII letters, digits and "_" it accepts the
// codes 192...255 except 215 and 247.
bool TSynVBScriptSyn::IsWordChar(QChar ch) {
    const char16_t c = ch.unicode();
    return isScriptWordChar(c) || (c >= 192 && c <= 214) || (c >= 216 && c <= 246) || (c >= 248 && c <= 255);
}

// SetRedIdentifiers at the end sets the identifier colour a second time through the one path that
// also records the flag.
TSynVBScriptSyn::TSynVBScriptSyn() {
    auto make = [](TSynHighlighterAttributes& a, const char* name, int colour, bool bold = false,
                   bool italic = false) {
        a.Name = QString::fromLatin1(name);
        a.Foreground = colour;
        a.Bold = bold;
        a.Italic = italic;
    };
    make(m_comment, "Comment", clGray, false, true);
    make(m_identifier, "Identifier", clRed);
    make(m_key, "Reserved word", TSynHighlighterAttributes::clNone, true);
    make(m_number, "Number", clMaroon);
    make(m_space, "Space", TSynHighlighterAttributes::clNone);
    make(m_string, "String", clPurple);
    make(m_symbol, "Symbol", clBlack);
    make(m_internalFunction, "Internal function", clBlue);
    make(m_function, "Function", clNavy);
    make(m_block, "Block", clMaroon);
    make(m_class, "Class", clTeal53);
    make(m_vars, "Variable", clTeal53);
    make(m_unit, "Qualifier", clBlack);

    // Has to come before any setList of the unit names: setList decides at insertion time whether
    // keys are stored folded, so switching CaseSensitive afterwards would leave keys in the wrong
    // form.
    m_lists[index(TWordList::UnitNames)].CaseSensitive = true;
    setList(TWordList::InternalFunctions, builtInList());
    SetRedIdentifiers(true);
}

// Thirteen attributes in a fixed order; tkNull and tkUnknown have no attribute of their own.
std::vector<const TSynHighlighterAttributes*> TSynVBScriptSyn::Attributes() const {
    return {&m_comment,          &m_identifier, &m_key,   &m_number, &m_space, &m_string, &m_symbol,
            &m_internalFunction, &m_function,   &m_block, &m_class,  &m_vars,  &m_unit};
}

// The end of the text (tkNull) has no attribute and an unknown token shares the identifier
// attribute; the trailing nullptr covers only a value outside the enumerators.
const TSynHighlighterAttributes* TSynVBScriptSyn::AttributeOf(TTokenKind kind) const {
    switch (kind) {
    case tkComment:
        return &m_comment;
    case tkIdentifier:
        return &m_identifier;
    case tkKey:
        return &m_key;
    case tkNull:
        return nullptr;
    case tkNumber:
        return &m_number;
    case tkSpace:
        return &m_space;
    case tkString:
        return &m_string;
    case tkSymbol:
        return &m_symbol;
    case tkFunction:
        return &m_function;
    case tkBlock:
        return &m_block;
    case tkClass:
        return &m_class;
    case tkVars:
        return &m_vars;
    case tkInternalFunction:
        return &m_internalFunction;
    case tkUnknown:
        return &m_identifier;
    case tkUnit:
        return &m_unit;
    }
    return nullptr;
}

// Roles 0 to 5 map to comment, identifier, reserved word, string, space and symbol; any other role
// gets null.
const TSynHighlighterAttributes* TSynVBScriptSyn::DefaultAttribute(int role) const {
    switch (role) {
    case 0:
        return &m_comment;
    case 1:
        return &m_identifier;
    case 2:
        return &m_key;
    case 3:
        return &m_string;
    case 4:
        return &m_space;
    case 5:
        return &m_symbol;
    default:
        return nullptr;
    }
}

// The flag and the colour change together; turned off, identifiers take the same black as symbols.
void TSynVBScriptSyn::SetRedIdentifiers(bool on) {
    m_redIdentifiers = on;
    m_identifier.Foreground = on ? clRed : clBlack;
}

// Entries keep every name exactly as given; only Keys is used for matching.
void TSynVBScriptSyn::setList(TWordList which, const QStringList& names) {
    List& list = m_lists[index(which)];
    list.Entries = names;
    list.Keys.clear();
    // An entry with a character that cannot be part of a script word never
    // matches a word, so it is not looked up at all.
    for (const QString& name : names)
        if (isWordText(name)) list.Keys.insert(list.CaseSensitive ? name : foldAscii(name));
}

// A case-sensitive list is searched with the word as written and ignores `folded`, which is why
// classifyWord can pass an empty folded string for the unit names. An empty key is never stored,
// so an empty folded string finds nothing in any list.
bool TSynVBScriptSyn::inList(TWordList which, const QString& folded, QStringView word) const {
    const List& list = m_lists[index(which)];
    if (list.Keys.isEmpty()) return false;
    return list.CaseSensitive ? list.Keys.contains(word.toString()) : list.Keys.contains(folded);
}

// Resets all line state and scans at once, so right after this call the first token is current;
// for an empty text it is already tkNull. With m_scanned false, that first ScanNext has no
// previous token to shift into the history.
void TSynVBScriptSyn::StartLine(const QString& text, int lineNumber) {
    m_line = text;
    m_lineNumber = lineNumber;
    m_pos = 0;
    m_tokenStart = 0;
    m_kind = tkNull;
    m_scanned = false;
    m_tokenEndsLine = false;
    m_unitMode = false;
    m_olderStart = m_newerStart = -1;
    m_olderLength = m_newerLength = 0;
    ScanNext();
}

// The current token spans m_tokenStart up to m_pos, which each scanner leaves just past the
// token's last character.
QString TSynVBScriptSyn::TokenText() const {
    return m_line.mid(m_tokenStart, m_pos - m_tokenStart);
}

// Only a one-character token counts, so a blank run of two spaces is not the single blank these
// checks look for.
bool TSynVBScriptSyn::newerIs(QChar c) const {
    return m_newerStart >= 0 && m_newerLength == 1 && m_line[m_newerStart] == c;
}

bool TSynVBScriptSyn::olderIs(QChar c) const {
    return m_olderStart >= 0 && m_olderLength == 1 && m_line[m_olderStart] == c;
}

// Before the new token is read, the one just read becomes the newer and the newer becomes the
// older, so classifyWord sees the two tokens before the word it classifies.
void TSynVBScriptSyn::ScanNext() {
    if (m_scanned) {
        if (m_tokenEndsLine) {
            // A line break inside the text starts a fresh line: nothing before
            // it decides how the words after it are read.
            m_unitMode = false;
            m_olderStart = m_newerStart = -1;
            m_olderLength = m_newerLength = 0;
        } else {
            m_olderStart = m_newerStart;
            m_olderLength = m_newerLength;
            m_newerStart = m_tokenStart;
            m_newerLength = m_pos - m_tokenStart;
        }
    }
    // A blank followed by "[" opens the units of a value; they last to the end of the line.
    if (!m_unitMode && olderIs(u' ') && newerIs(u'[')) m_unitMode = true;

    // Unit mode is decided before scanning, so scanWord's classification already sees it. Example:
    // in «x [m]» the two tokens before "m" are " " and "[", so "m" is read as a unit; in «x  [m]»
    // the blank token is two characters long and the mode stays off.
    m_tokenStart = m_pos;
    m_tokenEndsLine = false;
    scanToken();
    m_scanned = true;

    // Non-ASCII characters come back from scanToken as one-character identifiers; inside units the
    // three listed ones become reserved words instead.
    if (m_unitMode && m_kind == tkIdentifier) {
        const char16_t c = m_line[m_tokenStart].unicode();
        if (c == 176 || c == 178 || c == 179) m_kind = tkKey; // degree, squared, cubed
    }
}

// Each branch moves m_pos past exactly one token and sets m_kind; at the end of the text nothing
// moves and the kind is tkNull.
void TSynVBScriptSyn::scanToken() {
    const int size = int(m_line.size());
    if (m_pos >= size) {
        m_kind = tkNull;
        return;
    }
    const char16_t c = m_line[m_pos].unicode();
    if (c == 10) {
        ++m_pos;
        m_kind = tkSpace;
        m_tokenEndsLine = true;
        return;
    }
    // CR LF is taken as one line-break token; a lone CR or a lone LF is one token each.
    if (c == 13) {
        ++m_pos;
        if (m_pos < size && m_line[m_pos].unicode() == 10) ++m_pos;
        m_kind = tkSpace;
        m_tokenEndsLine = true;
        return;
    }
    if (isBlank(c)) return scanSpaces();
    if (isAsciiDigit(c)) return scanNumber();
    if (isAsciiLetter(c) || c == u'_') return scanWord();
    switch (c) {
    case u'\'':
        return scanComment();
    case u'"':
        return scanString();
    case u'#':
        return scanDate();
    // The two-character operators "<=", "<>" and ">=" stay together; anything else after "<" or
    // ">" starts a new token.
    case u'<':
        ++m_pos;
        if (m_pos < size && (m_line[m_pos] == u'=' || m_line[m_pos] == u'>')) ++m_pos;
        m_kind = tkSymbol;
        return;
    case u'>':
        ++m_pos;
        if (m_pos < size && m_line[m_pos] == u'=') ++m_pos;
        m_kind = tkSymbol;
        return;
    // These punctuation characters become one-character identifiers, not symbols, so they take the
    // identifier attribute.
    case u'!':
    case u'$':
    case u'%':
    case u'?':
    case u'@':
    case u'\\':
    case u'`':
    case u'|':
    case u'~':
        ++m_pos;
        m_kind = tkIdentifier;
        return;
    default:
        break;
    }
    if (c >= 127) {
        // One character; a surrogate pair is one character too.
        ++m_pos;
        if (QChar::isHighSurrogate(c) && m_pos < size && m_line[m_pos].isLowSurrogate()) ++m_pos;
        m_kind = tkIdentifier;
        return;
    }
    // Any other ASCII character, such as "(", "=" or ".", is a one-character symbol; a "." token
    // is what newerIs looks for before a qualified name.
    ++m_pos;
    m_kind = tkSymbol;
}

// Takes the whole run, so consecutive blanks make a single space token.
void TSynVBScriptSyn::scanSpaces() {
    const int size = int(m_line.size());
    while (m_pos < size && isBlank(m_line[m_pos].unicode()))
        ++m_pos;
    m_kind = tkSpace;
}

// The comment runs from the quote to the line break or the end, leaving the break for the next
// token.
void TSynVBScriptSyn::scanComment() {
    const int size = int(m_line.size());
    while (m_pos < size && !isLineBreak(m_line[m_pos].unicode()))
        ++m_pos;
    m_kind = tkComment;
}

// A string ends at its next quote, or unclosed at a line break or the end of the text. A doubled
// quote elsewhere closes it: «"a""b"» is read as two string tokens, «"a"» and «"b"».
void TSynVBScriptSyn::scanString() {
    const int size = int(m_line.size());
    int i = m_pos + 1;
    // «"""x"»: a doubled quote right after the opening one belongs to the string.
    if (i + 1 < size && m_line[i] == u'"' && m_line[i + 1] == u'"') i += 2;
    while (i < size && m_line[i] != u'"' && !isLineBreak(m_line[i].unicode()))
        ++i;
    if (i < size && m_line[i] == u'"') ++i;
    m_pos = i;
    m_kind = tkString;
}

// A «#...#» literal takes the string kind; an unclosed one runs to the line break or the end.
void TSynVBScriptSyn::scanDate() {
    const int size = int(m_line.size());
    int i = m_pos + 1;
    while (i < size && m_line[i] != u'#' && !isLineBreak(m_line[i].unicode()))
        ++i;
    if (i < size && m_line[i] == u'#') ++i;
    m_pos = i;
    m_kind = tkString;
}

void TSynVBScriptSyn::scanNumber() {
    // The longest prefix of at most 26 characters that is a whole decimal
    // number: digits, optionally "." and digits, optionally an exponent
    // ("E"/"e", an optional sign, digits). "1." and "1e" are not numbers, so
    // such a number ends before the "." or the "e".
    constexpr int maxLength = 26;
    // Examples: «12.5e-3x» gives «12.5e-3»; «1.x» gives «1» and the "." becomes a symbol; «1e+»
    // gives «1»; a run of 30 digits splits into tokens of 26 and 4.
    const int limit = std::min<int>(int(m_line.size()), m_pos + maxLength);
    auto digit = [&](int i) { return i < limit && isAsciiDigit(m_line[i].unicode()); };
    int i = m_pos;
    while (digit(i))
        ++i;
    int best = i; // at least one digit: the scanner was chosen by it
    if (i < limit && m_line[i] == u'.' && digit(i + 1)) {
        i += 1;
        while (digit(i))
            ++i;
        best = i;
    }
    // The exponent is tried even when no fraction matched, so «1e5» is one number, but «1.e5»
    // stops at «1» because i still points at the ".".
    if (i < limit && (m_line[i] == u'E' || m_line[i] == u'e')) {
        int j = i + 1;
        if (j < limit && (m_line[j] == u'+' || m_line[j] == u'-')) ++j;
        if (digit(j)) {
            while (digit(j))
                ++j;
            best = j;
        }
    }
    m_pos = best;
    m_kind = tkNumber;
}

// The word stops at the first character that is not an ASCII letter, digit or "_", so a word with
// an accented letter is split there.
void TSynVBScriptSyn::scanWord() {
    const int size = int(m_line.size());
    while (m_pos < size && isScriptWordChar(m_line[m_pos].unicode()))
        ++m_pos;
    m_kind = classifyWord(QStringView(m_line).mid(m_tokenStart, m_pos - m_tokenStart));
}

// Order settles ties: reserved words beat every list, unit mode limits everything else to the unit
// names, and board and method names beat variables and built-ins.
TTokenKind TSynVBScriptSyn::classifyWord(QStringView word) const {
    if (IsKeyword(word)) return tkKey;
    if (m_unitMode) return inList(TWordList::UnitNames, QString(), word) ? tkUnit : tkIdentifier;

    // Folded once and shared by every case-insensitive lookup below.
    const QString folded = foldAscii(word);
    const bool internal = builtInKeys().contains(folded);
    if (inList(TWordList::FunctionBoards, folded, word)) return tkFunction;
    // Example: «Bd.Sin» gives the tokens "Bd", "." and "Sin"; the newer token before "Sin" is the
    // ".", so a board function named Sin stays tkFunction. In «Bd . Sin» the newer token is a
    // blank and the name reads as the built-in one.
    if (inList(TWordList::FunctionNames, folded, word)) {
        // A board function named like a built-in one is the built-in one,
        // unless it is qualified by its board («Bd.Sin»).
        return internal && !newerIs(u'.') ? tkInternalFunction : tkFunction;
    }
    if (inList(TWordList::DataBoards, folded, word) || inList(TWordList::DataMethods, folded, word))
        return tkBlock;
    if (inList(TWordList::ToolBoards, folded, word) || inList(TWordList::ToolMethods, folded, word))
        return tkClass;
    if (inList(TWordList::VariableNames, folded, word)) return tkVars;
    // A built-in name that is in none of the lists is still marked built-in; everything else is a
    // plain identifier.
    return internal ? tkInternalFunction : tkIdentifier;
}

// Collects the start, text, kind and attribute of each token through the same StartLine/ScanNext
// sequence an outside caller would use, leaving the scanner at the end of the line.
std::vector<TSynToken> TSynVBScriptSyn::ScanLine(const QString& text) {
    std::vector<TSynToken> tokens;
    StartLine(text);
    while (!AtLineEnd()) {
        tokens.push_back({TokenStart(), TokenText(), TokenKind(), TokenAttribute()});
        ScanNext();
    }
    return tokens;
}

} // namespace kx
