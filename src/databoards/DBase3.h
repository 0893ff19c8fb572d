#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

class QIODevice;

namespace kx {

// One field descriptor of a dBase III table.
struct TDbfField {
    QString name;   // up to 11 characters, ended by the first zero byte, trimmed
    char type = 0;  // 'N' numeric, 'C' character; other letters are read as text
    int length = 0; // width of the value in a record
    int decimals = 0;
    int offset = 0; // of the value within a record (after the deletion flag)
};

// Reads the dBase III tables that legacy data boards keep beside their ini
// part. The header is outside input: every length and count is checked
// against the file's size when the table is opened, so a damaged or truncated
// table fails there with a clear error and no read goes out of bounds.
class TDBase3Plus {
public:
    TDBase3Plus();
    explicit TDBase3Plus(QString fileName);
    ~TDBase3Plus();
    TDBase3Plus(const TDBase3Plus&) = delete;
    TDBase3Plus& operator=(const TDBase3Plus&) = delete;

    const QString& FileName() const { return fileName_; }
    void setFileName(const QString& fileName);

    // Opens the file and reads its header and field descriptors; the file
    // stays open for reading records. Throws EDataboard.
    void open();
    // Opens a table held in memory (FileName only names it in messages).
    void openBytes(const QByteArray& bytes);
    bool isOpen() const { return device_ != nullptr; }
    void close();

    std::uint8_t version() const { return version_; }
    std::uint32_t recordCount() const { return recordCount_; }
    const std::vector<TDbfField>& fields() const { return fields_; }

    // The trimmed value texts of record k (0-based), one per field; deleted
    // records are read like the others. Throws EDataboard.
    QStringList read(std::uint32_t k);

private:
    void readHeader();
    [[noreturn]] void fail(const QString& reason) const;

    QString fileName_;
    std::unique_ptr<QIODevice> device_;
    qint64 size_ = 0;
    std::uint8_t version_ = 0;
    std::uint32_t recordCount_ = 0;
    int headerLength_ = 0;
    int recordLength_ = 0;
    std::vector<TDbfField> fields_;
};

} // namespace kx
