#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>
#include <cstdint>
#include <optional>

namespace kx {

class UiHooks;

// Board class ids: the GUID-shaped stamp every board and project made here
// carries. Its 16 bytes are a DES-scrambled plain block that names the
// computer and the moment of creation, so a board made on this computer can
// be told from one made elsewhere.

// What a class id made here tells.
struct BoardClassIdInfo {
    QString computerId; // seven characters
    QDateTime created;  // UTC
    bool operator==(const BoardClassIdInfo&) const = default;
};

// A new class id for this computer and now.
QUuid NewBoardClassId();
// A class id from the given parts (the random bytes are 0-254).
QUuid NewBoardClassId(const QString& computerId, const QDateTime& moment, std::uint8_t random1,
                      std::uint8_t random2);

// Decodes a class id text (with or without braces and dashes). Empty when the
// text is no GUID or the id was not made here. With diagnostics on, the reason
// is shown through `hooks` ("That is not GUID", "Non-Korvax creation").
std::optional<BoardClassIdInfo> DecodeBoardClassId(const QString& text, bool diagnosticsMode = false,
                                                   UiHooks* hooks = nullptr);

// The registry form of a class id: braces, upper-case hex digits.
QString BoardClassIdText(const QUuid& id);

// Seven characters that identify this computer: taken from the machine's
// stable id (/etc/machine-id), hashed so that the id itself is not exposed.
QString ComputerIdentifier();
// The identifier a given machine id gives (the last seven hex digits of its hash).
QString ComputerIdentifierFrom(const QByteArray& machineId);

} // namespace kx
