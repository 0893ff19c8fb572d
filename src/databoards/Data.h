#pragma once

#include "databoards/BrdInfo.h"
#include "databoards/DataGrid.h"
#include "databoards/DataboardXml.h"
#include "platform/Dispatch.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <climits>
#include <functional>
#include <optional>

namespace kx {

class TData;
struct TUserData;
class UiHooks;

// What a data board asks of the program around it: the board manager, the
// workspace's script and the user. Every member has a harmless default, so a
// board stands alone in tests and tools.
class IDataBoardHost {
public:
    virtual ~IDataBoardHost() = default;
    // Whether another open board has this name (ignoring case).
    virtual bool BoardNameTaken(const QString& name, const TData& asking) const {
        return (void)name, (void)asking, false;
    }
    // The board took a new name (SaveAs); the manager registers it anew.
    virtual void BoardRenamed(TData& board, const QString& oldName) { (void)board, (void)oldName; }
    // The manager forgets the closed board; its answer is Close's result.
    virtual bool BoardClosed(TData& board) { return (void)board, true; }
    // The value of a script expression in the workspace ("Calc_.GetBuffer()",
    // a workspace name used as an index); empty when it fails or is undefined.
    virtual std::optional<Variant> Evaluate(const QString& expression) {
        return (void)expression, std::nullopt;
    }
    // Whether the workspace defines this name.
    virtual bool IsWorkspaceName(const QString& name) const { return (void)name, false; }
    // The option "AutoSaveBG": "Prompt", "Yes" or "No".
    virtual QString AutoSaveBG() const { return QStringLiteral("Prompt"); }
    // Messages and questions; null for none (questions then answer No).
    virtual UiHooks* Ui() const { return nullptr; }
};

// A data board: a table from a ".dbd" file (Misc, Column or Uni; read-only)
// or a user data file (".dat", ".prn", ".txt"; editable and saved), read by
// scripts through its dispatch object. The grid widget shows and edits it.
class TData {
public:
    // User boards hold this many data rows and columns after loading.
    static constexpr int kUserRows = 1000;
    static constexpr int kUserColumns = 256;

    explicit TData(IDataBoardHost* host = nullptr);
    ~TData();
    TData(const TData&) = delete;
    TData& operator=(const TData&) = delete;

    // Opens a board file: its name (the file name without extension) must be
    // an identifier no other open board has. A ".dbd" is read where it is;
    // a bare name with no such file is looked for in the data-board folder.
    // Throws EDataboard with the reader's message.
    void Load(const QString& fileName);
    // Starts an empty user board that SaveAs(QString()) writes to `fileName`
    // (".dat" added unless it ends in ".dat", ".prn" or ".txt"); nothing is
    // written yet. The name rules are Load's. Throws EDataboard.
    void NewUser(const QString& fileName);
    // Reads the board's own file again and reports the change. Throws EDataboard.
    void LoadData();
    // Writes a user board (an empty name: to its own file). Throws EDataboard.
    void SaveAs(const QString& fileName);
    // Asks to save a modified user board as the option says, then leaves the
    // manager; returns the manager's answer.
    bool Close();

    const QString& BoardName() const { return info_.Name; }
    const QString& FileName() const { return fileName_; }
    const TBrdInfo& Info() const { return info_; }
    // The ".dbd" document; none for user boards.
    const std::optional<TXMLDataboardType>& Document() const { return document_; }
    TdbType dbType() const;
    bool IsUser() const { return user_; }
    const TDataGrid& Grid() const { return grid_; }

    // The occupied rectangle's right and bottom edges: the number of data columns and rows.
    int nCol() const { return grid_.OccupiedRight(); }
    int nRow() const { return grid_.OccupiedBottom(); }

    // Readers (EDataboard with the script-facing messages).
    Variant Elem(int r, int c) const;
    Variant SubI(int y1, int y2, int x1, int x2) const;
    Variant SubM(const QString& sidx) const;
    Variant Col(int idx) const { return SubI(-1, -1, idx, idx); }
    Variant Row(int idx) const { return SubI(idx, idx, -1, -1); }
    Variant Data() const { return SubI(-1, -1, -1, -1); }
    bool IsEqualTo(const Variant& vt, double eps) const;
    // The whole table as text: a row's cells joined by tabs; a table of more
    // than one row and column one line per row, each ended by "\n". Numbers
    // keep every digit.
    QString ExportStr() const;

    // Setters: user boards only, and never while the board notifies its own
    // change. Each marks the board modified and notifies.
    bool SetElem(int r, int c, const Variant& dt);
    void SetCol(int idx, const Variant& dt);
    void SetRow(int idx, const Variant& dt);
    void SetData(const Variant& dt);
    void SetDataFromBuffer();

    // Edits from the grid (typing, paste, cut, delete): data cells changed,
    // then one EndEdit() updates the modified state and notifies.
    void EditCell(int r, int c, const QString& text);
    // Pastes tab-separated rows from element (r, c) on, growing the table;
    // at most `rows` rows and `columns` columns of the text are taken.
    void PasteText(int r, int c, const QString& text, int rows = INT_MAX, int columns = INT_MAX);
    void EndEdit();
    // The "Clear" command: empty table, headers rewritten, modified state not updated.
    void Clear();

    // ".dbd" boards: the grid columns "Sort by" lists (those with a heading
    // in grid row 0, in order) and the one the rows are sorted by (−1: none).
    QList<int> SortColumns() const;
    int SortedColumn() const { return sortedColumn_; }
    // Sorts the rows of a ".dbd" board by a grid column as its Type says
    // (user boards are never sorted).
    void SortBy(int gridColumn);

    // The variable name a cell of a Uni or user board is inserted under:
    // board name, row and column joined by "_", so no two cells share one.
    QString CellName(int r, int c) const;

    // Modified since the last load or save (user boards only).
    bool IsModified() const { return user_ && !differing_.isEmpty(); }
    // The occupied rectangle as tab-separated rows.
    QString TableText() const;

    bool Updating() const { return updating_; }
    bool Closing() const { return closing_; }
    void SetClosing(bool on) { closing_ = on; }
    // Called after the table changed (not while closing).
    std::function<void()> OnChange;
    // Called after a save: the modified flag, and with a new file the name, changed.
    std::function<void()> OnSaved;

    // The object scripts call under the board's name.
    Ref<IDispatchObject> Dispatch();

private:
    void fillFromDocument(const TXMLDataboardType& doc);
    void fillFromUserData(const TUserData& data);
    void writeIndexHeaders(int fromRow, int fromColumn);
    void growUser(int rows, int columns);
    void setElemText(int r, int c, const QString& text);
    void changed();
    void takeBaseline();
    void compareWithBaseline(int row, int column);
    void checkIndex(int r, int c) const;
    void checkName(const QString& name) const;
    bool canSet() const { return user_ && !updating_; }

    IDataBoardHost defaultHost_;
    IDataBoardHost* host_;
    QString fileName_;
    TBrdInfo info_;
    std::optional<TXMLDataboardType> document_;
    bool user_ = false;
    TDataGrid grid_;
    TDataGrid baseline_;
    QSet<quint64> differing_; // data cells that differ from the baseline
    bool updating_ = false;
    bool closing_ = false;
    int sortedColumn_ = -1;
    Ref<IDispatchObject> dispatch_;
};

// The text a value takes in a cell: numbers with every digit kept, Null and
// Empty as an empty cell, anything else as its text. Throws EDataboard for an array.
QString CellTextOf(const Variant& value);

} // namespace kx
