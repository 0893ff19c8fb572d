/*
 * Holds one data board in a TDataGrid whose row 0 and column 0 carry labels, so data index (r, c)
 * is grid cell (r+1, c+1). Load and LoadData fill it either from a user data file, a plain table
 * with index labels, or from a board document kept in document_ for column types and units. The
 * script object made by Dispatch reads through Elem, SubM and SubI and writes through SetElem,
 * SetCol, SetRow and SetData. A baseline copy of the grid, taken at load and save, lets
 * compareWithBaseline keep differing_, the set of cells that differ from it, and changed raises
 * OnChange. SaveAs writes user boards, keeping a backup; Close saves or asks according to the
 * host's policy, then hands the board to the host.
 */
#include "Data.h"

#include "BoardName.h"
#include "DataOrder.h"
#include "DataScript.h"
#include "DataboardError.h"
#include "DataboardFile.h"
#include "UserDataFile.h"
#include "core/text/TextHelpers.h"
#include "platform/NumberText.h"
#include "platform/Paths.h"
#include "platform/UiHooks.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace kx {

namespace {

[[noreturn]] void fail(const char* message) {
    throw EDataboard(QString::fromLatin1(message));
}

// Row in the high 32 bits, column in the low: (2,3) gives 0x0000000200000003.
quint64 cellKey(int row, int column) {
    return (quint64(quint32(row)) << 32) | quint32(column);
}

// Two cells blank by IsBlankText match whatever spaces they hold; otherwise case is ignored, so
// "Abc" over "abc" counts as no change.
bool sameText(const QString& a, const QString& b) {
    if (IsBlankText(a) && IsBlankText(b)) return true;
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool isUserFile(const QString& fileName) {
    // The suffix is compared in lower case, so "T.DAT" is a user file.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    return suffix == QLatin1String("dat") || suffix == QLatin1String("prn") || suffix == QLatin1String("txt");
}

// JScript's arrays of rows ([[1, 2], [3, 4]]) as a two-dimensional array.
Variant rowsAsMatrix(const Variant& v) {
    // Only a non-empty 1-D array whose every element is a 1-D array is turned; the width is the
    // longest row, so [[1,2],[3]] becomes 2×2 with cell (1,1) left as the new matrix holds it.
    // Anything else comes back unchanged.
    if (!v.isArray() || v.rawArray().dimensions() != 1 || v.rawArray().size() == 0) return v;
    int columns = 0;
    for (const Variant& row : v.rawArray().elements()) {
        if (!row.isArray() || row.rawArray().dimensions() != 1) return v;
        columns = std::max(columns, int(row.rawArray().size()));
    }
    const auto& rows = v.rawArray().elements();
    VariantArray m = VariantArray::matrix(int32_t(rows.size()), columns);
    for (int i = 0; i < int(rows.size()); ++i) {
        const auto cells = rows[std::size_t(i)].rawArray().elements();
        for (int j = 0; j < int(cells.size()); ++j)
            m.at(i, j) = cells[std::size_t(j)];
    }
    return Variant(std::move(m));
}

// Text of a value in ExportStr: numbers with every digit kept.
QString exportText(const Variant& v) {
    // Null and empty values give empty text.
    if (v.type() == VarType::Double) return roundTripFloat(v.rawDouble());
    return v.isNull() || v.isEmpty() ? QString() : v.toString();
}

} // namespace

// An object is replaced by its default value and an array is refused; floating types keep every
// digit through roundTripFloat, whole types give plain digits, the rest their string.
QString CellTextOf(const Variant& value0) {
    const Variant value = value0.isObject() ? value0.defaultValue() : value0;
    if (value.isArray()) fail("Array is not allowed for element input.");
    if (value.isNull() || value.isEmpty()) return {};
    switch (value.type()) {
    case VarType::Double:
    case VarType::Single:
    case VarType::Currency:
        return roundTripFloat(value.toDouble());
    case VarType::Integer:
    case VarType::Long:
    case VarType::Byte:
        return QString::number(value.toLong());
    default:
        return value.toString();
    }
}

TData::TData(IDataBoardHost* host)
    : host_(host ? host : &defaultHost_) {}

TData::~TData() {
    // The script object is held through Ref and can outlive the board, so Detach is called on it
    // before the board goes.
    if (dispatch_) static_cast<TDataScript*>(dispatch_.get())->Detach();
}

// A user board wins over any document; with neither loaded the type is dtNone.
TdbType TData::dbType() const {
    if (user_) return dtUser;
    return document_ ? dbTypeOf(*document_) : dtNone;
}

Ref<IDispatchObject> TData::Dispatch() {
    // Made on first call; later calls return the same object.
    if (!dispatch_) dispatch_ = Ref<IDispatchObject>(new TDataScript(*this));
    return dispatch_;
}

// Refused when empty, when BoardNameRefusal gives a reason, or when the host says another open
// board has the name.
void TData::checkName(const QString& name) const {
    if (name.isEmpty()) fail("Wrong data filename.");
    if (const QString refusal = BoardNameRefusal(name); !refusal.isEmpty()) throw EDataboard(refusal);
    if (host_->BoardNameTaken(name, *this))
        throw EDataboard(QStringLiteral("Another open board is named \"%1\"").arg(name));
}

void TData::Load(const QString& fileName) {
    const QFileInfo info(fileName);
    // completeBaseName keeps inner dots: "a.b.dat" gives "a.b".
    const QString name = info.completeBaseName();
    checkName(name);
    // Load("Steel") with no such file here reads Steel from the BrdData root folder; "Steel.dat"
    // or a name with folders is taken as given.
    QString path = fileName;
    // A bare board name that is no file here is one of the shipped boards.
    if (!info.exists() && info.fileName() == fileName && !isUserFile(fileName))
        path = rootPath(folder::BrdData) + fileName;
    fileName_ = path;
    // Everything but the checked name is dropped; LoadData refills it from the file.
    info_ = {};
    info_.Name = name;
    LoadData();
    Dispatch();
}

void TData::NewUser(const QString& fileName) {
    // "tab" becomes "tab.dat"; the new board is cleared to the default user size and its baseline
    // taken, so it starts unmodified.
    const QString path = isUserFile(fileName) ? fileName : fileName + QStringLiteral(".dat");
    const QString name = QFileInfo(path).completeBaseName();
    checkName(name);
    fileName_ = path;
    info_ = {};
    info_.Name = name;
    user_ = true;
    document_.reset();
    Clear();
    takeBaseline();
    Dispatch();
}

void TData::LoadData() {
    // A reload forgets the sorted column.
    sortedColumn_ = -1;
    if (RecognizeDataboardFile(fileName_) == DataboardFormat::User) {
        const TUserData data = ReadUserDataFile(fileName_);
        user_ = true;
        document_.reset();
        fillFromUserData(data);
        info_.MiniHelp = data.miniHelp;
    } else {
        // The document's own info is used, but the name stays the one checked in Load.
        TXMLDataboardType doc = ReadDbdFile(fileName_);
        const QString name = info_.Name;
        info_ = BrdInfoOf(doc, fileName_);
        info_.Name = name;
        user_ = false;
        fillFromDocument(doc);
        document_ = std::move(doc);
    }
    // The baseline is taken after filling, so a freshly loaded board shows no differing cells.
    takeBaseline();
    changed();
}

void TData::fillFromDocument(const TXMLDataboardType& doc) {
    const auto& columns = doc.Table.Columns;
    // Uni columns start with their label cells; the other kinds put each column's Name in grid row
    // 0, so columns of 3 and 5 cells need 6 rows.
    const bool uni = dbTypeOf(doc) == dtUni;
    // Misc and Column carry the headings in Name; Uni's first cells are its labels.
    const int headRows = uni ? 0 : 1;
    int rows = 0;
    for (const auto& column : columns)
        rows = std::max(rows, int(column.Cells.size()) + headRows);
    grid_.Clear();
    grid_.Resize(rows, int(columns.size()));
    for (int j = 0; j < int(columns.size()); ++j) {
        const auto& column = columns[std::size_t(j)];
        if (!uni) grid_.SetCell(0, j, column.Name);
        for (int i = 0; i < int(column.Cells.size()); ++i)
            grid_.SetCell(i + headRows, j, column.Cells[i].trimmed());
    }
}

void TData::fillFromUserData(const TUserData& data) {
    // One extra row and column hold the index labels; only the occupied part is copied, and empty
    // texts are skipped.
    grid_.Clear();
    grid_.Resize(data.table.rowCount() + 1, data.table.columnCount() + 1);
    writeIndexHeaders(0, 0);
    const int rows = data.table.occupiedRows(), columns = data.table.occupiedColumns();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            if (const QString text = data.table.cell(r, c); !text.isEmpty())
                grid_.SetCell(r + 1, c + 1, text);
}

// Row 0 shows data column numbers (" 4 " over grid column 5) and column 0 data row numbers;
// starting at 1 keeps the corner, and fromRow/fromColumn let growUser write only the new labels.
void TData::writeIndexHeaders(int fromRow, int fromColumn) {
    grid_.SetCell(0, 0, QStringLiteral("[ r, c ]"));
    for (int c = std::max(fromColumn, 1); c < grid_.ColCount(); ++c)
        grid_.SetCell(0, c, QStringLiteral(" %1 ").arg(c - 1));
    for (int r = std::max(fromRow, 1); r < grid_.RowCount(); ++r)
        grid_.SetCell(r, 0, QStringLiteral(" %1").arg(r - 1));
}

// rows and columns count data cells; growing from 5 to 8 grid columns writes labels for grid
// columns 5..7 only.
void TData::growUser(int rows, int columns) {
    const int oldRows = grid_.RowCount(), oldColumns = grid_.ColCount();
    grid_.Grow(rows + 1, columns + 1);
    if (grid_.RowCount() != oldRows || grid_.ColCount() != oldColumns) writeIndexHeaders(oldRows, oldColumns);
}

// Only user boards get the default size and labels; document boards are left empty.
void TData::Clear() {
    grid_.Clear();
    if (user_) {
        grid_.Resize(kUserRows + 1, kUserColumns + 1);
        writeIndexHeaders(0, 0);
    }
}

void TData::checkIndex(int r, int c) const {
    // Row 0 and column 0 are labels, so with RowCount 11 the data rows run 0..9.
    if (r < 0 || c < 0 || r > grid_.RowCount() - 2 || c > grid_.ColCount() - 2) fail("Index out of range");
}

Variant TData::Elem(int r, int c) const {
    checkIndex(r, c);
    return grid_.Value(r + 1, c + 1);
}

Variant TData::SubI(int y1, int y2, int x1, int x2) const {
    // A board being closed yields null to scripts.
    if (closing_) return Variant::null();
    const int right = grid_.OccupiedRight(), bottom = grid_.OccupiedBottom();
    // Grid coordinates; −1 stands for the edge of the occupied rectangle.
    const int left = x1 == -1 ? 1 : x1 + 1, tr = x2 == -1 ? right : x2 + 1;
    const int top = y1 == -1 ? 1 : y1 + 1, tb = y2 == -1 ? bottom : y2 + 1;
    // SubI(0,2,1,1) with occupied bottom 5 reads grid rows 1..3 of grid column 2; the rectangle
    // must lie in the occupied part and not be reversed.
    if (!grid_.HasData()) fail("The table is empty");
    if (left < 1 || top < 1 || tr > right || tb > bottom || tr < left || tb < top)
        fail("Wrong Rect for extracted matrix");
    // A rectangle of blank cells only is refused.
    bool any = false;
    for (int row = top; row <= tb && !any; ++row)
        for (int column = left; column <= tr && !any; ++column)
            any = !grid_.IsBlank(row, column);
    if (!any) fail("The target rect. in table is empty");
    // A single column or row stops before its first blank cell.
    if (left == tr || top == tb) {
        // Gives a 1-D array even for a row; a column blank at its third cell yields only the first
        // two values.
        std::vector<Variant> items;
        const bool column = left == tr;
        const int first = column ? top : left, last = column ? tb : tr;
        for (int i = first; i <= last; ++i) {
            const int row = column ? i : top, col = column ? left : i;
            if (grid_.IsBlank(row, col)) break;
            items.push_back(grid_.Value(row, col));
        }
        return Variant(VariantArray::vector(std::move(items)));
    }
    // A block keeps every cell, blank ones included.
    VariantArray m = VariantArray::matrix(tb - top + 1, tr - left + 1);
    for (int row = top; row <= tb; ++row)
        for (int column = left; column <= tr; ++column)
            m.at(row - top, column - left) = grid_.Value(row, column);
    return Variant(std::move(m));
}

namespace {

// One part of a SubM index text: first and last index (−1: the whole occupied range).
struct IndexPart {
    int first = -1;
    int last = -1;
};

} // namespace

// The text is "rows,columns", each "*", "a..b" or one index, and an index is an integer or the
// name of a workspace variable holding an ordinal value. Empty text means the whole table.
// "1..3,2" gives SubI(1,3,2,2); text with no comma reads rows of column 0; any part that cannot be
// read gives null.
Variant TData::SubM(const QString& sidx0) const {
    if (closing_) return Variant::null();
    QString sidx = sidx0.trimmed();
    if (sidx.isEmpty()) sidx = nCol() == 1 ? QStringLiteral("*") : QStringLiteral("*,*");
    auto index = [this](const QString& text) -> std::optional<int> {
        const QString t = text.trimmed();
        if (IsIntText(t)) return t.toInt();
        if (!IsIdentifier(t) || !host_->IsWorkspaceName(t)) return std::nullopt;
        const auto value = host_->Evaluate(t);
        if (!value || !value->isOrdinal()) return std::nullopt;
        return value->toLong();
    };
    auto part = [&](const QString& text) -> std::optional<IndexPart> {
        const QString t = text.trimmed();
        if (t == QLatin1String("*")) return IndexPart{};
        const qsizetype dots = t.indexOf(QLatin1String(".."));
        if (dots < 0) {
            const auto i = index(t);
            if (!i) return std::nullopt;
            return IndexPart{*i, *i};
        }
        const auto a = index(t.left(dots)), b = index(t.mid(dots + 2));
        if (!a || !b) return std::nullopt;
        return IndexPart{*a, *b};
    };
    const qsizetype comma = sidx.indexOf(QLatin1Char(','));
    const auto rows = part(comma < 0 ? sidx : sidx.left(comma));
    if (!rows) return Variant::null();
    if (comma < 0) return SubI(rows->first, rows->last, 0, 0);
    // Takes at most 255 characters after the comma.
    const auto columns = part(sidx.mid(comma + 1, 255));
    if (!columns) return Variant::null();
    // One explicit cell is returned as a value, not an array.
    if (rows->first == rows->last && columns->first == columns->last && rows->first != -1 &&
        columns->first != -1)
        return Elem(rows->first, columns->first);
    return SubI(rows->first, rows->last, columns->first, columns->last);
}

namespace {

// A Double cell matches a numeric element within eps (1.0 and 1.0000001 with eps 1e-6 are equal);
// otherwise the texts are compared ignoring case, a null or empty element as empty text.
bool equalTo(const Variant& cell, const Variant& element, double eps) {
    if (cell.type() == VarType::Double && element.isNumeric())
        return std::fabs(cell.rawDouble() - element.toDouble()) <= eps;
    return cell.toString().compare(element.isNull() || element.isEmpty() ? QString() : element.toString(),
                                   Qt::CaseInsensitive) == 0;
}

} // namespace

// Null equals an empty board; a scalar only a 1×1 board holding a Double within eps. A 1-D array
// is compared down a one-column board or along a one-row board, and a 2-D array must have
// nRow×nCol elements, read from its lower bounds.
bool TData::IsEqualTo(const Variant& vt0, double eps) const {
    const Variant vt = rowsAsMatrix(vt0);
    const int rows = nRow(), columns = nCol();
    if (vt.isNull()) return !grid_.HasData();
    if (!vt.isArray()) {
        if (rows != 1 || columns != 1 || !vt.isNumeric()) return false;
        const Variant& cell = grid_.Value(1, 1);
        return cell.type() == VarType::Double && std::fabs(cell.rawDouble() - vt.toDouble()) <= eps;
    }
    const VariantArray& a = vt.rawArray();
    if (a.dimensions() == 1) {
        const auto elements = a.elements();
        auto along = [&](bool column) {
            for (int i = 0; i < int(elements.size()); ++i)
                if (!equalTo(grid_.Value(column ? i + 1 : 1, column ? 1 : i + 1), elements[std::size_t(i)],
                             eps))
                    return false;
            return true;
        };
        bool result = false;
        if (columns == 1) {
            if (int(elements.size()) != rows) return false;
            result = along(true);
        }
        if (rows == 1 && int(elements.size()) == columns) result = along(false);
        return result;
    }
    if (a.dimensions() != 2 || a.bound(0).count != rows || a.bound(1).count != columns) return false;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j)
            if (!equalTo(grid_.Value(i + 1, j + 1), a.at(a.bound(0).lower + i, a.bound(1).lower + j), eps))
                return false;
    return true;
}

// Values are joined by tabs, and a 2-D result ends each row with a newline; numbers keep every
// digit.
QString TData::ExportStr() const {
    if (!grid_.HasData()) return {};
    const Variant data = Data();
    if (!data.isArray()) return exportText(data);
    const VariantArray& a = data.rawArray();
    if (a.dimensions() == 1) {
        QStringList items;
        for (const Variant& v : a.elements())
            items << exportText(v);
        return items.join(QLatin1Char('\t'));
    }
    QString out;
    for (int r = 0; r < a.bound(0).count; ++r) {
        QStringList items;
        for (int c = 0; c < a.bound(1).count; ++c)
            items << exportText(a.at(r, c));
        out += items.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return out;
}

// Every single-cell write rechecks that cell against the baseline, in grid coordinates.
void TData::setElemText(int r, int c, const QString& text) {
    grid_.SetCell(r + 1, c + 1, text);
    compareWithBaseline(r + 1, c + 1);
}

// Returns false when canSet refuses; a bad index throws.
bool TData::SetElem(int r, int c, const Variant& dt) {
    if (!canSet()) return false;
    checkIndex(r, c);
    setElemText(r, c, CellTextOf(dt));
    changed();
    return true;
}

// Anything but a 1-D array is ignored; a negative index throws. Index 2 with 4 values grows a user
// grid to cover 4 rows and 3 columns, then fills data cells (0..3, 2).
void TData::SetCol(int idx, const Variant& dt) {
    if (!canSet() || !dt.isArray() || dt.rawArray().dimensions() != 1) return;
    const auto elements = dt.rawArray().elements();
    if (idx < 0) fail("Index out of range");
    growUser(int(elements.size()), idx + 1);
    for (int i = 0; i < int(elements.size()); ++i)
        setElemText(i, idx, CellTextOf(elements[std::size_t(i)]));
    changed();
}

// Same as SetCol across row idx: index 1 with 3 values fills (1, 0..2).
void TData::SetRow(int idx, const Variant& dt) {
    if (!canSet() || !dt.isArray() || dt.rawArray().dimensions() != 1) return;
    const auto elements = dt.rawArray().elements();
    if (idx < 0) fail("Index out of range");
    growUser(idx + 1, int(elements.size()));
    for (int i = 0; i < int(elements.size()); ++i)
        setElemText(idx, i, CellTextOf(elements[std::size_t(i)]));
    changed();
}

// Objects give their default value and JScript rows become a matrix. A scalar goes to (0,0), a
// null leaves the board cleared, a 1-D array fills the first column and a 2-D one is read from its
// lower bounds. Cells are set directly, so EndEdit recompares the whole table.
void TData::SetData(const Variant& dt0) {
    if (!canSet()) return;
    const Variant dt = rowsAsMatrix(dt0.isObject() ? dt0.defaultValue() : dt0);
    // Checked before anything is cleared, so a refused value loses nothing.
    if (dt.isArray())
        for (const Variant& e : dt.rawArray().elements())
            if (e.isArray()) fail("Array is not allowed for element input.");
    Clear();
    if (!dt.isArray()) {
        if (!dt.isNull()) setElemText(0, 0, CellTextOf(dt));
    } else if (const VariantArray& a = dt.rawArray(); a.dimensions() == 1) {
        growUser(int(a.size()), 1);
        for (int i = 0; i < int(a.size()); ++i)
            grid_.SetCell(i + 1, 1, CellTextOf(a.elements()[std::size_t(i)]));
    } else if (a.dimensions() == 2) {
        const ArrayBound rows = a.bound(0), columns = a.bound(1);
        growUser(rows.count, columns.count);
        for (int i = 0; i < rows.count; ++i)
            for (int j = 0; j < columns.count; ++j)
                grid_.SetCell(i + 1, j + 1, CellTextOf(a.at(rows.lower + i, columns.lower + j)));
    }
    EndEdit();
}

// Asks the host for the calculator's buffer; no result leaves the board untouched. An array is
// turned into tab- and newline-separated text with nested arrays as empty cells, then pasted, so
// the grid grows as for a paste.
void TData::SetDataFromBuffer() {
    if (!canSet()) return;
    const auto buffer = host_->Evaluate(QStringLiteral("Calc_.GetBuffer()"));
    if (!buffer) return;
    Clear();
    QString text;
    if (buffer->isArray()) {
        // Through a temporary table, so that numbers keep every digit.
        const Variant m = rowsAsMatrix(*buffer);
        const VariantArray& a = m.rawArray();
        if (a.dimensions() == 1) {
            QStringList items;
            for (const Variant& v : a.elements())
                items << CellTextOf(v.isArray() ? Variant() : v);
            text = items.join(QLatin1Char('\t'));
        } else if (a.dimensions() == 2) {
            for (int i = 0; i < a.bound(0).count; ++i) {
                QStringList items;
                for (int j = 0; j < a.bound(1).count; ++j) {
                    const Variant& v = a.at(a.bound(0).lower + i, a.bound(1).lower + j);
                    items << CellTextOf(v.isArray() ? Variant() : v);
                }
                text += items.join(QLatin1Char('\t')) + QLatin1Char('\n');
            }
        }
    } else {
        text = CellTextOf(*buffer);
    }
    PasteText(0, 0, text);
    EndEdit();
}

// Only user boards; raises no OnChange itself.
void TData::EditCell(int r, int c, const QString& text) {
    if (!user_) return;
    checkIndex(r, c);
    setElemText(r, c, text);
}

// Only user boards. A trailing empty line is dropped and a final \r cut, at most rows lines and
// columns cells are taken, and the grid grows line by line: "1\t2\r\n3\t4\r\n" at (0,0) fills
// (0,0)..(1,1).
void TData::PasteText(int r, int c, const QString& text, int rows, int columns) {
    if (!user_) return;
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (int i = 0; i < std::min(int(lines.size()), rows); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        const QStringList cells = line.split(QLatin1Char('\t')).mid(0, columns);
        growUser(r + i + 1, c + int(cells.size()));
        for (int j = 0; j < int(cells.size()); ++j)
            setElemText(r + i, c + j, cells[j]);
    }
}

void TData::EndEdit() {
    // Whole-table changes are compared afresh.
    differing_.clear();
    // Covers the occupied part of both the grid and the baseline, so a cell emptied since the
    // baseline still counts as differing.
    const int rows = std::max(grid_.OccupiedBottom(), baseline_.OccupiedBottom());
    const int columns = std::max(grid_.OccupiedRight(), baseline_.OccupiedRight());
    for (int row = 1; row <= rows; ++row)
        for (int column = 1; column <= columns; ++column)
            compareWithBaseline(row, column);
    changed();
}

void TData::compareWithBaseline(int row, int column) {
    if (sameText(grid_.Cell(row, column), baseline_.Cell(row, column)))
        differing_.remove(cellKey(row, column));
    else
        differing_.insert(cellKey(row, column));
}

// Nothing is raised while closing or with no handler; updating_ stays true while OnChange runs and
// is reset by Reset's destructor even when OnChange throws.
void TData::changed() {
    if (closing_ || !OnChange) return;
    updating_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{updating_};
    OnChange();
}

void TData::takeBaseline() {
    baseline_ = grid_;
    differing_.clear();
}

// Only document boards; the grid columns whose row-0 heading is not blank.
QList<int> TData::SortColumns() const {
    QList<int> columns;
    if (!document_) return columns;
    for (int c = 0; c < grid_.ColCount(); ++c)
        if (!IsBlankText(grid_.Cell(0, c))) columns << c;
    return columns;
}

// The grid column is also the index of the document's column, whose type gives the sort order; an
// index outside the document is ignored.
void TData::SortBy(int gridColumn) {
    if (!document_ || gridColumn < 0 || gridColumn >= int(document_->Table.Columns.size())) return;
    SortGridRows(grid_, gridColumn, SortOrderOf(document_->Table.Columns[std::size_t(gridColumn)].Type));
    sortedColumn_ = gridColumn;
}

// Board "Steel", cell (2,3) gives "Steel_2_3".
QString TData::CellName(int r, int c) const {
    return QStringLiteral("%1_%2_%3").arg(info_.Name).arg(r).arg(c);
}

// Tabs between cells and CRLF after each row, over nRow by nCol data cells, blanks included as
// empty text.
QString TData::TableText() const {
    if (!grid_.HasData()) return {};
    QString out;
    for (int row = 1; row <= nRow(); ++row) {
        QStringList cells;
        for (int column = 1; column <= nCol(); ++column)
            cells << grid_.Cell(row, column);
        out += cells.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    }
    return out;
}

// Only user boards; an empty name saves over the current file. A new name gets ".dat" when needed
// and is checked only when it differs from the board's name ignoring case, so saving under its own
// name is not refused as taken.
void TData::SaveAs(const QString& fileName) {
    if (!user_) return;
    QString path = fileName_;
    if (!fileName.isEmpty()) {
        QFileInfo info(fileName);
        path = fileName;
        if (!isUserFile(fileName)) path += QStringLiteral(".dat");
        const QString name = QFileInfo(path).completeBaseName();
        if (name.compare(info_.Name, Qt::CaseInsensitive) != 0) checkName(name);
    }
    TUserData data;
    data.miniHelp = info_.MiniHelp;
    data.table.ensureSize(nRow(), nCol());
    for (int row = 1; row <= grid_.OccupiedBottom(); ++row)
        for (int column = 1; column <= grid_.OccupiedRight(); ++column)
            if (const QString& text = grid_.Cell(row, column); !text.isEmpty())
                data.table.setCell(row - 1, column - 1, text);
    QStringList losses;
    // The old version is kept beside it before it is replaced.
    if (QFileInfo::exists(path)) {
        // The old backup is removed first; if the copy fails the throw comes before writing, so
        // the existing file stays as it was.
        const QString backup = BackupFileName(path);
        QFile::remove(backup);
        if (!QFile::copy(path, backup))
            throw EDataboard(QStringLiteral("Cannot keep the backup file - ") + backup);
    }
    WriteUserDataFile(path, data, &losses);
    // Cells the writer could not keep are reported, when the host has a UI.
    if (!losses.isEmpty())
        if (UiHooks* ui = host_->Ui()) ui->showMessage(losses.join(QLatin1Char('\n')));
    // A save under a new path renames the board, and the host is told its old name.
    if (path != fileName_) {
        const QString oldName = info_.Name;
        fileName_ = path;
        info_.Name = QFileInfo(path).completeBaseName();
        host_->BoardRenamed(*this, oldName);
    }
    takeBaseline();
    if (OnSaved) OnSaved();
}

// A modified board is saved when the policy is "Yes", dropped when "No", and otherwise the user is
// asked; with no UI nothing is saved. Then closing_ stops further reads and OnChange, and the
// host's answer is returned.
bool TData::Close() {
    if (IsModified()) {
        const QString policy = host_->AutoSaveBG().trimmed();
        bool save = false;
        if (policy.compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0) {
            save = true;
        } else if (policy.compare(QLatin1String("No"), Qt::CaseInsensitive) != 0) {
            UiHooks* ui = host_->Ui();
            save = ui && ui->askYesNo(QStringLiteral("Save \"%1\" user-data board ?").arg(info_.Name)) ==
                             MsgButton::Yes;
        }
        if (save) SaveAs(QString());
    }
    closing_ = true;
    return host_->BoardClosed(*this);
}

} // namespace kx
