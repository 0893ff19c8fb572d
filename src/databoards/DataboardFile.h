#pragma once

#include "databoards/DataboardXml.h"

#include <QByteArray>
#include <QString>

namespace kx {

// The three forms a data board's file takes.
enum class DataboardFormat {
    Xml,    // ".dbd" holding an XML data board
    Legacy, // ".dbd" ini part with a dBase table beside it
    User,   // ".dat", ".prn" or ".txt"
};

// The form by extension (ignoring case) and, for ".dbd", by content: a text
// holding both «<?xml version="1.0"» and «<Databoard>» is XML, else one
// holding «[General]» is legacy. Throws EDataboard "Unknown databoard type"
// otherwise, and when a ".dbd" file cannot be read.
DataboardFormat RecognizeDataboardFile(const QString& fileName);
// The same for a ".dbd" file's bytes already read (other extensions ignore them).
DataboardFormat RecognizeDataboard(const QString& fileName, const QByteArray& bytes);

// Reads a ".dbd" file of either form into an XML data board (a legacy board is
// imported in memory). Throws EDataboard; user data files are refused with
// "Unknown databoard type" (they are read with ReadUserDataFile).
TXMLDataboardType ReadDbdFile(const QString& fileName);

} // namespace kx
