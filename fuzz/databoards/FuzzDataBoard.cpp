// A user data board read from arbitrary bytes, then asked for the block that
// the first line names as a SubM index text. Nothing may crash; a block is
// never larger than the occupied rectangle.
#include "databoards/Data.h"
#include "databoards/DataboardError.h"

#include <QDir>
#include <QFile>
#include <cstdint>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QString path = QDir::temp().filePath(QStringLiteral("FuzzBoard%1.dat").arg(getpid()));
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype eol = bytes.indexOf('\n');
    const QString sidx = QString::fromUtf8(eol < 0 ? bytes : bytes.left(eol));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) return 0;
        f.write(eol < 0 ? QByteArray() : bytes.mid(eol + 1));
    }
    kx::TData board;
    try {
        board.Load(path);
    } catch (const kx::EDataboard&) {
        return 0;
    }
    try {
        const kx::Variant block = board.SubM(sidx);
        if (block.isArray()) {
            const kx::VariantArray& a = block.rawArray();
            if (a.dimensions() > 2) __builtin_trap();
            if (a.size() > qint64(board.nRow()) * board.nCol()) __builtin_trap();
        }
        board.ExportStr();
        board.IsEqualTo(block, 0);
    } catch (const kx::EDataboard&) {
    }
    return 0;
}
