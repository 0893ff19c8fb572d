/*
 * Fixture that builds small data boards on disk for tests. Each helper writes a file into a
 * temporary directory, either through the board XML writer or as raw bytes, then loads it into a
 * fresh TData, so tests see boards exactly as loading produces them. The directory and its files
 * are removed when the fixture is destroyed.
 */
#pragma once
// Small data boards of each kind, written into a temporary folder.

#include "databoards/Data.h"
#include "databoards/DataboardXml.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace kx::test {

class SmallBoards : public ::testing::Test {
protected:
    QTemporaryDir dir;

    QString path(const QString& name) const { return dir.filePath(name); }
    // Saves a new board document of the given type, units and columns under name and loads it
    // back; the two-line comment gives every such board the same known text.
    std::unique_ptr<TData> board(const char* name, const char* type, std::vector<TXMLColumnType> columns,
                                 const char* units = "") {
        TXMLDataboardType doc = NewDataboard();
        doc.Table.Type = QString::fromLatin1(type);
        doc.Table.Units = QString::fromLatin1(units);
        doc.Table.Columns = std::move(columns);
        doc.comment.text = QStringLiteral("A test board\nSecond line");
        SaveDataboard(doc, path(QString::fromLatin1(name)));
        auto data = std::make_unique<TData>();
        data->Load(path(QString::fromLatin1(name)));
        return data;
    }
    // Misc board with one constant per row; the third row's value "none" is not a number.
    std::unique_ptr<TData> misc() {
        return board("Consts.dbd", "Misc",
                     {{"Long Name", "String", {}, {}, {"speed of light", "Planck", "name only"}},
                      {"Short Name", "String", {}, {}, {"c", "h", "n"}},
                      {"Value", "Number", {}, {}, {"299792458", "6.62607015E-34", "none"}},
                      {"Units", "String", {}, {}, {"m/s", "J s", ""}},
                      {"Description", "String", {}, {}, {"exact", "exact too", ""}}});
    }
    // Column board whose numeric columns carry units and a description; "n/a" is a non-numeric
    // cell.
    std::unique_ptr<TData> column() {
        return board("Rods.dbd", "Column",
                     {{"Name", "String", {}, {}, {"rod", "Bar", "pin", "axle"}},
                      {"Length", "Number", "m", "length", {"1.5", "2", "n/a", "0.25"}},
                      {"Mass", "Number", "kg", "mass", {"3", "1", "2", "1"}}});
    }
    // Uni board of three unnamed columns with units "bar", given only as cell text.
    std::unique_ptr<TData> uni() {
        return board("Grid2.dbd", "Uni",
                     {{{}, {}, {}, {}, {"T\\p", "10", "20"}},
                      {{}, {}, {}, {}, {"1", "0.5", "0.6"}},
                      {{}, {}, {}, {}, {"2", "0.7", "0.8"}}},
                     "bar");
    }
    // Writes the bytes unchanged under name and loads them; a failed open is reported, but the
    // test goes on.
    std::unique_ptr<TData> user(const QByteArray& text, const char* name = "Meas.dat") {
        QFile f(path(QString::fromLatin1(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        auto data = std::make_unique<TData>();
        data->Load(path(QString::fromLatin1(name)));
        return data;
    }
};

} // namespace kx::test
