/*
 * TfrmOpenDialog is a file chooser with south-side tabs: Common, Groups, Functions, Databases,
 * Tools and User Data. Each tab has a table in lists_ indexed by Page, and the tab index is cast
 * to Page. Board tabs keep, per row, a pointer to a TBrdItem held by catalog_ in boardRows_. User
 * Data rows are copies in userRows_. The Common tab shows catalog_.Common() filtered by kind
 * checks and keywords. Both folder trees share one QFileSystemModel. Prepare must run before exec,
 * and OpenDialogExecute does this. "More" shows a details panel for the current row. Accepting
 * stores the chosen path in result_ and gives the user folder back through the caller's pointer.
 */
#include "OpenDialog.h"

#include "MiniHelpText.h"
#include "boards/groups/BoardDetails.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

namespace kx {

namespace {
// How much taller the dialog grows when "More" shows the details.
constexpr int DetailsHeight = 220;

// A read-only table that selects single whole rows, with the given column headers and no row
// numbers.
QTableWidget* twoColumns(const QString& first, const QString& second, QWidget* parent = nullptr) {
    auto* table = new QTableWidget(0, 2, parent);
    table->setHorizontalHeaderLabels({first, second});
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return table;
}

// Replaces both cells of an existing row. The caller sets the row count first.
void setRow(QTableWidget* table, int row, const QString& first, const QString& second) {
    table->setItem(row, 0, new QTableWidgetItem(first));
    table->setItem(row, 1, new QTableWidgetItem(second));
}

// Adds a trailing '/' when missing. For example, "/a/b" becomes "/a/b/", while "/a/b/" is
// unchanged.
QString withSlash(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}
} // namespace

// userFolder may be null. When given, it seeds the User Data folder in Prepare and receives the
// folder on acceptance.
TfrmOpenDialog::TfrmOpenDialog(QString root, QWidget* parent, QString* userFolder)
    : QDialog(parent)
    , root_(std::move(root))
    , userFolderOption_(userFolder) {
    setObjectName(QStringLiteral("frmOpenDialog"));
    setWindowTitle(QStringLiteral("Open Board / Group"));
    resize(640, 480);
    folders_ = new QFileSystemModel(this);
    // Only directories and drives are listed. The tables' files come from the catalog and from
    // ListUserData, not from this model.
    folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    folders_->setRootPath(QDir::rootPath());

    auto* column = new QVBoxLayout(this);
    pcMain_ = new QTabWidget(this);
    pcMain_->setObjectName(QStringLiteral("pcMain"));
    pcMain_->setTabPosition(QTabWidget::South);
    pcMain_->addTab(makeCommonPage(), QStringLiteral("Common"));
    pcMain_->addTab(makeFolderPage(Groups, stvGroups_), QStringLiteral("Groups"));
    // Tabs are added in the order of Page, which currentPage relies on when it casts the tab
    // index.
    const char* pageNames[] = {"Functions", "Databases", "Tools"};
    for (int p = Functions; p <= Tools; ++p) {
        lists_[size_t(p)] = twoColumns(QStringLiteral("Filename"), QStringLiteral("Description"));
        pcMain_->addTab(lists_[size_t(p)], QString::fromLatin1(pageNames[p - Functions]));
    }
    pcMain_->addTab(makeFolderPage(UserData, stvUser_), QStringLiteral("User Data"));
    for (size_t p = 0; p < lists_.size(); ++p) {
        QTableWidget* table = lists_[p];
        // A double click accepts the row. Moving the current cell refreshes the details.
        connect(table, &QTableWidget::cellDoubleClicked, this, [this] { acceptSelection(); });
        connect(table, &QTableWidget::currentCellChanged, this, [this] { showDetails(); });
        auto* copy = new QAction(QStringLiteral("Copy"), table);
        // p is captured by value, so each table's Copy action copies its own page.
        connect(copy, &QAction::triggered, this, [this, p] { copyList(Page(p)); });
        table->addAction(copy);
        table->setContextMenuPolicy(Qt::ActionsContextMenu);
    }
    connect(pcMain_, &QTabWidget::currentChanged, this, [this] { showDetails(); });
    column->addWidget(pcMain_, 1);
    detailsPanel_ = makeDetails();
    // The details panel starts hidden. showMore shows it and grows the dialog.
    detailsPanel_->hide();
    column->addWidget(detailsPanel_);
    makeButtons(column);
}

QWidget* TfrmOpenDialog::makeCommonPage() {
    auto* common = new QWidget;
    auto* commonRow = new QHBoxLayout(common);
    auto* filters = new QVBoxLayout;
    const char* kindNames[] = {"Groups", "Function boards", "Data boards", "Tool boards"};
    for (size_t k = 0; k < kindChecks_.size(); ++k) {
        kindChecks_[k] = new QCheckBox(QString::fromLatin1(kindNames[k]), common);
        kindChecks_[k]->setChecked(true);
        // Check index k is the index into catalog_.KindsShown. A toggle refills the keywords and
        // rebuilds the Common list.
        connect(kindChecks_[k], &QCheckBox::toggled, this, [this, k](bool on) {
            catalog_.KindsShown[k] = on;
            fillKeywords();
            rebuildCommon();
        });
        filters->addWidget(kindChecks_[k]);
    }
    chkKeyWords_ = new QCheckBox(QStringLiteral("Keywords"), common);
    connect(chkKeyWords_, &QCheckBox::toggled, this, [this](bool on) {
        catalog_.KeywordsOn = on;
        fillKeywords();
        rebuildCommon();
    });
    filters->addWidget(chkKeyWords_);
    clbKeywords_ = new QListWidget(common);
    clbKeywords_->setObjectName(QStringLiteral("clbKeywords"));
    // itemChanged fires for check toggles and also while fillKeywords builds the list.
    // keywordsChanged ignores the latter through filling_.
    connect(clbKeywords_, &QListWidget::itemChanged, this, [this] { keywordsChanged(); });
    filters->addWidget(clbKeywords_, 1);
    auto* checkAll = new QPushButton(QStringLiteral("Check All"), common);
    auto* uncheckAll = new QPushButton(QStringLiteral("Uncheck All"), common);
    connect(checkAll, &QPushButton::clicked, this, [this] {
        catalog_.CheckAll();
        fillKeywords();
        rebuildCommon();
    });
    connect(uncheckAll, &QPushButton::clicked, this, [this] {
        catalog_.UncheckAll();
        fillKeywords();
        rebuildCommon();
    });
    filters->addWidget(checkAll);
    filters->addWidget(uncheckAll);
    commonRow->addLayout(filters);
    lists_[Common] = twoColumns(QStringLiteral("Filename"), QStringLiteral("Description"), common);
    commonRow->addWidget(lists_[Common], 1);
    return common;
}

// A list beside the folder tree its files come from.
QWidget* TfrmOpenDialog::makeFolderPage(Page page, QTreeView*& tree) {
    auto* splitter = new QSplitter(Qt::Horizontal);
    tree = new QTreeView(splitter);
    tree->setObjectName(page == Groups ? QStringLiteral("stvGroups") : QStringLiteral("stvUser"));
    tree->setModel(folders_);
    // Only the name column of the model stays visible.
    for (int c = 1; c < folders_->columnCount(); ++c)
        tree->hideColumn(c);
    tree->setHeaderHidden(true);
    connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this, page](const QModelIndex& current) {
                // Selections made by selectInTree are ignored through filling_. A user's pick
                // reloads the Groups catalog or the User Data list.
                if (filling_ || !current.isValid()) return;
                const QString folder = folders_->filePath(current);
                page == Groups ? setGroupFolder(folder) : setUserFolder(folder);
            });
    // User Data rows show a file's first line instead of a description.
    lists_[size_t(page)] =
        page == UserData ? twoColumns(QStringLiteral("Filename"), QStringLiteral("First line"), splitter)
                         : twoColumns(QStringLiteral("Filename"), QStringLiteral("Description"), splitter);
    splitter->setStretchFactor(1, 1);
    return splitter;
}

QWidget* TfrmOpenDialog::makeDetails() {
    pcDetails_ = new QTabWidget;
    pcDetails_->setObjectName(QStringLiteral("pcDetails"));
    // The panel's minimum is a little below the height that showMore adds.
    pcDetails_->setMinimumHeight(DetailsHeight - 20);
    reMiniHelp_ = new QTextEdit;
    reMiniHelp_->setObjectName(QStringLiteral("reMiniHelp"));
    reMiniHelp_->setReadOnly(true);
    vleInfo_ = twoColumns(QStringLiteral("Key"), QStringLiteral("Value"));
    vleInfo_->setObjectName(QStringLiteral("vleInfo"));
    vleItems_ = twoColumns(QStringLiteral("Item"), QStringLiteral("Description"));
    vleItems_->setObjectName(QStringLiteral("vleItems"));
    auto* grid = new QWidget;
    auto* gridColumn = new QVBoxLayout(grid);
    gridColumn->setContentsMargins(0, 0, 0, 0);
    userDataNote_ = new QLabel(grid);
    userDataNote_->setWordWrap(true);
    userDataNote_->hide();
    sgUserData_ = new QTableWidget(grid);
    sgUserData_->setObjectName(QStringLiteral("sgUserData"));
    sgUserData_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridColumn->addWidget(userDataNote_);
    gridColumn->addWidget(sgUserData_, 1);
    // Tab order must match MiniHelpPage to GridPage, which showDetailPages uses as tab indexes.
    pcDetails_->addTab(reMiniHelp_, QStringLiteral("MiniHelp"));
    pcDetails_->addTab(vleInfo_, QStringLiteral("Info+"));
    pcDetails_->addTab(vleItems_, QStringLiteral("Items"));
    pcDetails_->addTab(grid, QStringLiteral("User Data"));
    return pcDetails_;
}

void TfrmOpenDialog::makeButtons(QVBoxLayout* column) {
    auto* bottom = new QHBoxLayout;
    bMore_ = new QPushButton(QStringLiteral("More"), this);
    bMore_->setCheckable(true);
    // Not auto-default, so Enter in the dialog does not toggle More.
    bMore_->setAutoDefault(false);
    connect(bMore_, &QPushButton::toggled, this, [this](bool on) { showMore(on); });
    bottom->addWidget(bMore_);
    bottom->addWidget(new QLabel(QStringLiteral("Find"), this));
    eFind_ = new QLineEdit(this);
    findUp_ = new QToolButton(this);
    findUp_->setArrowType(Qt::UpArrow);
    findDown_ = new QToolButton(this);
    findDown_->setArrowType(Qt::DownArrow);
    connect(findUp_, &QToolButton::clicked, this, [this] { findNext(false); });
    connect(findDown_, &QToolButton::clicked, this, [this] { findNext(true); });
    connect(eFind_, &QLineEdit::textChanged, this, [this](const QString& t) {
        // The find arrows are enabled only while the find text has a non-space character.
        findUp_->setEnabled(!t.trimmed().isEmpty());
        findDown_->setEnabled(!t.trimmed().isEmpty());
    });
    findUp_->setEnabled(false);
    findDown_->setEnabled(false);
    bottom->addWidget(eFind_);
    bottom->addWidget(findUp_);
    bottom->addWidget(findDown_);
    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { acceptSelection(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [this] { Q_EMIT helpRequested(HelpTopic); });
    bottom->addWidget(buttons);
    column->addLayout(bottom);
}

void TfrmOpenDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        Q_EMIT helpRequested(HelpTopic);
        return;
    }
    QDialog::keyPressEvent(event);
}

TfrmOpenDialog::Page TfrmOpenDialog::currentPage() const {
    return Page(pcMain_->currentIndex());
}

void TfrmOpenDialog::showRows(Page page, std::vector<const TBrdItem*> rows) {
    QTableWidget* table = lists_[size_t(page)];
    // Signals are blocked while refilling, so currentCellChanged does not fire row by row. The
    // cleared current cell leaves no selection and triggers no details.
    const QSignalBlocker quiet(table);
    table->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r)
        setRow(table, r, QFileInfo(rows[size_t(r)]->Path).fileName(), rows[size_t(r)]->Description());
    // The pointers are kept parallel to the table rows. They stay valid only while catalog_ holds
    // the same lists.
    boardRows_[size_t(page)] = std::move(rows);
    table->setCurrentCell(-1, -1);
}

void TfrmOpenDialog::fillKindLists() {
    const std::pair<Page, TCatalogKind> pages[] = {{Groups, TCatalogKind::Group},
                                                   {Functions, TCatalogKind::Function},
                                                   {Databases, TCatalogKind::Data},
                                                   {Tools, TCatalogKind::Tool}};
    for (const auto& [page, kind] : pages) {
        std::vector<const TBrdItem*> rows;
        // One row per catalog item of the page's kind, in catalog order.
        for (const TBrdItem& item : catalog_.List(kind))
            rows.push_back(&item);
        showRows(page, std::move(rows));
    }
}

void TfrmOpenDialog::fillUserList() {
    // Entries are copied, so the table and userRows_ share indexes.
    userRows_ = ListUserData(userFolder_);
    QTableWidget* table = lists_[UserData];
    const QSignalBlocker quiet(table);
    table->setRowCount(int(userRows_.size()));
    for (int r = 0; r < int(userRows_.size()); ++r)
        setRow(table, r, userRows_[size_t(r)].FileName, userRows_[size_t(r)].FirstLine);
    table->setCurrentCell(-1, -1);
    // The blocked signals skip the details refresh, so it is done here when User Data is showing.
    if (currentPage() == UserData) showDetails();
}

void TfrmOpenDialog::fillKeywords() {
    filling_ = true;
    clbKeywords_->clear();
    // The keyword list is empty and disabled while the keyword filter is off.
    clbKeywords_->setEnabled(catalog_.KeywordsOn);
    if (catalog_.KeywordsOn) {
        for (const QString& line : catalog_.KeywordCounts()) {
            auto* item = new QListWidgetItem(line, clbKeywords_);
            // A line such as "math (12)" yields the word "math". Without " (" the index is -1, and
            // left then returns the whole line.
            const QString word = line.left(line.lastIndexOf(QStringLiteral(" (")));
            item->setData(Qt::UserRole, word);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(catalog_.CheckedKeywords.contains(word) ? Qt::Checked : Qt::Unchecked);
        }
    }
    filling_ = false;
}

void TfrmOpenDialog::keywordsChanged() {
    if (filling_) return;
    catalog_.CheckedKeywords.clear();
    // The checked set is rebuilt from the list's current checks.
    for (int i = 0; i < clbKeywords_->count(); ++i)
        if (clbKeywords_->item(i)->checkState() == Qt::Checked)
            catalog_.CheckedKeywords << clbKeywords_->item(i)->data(Qt::UserRole).toString();
    rebuildCommon();
}

void TfrmOpenDialog::rebuildCommon() {
    showRows(Common, catalog_.Common());
    showDetails();
}

void TfrmOpenDialog::refreshBoardLists() {
    // Every page's rows point into the catalog: all are replaced before any is shown.
    fillKindLists();
    // With the filter off, every keyword is checked, so switching the filter on shows everything.
    if (!catalog_.KeywordsOn) catalog_.CheckAll();
    fillKeywords();
    rebuildCommon();
}

void TfrmOpenDialog::selectInTree(QTreeView* tree, const QString& folder) {
    filling_ = true;
    // cleanPath drops the trailing slash the folders carry, for example "/a/b/" becomes "/a/b",
    // before the model looks the path up.
    const QModelIndex index = folders_->index(QDir::cleanPath(folder));
    // Runs with filling_ set, so the tree's currentChanged handler does not call setGroupFolder or
    // setUserFolder again.
    tree->setCurrentIndex(index);
    tree->scrollTo(index);
    filling_ = false;
}

void TfrmOpenDialog::setGroupFolder(const QString& folder) {
    groupFolder_ = withSlash(folder);
    selectInTree(stvGroups_, groupFolder_);
    // A new group folder reloads the catalog, and with it all board tabs, since their row pointers
    // may all change.
    catalog_.LoadGroups(groupFolder_);
    refreshBoardLists();
}

void TfrmOpenDialog::setUserFolder(const QString& folder) {
    userFolder_ = withSlash(folder);
    selectInTree(stvUser_, userFolder_);
    // The user folder affects only the User Data tab.
    fillUserList();
}

void TfrmOpenDialog::Prepare(int page) {
    {
        // The checkbox is reset with signals blocked, so its handler does not refill the lists
        // before the catalog is loaded.
        const QSignalBlocker quiet(chkKeyWords_);
        chkKeyWords_->setChecked(false);
        catalog_.KeywordsOn = false;
    }
    groupFolder_ = root_ + QStringLiteral("Groups/");
    const QString kept = userFolderOption_ ? *userFolderOption_ : userFolder_;
    // The caller's folder is used, or else the last one, if it names an existing directory.
    // Otherwise the default is used. For example, root "/k/" with nothing kept gives "/k/Data/".
    userFolder_ =
        withSlash(!kept.isEmpty() && QFileInfo(kept).isDir() ? kept : root_ + QStringLiteral("Data/"));
    selectInTree(stvGroups_, groupFolder_);
    selectInTree(stvUser_, userFolder_);
    catalog_.Load(root_, groupFolder_);
    // Listed files start with every keyword checked, for when the filter is switched on.
    refreshBoardLists();
    fillUserList();
    // An out-of-range page leaves the current tab as it is.
    if (page >= Common && page <= UserData) pcMain_->setCurrentIndex(page);
    result_.clear();
}

bool TfrmOpenDialog::OpenDialogExecute(int page) {
    Prepare(page);
    return exec() == QDialog::Accepted;
}

QStringList TfrmOpenDialog::miniHelps(Page page) const {
    QStringList helps;
    // The list returned matches the page's rows index for index, as findNext needs.
    if (page == UserData) {
        for (const TUserDataEntry& entry : userRows_)
            helps << entry.MiniHelp;
    } else {
        for (const TBrdItem* item : boardRows_[size_t(page)])
            helps << item->Info.MiniHelp;
    }
    return helps;
}

void TfrmOpenDialog::findNext(bool down) {
    const Page page = currentPage();
    QTableWidget* table = lists_[size_t(page)];
    const QStringList helps = miniHelps(page);
    // Without a current row the search starts just outside the list in the search direction. For
    // example, with 5 rows, down starts from -1 and up from 5.
    const int from = table->currentRow() >= 0 ? table->currentRow() : (down ? -1 : int(helps.size()));
    const int found = FindMiniHelp(helps, from, eFind_->text(), down);
    // Only a non-negative result moves the selection.
    if (found >= 0) table->selectRow(found);
}

void TfrmOpenDialog::copyList(Page page) {
    const QTableWidget* table = lists_[size_t(page)];
    std::vector<QStringList> rows;
    const auto text = [table](int r, int c) {
        // Missing cells copy as empty text.
        return table->item(r, c) ? table->item(r, c)->text() : QString();
    };
    for (int r = 0; r < table->rowCount(); ++r)
        rows.push_back({text(r, 0), text(r, 1)});
    QGuiApplication::clipboard()->setText(RowsAsText(rows));
}

const TBrdItem* TfrmOpenDialog::selectedBoard() const {
    const Page page = currentPage();
    if (page == UserData) return nullptr;
    const int row = lists_[size_t(page)]->currentRow();
    const auto& rows = boardRows_[size_t(page)];
    // Null on the User Data page, with no current row, or with a row outside the stored pointers.
    return row >= 0 && row < int(rows.size()) ? rows[size_t(row)] : nullptr;
}

const TUserDataEntry* TfrmOpenDialog::selectedUserData() const {
    if (currentPage() != UserData) return nullptr;
    const int row = lists_[UserData]->currentRow();
    return row >= 0 && row < int(userRows_.size()) ? &userRows_[size_t(row)] : nullptr;
}

void TfrmOpenDialog::showMore(bool on) {
    // Returns when the panel already matches, so the height changes once per toggle. For example,
    // 480 becomes 700 with More on and 480 again with it off.
    if (detailsPanel_->isHidden() != on) return;
    const int wanted = height() + (on ? DetailsHeight : -DetailsHeight);
    detailsPanel_->setVisible(on);
    // The new minimum size first, as the dialog may not be shown yet.
    layout()->invalidate();
    layout()->activate();
    resize(width(), wanted);
    showDetails();
}

void TfrmOpenDialog::showDetails() {
    // bMore_ is null until makeButtons runs, and nothing is shown while More is off.
    if (!bMore_ || !bMore_->isChecked()) return;
    reMiniHelp_->clear();
    vleInfo_->setRowCount(0);
    vleItems_->setRowCount(0);
    sgUserData_->clear();
    sgUserData_->setRowCount(0);
    sgUserData_->setColumnCount(0);
    userDataNote_->hide();
    // Each selection function checks the current page, so at most one of these two fills the
    // cleared panel.
    if (const TUserDataEntry* entry = selectedUserData()) showUserDataDetails(*entry);
    if (const TBrdItem* item = selectedBoard()) showBoardDetails(*item);
}

void TfrmOpenDialog::showDetailPages(const TDetailPages& shown) {
    const bool visible[] = {shown.MiniHelp, shown.Info, shown.Items, shown.Grid};
    for (int page = MiniHelpPage; page <= GridPage; ++page)
        pcDetails_->setTabVisible(page, visible[page]);
    // If the current tab was hidden, the first visible tab becomes current.
    if (!visible[pcDetails_->currentIndex()])
        pcDetails_->setCurrentIndex(int(std::find(std::begin(visible), std::end(visible), true) - visible));
}

void TfrmOpenDialog::showBoardDetails(const TBrdItem& item) {
    showDetailPages(
        DetailPagesFor(item.Kind == TCatalogKind::Group ? TDetailSubject::Group : TDetailSubject::Board));
    ShowMiniHelpText(*reMiniHelp_, item.Info.MiniHelp);
    const TDetailRows info = InfoRows(item.Info);
    vleInfo_->setRowCount(int(info.size()));
    for (int r = 0; r < int(info.size()); ++r)
        setRow(vleInfo_, r, info[size_t(r)].Name, info[size_t(r)].Value);
    const TDetailRows items = ItemRows(item.Items);
    vleItems_->setRowCount(int(items.size()));
    for (int r = 0; r < int(items.size()); ++r)
        setRow(vleItems_, r, items[size_t(r)].Name, items[size_t(r)].Value);
}

void TfrmOpenDialog::showUserDataDetails(const TUserDataEntry& entry) {
    showDetailPages(DetailPagesFor(TDetailSubject::UserData));
    // The preview is read from the file each time a User Data row is shown.
    const TUserDataPreview preview = PreviewUserData(UserDataPath(userFolder_, entry.FileName));
    // A preview error replaces the grid with the error note.
    if (!preview.Error.isEmpty()) {
        userDataNote_->setText(preview.Error);
        userDataNote_->show();
        return;
    }
    // A cut preview is labelled with the shown and full sizes. For example, 100 × 20 might be
    // shown of 5000 × 40.
    if (preview.Cut()) {
        userDataNote_->setText(QStringLiteral("The first %1 rows and %2 columns of %3 × %4 are shown.")
                                   .arg(preview.Cells.size())
                                   .arg(preview.Cells.empty() ? 0 : preview.Cells.front().size())
                                   .arg(preview.Rows)
                                   .arg(preview.Columns));
        userDataNote_->show();
    }
    sgUserData_->setRowCount(int(preview.Cells.size()));
    sgUserData_->setColumnCount(preview.Cells.empty() ? 0 : int(preview.Cells.front().size()));
    for (int r = 0; r < int(preview.Cells.size()); ++r)
        for (int c = 0; c < preview.Cells[size_t(r)].size(); ++c)
            if (!preview.Cells[size_t(r)][c].isEmpty())
                sgUserData_->setItem(r, c, new QTableWidgetItem(preview.Cells[size_t(r)][c]));
}

void TfrmOpenDialog::acceptSelection() {
    result_.clear();
    // The path comes from whichever selection the current page has. With neither, result_ stays
    // empty and the dialog still accepts.
    if (const TUserDataEntry* entry = selectedUserData())
        result_ = UserDataPath(userFolder_, entry->FileName);
    if (const TBrdItem* item = selectedBoard()) result_ = item->Path;
    // The user folder goes back to the caller only on acceptance.
    if (userFolderOption_) *userFolderOption_ = userFolder_;
    accept();
}

} // namespace kx
