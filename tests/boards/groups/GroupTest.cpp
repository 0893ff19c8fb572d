// A group as logic: loading, saving, opening and closing boards, renaming,
// over a real script host with the shipped boards.
#include "GroupTestSupport.h"
#include "databoards/host/DataBoard.h"
#include "platform/Paths.h"

using namespace kx;
using namespace kx::test;

namespace {

// Uses a real TBoardMaker on the fixture's temporary folder, so the opened boards are real and
// answer scripts. The maker is created after the base SetUp because it needs both the manager and
// the folder.
class GroupLoad : public GroupFixture {
protected:
    std::unique_ptr<TBoardMaker> maker_;
    void SetUp() override {
        GroupFixture::SetUp();
        maker_ = std::make_unique<TBoardMaker>(*manager, ui, dir.path() + "/", nullptr);
    }
    TBoardMaker& maker() { return *maker_; }
};

// The group is loaded from a path without an extension, and ".grp" is added, as GroupFile shows.
// The entry 3=Constants.dbd is read as Constants.dbd. The file has no Hyperlink key, so the
// default is used.
TEST_F(GroupLoad, OpensItsBoardsRegistersItsNameAndTheBoardsAnswerScripts) {
    writeGroup("Math", "[MiniHelp]\nMath "
                       "boards\nsecond\n\n[General]\nKeywords=math\n\n[Boards]\nTrig.wsc\n3=Constants.dbd\n");
    TGroup group(*manager, maker(), ui);
    // On failure, every message shown during the load is printed to explain why.
    ASSERT_TRUE(group.LoadGroup(path("Groups/Math"))) << ui.texts("message").join("\n").toStdString();
    EXPECT_EQ(group.Name(), "Math");
    EXPECT_EQ(group.GroupFile, path("Groups/Math.grp"));
    EXPECT_EQ(group.GroupMiniHelp, (QStringList{"Math boards", "second"}));
    EXPECT_EQ(group.GroupHyperlink, DefaultGroupHyperlink);
    EXPECT_EQ(group.BoardCount(), 2);
    EXPECT_FALSE(group.GroupModified);
    EXPECT_EQ(group.ActiveBoardIndex(), 0);
    // Loading registers the group with the manager under its name, with one item for each of its 2
    // boards.
    EXPECT_GE(manager->IndexOfGroup("Math"), 0);
    EXPECT_EQ(manager->GroupItems(manager->IndexOfGroup("Math"))->Count(), 2);
    Variant v;
    // Trig answers without a group prefix. Asin(1) is pi/2, so doubling it must give pi to 1e-12.
    ASSERT_TRUE(manager->EvalExpr("Trig.Asin(1)*2", v)) << manager->LastError().toStdString();
    EXPECT_NEAR(v.toDouble(), M_PI, 1e-12);
}

// NoSuch.wsc cannot be opened, so 2 of the 3 boards load and exactly one message is shown. The
// group is marked modified because a save would now write a shorter list.
TEST_F(GroupLoad, AMissingBoardIsLeftOutAndTheGroupCountsAsModified) {
    writeGroup("Gaps", "[MiniHelp]\nx\n[Boards]\nTrig.wsc\nNoSuch.wsc\nHyper.wsc\n");
    TGroup group(*manager, maker(), ui);
    ASSERT_TRUE(group.LoadGroup(path("Groups/Gaps.grp")));
    EXPECT_EQ(group.BoardCount(), 2);
    EXPECT_TRUE(group.GroupModified);
    EXPECT_EQ(ui.texts("message").size(), 1);
}

// A board opened with an empty name is a new user board created in UserFolder, which must be set
// beforehand. It is appended as the third board, at index 2.
TEST_F(GroupLoad, SavingWritesBareNamesAndTheFullPathOfAUserBoard) {
    writeGroup("Mixed", "[MiniHelp]\nMixed\n[Boards]\nTrig.wsc\nConstants.dbd\n");
    TGroup group(*manager, maker(), ui);
    ASSERT_TRUE(group.LoadGroup(path("Groups/Mixed.grp")));
    group.UserFolder = path("Data");
    IBoard* user = group.OpenBoardAt(-1, QString());
    ASSERT_NE(user, nullptr) << ui.texts("message").join("\n").toStdString();
    EXPECT_TRUE(group.IsUserBoard(2));
    EXPECT_TRUE(group.GroupModified);
    // A save clears GroupModified. Shipped boards are written as bare file names, and the user
    // board is written as the absolute path of its .dat file.
    group.SaveGroup();
    EXPECT_FALSE(group.GroupModified);
    EXPECT_EQ(ReadGroupFile(group.GroupFile).Boards,
              (QStringList{"Trig.wsc", "Constants.dbd",
                           QDir(path("Data")).absoluteFilePath(user->BoardName() + ".dat")}));
}

// Only a function board can be renamed here. The queued input "Angles" answers the rename prompt,
// after which the board is called in scripts by its new name and is saved as Angles.wsc.
TEST_F(GroupLoad, AFunctionBoardRenamedInTheGroupAnswersByItsNewNameAndTheGroupListsItsNewFile) {
    writeGroup("Named", "[MiniHelp]\nn\n[Boards]\nTrig.wsc\nConstants.dbd\n");
    TGroup group(*manager, maker(), ui);
    ASSERT_TRUE(group.LoadGroup(path("Groups/Named.grp")));
    EXPECT_TRUE(group.CanRenameBoard(0));
    EXPECT_FALSE(group.CanRenameBoard(1)); // a data board is renamed by its Save As
    ui.inputs = {"Angles"};
    ASSERT_TRUE(group.RenameBoardAt(0)) << ui.texts("message").join("\n").toStdString();
    EXPECT_EQ(group.BoardAt(0)->BoardName(), "Angles");
    EXPECT_TRUE(group.GroupModified);
    Variant v;
    ASSERT_TRUE(manager->EvalExpr("Angles.Asin(1)*2", v)) << manager->LastError().toStdString();
    EXPECT_NEAR(v.toDouble(), M_PI, 1e-12);
    group.SaveGroup();
    EXPECT_EQ(ReadGroupFile(group.GroupFile).Boards, (QStringList{"Angles.wsc", "Constants.dbd"}));
    // Cancelled: nothing changes.
    group.GroupModified = false;
    // With no queued input the prompt counts as cancelled: RenameBoardAt returns false, and
    // neither the name nor the modified flag changes.
    ui.inputs.clear();
    EXPECT_FALSE(group.RenameBoardAt(0));
    EXPECT_FALSE(group.GroupModified);
    EXPECT_EQ(group.BoardAt(0)->BoardName(), "Angles");
}

// "trig.WSC" matches the open Trig.wsc regardless of case. The existing board is returned and made
// active, moving the active index from 1 back to 0. No board is added, and the Functions count
// stays at 2.
TEST_F(GroupLoad, AFunctionBoardAlreadyInTheGroupIsShownNotOpenedTwice) {
    writeGroup("Twice", "[MiniHelp]\nx\n[Boards]\nTrig.wsc\nHyper.wsc\n");
    TGroup group(*manager, maker(), ui);
    ASSERT_TRUE(group.LoadGroup(path("Groups/Twice.grp")));
    group.SetActiveBoard(1);
    IBoard* again = group.OpenBoardAt(-1, "trig.WSC");
    EXPECT_EQ(again, group.BoardAt(0));
    EXPECT_EQ(group.ActiveBoardIndex(), 0);
    EXPECT_EQ(group.BoardCount(), 2);
    EXPECT_EQ(manager->Functions().Count(), 2);
}

// The first group takes the name Math. Then a missing file and a second load of Math.grp must each
// fail with exactly one message, and the refused loads add no registration, so GroupCount stays 1.
TEST_F(GroupLoad, RefusedGroupFilesAndNamesLeaveNothingRegistered) {
    writeGroup("Math", "[MiniHelp]\nx\n[Boards]\n");
    TGroup first(*manager, maker(), ui);
    ASSERT_TRUE(first.LoadGroup(path("Groups/Math.grp")));
    const struct {
        const char* what;
        QString file;
        QString message;
    } cases[] = {
        {"missing", path("Groups/None"),
         "Group file \"" + QDir::toNativeSeparators(path("Groups/None.grp")) + "\" does not exist."},
        {"name taken", path("Groups/Math.grp"), "Group \"Math\"cannot be created"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing the recorded events keeps only this case's message in view.
        ui.events.clear();
        TGroup group(*manager, maker(), ui);
        EXPECT_FALSE(group.LoadGroup(c.file));
        EXPECT_EQ(ui.texts("message"), QStringList{c.message});
    }
    EXPECT_EQ(manager->GroupCount(), 1);
}

// The group lives only inside the block. Its destructor has to close both boards and give up the
// group name, so afterwards no boards or groups are registered and Trig no longer answers.
TEST_F(GroupLoad, ClosingTheGroupGivesItsNameAndBoardsBack) {
    writeGroup("Math", "[MiniHelp]\nx\n[Boards]\nTrig.wsc\nSteel.dbd\n");
    {
        TGroup group(*manager, maker(), ui);
        ASSERT_TRUE(group.LoadGroup(path("Groups/Math.grp")));
        EXPECT_EQ(manager->BoardCount(), 2);
    }
    EXPECT_EQ(manager->BoardCount(), 0);
    EXPECT_EQ(manager->GroupCount(), 0);
    Variant v;
    EXPECT_FALSE(manager->EvalQuiet("Trig.Asin(1)", v));
}

// Another open group, Stat, also holds a Trig board. The test checks that renaming Math through an
// edit moves every registration to Angles without touching Stat's, and that the boards can still
// be called and closed.
TEST_F(GroupLoad, AnEditRenamesTheGroupWithItsOpenBoardsStillCallableAndClosable) {
    writeGroup("Math", "[MiniHelp]\nMath\n[Boards]\nTrig.wsc\nConstants.dbd\n");
    writeGroup("Stat", "[MiniHelp]\nStat\n[Boards]\nTrig.wsc\n");
    TGroup other(*manager, maker(), ui);
    ASSERT_TRUE(other.LoadGroup(path("Groups/Stat.grp")));
    {
        TGroup group(*manager, maker(), ui);
        ASSERT_TRUE(group.LoadGroup(path("Groups/Math.grp")));
        int changes = 0;
        group.OnChanged = [&] { ++changes; };
        // The edit starts from the form's result for this group, so the fields that are not set
        // below carry the group's current values.
        TGroupEdit edit = TGroupEditForm(group, path("Groups")).Result();
        edit.Name = "Angles";
        edit.GroupFile = path("Groups/Angles.grp");
        edit.MiniHelp = {"Angles", "renamed"};
        edit.Keywords = "trig";
        group.ApplyEdit(edit);
        EXPECT_EQ(changes, 1) << "the title follows";
        EXPECT_EQ(group.Name(), "Angles");
        EXPECT_EQ(group.GroupFile, path("Groups/Angles.grp"));
        EXPECT_EQ(group.GroupMiniHelp, (QStringList{"Angles", "renamed"}));
        EXPECT_EQ(group.GroupKeywords, "trig");
        EXPECT_EQ(group.GroupHyperlink, DefaultGroupHyperlink) << "an empty hyperlink reads as the default";
        EXPECT_TRUE(group.GroupModified);
        // Registrations are keyed as group.board, so after the rename they are found as
        // Angles.Trig and Angles.Constants.
        EXPECT_LT(manager->IndexOfGroup("Math"), 0);
        ASSERT_GE(manager->IndexOfGroup("Angles"), 0);
        EXPECT_EQ(manager->GroupItems(manager->IndexOfGroup("Angles"))->Count(), 2);
        EXPECT_GE(manager->Functions().IndexOf("Angles.Trig"), 0);
        EXPECT_GE(manager->Data().IndexOf("Angles.Constants"), 0);
        for (int i = 0; i < group.BoardCount(); ++i)
            EXPECT_EQ(group.BoardAt(i)->GroupName(), "Angles");
        Variant v;
        // Trig still answers without a prefix, and Constants.nRow() reaches the data board under
        // its new group.
        ASSERT_TRUE(manager->EvalExpr("Trig.Asin(1)*2", v)) << manager->LastError().toStdString();
        EXPECT_NEAR(v.toDouble(), M_PI, 1e-12);
        ASSERT_TRUE(manager->EvalExpr("Constants.nRow()", v)) << manager->LastError().toStdString();
        EXPECT_GT(v.toDouble(), 0);
        // The save writes Angles.grp and leaves Math.grp untouched.
        group.SaveGroup();
        EXPECT_EQ(ReadGroupFile(path("Groups/Angles.grp")).Boards,
                  (QStringList{"Trig.wsc", "Constants.dbd"}));
        EXPECT_EQ(ReadGroupFile(path("Groups/Math.grp")).MiniHelp, QStringList{"Math"})
            << "the old file stays";
        EXPECT_TRUE(ui.texts("message").isEmpty()) << ui.texts("message").join("\n").toStdString();
        // The boards leave the script under their new key.
        ASSERT_TRUE(group.CloseBoardAt(1));
        // Constants was the only data board, so closing it under its new key leaves the Data count
        // at 0.
        EXPECT_EQ(manager->Data().Count(), 0);
        EXPECT_FALSE(manager->EvalQuiet("Constants.nRow()", v));
    }
    // Once the renamed group is destroyed, only Stat's group and its one function board remain,
    // and Trig resolves to that board.
    EXPECT_EQ(manager->GroupCount(), 1);
    EXPECT_EQ(manager->Functions().Count(), 1) << "Stat's Trig is left";
    Variant v;
    EXPECT_TRUE(manager->EvalExpr("Trig.Asin(1)", v)) << manager->LastError().toStdString();
}

// Each refused name throws an EM and keeps the old name, file and registrations. The mini help and
// keywords of the same edit are still applied, and the title is notified once.
TEST_F(GroupLoad, AnEditToANameInUseKeepsNameAndFileButTakesTheTexts) {
    writeGroup("Math", "[MiniHelp]\nMath\n[Boards]\nTrig.wsc\n");
    writeGroup("Stat", "[MiniHelp]\nStat\n[Boards]\n");
    writeGroup("Closed", "[MiniHelp]\nClosed\n[Boards]\nHyper.wsc\n");
    TGroup other(*manager, maker(), ui);
    ASSERT_TRUE(other.LoadGroup(path("Groups/Stat.grp")));
    TGroup group(*manager, maker(), ui);
    ASSERT_TRUE(group.LoadGroup(path("Groups/Math.grp")));
    const struct {
        const char* what;
        QString name;
        QString message;
    } refused[] = {
        {"another open group's", "stat", "Duplicated group names -> stat"},
        {"a closed group's file", "Closed",
         "Group file \"" + QDir::toNativeSeparators(path("Groups/Closed.grp")) + "\" already exists."},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        int changes = 0;
        group.OnChanged = [&] { ++changes; };
        // The flag is cleared before each case, so the check below shows that the refused edit set
        // it again.
        group.GroupModified = false;
        TGroupEdit edit = TGroupEditForm(group, path("Groups")).Result();
        edit.Name = c.name;
        edit.GroupFile = path("Groups/" + c.name + ".grp");
        // The case label is used as the keywords, so each case proves that its own texts were
        // applied despite the refusal.
        edit.Keywords = c.what;
        try {
            group.ApplyEdit(edit);
            ADD_FAILURE() << "renamed";
        } catch (const EM& e) {
            EXPECT_EQ(e.message(), c.message);
        }
        EXPECT_EQ(changes, 1) << "the title shows the old name again";
        EXPECT_EQ(group.Name(), "Math");
        EXPECT_EQ(group.GroupFile, path("Groups/Math.grp"));
        EXPECT_EQ(group.GroupKeywords, c.what);
        EXPECT_TRUE(group.GroupModified);
        EXPECT_GE(manager->Functions().IndexOf("Math.Trig"), 0);
        EXPECT_GE(manager->IndexOfGroup("Stat"), 0);
    }
    // The refused rename to Closed never wrote the closed group's file.
    EXPECT_EQ(ReadGroupFile(path("Groups/Closed.grp")).Boards, QStringList{"Hyper.wsc"});
    // Only the case changes: still the group's own name.
    TGroupEdit edit = TGroupEditForm(group, path("Groups")).Result();
    // Changing only the case is not a conflict with the group's own name. The group is then found
    // by "math" but stored as MATH, and its board is re-keyed as MATH.Trig.
    edit.Name = "MATH";
    group.ApplyEdit(edit);
    EXPECT_EQ(group.Name(), "MATH");
    EXPECT_EQ(manager->GroupNameAt(manager->IndexOfGroup("math")), "MATH");
    EXPECT_GE(manager->Functions().IndexOf("MATH.Trig"), 0);
}

// SaveGroup with a path renames the group to the file's base name. Here the path has no extension,
// so ".grp" is added, and the target is in a different folder.
TEST_F(GroupLoad, SavingUnderAnotherFileNameRenamesTheGroupWithItsBoardsStillCallable) {
    writeGroup("Math", "[MiniHelp]\nMath\n[Boards]\nTrig.wsc\nConstants.dbd\n");
    writeGroup("Closed", "[MiniHelp]\nClosed\n[Boards]\nHyper.wsc\n");
    TGroup group(*manager, maker(), ui);
    ASSERT_TRUE(group.LoadGroup(path("Groups/Math.grp")));
    group.GroupModified = true;
    int changes = 0;
    group.OnChanged = [&] { ++changes; };
    // The rename notifies the title once and clears GroupModified. The old file is left as it was,
    // and the boards are re-keyed under Angles.
    group.SaveGroup(path("Elsewhere/Angles"));
    EXPECT_EQ(changes, 1) << "the title follows";
    EXPECT_EQ(group.Name(), "Angles");
    EXPECT_EQ(group.GroupFile, path("Elsewhere/Angles.grp"));
    EXPECT_FALSE(group.GroupModified);
    EXPECT_EQ(ReadGroupFile(path("Elsewhere/Angles.grp")).Boards, (QStringList{"Trig.wsc", "Constants.dbd"}));
    EXPECT_EQ(ReadGroupFile(path("Groups/Math.grp")).Boards, (QStringList{"Trig.wsc", "Constants.dbd"}))
        << "the old file stays";
    EXPECT_LT(manager->IndexOfGroup("Math"), 0);
    EXPECT_GE(manager->Functions().IndexOf("Angles.Trig"), 0);
    EXPECT_GE(manager->Data().IndexOf("Angles.Constants"), 0);
    for (int i = 0; i < group.BoardCount(); ++i)
        EXPECT_EQ(group.BoardAt(i)->GroupName(), "Angles");
    Variant v;
    ASSERT_TRUE(manager->EvalExpr("Trig.Asin(1)*2", v)) << manager->LastError().toStdString();
    EXPECT_NEAR(v.toDouble(), M_PI, 1e-12);
    // A closed group's file, chosen in the save dialog, is replaced; its old text stays as the backup.
    group.SaveGroup(path("Groups/Closed.grp"));
    EXPECT_EQ(group.Name(), "Closed");
    EXPECT_EQ(ReadGroupFile(path("Groups/Closed.grp")).Boards, (QStringList{"Trig.wsc", "Constants.dbd"}));
    EXPECT_EQ(ReadGroupFile(backupPath(path("Groups/Closed.grp"))).Boards, QStringList{"Hyper.wsc"});
    // Only the case of the name changes: still the group's own name.
    group.SaveGroup(path("Groups/CLOSED.grp"));
    EXPECT_EQ(group.Name(), "CLOSED");
    EXPECT_GE(manager->Functions().IndexOf("CLOSED.Trig"), 0);
    EXPECT_TRUE(ui.texts("message").isEmpty()) << ui.texts("message").join("\n").toStdString();
    // Closing the board removes it from scripts under its new CLOSED key, so Trig no longer
    // answers.
    ASSERT_TRUE(group.CloseBoardAt(0));
    EXPECT_FALSE(manager->EvalQuiet("Trig.Asin(1)", v)) << "the board left the script under its new key";
}

// Every refused save must throw before anything changes. OnChanged is never called, the name,
// file, modified flag and registrations stay, Stat's file is neither rewritten nor backed up, and
// no new file or folder is created.
TEST_F(GroupLoad, ARefusedSaveAsKeepsNameFileAndTheOtherGroupsFiles) {
    writeGroup("Math", "[MiniHelp]\nMath\n[Boards]\nTrig.wsc\n");
    writeGroup("Stat", "[MiniHelp]\nStat\n[Boards]\nHyper.wsc\n");
    TGroup other(*manager, maker(), ui);
    ASSERT_TRUE(other.LoadGroup(path("Groups/Stat.grp")));
    TGroup group(*manager, maker(), ui);
    ASSERT_TRUE(group.LoadGroup(path("Groups/Math.grp")));
    // Blocked is created as an empty regular file, so Blocked/Fresh.grp cannot be written because
    // its parent is not a folder.
    QFile blocker(path("Blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const struct {
        const char* what;
        QString file;
        QString message;
    } refused[] = {
        {"another open group's file", path("Groups/Stat.grp"), "Duplicated group names -> Stat"},
        {"another open group's name", path("Elsewhere/stat.grp"), "Duplicated group names -> stat"},
        {"temp", path("Groups/Temp.grp"), "\"Temp\" cannot name a group"},
        {"too long", path("Groups/ThirteenChars.grp"), "\"ThirteenChars\" cannot name a group"},
        {"no identifier", path("Groups/my group.grp"), "\"my group\" cannot name a group"},
        {"two extensions", path("Groups/Math.old.grp"), "\"Math.old\" cannot name a group"},
        {"unwritable", path("Blocked/Fresh.grp"), "Cannot save the group file"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        group.GroupModified = true;
        int changes = 0;
        group.OnChanged = [&] { ++changes; };
        try {
            // The cases cover conflicts with an open group's file path and with its name
            // regardless of case, the reserved name Temp, a 13-character name over the
            // 12-character limit, a name that is no identifier, a base name with a dot, and a
            // folder that cannot be written.
            group.SaveGroup(c.file);
            ADD_FAILURE() << "saved";
        } catch (const EM& e) {
            // Only the start of the message is compared, so text added after it does not fail the
            // test.
            EXPECT_TRUE(e.message().startsWith(c.message)) << e.message().toStdString();
        }
        EXPECT_EQ(changes, 0);
        EXPECT_EQ(group.Name(), "Math");
        EXPECT_EQ(group.GroupFile, path("Groups/Math.grp"));
        EXPECT_TRUE(group.GroupModified);
        EXPECT_GE(manager->Functions().IndexOf("Math.Trig"), 0);
        EXPECT_GE(manager->Functions().IndexOf("Stat.Hyper"), 0);
    }
    // No backup beside Stat.grp shows that the refusal came before any write.
    EXPECT_EQ(ReadGroupFile(path("Groups/Stat.grp")).Boards, QStringList{"Hyper.wsc"});
    EXPECT_FALSE(QFileInfo::exists(backupPath(path("Groups/Stat.grp"))));
    for (const char* made : {"Elsewhere", "Groups/Temp.grp", "Groups/ThirteenChars.grp",
                             "Groups/my group.grp", "Groups/Math.old.grp"})
        EXPECT_FALSE(QFileInfo::exists(path(made))) << made;
}

// Uses FakeMaker, so tests can make boards refuse to close and can count close calls and reloads.
// The group G starts with the boards A, B and C.
class GroupBoards : public GroupFixture {
protected:
    FakeMaker maker;
    std::unique_ptr<TGroup> group;
    void SetUp() override {
        GroupFixture::SetUp();
        writeGroup("G", "[MiniHelp]\nG\n[Boards]\nA.wsc\nB.dbd\nC.wsc\n");
        group = std::make_unique<TGroup>(*manager, maker, ui);
        ASSERT_TRUE(group->LoadGroup(path("Groups/G.grp")));
    }
    void TearDown() override {
        group.reset();
        GroupFixture::TearDown();
    }
    QStringList names() const {
        QStringList n;
        for (int i = 0; i < group->BoardCount(); ++i)
            n << group->BoardAt(i)->BoardName();
        return n;
    }
};

// CloseAllBoards works from the front. A closes, B refuses and ends the loop, and C is never
// asked, which gives 2 close calls. B is then at index 0, so clearing its flag there lets the next
// CloseAllBoards empty the group, leaving the active index at -1.
TEST_F(GroupBoards, CloseAllBoardsStopsAtABoardThatRefusesAndKeepsTheRest) {
    static_cast<FakeBoard*>(group->BoardAt(1))->refuseClose = true;
    EXPECT_FALSE(group->CloseAllBoards());
    EXPECT_EQ(names(), (QStringList{"B", "C"}));
    EXPECT_EQ(maker.closeCalls, 2) << "the refusal ends the loop";
    static_cast<FakeBoard*>(group->BoardAt(0))->refuseClose = false;
    EXPECT_TRUE(group->CloseAllBoards());
    EXPECT_EQ(group->BoardCount(), 0);
    EXPECT_EQ(group->ActiveBoardIndex(), -1);
}

// Opening at index 1 inserts D there, makes it active and marks the group modified. Moving D to
// the end keeps it active. Closing the active last board makes C, the new last board, active. An
// unknown extension gives nullptr and a message.
TEST_F(GroupBoards, BoardsOpenAtAnIndexMoveAndTheShownOneFollows) {
    group->GroupModified = false;
    ASSERT_NE(group->OpenBoardAt(1, "D.wsc"), nullptr);
    EXPECT_EQ(names(), (QStringList{"A", "D", "B", "C"}));
    EXPECT_EQ(group->ActiveBoardIndex(), 1);
    EXPECT_TRUE(group->GroupModified);
    group->MoveBoard(1, 3);
    EXPECT_EQ(names(), (QStringList{"A", "B", "C", "D"}));
    EXPECT_EQ(group->ActiveBoard()->BoardName(), "D");
    EXPECT_TRUE(group->CloseBoardAt(3));
    EXPECT_EQ(group->ActiveBoard()->BoardName(), "C");
    EXPECT_EQ(group->OpenBoardAt(-1, "x.unknown"), nullptr);
    EXPECT_EQ(ui.texts("message").last(), "Unknown board type");
}

// The loop starts at the 3 loaded boards and fills the group up to MaxBoards. The next open must
// throw an EM instead of returning nullptr, and the board count stays at the limit.
TEST_F(GroupBoards, TheTwoHundredFiftySixthBoardIsRefused) {
    for (int i = group->BoardCount(); i < TGroup::MaxBoards; ++i)
        ASSERT_NE(group->OpenBoardAt(-1, QString("B%1.wsc").arg(i)), nullptr);
    try {
        group->OpenBoardAt(-1, "Last.wsc");
        ADD_FAILURE() << "opened a 256th board";
    } catch (const EM& e) {
        EXPECT_EQ(e.message(), "Too many boards !");
    }
    EXPECT_EQ(group->BoardCount(), TGroup::MaxBoards);
}

// The first open appends Res at index 3. Each later open of the same path asks a question. The
// first answer, No, returns nullptr without a reload. The second, Yes, reloads the data and
// returns the board already at index 3, so the count stays 4.
TEST_F(GroupBoards, AUserBoardOpenedAgainAsksToReloadItsData) {
    ASSERT_NE(group->OpenBoardAt(-1, "/data/Res.dat"), nullptr);
    ui.answers = {MsgButton::No, MsgButton::Yes};
    EXPECT_EQ(group->OpenBoardAt(-1, "/data/Res.dat"), nullptr);
    EXPECT_EQ(maker.reloads, 0);
    EXPECT_EQ(group->OpenBoardAt(-1, "/data/Res.dat"), group->BoardAt(3));
    EXPECT_EQ(maker.reloads, 1);
    EXPECT_EQ(group->BoardCount(), 4);
    EXPECT_TRUE(ui.texts("question").first().startsWith("The user data board \"Res\" already opened.\n"));
}

// Each refused Rename throws and leaves the name and file unchanged. A name that is too long is
// refused as no identifier rather than cut. Other is not open, but its file already exists, so
// that name is refused too.
TEST_F(GroupBoards, ARefusedRenameLeavesNameAndFileWhereTheyWere) {
    writeGroup("Other", "[MiniHelp]\nother\n[Boards]\n");
    // Other.grp's bytes are read before any rename attempt, to prove later that none of them wrote
    // to it.
    const QByteArray others = [&] {
        QFile f(path("Groups/Other.grp"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    TGroup empty(*manager, maker, ui);
    writeGroup("Empty", "[MiniHelp]\ne\n[Boards]\n");
    ASSERT_TRUE(empty.LoadGroup(path("Groups/Empty.grp")));
    const struct {
        const char* what;
        QString name;
        const char* message;
    } refused[] = {
        {"another open group's", "G", "Duplicated group names -> G"},
        {"another group's file", "Other", "already exists"},
        {"temp", "Temp", "not a valid identifier"},
        {"too long", "ThirteenChars", "not a valid identifier"},
        {"no identifier", "1x", "not a valid identifier"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        try {
            empty.Rename(c.name);
            ADD_FAILURE() << "renamed";
        } catch (const EM& e) {
            EXPECT_TRUE(e.message().contains(c.message)) << e.message().toStdString();
        }
        EXPECT_EQ(empty.Name(), "Empty");
        EXPECT_EQ(empty.GroupFile, path("Groups/Empty.grp"));
    }
    // After the refusals, a save must write Empty.grp and leave Other.grp byte for byte as it was.
    empty.SaveGroup();
    QFile f(path("Groups/Other.grp"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), others);
    // A valid rename moves GroupFile into the groups folder under the new name and swaps the
    // manager's registration from Empty to Fresh.
    empty.Rename("Fresh");
    EXPECT_EQ(empty.GroupFile, path("Groups/Fresh.grp"));
    EXPECT_GE(manager->IndexOfGroup("Fresh"), 0);
    EXPECT_LT(manager->IndexOfGroup("Empty"), 0);
}

} // namespace
