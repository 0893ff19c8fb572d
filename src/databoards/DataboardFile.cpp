/*
 * Decides a board file's format, first by its extension and then by marker bytes, and reads ".dbd"
 * files as XML or through the legacy importer. Unknown extensions, unrecognized content and
 * unreadable files all raise EDataboard.
 */
#include "DataboardFile.h"

#include "DataboardError.h"
#include "LegacyDataboard.h"
#include "platform/TextFile.h"

#include <QFileInfo>

namespace kx {

namespace {

[[noreturn]] void unknownType() {
    throw EDataboard(QStringLiteral("Unknown databoard type"));
}

bool isDbd(const QString& fileName) {
    return QFileInfo(fileName).suffix().compare(QLatin1String("dbd"), Qt::CaseInsensitive) == 0;
}

bool isUserFile(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    return suffix == QLatin1String("dat") || suffix == QLatin1String("prn") || suffix == QLatin1String("txt");
}

} // namespace

// The extension decides first: ".dat", ".prn" and ".txt" are user boards without any byte check.
// XML needs both of its markers; otherwise "[General]" alone marks a legacy file.
DataboardFormat RecognizeDataboard(const QString& fileName, const QByteArray& bytes) {
    if (isUserFile(fileName)) return DataboardFormat::User;
    if (!isDbd(fileName)) unknownType();
    // The markers are plain ASCII, the same bytes in every encoding we write.
    if (bytes.contains("<?xml version=\"1.0\"") && bytes.contains("<Databoard>")) return DataboardFormat::Xml;
    if (bytes.contains("[General]")) return DataboardFormat::Legacy;
    unknownType();
}

// User files are recognized without being opened, so a missing user file does not fail here.
DataboardFormat RecognizeDataboardFile(const QString& fileName) {
    if (isUserFile(fileName)) return DataboardFormat::User;
    if (!isDbd(fileName)) unknownType();
    const auto bytes = textfile::readBytes(fileName);
    if (!bytes) throw EDataboard(QStringLiteral("Cannot open file - ") + fileName);
    return RecognizeDataboard(fileName, *bytes);
}

TXMLDataboardType ReadDbdFile(const QString& fileName) {
    const auto format = RecognizeDataboardFile(fileName);
    if (format == DataboardFormat::Xml) return LoadDataboard(fileName);
    // User extensions are rejected, since this reader handles ".dbd" files only.
    if (format == DataboardFormat::User) unknownType();
    TXMLDataboardType board;
    ImportLegacyDataboard(fileName, board);
    return board;
}

} // namespace kx
