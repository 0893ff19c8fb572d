/*
 * Builds and reads the GUID-shaped board class ids. NewBoardClassId lays out a 16-byte plain block
 * and encrypts it as two separate 8-byte DES blocks under one fixed key. The block holds a marker,
 * a random byte, the seven-character computer id, five characters of days since the base date, a
 * second random byte and the version. DecodeBoardClassId turns the hex digits back into bytes,
 * decrypts both halves and accepts the block only when the marker, the version and the day count
 * check out. ComputerIdentifier supplies the computer part and is computed once per run.
 */
#include "BoardClassId.h"

#include "Des.h"
#include "platform/NumberText.h"
#include "platform/UiHooks.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QSysInfo>
#include <QTimeZone>

namespace kx {

namespace {

// Fixed values of the stamp. Changing any of them makes every existing board
// decode as made elsewhere.
constexpr std::uint64_t kProgramKey = 0x4B76427264496431ull; // "KvBrdId1"
// These are byte 0 and byte 15 of the plain block; decoding refuses any id whose decrypted block
// lacks either of them.
constexpr char kMarker = 'K';
constexpr char kVersion = '1';
constexpr int kComputerIdLength = 7;
constexpr int kDaysLength = 5;

// Day zero of the stamp's day count is in UTC, so encoding and decoding agree whatever the local
// time zone.
QDateTime baseDate() {
    return QDateTime(QDate(2000, 1, 1), QTime(0, 0), QTimeZone::utc());
}

// The computer id as seven single-byte characters (padded on the left).
QByteArray computerIdBytes(const QString& computerId) {
    // Shorter ids are padded with spaces on the left and longer ones keep their last seven bytes:
    // "AB" becomes five spaces followed by "AB".
    QByteArray bytes = computerId.toLatin1();
    if (bytes.size() < kComputerIdLength) bytes = QByteArray(kComputerIdLength - bytes.size(), ' ') + bytes;
    return bytes.right(kComputerIdLength);
}

// The first five characters of the shortest text of the days since the base date.
QByteArray daysText(const QDateTime& moment) {
    // Days are fractional, so the time of day survives in the decimals as far as five characters
    // allow: 12.375 days gives "12.37" and is read back as 12.37 days, while "1.5" is padded with
    // two spaces.
    const double days = double(baseDate().msecsTo(moment)) / 86400000.0;
    QByteArray text = shortestFloat(days).toLatin1().left(kDaysLength);
    if (text.size() < kDaysLength) text += QByteArray(kDaysLength - text.size(), ' ');
    return text;
}

void diagnose(bool diagnosticsMode, UiHooks* hooks, const char* message) {
    // A reason is shown only in diagnostics mode and only when hooks were given; otherwise the
    // caller just gets an empty result.
    if (diagnosticsMode && hooks) hooks->showMessage(QString::fromLatin1(message));
}

// The result -1 marks a character that is not a hex digit.
int hexValue(QChar ch) {
    const char16_t u = ch.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    return -1;
}

} // namespace

QUuid NewBoardClassId(const QString& computerId, const QDateTime& moment, std::uint8_t random1,
                      std::uint8_t random2) {
    // The plain layout by byte is 0 marker, 1 first random byte, 2-8 computer id, 9-13 days, 14
    // second random byte, 15 version; decoding reads the same offsets, so the two must stay in
    // step.
    QByteArray plain;
    plain += kMarker;
    plain += char(random1);
    plain += computerIdBytes(computerId);
    plain += daysText(moment);
    plain += char(random2);
    plain += kVersion;
    const Des des(kProgramKey);
    QByteArray cipher;
    // Each 8-byte half is encrypted on its own with the same key, so equal plain halves give equal
    // cipher halves; decoding undoes the halves in the same order.
    for (int half = 0; half < 2; ++half) {
        std::array<std::uint8_t, 8> block{};
        for (int i = 0; i < 8; ++i)
            block[std::size_t(i)] = std::uint8_t(plain[half * 8 + i]);
        for (std::uint8_t b : des.encrypt(block))
            cipher += char(b);
    }
    return QUuid::fromRfc4122(cipher);
}

QUuid NewBoardClassId() {
    // bounded(255) yields 0 to 254, the range the header gives for the random bytes.
    auto* random = QRandomGenerator::system();
    return NewBoardClassId(ComputerIdentifier(), QDateTime::currentDateTimeUtc(),
                           std::uint8_t(random->bounded(255)), std::uint8_t(random->bounded(255)));
}

QString BoardClassIdText(const QUuid& id) {
    return id.toString(QUuid::WithBraces).toUpper();
}

std::optional<BoardClassIdInfo> DecodeBoardClassId(const QString& text, bool diagnosticsMode,
                                                   UiHooks* hooks) {
    QString digits = text;
    // Dashes and braces are removed wherever they appear, so any mix of them is accepted; what
    // remains must be exactly 32 characters.
    digits.remove(QLatin1Char('-')).remove(QLatin1Char('{')).remove(QLatin1Char('}'));
    QByteArray cipher;
    if (digits.size() == 32) {
        for (int i = 0; i < 32; i += 2) {
            const int high = hexValue(digits.at(i));
            const int low = hexValue(digits.at(i + 1));
            // A non-hex character stops the parse early and leaves fewer than 16 bytes, which the
            // size check below turns into the not-a-GUID refusal.
            if (high < 0 || low < 0) break;
            cipher += char(high * 16 + low);
        }
    }
    if (cipher.size() != 16) {
        diagnose(diagnosticsMode, hooks, "That is not GUID");
        return std::nullopt;
    }
    const Des des(kProgramKey);
    QByteArray plain;
    for (int half = 0; half < 2; ++half) {
        std::array<std::uint8_t, 8> block{};
        for (int i = 0; i < 8; ++i)
            block[std::size_t(i)] = std::uint8_t(cipher[half * 8 + i]);
        for (std::uint8_t b : des.decrypt(block))
            plain += char(b);
    }
    // Bytes 9-13 hold the days text, and the padding spaces are trimmed before parsing.
    const auto days = parseDouble(QString::fromLatin1(plain.mid(9, kDaysLength)).trimmed());
    // Only the marker, the version and a parseable day count of at most a million in magnitude are
    // checked; the random bytes and the computer id are taken as they decrypt.
    if (plain.at(0) != kMarker || plain.at(15) != kVersion || !days || std::abs(*days) > 1e6) {
        diagnose(diagnosticsMode, hooks, "Non-Korvax creation");
        return std::nullopt;
    }
    BoardClassIdInfo info;
    info.computerId = QString::fromLatin1(plain.mid(2, kComputerIdLength));
    // Converting to qint64 truncates the milliseconds toward zero.
    info.created = baseDate().addMSecs(qint64(*days * 86400000.0));
    return info;
}

QString ComputerIdentifierFrom(const QByteArray& machineId) {
    // Surrounding whitespace, such as a trailing newline in the machine id, does not change the
    // identifier.
    const QByteArray hash = QCryptographicHash::hash(machineId.trimmed(), QCryptographicHash::Sha256);
    return QString::fromLatin1(hash.toHex().toUpper().right(kComputerIdLength));
}

QString ComputerIdentifier() {
    // The id is computed once per run and kept in a function-local static; an empty machine id
    // falls back to the host name.
    static const QString id = [] {
        QByteArray machine = QSysInfo::machineUniqueId();
        if (machine.isEmpty()) machine = QSysInfo::machineHostName().toUtf8();
        return ComputerIdentifierFrom(machine);
    }();
    return id;
}

} // namespace kx
