#pragma once
// "Open Board / Group": the group and board files on disk with their
// descriptions, by kind and on a common page filtered by kind and keyword,
// the user data files of a folder, and the details of the selected file.
// What is listed, filtered and shown is the logic's (TBoardCatalog,
// UserDataList, BoardDetails); this dialog shows it.

#include "boards/groups/BoardCatalog.h"
#include "boards/groups/BoardDetails.h"
#include "boards/groups/UserDataList.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTextEdit;
class QToolButton;
class QTreeView;
class QVBoxLayout;

namespace kx {

class TfrmOpenDialog : public QDialog {
    Q_OBJECT
public:
    enum Page { Common = 0, Groups = 1, Functions = 2, Databases = 3, Tools = 4, UserData = 5 };
    // The detail pages shown by "More", in their order.
    enum DetailPage { MiniHelpPage = 0, InfoPage = 1, ItemsPage = 2, GridPage = 3 };
    static constexpr int HelpTopic = 3110;

    // `root` is the installation root ("/"-terminated). `userFolder` is the
    // user-data folder kept in the options: read when the dialog opens, set
    // to the folder chosen on OK (null: the dialog keeps its own).
    explicit TfrmOpenDialog(QString root, QWidget* parent = nullptr, QString* userFolder = nullptr);

    // Reads the files and shows `page` (outside the pages: the last one shown);
    // true on OK, with the chosen file's full path in Result().
    bool OpenDialogExecute(int page);
    // The same, without running the dialog.
    void Prepare(int page);
    const QString& Result() const { return result_; }

    TBoardCatalog& catalog() { return catalog_; }
    QTabWidget* pages() const { return pcMain_; }
    QTableWidget* list(Page page) const { return lists_[size_t(page)]; }
    QCheckBox* kindCheck(TCatalogKind kind) const { return kindChecks_[size_t(kind)]; }
    QCheckBox* keywordsCheck() const { return chkKeyWords_; }
    QListWidget* keywords() const { return clbKeywords_; }
    QLineEdit* findEdit() const { return eFind_; }
    QToolButton* findButton(bool down) const { return down ? findDown_ : findUp_; }
    QPushButton* moreButton() const { return bMore_; }
    QTabWidget* details() const { return pcDetails_; }
    QTextEdit* miniHelpView() const { return reMiniHelp_; }
    QTableWidget* infoView() const { return vleInfo_; }
    QTableWidget* itemsView() const { return vleItems_; }
    QTableWidget* userDataGrid() const { return sgUserData_; }
    // The grid's note: the reader's message for a file it refuses, or how much is shown.
    QLabel* userDataNote() const { return userDataNote_; }

    // The folders the "Groups" and "User Data" lists come from; setting one
    // selects it in its tree and lists its files.
    const QString& groupFolder() const { return groupFolder_; }
    const QString& userFolder() const { return userFolder_; }
    void setGroupFolder(const QString& folder);
    void setUserFolder(const QString& folder);

    // The Find arrows.
    void findNext(bool down);
    // "Copy": the page's list as text on the clipboard.
    void copyList(Page page);
    // OK: the selected row's file.
    void acceptSelection();

Q_SIGNALS:
    void helpRequested(int topic);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* makeCommonPage();
    QWidget* makeFolderPage(Page page, QTreeView*& tree);
    QWidget* makeDetails();
    void makeButtons(QVBoxLayout* column);
    void fillKindLists();
    void fillUserList();
    void rebuildCommon();
    void refreshBoardLists();
    void fillKeywords();
    void keywordsChanged();
    void showRows(Page page, std::vector<const TBrdItem*> rows);
    void showDetails();
    void showDetailPages(const TDetailPages& shown);
    void showBoardDetails(const TBrdItem& item);
    void showUserDataDetails(const TUserDataEntry& entry);
    void showMore(bool on);
    void selectInTree(QTreeView* tree, const QString& folder);
    const TBrdItem* selectedBoard() const;
    const TUserDataEntry* selectedUserData() const;
    QStringList miniHelps(Page page) const;
    Page currentPage() const;

    QString root_;
    QString* userFolderOption_;
    QString groupFolder_;
    QString userFolder_;
    TBoardCatalog catalog_;
    std::array<std::vector<const TBrdItem*>, 5> boardRows_; // the rows of the board pages
    std::vector<TUserDataEntry> userRows_;
    QFileSystemModel* folders_;
    QTabWidget* pcMain_;
    std::array<QTableWidget*, 6> lists_{};
    std::array<QCheckBox*, 4> kindChecks_{};
    QCheckBox* chkKeyWords_;
    QListWidget* clbKeywords_;
    QTreeView* stvGroups_;
    QTreeView* stvUser_;
    QLineEdit* eFind_;
    QToolButton* findUp_;
    QToolButton* findDown_;
    QPushButton* bMore_;
    QWidget* detailsPanel_;
    QTabWidget* pcDetails_;
    QTextEdit* reMiniHelp_;
    QTableWidget* vleInfo_;
    QTableWidget* vleItems_;
    QTableWidget* sgUserData_;
    QLabel* userDataNote_;
    QString result_;
    bool filling_ = false;
};

} // namespace kx
