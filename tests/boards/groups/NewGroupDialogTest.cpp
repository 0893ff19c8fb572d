// The group dialog on screen (offscreen): OK follows the name, the checks of
// OK keep the dialog open, and the edit it gives in both modes.
#include "boards/groups/ui/NewGroupDialog.h"

#include "GroupTestSupport.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace kx;
using namespace kx::test;

namespace {

// Gives each test a new dialog built on the fixture's ui; TearDown destroys the dialog before the
// base fixture tears down its own state.
class GroupDialog : public GroupFixture {
protected:
    // Passed to TGroup when a test loads a group file.
    FakeMaker maker;
    std::unique_ptr<TfrmNewGrp> dialog;
    void SetUp() override {
        GroupFixture::SetUp();
        dialog = std::make_unique<TfrmNewGrp>(ui);
    }
    void TearDown() override {
        dialog.reset();
        GroupFixture::TearDown();
    }
    // Reads a grid cell's text and dereferences the item, so the cell must exist.
    QString cell(int row, int column) const { return dialog->grid()->item(row, column)->text(); }
};

// A new group has an empty name, so OK starts disabled; the directory label uses native separators
// and ends with a separator.
TEST_F(GroupDialog, ANewGroupStartsEmptyInTheGroupsFolderWithOkDisabled) {
    dialog->Prepare(TGroupEditForm(path("Groups")));
    EXPECT_EQ(dialog->windowTitle(), "New Group of Boards");
    EXPECT_EQ(dialog->nameEdit()->text(), "");
    EXPECT_FALSE(dialog->okButton()->isEnabled());
    EXPECT_EQ(dialog->directoryLabel()->text(),
              "Directory: " + QDir::toNativeSeparators(path("Groups") + "/"));
    EXPECT_EQ(dialog->miniHelpMemo()->toPlainText(), "");
    auto* box = dialog->findChild<QGroupBox*>("gbMiniHelp");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->title(), " &Mini Help (first line is used in status bar) ");
    ASSERT_EQ(dialog->grid()->rowCount(), 2);
    EXPECT_EQ(cell(TfrmNewGrp::KeywordsRow, 0), "Keywords(,)");
    EXPECT_EQ(cell(TfrmNewGrp::HyperlinkRow, 0), "Hyperlink");
    // The key column is read-only, so only the values in column 1 can be edited.
    EXPECT_FALSE(dialog->grid()->item(0, 0)->flags() & Qt::ItemIsEditable) << "the keys are fixed";
    EXPECT_EQ(dialog->cancelButton()->text(), "Cancel");
    EXPECT_EQ(dialog->helpButton()->text(), "Help");
}

// OK follows the name while it is typed: a letter must come first, there may be no space, and
// "temp" is refused in any letter case, though "Temp1" is allowed. Length is not checked here, so
// "ThirteenChars" enables OK and is cut only when OK is clicked.
TEST_F(GroupDialog, OkIsEnabledWhileTheNameIsAnIdentifierOtherThanTemp) {
    dialog->Prepare(TGroupEditForm(path("Groups")));
    const struct {
        const char* name;
        bool enabled;
    } cases[] = {{"Math", true}, {"temp", false},         {"TeMp", false}, {"Temp1", true},
                 {"1x", false},  {"ThirteenChars", true}, {"a b", false},  {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialog->nameEdit()->setText(c.name);
        EXPECT_EQ(dialog->okButton()->isEnabled(), c.enabled);
    }
}

// On the first click, a 13-character name gives one warning, is cut to 12 characters and leaves
// the dialog open and not accepted. The second click accepts it without a new warning.
TEST_F(GroupDialog, ATooLongNameIsCutAfterTheWarningAndTheDialogStaysOpen) {
    dialog->Prepare(TGroupEditForm(path("Groups")));
    dialog->show();
    dialog->nameEdit()->setText("ThirteenChars");
    dialog->miniHelpMemo()->setPlainText("Long names\nsecond line");
    dialog->grid()->item(TfrmNewGrp::KeywordsRow, 1)->setText(" a,b ");
    dialog->okButton()->click();
    EXPECT_EQ(ui.texts("message"), QStringList{"The name is too long. (max.char is 12)"});
    EXPECT_EQ(dialog->nameEdit()->text(), "ThirteenChar");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    dialog->okButton()->click();
    EXPECT_EQ(ui.texts("message").size(), 1);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // The memo comes back split into lines and the keywords trimmed (" a,b " gives "a,b"). The
    // hyperlink stays empty, and the path is the folder plus the name plus ".grp".
    EXPECT_EQ(
        dialog->Result(),
        (TGroupEdit{
            "ThirteenChar", {"Long names", "second line"}, "a,b", "", path("Groups/ThirteenChar.grp")}));
}

// Edit mode is filled from a loaded group: the name, the [MiniHelp] lines as the memo, and
// Keywords from [General]. The file has no hyperlink, so the default one is shown.
TEST_F(GroupDialog, AnOpenGroupIsShownAndItsEditedTextsComeBack) {
    writeGroup("Math", "[MiniHelp]\nMath\nsecond\n[General]\nKeywords=k\n[Boards]\nA.wsc\n");
    TGroup group(*manager, maker, ui);
    ASSERT_TRUE(group.LoadGroup(path("Groups/Math.grp")));
    dialog->Prepare(TGroupEditForm(group, path("Groups")));
    dialog->show();
    EXPECT_EQ(dialog->windowTitle(), "Edit Group of Boards");
    EXPECT_EQ(dialog->nameEdit()->text(), "Math");
    EXPECT_TRUE(dialog->okButton()->isEnabled());
    EXPECT_EQ(dialog->miniHelpMemo()->toPlainText(), "Math\nsecond");
    EXPECT_EQ(cell(TfrmNewGrp::KeywordsRow, 1), "k");
    EXPECT_EQ(cell(TfrmNewGrp::HyperlinkRow, 1), DefaultGroupHyperlink);
    dialog->nameEdit()->setText("Algebra");
    dialog->miniHelpMemo()->setPlainText("Algebra");
    dialog->grid()->item(TfrmNewGrp::HyperlinkRow, 1)->setText("https://algebra.example");
    dialog->okButton()->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // The path follows the edited name, so renaming Math to Algebra gives Groups/Algebra.grp.
    EXPECT_EQ(
        dialog->Result(),
        (TGroupEdit{"Algebra", {"Algebra"}, "k", "https://algebra.example", path("Groups/Algebra.grp")}));
    EXPECT_TRUE(ui.texts("message").isEmpty());

    // Cancel gives nothing back; Help asks for the group dialog's topic.
    dialog->Prepare(TGroupEditForm(group, path("Groups")));
    dialog->show();
    std::vector<int> topics;
    QObject::connect(dialog.get(), &TfrmNewGrp::helpRequested, [&](int topic) { topics.push_back(topic); });
    // Help sends the dialog's topic and leaves the dialog open.
    dialog->helpButton()->click();
    EXPECT_EQ(topics, std::vector<int>{3100});
    EXPECT_TRUE(dialog->isVisible());
    dialog->cancelButton()->click();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(dialog->isVisible());
}

} // namespace
