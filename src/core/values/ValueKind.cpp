/*
 * Names, letters and kinds of values, and their text. ValueKindOf classifies a Variant,
 * ValueToText and ValueToDisplay write it according to that kind, and GridToMatrix builds a matrix
 * Variant from a text grid. kKinds is indexed by TValueKind, so its entries must follow the enum's
 * order up to vkVector.
 */
#include "ValueKind.h"

#include "core/text/TextHelpers.h"
#include "platform/NumberText.h"
#include "platform/ScriptError.h"

namespace kx {

namespace {

struct KindInfo {
    const char* name;
    const char* alias;
    char letter;
};

// Each entry holds a kind's name, an optional second name also accepted by KindOfName, and its
// letter.
constexpr KindInfo kKinds[] = {
    {"", "void", 'E'},
    {"unknown", nullptr, 'U'},
    {"variant", nullptr, 'A'},
    {"double", "dbl", 'D'},
    {"integer", "int", 'I'},
    {"string", "str", 'S'},
    {"matrix double", "matrix dbl", 'M'},
    {"vector double", "vector dbl", 'V'},
};

QString elementText(const Variant& v) {
    // Floating elements show 7 significant digits. An element whose toString throws a ScriptError
    // shows as empty.
    if (v.type() == VarType::Double || v.type() == VarType::Single) return generalFormat(v.toDouble(), 7);
    try {
        return v.toString();
    } catch (const ScriptError&) {
        return {};
    }
}

} // namespace

QString KindName(TValueKind kind) {
    // Kinds past vkVector have no name.
    return kind <= vkVector ? QString::fromLatin1(kKinds[kind].name) : QString();
}

TValueKind KindOfName(const QString& name) {
    const QString lower = name.toLower();
    for (int k = 0; k <= vkVector; ++k) {
        // Unknown is never matched by name, and void matches only by its alias. Names are compared
        // lower-cased, so «DBL» and «Matrix Double» both match.
        if (k == vkUnknown) continue;
        const KindInfo& info = kKinds[k];
        if ((k != vkVoid && lower == QLatin1String(info.name)) ||
            (info.alias && lower == QLatin1String(info.alias)))
            return TValueKind(k);
    }
    return vkUnknown;
}

QChar KindLetter(int code, QChar defaultLetter) {
    // Only the low 7 bits pick the kind; a masked code above vkVector gives defaultLetter.
    code &= 0x7F;
    return code <= vkVector ? QLatin1Char(kKinds[code].letter) : defaultLetter;
}

TValueKind ValueKindOf(const Variant& value) {
    switch (value.type()) {
    case VarType::Empty:
    case VarType::Null:
        return vkVoid;
    case VarType::Array: {
        const int dims = value.rawArray().dimensions();
        // Only one- and two-dimensional arrays have a kind.
        return dims == 1 ? vkVector : dims == 2 ? vkMatrix : vkUnknown;
    }
    case VarType::String: {
        const QString& s = value.rawString();
        // A string is checked as integer text first, then as float text; any other string is a
        // string.
        if (IsIntText(s)) return vkInteger;
        return IsFloatText(s) ? vkDouble : vkString;
    }
    case VarType::Integer:
    case VarType::Long:
    case VarType::Byte:
    case VarType::Boolean:
        return vkInteger;
    case VarType::Single:
    case VarType::Double:
    case VarType::Currency:
        return vkDouble;
    default:
        return vkUnknown;
    }
}

QString ValueToText(const Variant& value) {
    switch (ValueKindOf(value)) {
    case vkDouble:
        // A numeric string is parsed again rather than converted, and gives 0 if parsing fails.
        return shortestFloat(value.isString() ? parseDouble(value.rawString()).value_or(0)
                                              : value.toDouble());
    case vkInteger:
        return QString::number(value.isString() ? parseInteger(value.rawString()).value_or(0)
                                                : value.toLong());
    case vkString:
        return value.rawString();
    default:
        // Void, arrays and unknown kinds give empty text.
        return {};
    }
}

QString ValueToDisplay(const Variant& value) {
    // A vector is one tab-separated line, and a matrix is one newline-ended line per row. Arrays
    // of other dimensions give empty text.
    if (!value.isArray()) return ValueToText(value);
    const VariantArray& a = value.rawArray();
    if (a.dimensions() == 1) {
        QStringList items;
        for (const Variant& v : a.elements())
            items << elementText(v);
        return items.join(QLatin1Char('\t'));
    }
    if (a.dimensions() != 2) return {};
    QString out;
    const ArrayBound rows = a.bound(0), cols = a.bound(1);
    // Rows and columns run from each bound's lower value up to upper(), inclusive.
    for (int r = rows.lower; r <= rows.upper(); ++r) {
        QStringList items;
        for (int c = cols.lower; c <= cols.upper(); ++c)
            items << elementText(a.at(r, c));
        out += items.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return out;
}

QString ValueListText(const std::vector<std::pair<QString, QString>>& pairs) {
    QString out;
    // One «name, tab, value» line per pair, each ending in a newline.
    for (const auto& [name, value] : pairs)
        out += name + QLatin1Char('\t') + value + QLatin1Char('\n');
    return out;
}

Variant GridToMatrix(const TextGrid& grid, GridRect rect) {
    const int lastColumn = grid.columns - 1, lastRow = grid.rows - 1;
    // The rect is clamped to the grid. A negative left or top becomes 0, and a right or bottom
    // that is negative or past the end becomes the last column or row; for example, in a grid 3
    // columns wide, right -1 becomes 2.
    rect.left = std::max(rect.left, 0);
    rect.top = std::max(rect.top, 0);
    if (rect.right < 0 || rect.right > lastColumn) rect.right = lastColumn;
    if (rect.bottom < 0 || rect.bottom > lastRow) rect.bottom = lastRow;
    // An empty or inverted rect gives a 0-sized matrix instead of a negative size.
    const int rows = std::max(rect.bottom - rect.top + 1, 0);
    const int columns = std::max(rect.right - rect.left + 1, 0);
    VariantArray m = VariantArray::matrix(rows, columns);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            m.at(r, c) = Variant(grid.cell ? grid.cell(rect.left + c, rect.top + r) : QString());
    return Variant(std::move(m));
}

} // namespace kx
