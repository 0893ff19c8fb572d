/*
 * TfrmNewGrp edits a TGroupEditForm through a name line edit, a directory label, a mini-help memo
 * and a two-row keywords/hyperlink grid. Prepare copies a form into the widgets. Result builds a
 * form from the widgets, starting from the prepared one, and asks it for the TGroupEdit. OK runs
 * TGroupEditForm::CheckName and closes only when no refusal text comes back. A refusal is shown
 * through UiHooks. Execute chains Prepare, exec and Result.
 */
#include "NewGroupDialog.h"

#include "platform/UiHooks.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kx {

TfrmNewGrp::TfrmNewGrp(UiHooks& ui, QWidget* parent)
    : QDialog(parent)
    , ui_(ui)
    , form_(QString()) {
    setObjectName(QStringLiteral("frmNewGrp"));
    eName_ = new QLineEdit;
    eName_->setObjectName(QStringLiteral("eName"));
    auto* nameLabel = new QLabel(QStringLiteral("&Name"));
    nameLabel->setBuddy(eName_);
    lblDirectory_ = new QLabel;
    lblDirectory_->setObjectName(QStringLiteral("lblDirectory"));
    lblDirectory_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    mMiniHelp_ = new QPlainTextEdit;
    mMiniHelp_->setObjectName(QStringLiteral("mMiniHelp"));
    mMiniHelp_->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* miniHelpBox = new QGroupBox(QStringLiteral(" &Mini Help (first line is used in status bar) "));
    miniHelpBox->setObjectName(QStringLiteral("gbMiniHelp"));
    auto* boxLayout = new QVBoxLayout(miniHelpBox);
    boxLayout->addWidget(mMiniHelp_);
    // The box's mnemonic leads into the memo, its first child.

    vleGeneral_ = new QTableWidget(2, 2);
    vleGeneral_->setObjectName(QStringLiteral("vleGeneral"));
    vleGeneral_->horizontalHeader()->hide();
    vleGeneral_->verticalHeader()->hide();
    vleGeneral_->horizontalHeader()->setStretchLastSection(true);
    const QString keys[] = {QStringLiteral("Keywords(,)"), QStringLiteral("Hyperlink")};
    for (int row = 0; row < 2; ++row) {
        auto* key = new QTableWidgetItem(keys[row]);
        // Key cells are only enabled, so they cannot be selected or edited. Value cells keep the
        // default, editable flags.
        key->setFlags(Qt::ItemIsEnabled);
        vleGeneral_->setItem(row, 0, key);
        vleGeneral_->setItem(row, 1, new QTableWidgetItem);
    }
    vleGeneral_->resizeColumnToContents(0);
    // The grid is exactly two rows tall plus its frame, so it never scrolls.
    vleGeneral_->setFixedHeight(vleGeneral_->rowHeight(0) * 2 + 2 * vleGeneral_->frameWidth());

    auto* buttons = new QDialogButtonBox;
    bbOK_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    bbOK_->setObjectName(QStringLiteral("bbOK"));
    bbOK_->setDefault(true);
    bbCancel_ = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    bbCancel_->setObjectName(QStringLiteral("bbCancel"));
    bbHelp_ = buttons->addButton(QStringLiteral("Help"), QDialogButtonBox::HelpRole);
    bbHelp_->setObjectName(QStringLiteral("bbHelp"));
    // OK checks first; only the checks close the dialog.
    connect(bbOK_, &QPushButton::clicked, this, &TfrmNewGrp::okClicked);
    connect(bbCancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(bbHelp_, &QPushButton::clicked, this, [this] { emit helpRequested(TGroupEditForm::HelpTopic); });
    connect(eName_, &QLineEdit::textChanged, this,
            [this](const QString& name) { bbOK_->setEnabled(TGroupEditForm::OkEnabled(name)); });

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(eName_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(nameRow);
    layout->addWidget(lblDirectory_);
    layout->addWidget(miniHelpBox, 1);
    layout->addWidget(vleGeneral_);
    layout->addWidget(buttons);
    resize(420, 340);
    Prepare(form_);
}

void TfrmNewGrp::Prepare(const TGroupEditForm& form) {
    form_ = form;
    setWindowTitle(form.Caption());
    eName_->setText(form.Name);
    bbOK_->setEnabled(TGroupEditForm::OkEnabled(form.Name));
    lblDirectory_->setText(QStringLiteral("Directory: ") + QDir::toNativeSeparators(form.Directory()));
    // Memo lines are joined with newlines. Result splits them again the same way.
    mMiniHelp_->setPlainText(form.MiniHelp.join(QLatin1Char('\n')));
    vleGeneral_->item(KeywordsRow, 1)->setText(form.Keywords);
    vleGeneral_->item(HyperlinkRow, 1)->setText(form.Hyperlink);
    eName_->setFocus();
}

std::optional<TGroupEdit> TfrmNewGrp::Execute(const TGroupEditForm& form) {
    Prepare(form);
    if (exec() != QDialog::Accepted) return std::nullopt;
    return Result();
}

QString TfrmNewGrp::gridValue(int row) const {
    // Grid values are trimmed, so blank or padded cells read back clean.
    return vleGeneral_->item(row, 1)->text().trimmed();
}

TGroupEdit TfrmNewGrp::Result() const {
    // Starting from the prepared form carries its fields that have no widget into the result.
    TGroupEditForm shown = form_;
    shown.Name = eName_->text();
    const QString help = mMiniHelp_->toPlainText();
    // An empty memo gives an empty list. Splitting an empty string would instead give one empty
    // line.
    shown.MiniHelp = help.isEmpty() ? QStringList() : help.split(QLatin1Char('\n'));
    shown.Keywords = gridValue(KeywordsRow);
    shown.Hyperlink = gridValue(HyperlinkRow);
    return shown.Result();
}

void TfrmNewGrp::okClicked() {
    QString name = eName_->text();
    // CheckName may rewrite the name it is given. The edit is updated when it did, so the user
    // sees the name that was checked.
    const QString refused = TGroupEditForm::CheckName(name);
    if (name != eName_->text()) eName_->setText(name);
    // A non-empty result is the refusal message. The dialog stays open with focus on the name.
    if (!refused.isEmpty()) {
        ui_.showMessage(refused);
        eName_->setFocus();
        return;
    }
    accept();
}

} // namespace kx
