/*
 * Reads dBase III tables held in a file or in memory. open and openBytes first drop any earlier
 * table, then put the new device in device_ and call readHeader. readHeader reads the 32-byte file
 * header and the 32-byte field descriptors, gives each field its offset inside a record, and
 * checks the header length, record length and record count against the device's size. If a check
 * fails, the device and fields are released before the exception leaves. read then seeks straight
 * to record k and cuts each field's text at its offset; every error is an EDataboard naming the
 * file.
 */
#include "DBase3.h"

#include "DataboardError.h"
#include "platform/Windows1252.h"

#include <QBuffer>
#include <QFile>

namespace kx {

namespace {

constexpr int kFileHeaderSize = 32;
constexpr int kDescriptorSize = 32;
constexpr char kHeaderEnd = 0x0D;

// Little-endian: the bytes 0x10, 0x01 give 0x0110 = 272; u32 likewise reads four bytes, low byte
// first.
int u16(const QByteArray& b, int at) {
    return int(std::uint8_t(b[at])) | (int(std::uint8_t(b[at + 1])) << 8);
}

std::uint32_t u32(const QByteArray& b, int at) {
    return std::uint32_t(std::uint8_t(b[at])) | (std::uint32_t(std::uint8_t(b[at + 1])) << 8) |
           (std::uint32_t(std::uint8_t(b[at + 2])) << 16) | (std::uint32_t(std::uint8_t(b[at + 3])) << 24);
}

// Text up to the first zero byte, decoded and trimmed.
QString fieldText(const char* data, int length) {
    // A field with no zero byte is read over its whole width; the bytes are decoded as
    // Windows-1252.
    int n = 0;
    while (n < length && data[n] != 0)
        ++n;
    return windows1252::decode(QByteArray(data, n)).trimmed();
}

} // namespace

TDBase3Plus::TDBase3Plus() = default;
TDBase3Plus::TDBase3Plus(QString fileName)
    : fileName_(std::move(fileName)) {}
TDBase3Plus::~TDBase3Plus() {
    close();
}

// Closing first keeps an open device from standing under another name.
void TDBase3Plus::setFileName(const QString& fileName) {
    close();
    fileName_ = fileName;
}

void TDBase3Plus::fail(const QString& reason) const {
    throw EDataboard(QStringLiteral("Damaged dBase file - ") + fileName_ + QStringLiteral(": ") + reason);
}

void TDBase3Plus::open() {
    // Closing first means a failed open leaves no earlier table behind.
    close();
    auto file = std::make_unique<QFile>(fileName_);
    if (!file->open(QIODevice::ReadOnly))
        throw EDataboard(QStringLiteral("Cannot open dBase file - ") + fileName_ + QStringLiteral(": ") +
                         file->errorString());
    device_ = std::move(file);
    // On a header error the device and the partial field list are released, so isOpen is false
    // after the throw.
    try {
        readHeader();
    } catch (...) {
        close();
        throw;
    }
}

void TDBase3Plus::openBytes(const QByteArray& bytes) {
    close();
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    device_ = std::move(buffer);
    try {
        readHeader();
    } catch (...) {
        close();
        throw;
    }
}

void TDBase3Plus::close() {
    device_.reset();
    fields_.clear();
    recordCount_ = 0;
    size_ = 0;
}

void TDBase3Plus::readHeader() {
    // The device's size, taken once, bounds every later check.
    size_ = device_->size();
    const QByteArray head = device_->read(kFileHeaderSize);
    if (head.size() < kFileHeaderSize) fail(QStringLiteral("the file is shorter than a table header"));
    // Byte 0 is the version, bytes 4..7 the record count, 8..9 the header length, 10..11 the
    // record length.
    version_ = std::uint8_t(head[0]);
    recordCount_ = u32(head, 4);
    headerLength_ = u16(head, 8);
    recordLength_ = u16(head, 10);
    // The header must reach at least one byte past the file header, room for the 0x0D end mark,
    // and must fit in the file.
    if (headerLength_ < kFileHeaderSize + 1 || headerLength_ > size_)
        fail(QStringLiteral("the header length %1 does not fit the file of %2 bytes")
                 .arg(headerLength_)
                 .arg(size_));
    if (recordLength_ < 1) fail(QStringLiteral("the record length is zero"));

    const QByteArray descriptors = device_->read(headerLength_ - kFileHeaderSize);
    if (descriptors.size() != headerLength_ - kFileHeaderSize)
        fail(QStringLiteral("the header cannot be read"));
    // Each record starts with one deletion-flag byte, so the first field begins at 1.
    int offset = 1; // after the deletion flag
    int at = 0;
    // The descriptors end with a 0x0D byte or with the header.
    while (at < descriptors.size()) {
        if (descriptors[at] == kHeaderEnd) break;
        // A descriptor is read only when all of its 32 bytes are inside the header.
        if (at + kDescriptorSize > descriptors.size())
            fail(QStringLiteral("a field descriptor runs past the end of the header"));
        TDbfField field;
        // Name in bytes 0..10, type at 11, length at 16, decimals at 17; fields of length 10 and 8
        // get offsets 1 and 11 and need 19 bytes per record.
        field.name = fieldText(descriptors.constData() + at, 11);
        field.type = descriptors[at + 11];
        field.length = std::uint8_t(descriptors[at + 16]);
        field.decimals = std::uint8_t(descriptors[at + 17]);
        field.offset = offset;
        offset += field.length;
        fields_.push_back(field);
        at += kDescriptorSize;
    }
    // Keeps every field's offset plus length inside a record, so read never cuts past the record
    // it read.
    if (offset > recordLength_)
        fail(QStringLiteral("the fields need %1 bytes per record, the header gives %2")
                 .arg(offset)
                 .arg(recordLength_));
    // In 64 bits, since a count up to 2^32−1 times a length up to 65535 overflows int; header 97
    // with 10 records of 20 bytes needs 297 bytes. The message gives how many whole records the
    // file holds.
    const qint64 needed = qint64(headerLength_) + qint64(recordCount_) * qint64(recordLength_);
    if (needed > size_)
        fail(QStringLiteral("the header announces %1 records, the file holds %2")
                 .arg(recordCount_)
                 .arg((size_ - headerLength_) / recordLength_));
}

QStringList TDBase3Plus::read(std::uint32_t k) {
    if (!device_) throw EDataboard(QStringLiteral("The dBase file is not open - ") + fileName_);
    // k is 0-based and must be below the header's count.
    if (k >= recordCount_) fail(QStringLiteral("there is no record %1").arg(k));
    if (!device_->seek(qint64(headerLength_) + qint64(k) * recordLength_))
        fail(QStringLiteral("record %1 cannot be reached").arg(k));
    const QByteArray record = device_->read(recordLength_);
    // A short read fails rather than cutting fields from a partial record.
    if (record.size() != recordLength_) fail(QStringLiteral("record %1 cannot be read").arg(k));
    QStringList values;
    values.reserve(qsizetype(fields_.size()));
    for (const auto& field : fields_)
        values << fieldText(record.constData() + field.offset, field.length);
    return values;
}

} // namespace kx
