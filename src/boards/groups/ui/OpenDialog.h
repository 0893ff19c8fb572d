#pragma once
// "Open Board / Group": the group and board files on disk with their
// descriptions, by kind and on a common page filtered by kind and keyword.
// What is listed and filtered is TBoardCatalog's; this dialog shows it.

#include "boards/groups/BoardCatalog.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QTabWidget;
class QTableWidget;

namespace kx {

class TfrmOpenDialog : public QDialog {
    Q_OBJECT
public:
    enum Page { Common = 0, Groups = 1, Functions = 2, Databases = 3, Tools = 4 };

    // `root` is the installation root ("/"-terminated).
    explicit TfrmOpenDialog(QString root, QWidget* parent = nullptr);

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
    // The Find arrows.
    void findNext(bool down);
    // OK: the selected row's file.
    void acceptSelection();

private:
    void fillKindLists();
    void rebuildCommon();
    void fillKeywords();
    void keywordsChanged();
    void showRows(QTableWidget* table, const std::vector<const TBrdItem*>& rows);

    QString root_;
    TBoardCatalog catalog_;
    std::vector<const TBrdItem*> commonRows_;
    QTabWidget* pcMain_;
    std::array<QTableWidget*, 5> lists_{};
    std::array<QCheckBox*, 4> kindChecks_{};
    QCheckBox* chkKeyWords_;
    QListWidget* clbKeywords_;
    QLineEdit* eFind_;
    QString result_;
    bool filling_ = false;
};

} // namespace kx
