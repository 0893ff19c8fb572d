#pragma once
// "Edit Group of Boards" / "New Group of Boards": a group's name, mini help,
// keywords and hyperlink. The checks are TGroupEditForm's; this dialog shows them.

#include "boards/groups/GroupEditForm.h"

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace kx {

class UiHooks;

class TfrmNewGrp : public QDialog {
    Q_OBJECT
public:
    // The hooks show the messages of OK; they must outlive the dialog.
    explicit TfrmNewGrp(UiHooks& ui, QWidget* parent = nullptr);

    // Shows the form (its caption, directory and texts) without running the dialog.
    void Prepare(const TGroupEditForm& form);
    // Runs the dialog: the edit when accepted, nothing when cancelled.
    std::optional<TGroupEdit> Execute(const TGroupEditForm& form);
    // The edit of the texts shown.
    TGroupEdit Result() const;

    QLineEdit* nameEdit() const { return eName_; }
    QLabel* directoryLabel() const { return lblDirectory_; }
    QPlainTextEdit* miniHelpMemo() const { return mMiniHelp_; }
    QTableWidget* grid() const { return vleGeneral_; }
    QPushButton* okButton() const { return bbOK_; }
    QPushButton* cancelButton() const { return bbCancel_; }
    QPushButton* helpButton() const { return bbHelp_; }

    enum GridRow { KeywordsRow = 0, HyperlinkRow = 1 };

signals:
    void helpRequested(int topic);

private:
    void okClicked();
    QString gridValue(int row) const;

    UiHooks& ui_;
    TGroupEditForm form_;
    QLineEdit* eName_;
    QLabel* lblDirectory_;
    QPlainTextEdit* mMiniHelp_;
    QTableWidget* vleGeneral_;
    QPushButton* bbOK_;
    QPushButton* bbCancel_;
    QPushButton* bbHelp_;
};

} // namespace kx
