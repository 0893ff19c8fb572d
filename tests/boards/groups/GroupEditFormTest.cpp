// The group dialog's logic: when OK is enabled, what OK says in which order,
// where the group file goes, and the edit it gives.
#include "boards/groups/GroupEditForm.h"

#include "GroupTestSupport.h"

using namespace kx;
using namespace kx::test;

namespace {

TEST(GroupEditForm, OkIsEnabledForIdentifiersOtherThanTempAndItsChecksKeepTheirOrder) {
    const struct {
        QString name;
        bool okEnabled;
        QString message; // empty: accepted
        QString nameAfter;
    } cases[] = {
        {"Math", true, "", "Math"},
        {"Stat_2", true, "", "Stat_2"},
        {"TwelveChars1", true, "", "TwelveChars1"},
        {"Temp", false, "The name is not a valid identifier.", "Temp"},
        {"TEMP", false, "The name is not a valid identifier.", "TEMP"},
        {"Temporary", true, "", "Temporary"},
        {"ThirteenChars", true, "The name is too long. (max.char is 12)", "ThirteenChar"},
        {"", false, "The name field is empty.", ""},
        {"1st", false, "The name is not a valid identifier.", "1st"},
        {"my group", false, "The name is not a valid identifier.", "my group"},
        {" Math", false, "The name is not a valid identifier.", " Math"},
        // Too long is told before the rest: the cut name is checked on the next OK.
        {"not valid at all", false, "The name is too long. (max.char is 12)", "not valid at"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(TGroupEditForm::OkEnabled(c.name), c.okEnabled);
        QString name = c.name;
        EXPECT_EQ(TGroupEditForm::CheckName(name), c.message);
        EXPECT_EQ(name, c.nameAfter);
    }
    // The cut name passes the next OK.
    QString cut = "ThirteenChars";
    TGroupEditForm::CheckName(cut);
    EXPECT_EQ(TGroupEditForm::CheckName(cut), "");
}

class GroupEditFormOfAGroup : public GroupFixture {
protected:
    FakeMaker maker;
};

TEST_F(GroupEditFormOfAGroup, TheFileStaysInItsFolderWhileItExistsElseGoesToTheGroupsFolder) {
    TGroupEditForm fresh(path("Groups"));
    EXPECT_TRUE(fresh.IsNew());
    EXPECT_EQ(fresh.Caption(), "New Group of Boards");
    EXPECT_EQ(fresh.Directory(), path("Groups") + "/");
    fresh.Name = "Optics";
    fresh.MiniHelp = {"Lenses", "and mirrors"};
    fresh.Keywords = "light,lens";
    EXPECT_EQ(fresh.Result(),
              (TGroupEdit{"Optics", {"Lenses", "and mirrors"}, "light,lens", "", path("Groups/Optics.grp")}));

    QDir(dir.path()).mkpath("Elsewhere");
    QFile file(path("Elsewhere/Mine.grp"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[MiniHelp]\nMine\nsecond\n[General]\nKeywords=k\nHyperlink=https://x.example\n[Boards]\n");
    file.close();
    TGroup group(*manager, maker, ui);
    ASSERT_TRUE(group.LoadGroup(path("Elsewhere/Mine.grp")));
    TGroupEditForm edit(group, path("Groups"));
    EXPECT_FALSE(edit.IsNew());
    EXPECT_EQ(edit.Caption(), "Edit Group of Boards");
    EXPECT_EQ(edit.Directory(), path("Elsewhere") + "/");
    EXPECT_EQ(edit.Result(),
              (TGroupEdit{"Mine", {"Mine", "second"}, "k", "https://x.example", path("Elsewhere/Mine.grp")}));
    // The file went away: a save goes to the groups folder.
    ASSERT_TRUE(QFile::remove(path("Elsewhere/Mine.grp")));
    EXPECT_EQ(TGroupEditForm(group, path("Groups")).Result().GroupFile, path("Groups/Mine.grp"));
}

} // namespace
