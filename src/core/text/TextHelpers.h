#pragma once

#include <QString>
#include <QStringList>

namespace kx {

// Every character is "+", "-" or a digit, and the text is a 32-bit integer.
bool IsIntText(const QString& text);
// Every character is "+", "-", ".", a digit, "E" or "e", and the text is a
// double (with "." as separator).
bool IsFloatText(const QString& text);
// A valid identifier, or two joined by one "." (the part after the first "."
// is checked whole, up to 255 characters).
bool IsValidName(const QString& text);
// A script identifier: a letter, then letters, digits and "_".
bool IsIdentifier(const QString& text);

// An apostrophe that opens no closed literal ("..." or '...', the quote
// doubled inside) starts a comment: the text is cut before it and the result
// is false. Without one: true, text unchanged.
bool CutComment(QString& text);

// The text without its comment, trimmed, split into tokens: identifiers,
// numbers, quoted strings and single symbols. An empty text gives no tokens.
QStringList TokenizeText(const QString& text);

// The pilcrow (code 182) that marks an empty active field.
inline constexpr char16_t Pilcrow = 0x00B6;
QString RemoveMarks(const QString& text);

// The parts of a hint: 0 the short hint and 1 the long hint of its first line
// («short|long»), 2 the remaining lines, trimmed.
QString HintPart(int part, const QString& hint);
// The hint rebuilt as short "|" long line break rest with one part replaced.
QString SetHintPart(int part, const QString& hint, const QString& text);

// The first line of the trimmed text.
QString FirstLine(const QString& text);
// The text lower-cased and split at commas, empty items skipped.
QStringList SplitList(const QString& text);
// The index of the first value equal to the text ignoring case, −1 if none.
int IndexOfText(const QString& text, const QStringList& values);

// Escaping of XML attribute texts as projects and the undo log write them:
// trimmed; "& " becomes "&amp; "; then «"» «<» «>» become entities. A bare
// "&" and the apostrophe stay as they are.
QString XmlEscape(const QString& text);
// The reverse: trimmed; the three entities back, then "&amp; " to "& ".
QString XmlUnescape(const QString& text);

} // namespace kx
