#pragma once

#include <QByteArray>
#include <QString>

namespace kx {

// Qt carries every file name as text in the system's encoding, so a name
// that is not valid in it (Latin-1 bytes under UTF-8) cannot reach the file.
// A program argument that names such an existing file is turned into a
// symbolic link, made in `linkDir`, whose name Qt can carry and which leads
// to the same file; any other argument is decoded as the system decodes file
// names. `linkDir` must outlive the use of the name.
QString fileArgument(const QByteArray& argument, const QString& linkDir);

} // namespace kx
