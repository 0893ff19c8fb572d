#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace kx {

// The Windows-1252 code page: Latin-1 except for 0x80-0x9F, where it has
// typographic characters (€ ‚ ƒ „ … † ‡ ˆ ‰ Š ‹ Œ Ž ‘ ’ “ ” • – — ˜ ™ š › œ ž Ÿ).
// Its five unassigned bytes (0x81 0x8D 0x8F 0x90 0x9D) decode to the control
// characters of the same code, so every byte sequence decodes and re-encodes
// unchanged.
namespace windows1252 {

QString decode(const QByteArray& bytes);
// Empty when some character has no Windows-1252 byte.
std::optional<QByteArray> encode(const QString& text);
bool canEncode(const QString& text);

} // namespace windows1252
} // namespace kx
