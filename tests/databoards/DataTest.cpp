/*
 * Checks TData, the data board, over every kind it loads: Misc, Column and Uni XML boards plus
 * tab-separated user files. Read paths are Elem, Col, Row, Data and SubM; setters may write only
 * user boards, marking them modified and notifying OnChange once per call. Saving must keep
 * doubles bit for bit, leave a backup and enforce the naming rules. Further tests cover the close
 * prompt, IsEqualTo, errors from damaged files and the script dispatch object. FakeHost plays the
 * application behind every board: names, evaluation, the autosave option and recorded questions.
 * The fixture writes each file into a temporary directory and opens it with that host.
 */
#include "databoards/Data.h"

#include "Printers.h"
#include "databoards/DataScript.h"
#include "databoards/DataboardError.h"
#include "platform/NumberText.h"
#include "platform/TextFile.h"
#include "platform/UiHooks.h"

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

using namespace kx;

namespace {

// A host with a workspace of integer names, a buffer, other open boards and a recorder for questions.
class FakeHost : public IDataBoardHost {
public:
    // BoardNameTaken searches this list case-insensitively, so "steel.dat" clashes with "Steel".
    QStringList otherBoards;
    // Workspace values that SubM resolves by name, e.g. "k" as 2; lookup is exact and
    // case-sensitive.
    QHash<QString, Variant> names;
    // Returned only for the expression "Calc_.GetBuffer()"; nullopt while unset.
    std::optional<Variant> buffer;
    // Read back by the board through AutoSaveBG(); the close test sets "Prompt", "Yes" or "No".
    QString autoSave = QStringLiteral("Prompt");
    // Records every question the board asks and replies from the queued `answers`.
    RecordingUiHooks ui;
    // One "old->new" entry per rename reported by the board.
    QStringList renamed;
    int closed = 0;

    bool BoardNameTaken(const QString& name, const TData&) const override {
        return otherBoards.contains(name, Qt::CaseInsensitive);
    }
    void BoardRenamed(TData& board, const QString& oldName) override {
        renamed << oldName + QStringLiteral("->") + board.BoardName();
    }
    // Counts each close and lets every close go ahead.
    bool BoardClosed(TData&) override { return ++closed, true; }
    // Answers only the buffer expression and workspace names; anything else gives nullopt, which
    // SubM shows as Null (the "x" case).
    std::optional<Variant> Evaluate(const QString& expression) override {
        if (expression == QLatin1String("Calc_.GetBuffer()")) return buffer;
        if (names.contains(expression)) return names.value(expression);
        return std::nullopt;
    }
    bool IsWorkspaceName(const QString& name) const override { return names.contains(name); }
    QString AutoSaveBG() const override { return autoSave; }
    // Ui() is const yet the recorder must log events, hence the const_cast.
    UiHooks* Ui() const override { return const_cast<RecordingUiHooks*>(&ui); }
};

// Element texts of a value: scalars as text, vectors joined by ",", matrices rows by ";".
QString show(const Variant& v) {
    // Doubles print via roundTripFloat, so the expected strings carry the round-trip digits; other
    // types use toString.
    auto text = [](const Variant& e) {
        return e.type() == VarType::Double ? roundTripFloat(e.rawDouble()) : e.toString();
    };
    // Null prints as the word "Null", unlike an empty string, which prints as nothing.
    if (v.isNull()) return QStringLiteral("Null");
    if (!v.isArray()) return text(v);
    const VariantArray& a = v.rawArray();
    QStringList parts;
    // A one-dimensional array prints as "[a,b]". Any other array is walked as two-dimensional,
    // bound(0) as rows and bound(1) as columns, so a 2 by 2 prints "[a,b;c,d]".
    if (a.dimensions() == 1) {
        for (const Variant& e : a.elements())
            parts << text(e);
        return QStringLiteral("[") + parts.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    for (int i = 0; i < a.bound(0).count; ++i) {
        QStringList row;
        for (int j = 0; j < a.bound(1).count; ++j)
            row << text(a.at(i, j));
        parts << row.join(QLatin1Char(','));
    }
    return QStringLiteral("[") + parts.join(QLatin1Char(';')) + QLatin1Char(']');
}

// The message an action raises, empty when it raises none.
template <class F> QString failure(F&& f) {
    // Only EDataboard is caught; any other exception propagates and fails the test.
    try {
        f();
    } catch (const EDataboard& e) {
        return e.message();
    }
    return {};
}

class DataBoard : public ::testing::Test {
protected:
    QTemporaryDir dir;
    FakeHost host;

    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // The file is truncated and written as UTF-8. QFile closes when `f` leaves scope, before the
    // caller opens the returned path.
    QString write(const char* name, const QString& text) const {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        return path(name);
    }
    // Each column initialiser gives a header, a type, two more texts (a unit and a description on
    // the Length columns) and the column's cell values.
    QString writeBoard(const char* name, const char* type, std::vector<TXMLColumnType> columns) const {
        TXMLDataboardType board = NewDataboard();
        board.Table.Type = QString::fromLatin1(type);
        board.Table.Columns = std::move(columns);
        board.comment.text = QStringLiteral("A test board");
        SaveDataboard(board, path(name));
        return path(name);
    }
    std::unique_ptr<TData> open(const QString& file) {
        // Every board opened by the fixture talks to the same FakeHost, so host settings made in a
        // test reach it.
        auto board = std::make_unique<TData>(&host);
        board->Load(file);
        return board;
    }
    // A user board with the given tab-separated rows.
    std::unique_ptr<TData> user(const QString& text, const char* name = "Tab.dat") {
        return open(write(name, text));
    }
};

// On a Misc board, grid row 0 holds the headers and grid column 0 the long names. Elem skips both,
// so Elem(1, 0) is the short name "h", Elem(0, 1) the value, and nCol is 4 of the 5 columns.
TEST_F(DataBoard, EachKindPutsItsHeadersInRowAndColumnZero) {
    auto misc = open(writeBoard("Consts.dbd", "Misc",
                                {{"Long Name", "String", {}, {}, {"speed of light", "Planck"}},
                                 {"Short Name", "String", {}, {}, {"c", "h"}},
                                 {"Value", "Number", {}, {}, {"299792458", "6.62607015E-34"}},
                                 {"Units", "String", {}, {}, {"m/s", "J s"}},
                                 {"Description", "String", {}, {}, {"exact", "exact"}}}));
    EXPECT_EQ(misc->dbType(), dtMisc);
    EXPECT_EQ(misc->Grid().Cell(0, 2), QStringLiteral("Value"));
    EXPECT_EQ(misc->Grid().Cell(2, 0), QStringLiteral("Planck"));
    EXPECT_EQ(show(misc->Elem(1, 0)), QStringLiteral("h"));
    EXPECT_EQ(misc->Elem(0, 1).toDouble(), 299792458.0);
    EXPECT_EQ(misc->nRow(), 2);
    EXPECT_EQ(misc->nCol(), 4);
    // Two rows and four columns give valid indices 0..1 and 0..3; one past either end raises.
    EXPECT_EQ(failure([&] { misc->Elem(2, 0); }), QStringLiteral("Index out of range"));
    EXPECT_EQ(failure([&] { misc->Elem(0, 4); }), QStringLiteral("Index out of range"));

    auto column = open(writeBoard("Rods.dbd", "Column",
                                  {{"Name", "String", {}, {}, {"rod", "bar", "pin"}},
                                   {"Length", "Number", "m", "length", {"1.5", "2", "0.25"}}}));
    EXPECT_EQ(column->dbType(), dtColumn);
    EXPECT_EQ(column->Grid().Cell(0, 1), QStringLiteral("Length"));
    EXPECT_EQ(column->Grid().Cell(3, 0), QStringLiteral("pin"));
    // Col(0) is Length, because the Name column became the row-header column 0 of the grid.
    EXPECT_EQ(show(column->Col(0)), QStringLiteral("[1.5,2,0.25]"));

    // Each XML column becomes a grid column. The first holds the corner "T\p" and the row labels
    // 10 and 20; the others start with their labels 1 and 2, so Data is the 2 by 2 of values below
    // them.
    auto uni = open(writeBoard("Grid2.dbd", "Uni",
                               {{{}, {}, {}, {}, {"T\\p", "10", "20"}},
                                {{}, {}, {}, {}, {"1", "0.5", "0.6"}},
                                {{}, {}, {}, {}, {"2", "0.7", "0.8"}}}));
    EXPECT_EQ(uni->dbType(), dtUni);
    EXPECT_EQ(uni->Grid().Cell(0, 2), QStringLiteral("2"));  // column label
    EXPECT_EQ(uni->Grid().Cell(2, 0), QStringLiteral("20")); // row label
    EXPECT_EQ(show(uni->Data()), QStringLiteral("[0.5,0.7;0.6,0.8]"));
    EXPECT_EQ(uni->CellName(1, 11), QStringLiteral("Grid2_1_11"));
    // CellName must tell (1, 11) from (11, 1).
    EXPECT_NE(uni->CellName(1, 11), uni->CellName(11, 1));

    // A user grid always has kUserRows + 1 rows and kUserColumns + 1 columns whatever the file
    // holds. Its headers number from 0: " c " above columns, " r" before rows, "[ r, c ]" in the
    // corner.
    auto usr = user(QStringLiteral("1\t2\n3\t4\n"));
    EXPECT_EQ(usr->dbType(), dtUser);
    EXPECT_EQ(usr->Grid().RowCount(), TData::kUserRows + 1);
    EXPECT_EQ(usr->Grid().ColCount(), TData::kUserColumns + 1);
    EXPECT_EQ(usr->Grid().Cell(0, 0), QStringLiteral("[ r, c ]"));
    EXPECT_EQ(usr->Grid().Cell(0, 1), QStringLiteral(" 0 "));
    EXPECT_EQ(usr->Grid().Cell(0, 256), QStringLiteral(" 255 "));
    EXPECT_EQ(usr->Grid().Cell(1000, 0), QStringLiteral(" 999"));
    EXPECT_EQ(show(usr->Data()), QStringLiteral("[1,2;3,4]"));
}

// An empty user file still reports a 1 by 1 table. Elem reads any cell inside the grid as empty,
// here up to row 999 and column 255, but one past that or a negative index raises.
TEST_F(DataBoard, AnEmptyTableHasTheOneCellRectangle) {
    auto board = user(QString());
    EXPECT_EQ(board->nRow(), 1);
    EXPECT_EQ(board->nCol(), 1);
    EXPECT_EQ(show(board->Elem(999, 0)), QString());
    EXPECT_EQ(show(board->Elem(0, 255)), QString());
    EXPECT_EQ(failure([&] { board->Elem(1000, 0); }), QStringLiteral("Index out of range"));
    EXPECT_EQ(failure([&] { board->Elem(-1, 0); }), QStringLiteral("Index out of range"));
    // Data raises on an empty table, while IsEqualTo treats it as Null and both exports give empty
    // text.
    EXPECT_EQ(failure([&] { board->Data(); }), QStringLiteral("The table is empty"));
    EXPECT_TRUE(board->IsEqualTo(Variant::null(), 0));
    EXPECT_EQ(board->ExportStr(), QString());
    EXPECT_EQ(board->TableText(), QString());
}

// SubM forms seen here: "" is all data and "r,c" one value. A lone number is row r of column 0 as
// a one-element vector, "*" a whole column, and "a..b" an inclusive range. Spaces are ignored and
// indices may be workspace names.
TEST_F(DataBoard, SubMReadsEveryRangeForm) {
    // "k" is an int32 2 and so works as an index; "half" is 0.5, not whole, so "half,0" gives
    // Null.
    host.names.insert(QStringLiteral("k"), Variant(int32_t(2)));
    host.names.insert(QStringLiteral("half"), Variant(0.5));
    auto board = user(QStringLiteral("1\t2\t3\n4\t5\t6\n7\t8\t9\n10\t11\t12\n"));
    const struct {
        const char* sidx;
        const char* result;
    } cases[] = {
        {"", "[1,2,3;4,5,6;7,8,9;10,11,12]"},
        {"2,1", "8"},
        {"2", "[7]"},
        {"1..3,*", "[4,5,6;7,8,9;10,11,12]"},
        {"*,1", "[2,5,8,11]"},
        {"*", "[1,4,7,10]"},
        {"0..1,1..2", "[2,3;5,6]"},
        {"k,k", "9"},
        {"0..k,0", "[1,4,7]"},
        {" 1 , 2 ", "6"},
        {"x", "Null"},      // not a workspace name
        {"half,0", "Null"}, // a name whose value is no whole number
        {"1..,0", "Null"},
        {"a b,0", "Null"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(show(board->SubM(QString::fromLatin1(c.sidx))), QString::fromLatin1(c.result)) << c.sidx;
    // Malformed or unresolved indices give Null, but a well-formed rectangle past the filled 4 by
    // 3 data, reversed or negative raises. Row 1000 is beyond the grid itself, so it raises the
    // index error instead.
    const struct {
        const char* sidx;
        const char* message;
    } errors[] = {
        {"0..4,0", "Wrong Rect for extracted matrix"},
        {"2..1,0", "Wrong Rect for extracted matrix"},
        {"0,0..3", "Wrong Rect for extracted matrix"},
        {"-2,0..1", "Wrong Rect for extracted matrix"},
        {"1000,0", "Index out of range"},
    };
    for (const auto& e : errors)
        EXPECT_EQ(failure([&] { board->SubM(QString::fromLatin1(e.sidx)); }), QString::fromLatin1(e.message))
            << e.sidx;
    // A one-column table: the empty index is the whole column.
    auto single = user(QStringLiteral("1\n2\n3\n"), "One.dat");
    // With one filled column, the empty index returns a vector rather than a one-column matrix.
    EXPECT_EQ(show(single->SubM(QString())), QStringLiteral("[1,2,3]"));
    // A target that holds only blank cells.
    auto holes = user(QStringLiteral("1\t\t3\n4\t\t6\n"), "Holes.dat");
    // Column 1 is blank in both rows, so asking for it alone raises rather than returning empties.
    EXPECT_EQ(failure([&] { holes->SubM(QStringLiteral("*,1")); }),
              QStringLiteral("The target rect. in table is empty"));
    EXPECT_EQ(show(holes->Row(0)), QStringLiteral("[1]")); // a row stops before its first blank
    // Blank cells inside a larger block come back as empty elements between the commas.
    EXPECT_EQ(show(holes->SubM(QStringLiteral("0..1,0..2"))), QStringLiteral("[1,,3;4,,6]"));
}

TEST_F(DataBoard, ColumnsStopAtTheirFirstBlankCell) {
    auto board = user(QStringLiteral("\t1\n5\t2\n6\t3\n"));
    // Column 0 begins with a blank, so Col(0) is empty even though rows 1 and 2 hold 5 and 6.
    EXPECT_EQ(show(board->Col(0)), QStringLiteral("[]"));
    EXPECT_EQ(show(board->Col(1)), QStringLiteral("[1,2,3]"));
}

// SetData clears the old table first: the 4 by 3 of nines becomes exactly 3 by 2, with nothing
// left outside.
TEST_F(DataBoard, SetDataReplacesAndGrowsTheTable) {
    auto board = user(QStringLiteral("9\t9\t9\n9\t9\t9\n9\t9\t9\n9\t9\t9\n"));
    VariantArray m = VariantArray::matrix(3, 2);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j)
            m.at(i, j) = Variant(i * 10.0 + j + 0.5);
    board->SetData(Variant(m));
    EXPECT_EQ(board->nRow(), 3);
    EXPECT_EQ(board->nCol(), 2);
    EXPECT_EQ(show(board->Data()), QStringLiteral("[0.5,1.5;10.5,11.5;20.5,21.5]"));
    // A vector longer than the table grows it; the headers follow.
    std::vector<Variant> items;
    for (int i = 0; i < 1500; ++i)
        items.push_back(Variant(i / 7.0));
    board->SetData(Variant(VariantArray::vector(items)));
    EXPECT_EQ(board->nRow(), 1500);
    EXPECT_EQ(board->nCol(), 1);
    // Grid row 1500 holds the header of data row 1499, so the headers reach the new length.
    EXPECT_EQ(board->Grid().Cell(1500, 0), QStringLiteral(" 1499"));
    EXPECT_EQ(board->Elem(1499, 0).toDouble(), 1499 / 7.0);
    // A wide matrix grows the columns; a scalar goes to (0, 0); Null empties.
    board->SetData(Variant(VariantArray::matrix(2, 300)));
    // 300 data columns plus the header column give a grid 301 wide.
    EXPECT_EQ(board->Grid().ColCount(), 301);
    board->SetData(Variant(2.5));
    EXPECT_EQ(show(board->Data()), QStringLiteral("[2.5]")); // Data of one cell is a one-element vector
    EXPECT_EQ(show(board->SubM(QStringLiteral("0,0"))), QStringLiteral("2.5"));
    board->SetData(Variant::null());
    EXPECT_TRUE(board->IsEqualTo(Variant::null(), 0));
    // An array inside an array is refused before anything is lost.
    board->SetData(Variant(7.0));
    std::vector<Variant> nested = {Variant(1.0), Variant(VariantArray::vector({Variant(2.0)}))};
    EXPECT_EQ(failure([&] { board->SetData(Variant(VariantArray::vector(nested))); }),
              QStringLiteral("Array is not allowed for element input."));
    EXPECT_EQ(show(board->Data()), QStringLiteral("[7]"));
}

// On a Misc board SetElem returns false and SetData and SetCol do nothing. The value stays 1 and
// the board stays unmodified.
TEST_F(DataBoard, SettersOnlyWriteUserBoards) {
    auto misc = open(writeBoard("K.dbd", "Misc",
                                {{"Long Name", "String", {}, {}, {"x"}},
                                 {"Short Name", "String", {}, {}, {"x"}},
                                 {"Value", "Number", {}, {}, {"1"}}}));
    EXPECT_FALSE(misc->SetElem(0, 1, Variant(5.0)));
    misc->SetData(Variant(3.0));
    misc->SetCol(0, Variant(VariantArray::vector({Variant(1.0)})));
    EXPECT_EQ(misc->Elem(0, 1).toDouble(), 1.0);
    EXPECT_FALSE(misc->IsModified());
}

// OnChange fires once for each setter call that applies. Inside it Updating() is true, so the
// nested SetElem returns false and cell (5, 5) stays empty.
TEST_F(DataBoard, SettersMarkTheBoardModifiedAndNotify) {
    auto board = user(QStringLiteral("a\t1\n"));
    int notified = 0;
    board->OnChange = [&] {
        ++notified;
        // A change made while the board reports its own is refused.
        EXPECT_TRUE(board->Updating());
        EXPECT_FALSE(board->SetElem(5, 5, Variant(1.0)));
    };
    EXPECT_FALSE(board->IsModified());
    EXPECT_TRUE(board->SetElem(0, 1, Variant(2.0)));
    EXPECT_TRUE(board->IsModified());
    EXPECT_EQ(notified, 1);
    // Back to the loaded text (letter case aside): not modified any more.
    board->SetElem(0, 1, Variant(int32_t(1)));
    board->SetElem(0, 0, Variant(QStringLiteral("A")));
    EXPECT_FALSE(board->IsModified());
    board->SetCol(3, Variant(VariantArray::vector({Variant(1.0), Variant(2.0)})));
    EXPECT_TRUE(board->IsModified());
    board->SetRow(4, Variant(VariantArray::vector({Variant(QStringLiteral("x"))})));
    board->SetData(Variant(1.0));
    // Calls that notified: SetElem three times, then SetCol, SetRow and SetData, six in all.
    EXPECT_EQ(notified, 6);
    EXPECT_TRUE(board->Elem(5, 5).toString().isEmpty());
    EXPECT_FALSE(board->Updating());
    // Even an empty array is refused as an element value.
    EXPECT_EQ(failure([&] { board->SetElem(0, 0, Variant(VariantArray::vector({}))); }),
              QStringLiteral("Array is not allowed for element input."));
    // A closing board reports nothing.
    board->SetClosing(true);
    // Once closing, the setter runs without notifying, and SubM returns Null.
    board->SetElem(0, 0, Variant(2.0));
    EXPECT_EQ(notified, 6);
    EXPECT_TRUE(board->SubM(QString()).isNull());
}

// The values include the smallest subnormal, 5e-324, and a literal with more digits than a double
// keeps; each must come back with identical bytes.
TEST_F(DataBoard, ValuesSurviveSaveAndReloadBitForBit) {
    auto board = user(QStringLiteral("'measured\n"), "Meas.dat");
    const double values[] = {0.1 + 0.2, 1.0 / 3,     6.02214076e23,      -1.602176634e-19,
                             5e-324,    1e308 * 1.7, 123456789.123456789};
    for (int i = 0; i < int(std::size(values)); ++i) {
        EXPECT_TRUE(board->SetElem(i, 0, Variant(values[i])));
        board->SetElem(i, 1, Variant(QStringLiteral("n%1").arg(i)));
    }
    // An empty name saves to the current file, Meas.dat.
    board->SaveAs(QString());
    EXPECT_FALSE(board->IsModified());
    auto again = std::make_unique<TData>(&host);
    again->Load(path("Meas.dat"));
    EXPECT_EQ(again->Info().MiniHelp, QStringLiteral("measured\n"));
    for (int i = 0; i < int(std::size(values)); ++i) {
        const double back = again->Elem(i, 0).toDouble();
        EXPECT_EQ(std::memcmp(&back, &values[i], sizeof back), 0) << i;
    }
    // ExportStr writes 0.1 + 0.2 with all 17 significant digits, tab-separated from the text cell.
    EXPECT_EQ(again->ExportStr().split(QLatin1Char('\n')).first(), QStringLiteral("0.30000000000000004\tn0"));
    // Saving again keeps the previous version as the backup.
    again->SetElem(0, 0, Variant(1.0));
    again->SaveAs(QString());
    // The second save keeps the previous file as "Meas.~dat", which still holds the old first
    // value.
    EXPECT_TRUE(textfile::load(path("Meas.~dat")).contains(QStringLiteral("0.30000000000000004")));
    // The new file separates lines with CRLF, and row 0 now starts with the changed value 1.
    EXPECT_TRUE(textfile::load(path("Meas.dat")).contains(QStringLiteral("\r\n1\tn0")));
}

// A path without an extension gets ".dat". The board takes the new base name, and the host hears
// "First->Second".
TEST_F(DataBoard, SaveAsNamesTheFileAndTheBoard) {
    auto board = user(QStringLiteral("1\n"), "First.dat");
    host.otherBoards << QStringLiteral("Steel");
    board->SaveAs(path("Second"));
    EXPECT_EQ(board->FileName(), path("Second.dat"));
    EXPECT_EQ(board->BoardName(), QStringLiteral("Second"));
    EXPECT_EQ(host.renamed, QStringList{QStringLiteral("First->Second")});
    EXPECT_TRUE(QFile::exists(path("Second.dat")));
    const struct {
        const char* name;
        const char* message;
    } refused[] = {
        {"my-data.dat", "\"my-data\" cannot name a data board"},
        {"1st.txt", "\"1st\" cannot name a data board"},
        {"steel.dat", "Another open board is named \"steel\""},
        // Keywords of either language would break the global script.
        {"dim.dat", "\"dim\" cannot name a data board: it is a word of the script language"},
        {"Next.prn", "\"Next\" cannot name a data board: it is a word of the script language"},
        {"var.txt", "\"var\" cannot name a data board: it is a word of the script language"},
        {"typeof.dat", "\"typeof\" cannot name a data board: it is a word of the script language"},
    };
    // Each refused name raises (compared by prefix, so more text may follow) and creates no file.
    // Opening a file of that name raises the same message, so loading applies the same rules.
    for (const auto& r : refused) {
        EXPECT_TRUE(failure([&] { board->SaveAs(path(r.name)); }).startsWith(QString::fromLatin1(r.message)))
            << r.name;
        EXPECT_FALSE(QFile::exists(path(r.name))) << r.name;
        EXPECT_TRUE(failure([&] {
                        open(write(r.name, QStringLiteral("1")));
                    }).startsWith(QString::fromLatin1(r.message)))
            << r.name;
    }
    // None of the refused names changed the board's name.
    EXPECT_EQ(board->BoardName(), QStringLiteral("Second"));
}

// A modified user board closes in every case. "Prompt" asks one question and saves only on Yes;
// "Yes" and "No" act without asking.
TEST_F(DataBoard, CloseAsksToSaveAModifiedUserBoard) {
    const struct {
        const char* option;
        std::vector<MsgButton> answers;
        int questions;
        bool saved;
    } cases[] = {
        {"Prompt", {MsgButton::Yes}, 1, true},
        {"Prompt", {MsgButton::No}, 1, false},
        {"Yes", {}, 0, true},
        {"No", {}, 0, false},
    };
    for (const auto& c : cases) {
        // The recorder is reset so that each case counts only its own questions.
        host.ui = {};
        host.ui.answers = c.answers;
        host.autoSave = QString::fromLatin1(c.option);
        // Every case rewrites Closing.dat with "1", so finding "2" in it shows that this case's
        // close saved.
        auto board = user(QStringLiteral("1\n"), "Closing.dat");
        board->SetElem(0, 0, Variant(2.0));
        EXPECT_TRUE(board->Close());
        EXPECT_EQ(int(host.ui.events.size()), c.questions) << c.option;
        if (c.questions) {
            EXPECT_EQ(host.ui.events[0].text, QStringLiteral("Save \"Closing\" user-data board ?"));
        }
        EXPECT_EQ(textfile::load(path("Closing.dat")).trimmed() == QLatin1String("2"), c.saved) << c.option;
    }
    // An unmodified board closes without a question.
    host.ui = {};
    host.autoSave = QStringLiteral("Prompt");
    EXPECT_TRUE(user(QStringLiteral("1\n"), "Quiet.dat")->Close());
    EXPECT_TRUE(host.ui.events.empty());
}

TEST_F(DataBoard, IsEqualToComparesShapesAndValues) {
    auto one = user(QStringLiteral("2.5\n"), "One.dat");
    // Numbers compare within the given tolerance: 2.5000001 lies within 0.001 of 2.5, while 2.6
    // does not.
    EXPECT_TRUE(one->IsEqualTo(Variant(2.5000001), 0.001));
    EXPECT_FALSE(one->IsEqualTo(Variant(2.6), 0.001));
    auto column = user(QStringLiteral("1\nabc\n3\n"), "Colm.dat");
    // Text compares regardless of case ("abc" equals "ABC"), and a shorter vector does not match.
    EXPECT_TRUE(
        column->IsEqualTo(Variant(VariantArray::vector({Variant(1.0), Variant("ABC"), Variant(3.0)})), 0));
    EXPECT_FALSE(column->IsEqualTo(Variant(VariantArray::vector({Variant(1.0), Variant("ABC")})), 0));
    auto row = user(QStringLiteral("1\t2\n"), "Rw.dat");
    EXPECT_TRUE(row->IsEqualTo(Variant(VariantArray::vector({Variant(1.0), Variant(2.0)})), 0));
    VariantArray m = VariantArray::matrix(1, 2);
    m.at(0, 0) = Variant(1.0);
    m.at(0, 1) = Variant(2.0);
    // A one-row table equals both a vector and a 1 by 2 matrix, but not a 2 by 2.
    EXPECT_TRUE(row->IsEqualTo(Variant(m), 0));
    EXPECT_FALSE(row->IsEqualTo(Variant(VariantArray::matrix(2, 2)), 0));
}

TEST_F(DataBoard, ADbdGivenByPathIsReadWhereItIs) {
    auto board = open(writeBoard("Local.dbd", "Misc", {{"Long Name", "String", {}, {}, {"here"}}}));
    // The board keeps the exact path it was opened from as its file name.
    EXPECT_EQ(board->FileName(), path("Local.dbd"));
    EXPECT_EQ(board->Grid().Cell(1, 0), QStringLiteral("here"));
}

// Each damaged input raises. A line of 20000 tabs raises "too large", and truncated XML raises
// some message. A ".csv" is an unknown type, and ".dat" alone is a wrong file name.
TEST_F(DataBoard, DamagedFilesGiveTheReadersError) {
    QString wide(20000, QLatin1Char('\t'));
    wide.prepend(QLatin1Char('1'));
    EXPECT_TRUE(
        failure([&] { user(wide, "Wide.dat"); }).startsWith(QStringLiteral("The data table is too large")));
    EXPECT_FALSE(failure([&] {
                     open(write("Broken.dbd", QStringLiteral("<?xml version=\"1.0\"?>\n<Databoard><Table")));
                 }).isEmpty());
    // A legacy board whose dBase header claims lengths the file cannot hold.
    write("Old.dbd", QStringLiteral("[General]\r\nType=Misc\r\n"));
    QFile dbf(path("Old.dbf"));
    ASSERT_TRUE(dbf.open(QIODevice::WriteOnly));
    QByteArray header(32, '\0');
    header[0] = 3;
    header[4] = header[5] = header[6] = header[7] = char(0xFF); // 4 billion records
    header[8] = header[9] = char(0xFF);                         // header length 65535
    header[10] = header[11] = char(0xFF);                       // record length 65535
    dbf.write(header + QByteArray(1, '\x0D'));
    dbf.close();
    EXPECT_FALSE(failure([&] { open(path("Old.dbd")); }).isEmpty());
    EXPECT_EQ(failure([&] { open(write("Other.csv", QStringLiteral("1,2"))); }),
              QStringLiteral("Unknown databoard type"));
    EXPECT_EQ(failure([&] { open(path(".dat")); }), QStringLiteral("Wrong data filename."));
}

// The dispatch object lists DataMethods' names in their order. Calls match names regardless of
// case ("elem"). Board errors become ScriptError carrying the message and
// TDataScript::ErrorNumber, and a wrong argument count also throws.
TEST_F(DataBoard, TheScriptObjectPublishesEveryMethod) {
    auto board = user(QStringLiteral("1\t2\n3\t4\n"));
    Ref<IDispatchObject> d = board->Dispatch();
    QStringList names;
    for (const TDataMethod& m : DataMethods())
        names << QString::fromLatin1(m.name);
    EXPECT_EQ(d->memberNames(), names);
    EXPECT_EQ(names.size(), 21);
    EXPECT_EQ(d->call(QStringLiteral("elem"), {Variant(int32_t(1)), Variant(int32_t(0))}).toDouble(), 3.0);
    EXPECT_EQ(d->call(QStringLiteral("nRow")).toLong(), 2);
    EXPECT_EQ(d->call(QStringLiteral("dbType")).toLong(), int(dtUser));
    EXPECT_EQ(show(d->call(QStringLiteral("SubM"), {Variant("*,1")})), QStringLiteral("[2,4]"));
    try {
        d->call(QStringLiteral("Elem"), {Variant(int32_t(1000)), Variant(int32_t(0))});
        ADD_FAILURE() << "no error";
    } catch (const ScriptError& e) {
        EXPECT_EQ(e.description(), QStringLiteral("Index out of range"));
        EXPECT_EQ(e.number(), TDataScript::ErrorNumber);
    }
    EXPECT_THROW(d->call(QStringLiteral("Elem"), {Variant(int32_t(1))}), ScriptError); // wrong count
    // `d` holds its own Ref, so it outlives the board, and each later call raises the closed-board
    // message.
    board.reset();
    try {
        d->call(QStringLiteral("nCol"));
        ADD_FAILURE() << "no error";
    } catch (const ScriptError& e) {
        EXPECT_EQ(e.description(), QStringLiteral("The board is closed"));
    }
}

// SetDataFromBuffer takes the host's answer to "Calc_.GetBuffer()". Here that is a 2 by 2 mixing
// doubles, a string and an int32; the doubles must come back exactly and the board ends modified.
TEST_F(DataBoard, SetDataFromBufferKeepsEveryDigit) {
    auto board = user(QString(), "Buf.dat");
    VariantArray m = VariantArray::matrix(2, 2);
    m.at(0, 0) = Variant(0.1 + 0.2);
    m.at(0, 1) = Variant(1.0 / 3);
    m.at(1, 0) = Variant(QStringLiteral("x"));
    m.at(1, 1) = Variant(int32_t(4));
    host.buffer = Variant(m);
    board->SetDataFromBuffer();
    EXPECT_EQ(board->Elem(0, 0).toDouble(), 0.1 + 0.2);
    EXPECT_EQ(board->Elem(0, 1).toDouble(), 1.0 / 3);
    EXPECT_EQ(show(board->Row(1)), QStringLiteral("[x,4]"));
    EXPECT_TRUE(board->IsModified());
}

} // namespace
