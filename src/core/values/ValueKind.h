#pragma once

#include "platform/Variant.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

namespace kx {

// The kinds of values variables, expressions, boards and project files share.
// The code is kept in memory; project files carry the kind's name.
enum TValueKind : uint8_t {
    vkVoid = 0,
    vkUnknown = 1,
    vkVariant = 2,
    vkDouble = 3,
    vkInteger = 4,
    vkString = 5,
    vkMatrix = 6,
    vkVector = 7,
};

// "double", "matrix double", ...; vkVoid has an empty name.
QString KindName(TValueKind kind);
// The kind a name denotes, ignoring case («Matrix DBL» is vkMatrix); vkUnknown for other names.
TValueKind KindOfName(const QString& name);
// The kind's letter (E U A D I S M V); the highest bit of the code is ignored,
// and codes outside 0-7 give `defaultLetter`.
QChar KindLetter(int code, QChar defaultLetter = QLatin1Char('U'));

// The kind of a value: Empty and Null are void, arrays by their dimensions,
// strings by whether they read as integers or floats, numbers by their type.
TValueKind ValueKindOf(const Variant& value);
// A scalar's text: doubles in the shortest float format, integers in decimal,
// strings unchanged; other kinds give an empty text.
QString ValueToText(const Variant& value);
// A value as the result panels show it: a vector's elements separated by
// tabs, a matrix one line per row ended by "\n"; doubles with 7 significant digits.
QString ValueToDisplay(const Variant& value);

// «name» tab «value» line feed for every pair.
QString ValueListText(const std::vector<std::pair<QString, QString>>& pairs);

// A rectangle of a grid of texts, bounded by the grid's last column and row.
struct GridRect {
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;
};
// The text cells of a grid, read by column and row.
struct TextGrid {
    int columns = 0;
    int rows = 0;
    std::function<QString(int column, int row)> cell;
};
// A matrix of strings from a rectangle of grid cells (rows first).
Variant GridToMatrix(const TextGrid& grid, GridRect rect);

} // namespace kx
