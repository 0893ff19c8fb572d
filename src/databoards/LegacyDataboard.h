#pragma once

#include "databoards/DataboardXml.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace kx {

// Legacy data boards: an ini-style ".dbd" file and a dBase III table of the
// same base name beside it. They are imported into an XML data board in
// memory; nothing is written.

// Imports the legacy board `fileName`. Returns false and leaves `board` as it
// was when the file does not exist. Throws EDataboard ("Cannot find Type
// parameter in ...", "Wrong Type parameter in ...", "Cannot find dBase file
// - ...", or a damaged table).
bool ImportLegacyDataboard(const QString& fileName, TXMLDataboardType& board);

// The same from the texts: `name` (the file name without extension) names the
// board in messages, `dbf` is the table's bytes (none when it is missing) and
// `dbfPath` names it in messages.
TXMLDataboardType ImportLegacyDataboardText(const QString& text, const QString& name,
                                            const std::optional<QByteArray>& dbf, const QString& dbfPath);

// The file `fileName` in `folder`, its name matched ignoring case when no
// file of exactly that name exists (boards come from systems that ignore
// case). Empty when there is none.
QString FindFileIgnoringCase(const QString& folder, const QString& fileName);

} // namespace kx
