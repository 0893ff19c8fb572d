#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace kx {

// The encodings our text files are written in.
enum class TextEncoding { Windows1252, Utf8 };

// Text files in and out. Files are written in Windows-1252 whenever every
// character fits, else in UTF-8; files without a declaration are read as
// UTF-8 when the bytes are valid UTF-8, else as Windows-1252.
namespace textfile {

// Decodes bytes of a file that declares nothing (a UTF-8 byte-order mark is honoured).
QString decode(const QByteArray& bytes);
// Decodes bytes in the encoding an XML declaration or similar names
// ("UTF-8", "WINDOWS-1252", "ISO-8859-1", ...); unknown names fall back to decode().
QString decode(const QByteArray& bytes, const QString& declaredEncoding);
// The encoding an XML text declares in «<?xml ... encoding="..."?>», or empty.
QString xmlDeclaredEncoding(const QByteArray& bytes);
// Decodes an XML file's bytes by its declaration.
QString decodeXml(const QByteArray& bytes);

// The encoding text is written in: Windows-1252 when it can hold the text.
TextEncoding encodingFor(const QString& text);
QByteArray encode(const QString& text, TextEncoding encoding);
// The name a declaration carries for the encoding ("WINDOWS-1252" or "UTF-8").
QString encodingName(TextEncoding encoding);

// Reads a whole file; empty when it does not exist or cannot be read.
std::optional<QByteArray> readBytes(const QString& path);
// Writes a whole file atomically: a temporary file is written and renamed
// over the target, so a crash never leaves a half-written file. Returns false
// (with the reason in *error) when it fails; the old file is then untouched.
bool writeBytes(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Reads a text file (no declaration); empty when missing.
QString load(const QString& path);
// Writes a text file in the encoding encodingFor() chooses.
bool save(const QString& path, const QString& text, QString* error = nullptr);

} // namespace textfile
} // namespace kx
