#pragma once

#include "databoards/CellInsertion.h"

#include <QWidget>
#include <functional>
#include <vector>

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QTableView;
class QToolButton;

namespace kx {

class DataTableModel;
class TData;
class UiHooks;

// The grid of a data board: its table with the kind's colours, the Edit and
// Menu buttons of user boards, the "Sort by" and "Find" panel of ".dbd"
// boards, the cell menu (insert, sort, cut, copy, paste, delete) and the
// board menu (save, save as, adjust columns, clear). The board must outlive
// the widget.
class DataGridWidget : public QWidget {
    Q_OBJECT
public:
    explicit DataGridWidget(TData& board, QWidget* parent = nullptr);
    ~DataGridWidget() override;

    // --- the workspace's active field (set by whoever shows the board)
    // Which field is active; none when unset.
    std::function<TCellInsertTarget()> ActiveField;
    // Whether the active field has selected text.
    std::function<bool()> ActiveFieldHasSelection;
    // Puts a name, value or reference into the active field, replacing its selection.
    std::function<void(const QString& reference)> OnInsertReference;
    // Makes the active variable «name=value [units]», its hint the description;
    // unset: the definition is inserted as text.
    std::function<void(const QString& definition, const QString& description)> OnDefineVariable;
    // The file "Save as..." writes to; empty to cancel. Unset: a file dialog.
    std::function<QString(const QString& current)> PickSaveFile;
    // Messages and the "Beginners" question (null: none shown, the question answers Yes).
    void SetUi(UiHooks* ui) { ui_ = ui; }
    void SetBeginners(bool on) { beginners_ = on; }

    // --- state
    bool Editing() const;
    void SetEditing(bool on);
    // The search panel shows only while the board is expanded (".dbd" boards).
    void SetSearchPanelVisible(bool on);
    // The board was re-read or changed by a script: show it anew.
    void Refresh();
    // The corner cell shows the modified flag.
    bool ShowsModified() const;

    // --- commands (the menus' items)
    void Insert(TInsertCommand command);
    void CopySelection();
    void CutSelection();
    void PasteClipboard();
    void DeleteSelection();
    void SortByColumn(int gridColumn);
    void SortByCurrentColumn();
    void Save();
    void SaveAsDialog();
    // Fits the columns to their texts, each at most half the view wide (never
    // narrower than its title); they fit again as the view's width changes,
    // until the user sizes a column. Cut texts show whole in their tips.
    void AdjustColumns();
    void ClearTable();
    // Moves to the row the find text leads to (Number columns) or searches up or down (String columns).
    void FindNumber(const QString& text);
    void FindText(bool down);

    // --- parts, for the window around it and for tests
    QTableView* View() const { return view_; }
    DataTableModel* Model() const { return model_; }
    QToolButton* EditButton() const { return editButton_; }
    QToolButton* MenuButton() const { return menuButton_; }
    QComboBox* SortBox() const { return sortBox_; }
    QLineEdit* FindBox() const { return findBox_; }
    QWidget* FindButtons() const { return findButtons_; }
    // The cell menu as it would open at the current cell (built afresh).
    QMenu* CellMenu();
    QMenu* BoardMenu() const { return boardMenu_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Caps the row titles and (while they are fitted) the columns for the
    // view's present width.
    void fitToWidth();
    void buildToolbar();
    void buildSearchPanel();
    void fillSortBox();
    void updateCorner();
    void updateFindPanel();
    void showCellMenu(const QPoint& pos);
    // The selection, data indexes (the current cell when nothing is selected); false when none.
    bool selection(TCellRange& range) const;
    bool failsToEdit() const;
    void showFailure(const QString& text) const;

    TData& board_;
    DataTableModel* model_;
    QTableView* view_;
    QToolButton* editButton_ = nullptr;
    QToolButton* menuButton_ = nullptr;
    QMenu* boardMenu_ = nullptr;
    QMenu* cellMenu_ = nullptr;
    QWidget* searchPanel_ = nullptr;
    QComboBox* sortBox_ = nullptr;
    QLineEdit* findBox_ = nullptr;
    QWidget* findButtons_ = nullptr;
    UiHooks* ui_ = nullptr;
    bool beginners_ = false;
    // Per fitted column, the width of its title and of its widest text.
    struct FitWidths {
        int title;
        int text;
    };
    std::vector<FitWidths> fitWidths_;
    bool autoFit_ = false;
    bool fitting_ = false;
};

} // namespace kx
