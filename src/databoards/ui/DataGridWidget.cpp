/*
 * Shows a TData table in a QTableView through DataTableModel. User boards get an Edit and Menu
 * toolbar above the grid and can be edited, and other boards with a document get a sort and find
 * panel below it. Edits run inside model_->Apply around TData calls, and the model's tableChanged
 * signal refreshes the corner, the sort box and the find panel. References to cells go out through
 * the OnInsertReference and OnDefineVariable callbacks after DescribeCells and ChooseInsertion
 * decide their form. AdjustColumns measures column widths into fitWidths_, and fitToWidth applies
 * them at each width change until the user sizes a column.
 */
#include "DataGridWidget.h"

#include "CutTextTips.h"
#include "DataTableModel.h"
#include "databoards/Data.h"
#include "databoards/DataOrder.h"
#include "databoards/DataboardError.h"
#include "platform/UiHooks.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QTableView>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>

namespace kx {

namespace {

// Widths in pixels.
constexpr int kDefaultColumnWidth = 54;
constexpr int kUserIndexColumnWidth = 40;

} // namespace

DataGridWidget::DataGridWidget(TData& board, QWidget* parent)
    : QWidget(parent)
    , board_(board)
    , model_(new DataTableModel(board, this))
    , view_(new QTableView(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildToolbar();
    view_->setModel(model_);
    view_->horizontalHeader()->setDefaultSectionSize(kDefaultColumnWidth);
    // Fitting widths looks at a sample of rows: a user board has a thousand.
    view_->horizontalHeader()->setResizeContentsPrecision(200);
    // A user board's row header shows plain numbers and gets a fixed narrow width.
    if (board_.IsUser()) view_->verticalHeader()->setFixedWidth(kUserIndexColumnWidth);
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    view_->setItemDelegate(new CutTextTips(view_));
    // The filter sees the view's resizes and refits the columns.
    view_->installEventFilter(this);
    // A column the user sized keeps its width.
    connect(view_->horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        // fitting_ separates the widths fitToWidth sets from a user's drag; only a drag turns
        // fitting off.
        if (!fitting_) autoFit_ = false;
    });
    layout->addWidget(view_);
    buildSearchPanel();

    connect(view_, &QTableView::doubleClicked, this, [this] {
        // In editing mode a double click opens the cell editor instead of inserting.
        if (!Editing()) Insert(TInsertCommand::DoubleClick);
    });
    connect(view_, &QTableView::customContextMenuRequested, this, &DataGridWidget::showCellMenu);
    connect(model_, &DataTableModel::tableChanged, this, [this] {
        updateCorner();
        // sortBox_ exists only for boards that have the search panel.
        if (sortBox_) sortBox_->setCurrentIndex(sortBox_->findData(board_.SortedColumn()));
        updateFindPanel();
    });

    // The shortcuts belong to the view with WidgetWithChildrenShortcut, so they fire only while
    // the focus is inside the grid.
    const struct {
        QKeySequence key;
        void (DataGridWidget::*command)();
    } keys[] = {{QKeySequence::Cut, &DataGridWidget::CutSelection},
                {QKeySequence::Copy, &DataGridWidget::CopySelection},
                {QKeySequence::Paste, &DataGridWidget::PasteClipboard},
                {QKeySequence::Delete, &DataGridWidget::DeleteSelection}};
    for (const auto& k : keys) {
        auto* action = new QAction(view_);
        action->setShortcut(k.key);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(action, &QAction::triggered, this, k.command);
        view_->addAction(action);
    }
    // Runs last because it uses the model, the toolbar and the sort box built above.
    Refresh();
}

DataGridWidget::~DataGridWidget() = default;

void DataGridWidget::buildToolbar() {
    if (!board_.IsUser()) return;
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(2, 1, 2, 1);
    editButton_ = new QToolButton(bar);
    editButton_->setText(tr("Edit"));
    editButton_->setCheckable(true);
    editButton_->setToolTip(tr("Editing, if On - you can edit, if - Off you can select a range of cells"));
    connect(editButton_, &QToolButton::toggled, this, &DataGridWidget::SetEditing);
    menuButton_ = new QToolButton(bar);
    menuButton_->setText(tr("Menu"));
    menuButton_->setPopupMode(QToolButton::InstantPopup);
    boardMenu_ = new QMenu(menuButton_);
    boardMenu_->addAction(tr("Save"), this, &DataGridWidget::Save);
    boardMenu_->addAction(tr("Save as..."), this, &DataGridWidget::SaveAsDialog);
    boardMenu_->addAction(tr("Adjust Columns"), this, &DataGridWidget::AdjustColumns);
    boardMenu_->addAction(tr("Clear"), this, &DataGridWidget::ClearTable);
    menuButton_->setMenu(boardMenu_);
    row->addWidget(editButton_);
    row->addWidget(menuButton_);
    row->addStretch();
    // Built before the view is added, so the bar sits above the grid; the search panel, added
    // after, sits below it.
    static_cast<QVBoxLayout*>(layout())->addWidget(bar);
}

void DataGridWidget::buildSearchPanel() {
    // Without the panel, sortBox_, findBox_ and findButtons_ stay null, and the methods that use
    // them check for that.
    if (board_.IsUser() || !board_.Document()) return;
    searchPanel_ = new QWidget(this);
    auto* row = new QHBoxLayout(searchPanel_);
    row->setContentsMargins(2, 1, 2, 1);
    sortBox_ = new QComboBox(searchPanel_);
    findBox_ = new QLineEdit(searchPanel_);
    findButtons_ = new QWidget(searchPanel_);
    auto* arrows = new QHBoxLayout(findButtons_);
    arrows->setContentsMargins(0, 0, 0, 0);
    auto* up = new QToolButton(findButtons_);
    up->setArrowType(Qt::UpArrow);
    up->setObjectName(QStringLiteral("findUp"));
    auto* down = new QToolButton(findButtons_);
    down->setArrowType(Qt::DownArrow);
    down->setObjectName(QStringLiteral("findDown"));
    arrows->addWidget(up);
    arrows->addWidget(down);
    row->addWidget(new QLabel(tr("Sort by"), searchPanel_));
    row->addWidget(sortBox_, 1);
    row->addWidget(new QLabel(tr("Find"), searchPanel_));
    row->addWidget(findBox_, 1);
    row->addWidget(findButtons_);
    static_cast<QVBoxLayout*>(layout())->addWidget(searchPanel_);
    fillSortBox();
    // activated fires only on the user's choice, so the code's own setCurrentIndex calls never
    // start a sort.
    connect(sortBox_, &QComboBox::activated, this,
            [this](int i) { SortByColumn(sortBox_->itemData(i).toInt()); });
    // textEdited ignores text set by code, so only typing starts a search.
    connect(findBox_, &QLineEdit::textEdited, this, &DataGridWidget::FindNumber);
    connect(up, &QToolButton::clicked, this, [this] { FindText(false); });
    connect(down, &QToolButton::clicked, this, [this] { FindText(true); });
    updateFindPanel();
}

void DataGridWidget::fillSortBox() {
    if (!sortBox_) return;
    sortBox_->clear();
    for (const int c : board_.SortColumns())
        sortBox_->addItem(board_.Grid().Cell(0, c).trimmed(), c);
    // With no sorted column findData gives -1, so no item is current.
    sortBox_->setCurrentIndex(sortBox_->findData(board_.SortedColumn()));
}

void DataGridWidget::SetSearchPanelVisible(bool on) {
    if (searchPanel_) searchPanel_->setVisible(on);
}

bool DataGridWidget::Editing() const {
    return model_->Editing();
}

void DataGridWidget::SetEditing(bool on) {
    // Boards that are not user boards are never editable.
    on = on && board_.IsUser();
    model_->SetEditing(on);
    // setChecked emits toggled, which calls back here; the guard makes that second call find
    // nothing to change.
    if (editButton_ && editButton_->isChecked() != on) editButton_->setChecked(on);
    if (on) {
        // The selection shrinks to its top-left cell.
        TCellRange range;
        // The selection is read before the mode switch changes it.
        const bool any = selection(range);
        view_->setSelectionMode(QAbstractItemView::SingleSelection);
        view_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::AnyKeyPressed);
        if (any) view_->setCurrentIndex(model_->index(range.top, range.left));
    } else {
        view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
        view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
}

void DataGridWidget::Refresh() {
    model_->Reload();
    // The board's mini help: its first line, then the whole of it.
    view_->setToolTip(board_.Info().MiniHelp.trimmed());
    fillSortBox();
    // A refresh puts a user board back into editing mode.
    SetEditing(board_.IsUser());
    AdjustColumns();
    updateCorner();
}

bool DataGridWidget::ShowsModified() const {
    // The view's corner button is its only button child; `modified` is set on it by updateCorner.
    const auto* corner = view_->findChild<QAbstractButton*>();
    return corner && corner->property("modified").toBool();
}

void DataGridWidget::updateCorner() {
    auto* corner = view_->findChild<QAbstractButton*>();
    if (!corner) return;
    const bool modified = board_.IsModified();
    QPalette palette = view_->palette();
    // A modified board's corner takes the tooltip background colour, and the view's palette
    // returns once the board is saved.
    if (modified) palette.setColor(QPalette::Button, QToolTip::palette().color(QPalette::ToolTipBase));
    corner->setPalette(palette);
    corner->setProperty("modified", modified);
    corner->update();
}

// Gives the bounding rectangle of the selected cells, which for a scattered selection is the box
// around them. With no selection the current cell is used, and the answer is false when there is
// neither.
bool DataGridWidget::selection(TCellRange& range) const {
    const QModelIndexList selected = view_->selectionModel()->selectedIndexes();
    if (selected.isEmpty()) {
        const QModelIndex current = view_->currentIndex();
        if (!current.isValid()) return false;
        range = {current.row(), current.column(), current.row(), current.column()};
        return true;
    }
    // The start values let the first index set all four sides.
    range = {INT_MAX, INT_MAX, -1, -1};
    for (const QModelIndex& i : selected) {
        range.top = std::min(range.top, i.row());
        range.left = std::min(range.left, i.column());
        range.bottom = std::max(range.bottom, i.row());
        range.right = std::max(range.right, i.column());
    }
    return true;
}

void DataGridWidget::showFailure(const QString& text) const {
    if (ui_) ui_->showMessage(text);
}

void DataGridWidget::Insert(TInsertCommand command) {
    if (!OnInsertReference) return;
    TCellRange range;
    const QModelIndex current = view_->currentIndex();
    if (!selection(range) || !current.isValid()) return;
    const TCellInsertTarget field = ActiveField ? ActiveField() : TCellInsertTarget::Expression;
    const auto cells = DescribeCells(board_, current.row(), current.column(), range, field);
    if (!cells) return;
    // For beginners a cell that is not numeric asks first, and No cancels.
    if (!cells->numeric && beginners_ && ui_ &&
        ui_->askYesNo(QString::fromLatin1(kNotNumericQuestion)) == MsgButton::No)
        return;
    const bool hasSelection = ActiveFieldHasSelection && ActiveFieldHasSelection();
    const TInsertAction action = ChooseInsertion(*cells, command, field, hasSelection);
    switch (action.kind) {
    case TInsertAction::Nothing:
        return;
    case TInsertAction::DefineVariable:
        if (OnDefineVariable) {
            OnDefineVariable(action.text, action.description);
            return;
        }
        // Without an OnDefineVariable handler the variable's text is inserted as a reference.
        [[fallthrough]];
    default:
        OnInsertReference(action.text);
    }
}

void DataGridWidget::CopySelection() {
    TCellRange range;
    if (Editing() || !selection(range)) return;
    QString text;
    for (int r = range.top; r <= range.bottom; ++r) {
        QStringList cells;
        for (int c = range.left; c <= range.right; ++c)
            cells << board_.Grid().Cell(r + 1, c + 1);
        // Every row, the last included, ends in CRLF.
        text += cells.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    }
    QApplication::clipboard()->setText(text);
}

// Clipboard and delete commands need a user board in selection mode.
bool DataGridWidget::failsToEdit() const {
    return Editing() || !board_.IsUser();
}

void DataGridWidget::DeleteSelection() {
    TCellRange range;
    if (failsToEdit() || !selection(range)) return;
    // Only the selected cells are cleared, not their bounding box; with no selection the current
    // cell is cleared.
    const QModelIndexList selected = view_->selectionModel()->selectedIndexes();
    model_->Apply([&] {
        if (selected.isEmpty()) board_.EditCell(range.top, range.left, QString());
        for (const QModelIndex& i : selected)
            board_.EditCell(i.row(), i.column(), QString());
        board_.EndEdit();
    });
}

void DataGridWidget::CutSelection() {
    if (failsToEdit()) return;
    // Copying first puts the text on the clipboard before the cells are emptied.
    CopySelection();
    DeleteSelection();
}

void DataGridWidget::PasteClipboard() {
    TCellRange range;
    const QString text = QApplication::clipboard()->text();
    if (failsToEdit() || IsBlankText(text) || !selection(range)) return;
    // Into the selection alone; from a single cell the whole text goes in.
    const int rows = range.Single() ? INT_MAX : range.bottom - range.top + 1;
    const int columns = range.Single() ? INT_MAX : range.right - range.left + 1;
    try {
        model_->Apply([&] {
            board_.PasteText(range.top, range.left, text, rows, columns);
            board_.EndEdit();
        });
    } catch (const EDataboard& e) {
        showFailure(e.message());
    }
}

void DataGridWidget::SortByColumn(int gridColumn) {
    // User boards keep their order.
    if (board_.IsUser()) return;
    board_.SortBy(gridColumn);
    model_->Reload();
    if (sortBox_) sortBox_->setCurrentIndex(sortBox_->findData(board_.SortedColumn()));
    updateFindPanel();
}

void DataGridWidget::SortByCurrentColumn() {
    const QModelIndex current = view_->currentIndex();
    // Model column c is grid column c + 1.
    if (current.isValid()) SortByColumn(current.column() + 1);
}

void DataGridWidget::updateFindPanel() {
    if (!findBox_) return;
    const int column = board_.SortedColumn();
    const auto& doc = board_.Document();
    // The find box needs a valid sorted column. The arrows show only for text order, while number
    // columns are searched as the user types.
    const bool chosen = column >= 0 && doc && column < int(doc->Table.Columns.size());
    findBox_->setEnabled(chosen);
    findButtons_->setVisible(chosen &&
                             SortOrderOf(doc->Table.Columns[std::size_t(column)].Type) == TSortOrder::String);
}

void DataGridWidget::FindNumber(const QString& text) {
    const int column = board_.SortedColumn();
    const auto& doc = board_.Document();
    if (column < 0 || !doc || column >= int(doc->Table.Columns.size())) return;
    if (SortOrderOf(doc->Table.Columns[std::size_t(column)].Type) != TSortOrder::Number) return;
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok) return;
    const int row = FindNumberRow(board_.Grid(), column, value);
    // FindNumberRow gives a grid row, so 1 is taken off. Grid column 0 maps to the first model
    // column through the max.
    view_->setCurrentIndex(model_->index(row - 1, std::max(column, 1) - 1));
}

void DataGridWidget::FindText(bool down) {
    const int column = board_.SortedColumn();
    if (column < 0 || !findBox_ || findBox_->text().isEmpty()) return;
    const QModelIndex current = view_->currentIndex();
    // `from` is the current cell's grid row; with no current cell the search starts at the top
    // going down or at the last row going up.
    const int from = current.isValid() ? current.row() + 1 : (down ? 0 : board_.Grid().RowCount());
    const int row = FindTextRow(board_.Grid(), column, findBox_->text(), from, down);
    // A row of 0 or less means no match, and the current cell stays.
    if (row > 0) view_->setCurrentIndex(model_->index(row - 1, std::max(column, 1) - 1));
}

void DataGridWidget::Save() {
    try {
        board_.SaveAs(QString());
    } catch (const EDataboard& e) {
        showFailure(e.message());
    }
    // The corner is updated even after a failure, so it shows what IsModified says now.
    updateCorner();
}

void DataGridWidget::SaveAsDialog() {
    const QString file =
        PickSaveFile ? PickSaveFile(board_.FileName())
                     : QFileDialog::getSaveFileName(this, tr("Save User Data Board"), board_.FileName(),
                                                    tr("User Data Board (*.dat *.txt *.prn)"));
    // An empty name means the choice was cancelled.
    if (file.isEmpty()) return;
    try {
        board_.SaveAs(file);
    } catch (const EDataboard& e) {
        showFailure(e.message());
    }
    updateCorner();
}

void DataGridWidget::AdjustColumns() {
    // Only the columns that hold data: a user board has 256.
    const int columns = std::min(model_->columnCount(), board_.nCol() + 1);
    const QHeaderView* header = view_->horizontalHeader();
    const QAbstractItemView* view = view_; // where the contents' width is public
    fitWidths_.clear();
    for (int c = 0; c < columns; ++c) {
        const int title = header->isHidden() ? 0 : header->sectionSizeHint(c);
        // The text width is at least the title width; the title width is 0 when the header is
        // hidden.
        fitWidths_.push_back({title, std::max(title, view->sizeHintForColumn(c))});
    }
    // Measuring again turns fitting back on after a user resize.
    autoFit_ = true;
    fitToWidth();
}

void DataGridWidget::fitToWidth() {
    // The view's own width, not the viewport's: a scroll bar that comes or
    // goes with the new widths must not change them again.
    const int shown = std::max(0, view_->width() - 2 * view_->frameWidth());
    if (!board_.IsUser()) {
        // Long row titles (a Misc board's names) take at most a third, so the values show beside them.
        view_->verticalHeader()->setMaximumWidth(std::max(kUserIndexColumnWidth, shown / 3));
        // The view places its headers anew only on its own events.
        QMetaObject::invokeMethod(view_, "updateGeometries");
    }
    if (!autoFit_) return;
    const int limit = shown / 2;
    // fitting_ stays true while the widths are set and returns to its old value on exit, so
    // sectionResized does not turn fitting off.
    const QScopedValueRollback<bool> fitting(fitting_, true);
    for (int c = 0; c < int(fitWidths_.size()); ++c) {
        const FitWidths& w = fitWidths_[size_t(c)];
        view_->setColumnWidth(c, std::max(w.title, std::min(w.text, limit)));
    }
}

bool DataGridWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_ && event->type() == QEvent::Resize) {
        const auto* resize = static_cast<QResizeEvent*>(event);
        // Height changes leave the widths alone.
        if (resize->size().width() != resize->oldSize().width()) fitToWidth();
    }
    // The event is never consumed, so the view still handles its resize.
    return QWidget::eventFilter(watched, event);
}

void DataGridWidget::ClearTable() {
    model_->Apply([this] { board_.Clear(); });
}

QMenu* DataGridWidget::CellMenu() {
    // A fresh menu is built for each request, with its enabled states taken from the current
    // selection.
    delete cellMenu_;
    cellMenu_ = new QMenu(this);
    TCellRange range;
    const bool any = selection(range);
    const bool single = any && range.Single();
    const bool variableActive = ActiveField && ActiveField() == TCellInsertTarget::Variable;
    // Edit commands need a user board in selection mode.
    const bool user = board_.IsUser() && !Editing();
    auto add = [this](const QString& text, bool enabled, auto slot) {
        QAction* a = cellMenu_->addAction(text, this, slot);
        a->setEnabled(enabled);
        return a;
    };
    // Inserting as a variable needs a single cell unless the active field is a variable field.
    add(tr("Insert as Variable"), any && (single || variableActive),
        [this] { Insert(TInsertCommand::AsVariable); });
    add(tr("Insert as Value"), single, [this] { Insert(TInsertCommand::AsValue); });
    add(tr("Insert as Matrix Element"), any, [this] { Insert(TInsertCommand::AsMatrixElement); });
    add(tr("Sort by that column"), !board_.IsUser() && any, &DataGridWidget::SortByCurrentColumn);
    cellMenu_->addSeparator();
    add(tr("Cut "), user && any, &DataGridWidget::CutSelection)->setShortcut(QKeySequence::Cut);
    add(tr("Copy"), !Editing() && any, &DataGridWidget::CopySelection)->setShortcut(QKeySequence::Copy);
    add(tr("Paste"), user && any && !IsBlankText(QApplication::clipboard()->text()),
        &DataGridWidget::PasteClipboard)
        ->setShortcut(QKeySequence::Paste);
    add(tr("Delete"), user && any, &DataGridWidget::DeleteSelection)->setShortcut(QKeySequence::Delete);
    return cellMenu_;
}

void DataGridWidget::showCellMenu(const QPoint& pos) {
    // No menu is shown while the grid is in editing mode.
    if (Editing()) return;
    const QModelIndex clicked = view_->indexAt(pos);
    if (!clicked.isValid()) return;
    // The clicked cell becomes current unless it lies inside the selection.
    if (!view_->selectionModel()->isSelected(clicked))
        view_->setCurrentIndex(clicked);
    else
        view_->selectionModel()->setCurrentIndex(clicked, QItemSelectionModel::NoUpdate);
    CellMenu()->popup(view_->viewport()->mapToGlobal(pos));
}

} // namespace kx
