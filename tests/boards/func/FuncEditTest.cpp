// Changing a function board through its buttons: deleting, dragging
// functions within and between boards, renaming the board; each change is
// saved with its backup and reaches the script.
#include "FuncTestSupport.h"

using namespace kx;
using namespace kx::test;

namespace {

class FuncEdit : public FuncFixture {
protected:
    TFunc& OpenVb(const QString& name, const std::vector<TestFn>& fns, const QString& group = "G") {
        WriteBoard(MakeBoard(name, ScriptLanguage::VBScript, fns));
        TFunc& b = Open(name, group);
        EXPECT_FALSE(b.Closing) << b.OpenError().toStdString();
        return b;
    }
    // The content as the saved file holds it.
    TInnerFB Saved(const QString& name) {
        TBrdInfo info;
        TInnerFB b;
        const TBoardReadResult r = ReadBoardFile(boardFile(name), info, b);
        EXPECT_TRUE(r.Ok) << r.Error.toStdString();
        return b;
    }
};

// The single queued No answers the first confirmation, so that delete is refused and the question
// text names the function; the board's Beginners flag is on at this point, and that is what makes
// it ask.
TEST_F(FuncEdit, DeleteAsksBeginnersThenClearsSavesAndReloads) {
    TFunc& b = OpenVb("Ops", {{"Twice", {"x"}, "2*x"}, {"Thrice", {"x"}, "3*x"}});
    ui.answers = {MsgButton::No};
    b.DeleteClicked(1);
    EXPECT_EQ(ui.texts("question"), QStringList{"Delete \"Twice\" function ?"});
    EXPECT_TRUE(b.IsDefined(1));

    b.DeleteClicked(1); // the answer is Yes
    // A confirmed delete clears the slot in memory and in the saved file, and leaves slot 2 as it
    // was. It also writes the backup Ops.~wsc, drops Twice from the manager's short names, and
    // keeps Thrice callable (3*2 = 6), which shows the host read the board again.
    EXPECT_FALSE(b.IsDefined(1));
    EXPECT_FALSE(Saved("Ops").Fn(1).Defined);
    EXPECT_TRUE(Saved("Ops").Fn(2).Defined);
    EXPECT_TRUE(QFile::exists(dir.filePath("BrdFunc/Ops.~wsc")));
    EXPECT_EQ(manager->Functions().FindShort("Twice"), nullptr);
    EXPECT_EQ(Eval("Thrice(2)").toDouble(), 6);

    // With Beginners off, no question is recorded. The events are cleared first so the earlier
    // question is not counted.
    b.Beginners = false;
    ui.events.clear();
    b.DeleteClicked(2);
    EXPECT_TRUE(ui.texts("question").isEmpty());
    EXPECT_FALSE(b.IsDefined(2));
}

TEST_F(FuncEdit, DragWithinABoardMovesAndSavesBeforeTheManagerReadsAgain) {
    TFunc& b = OpenVb("Ops", {{"Twice", {"x"}, "2*x"}});
    // Slot 7 is empty and inside the board, so a drop from slot 1 is allowed.
    ASSERT_TRUE(b.CanDrop(b, 1, 7));
    // The manager reads the board again when it is told of the edit: by
    // then the file must hold the moved function.
    auto managersHandler = b.OnEdited;
    QString fileAtReload;
    b.OnEdited = [&](IBoard& board) {
        fileAtReload = ReadFile(boardFile("Ops"));
        managersHandler(board);
    };
    // With the same board as source and target, the drop moves the function: slot 1 ends up empty
    // and slot 7 defined, both in memory and on disk.
    b.Drop(b, 1, 7);
    EXPECT_TRUE(fileAtReload.contains("<method name=\"Twice\" pos=\"7\""));
    EXPECT_FALSE(b.IsDefined(1));
    EXPECT_TRUE(b.IsDefined(7));
    EXPECT_TRUE(Saved("Ops").Fn(7).Defined);
    EXPECT_EQ(Eval("Twice(5)").toDouble(), 10);
}

// Dropping onto another board copies the function. The source slot stays defined with the same
// code, and the source view is refreshed at least once.
TEST_F(FuncEdit, DragToAnotherBoardCopies) {
    TFunc& source = OpenVb("Src", {{"Twice", {"x"}, "2*x"}});
    TFunc& target = OpenVb("Dst", {{"Half", {"x"}, "x/2"}});
    int sourceRefreshes = 0;
    source.OnViewChanged = [&](TBoard&) { ++sourceRefreshes; };
    target.Drop(source, 1, 3);
    EXPECT_TRUE(source.IsDefined(1));
    EXPECT_TRUE(target.IsDefined(3));
    EXPECT_EQ(target.Slot(3)->Code, source.Slot(1)->Code);
    EXPECT_TRUE(Saved("Dst").Fn(3).Defined);
    EXPECT_GE(sourceRefreshes, 1);
    // Dst.Twice(3) = 6 plus Src.Twice(1) = 2 gives 8, so the copy is registered under the target
    // board while the source keeps its own.
    EXPECT_EQ(Eval("Dst.Twice(3)+Src.Twice(1)").toDouble(), 8);
}

// Each case is refused by CanDrop. Drop is then called anyway and must leave the target file
// unchanged, so Drop applies the same refusals itself.
TEST_F(FuncEdit, DropsThatAreRefused) {
    TFunc& vb = OpenVb("Vb", {{"Twice", {"x"}, "2*x"}, {"Half", {"x"}, "x/2"}});
    TFunc& other = OpenVb("Other", {{"TWICE", {"x"}, "2*x"}});
    // Js is written and opened directly because OpenVb only makes VBScript boards.
    WriteBoard(MakeBoard("Js", ScriptLanguage::JScript, {{"Neg", {"x"}, "-x"}}));
    TFunc& js = Open("Js");
    // The cases cover these refusals: a drop onto the same slot; slot 2, which already holds Half;
    // empty slot 5 as the source; the Js board of another language; the Other board, whose TWICE
    // shows the name clash ignores case; and slot 21, outside the board.
    const struct {
        const char* what;
        TFunc* source;
        int from;
        TFunc* target;
        int to;
    } cases[] = {
        {"onto itself", &vb, 1, &vb, 1},         {"onto a defined slot", &vb, 1, &vb, 2},
        {"from an empty slot", &vb, 5, &vb, 6},  {"other language", &vb, 1, &js, 9},
        {"name taken there", &vb, 1, &other, 9}, {"slot out of range", &vb, 1, &vb, 21},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.target->CanDrop(*c.source, c.from, c.to));
        const QString before = ReadFile(c.target->FileName());
        c.target->Drop(*c.source, c.from, c.to);
        EXPECT_EQ(ReadFile(c.target->FileName()), before);
    }
}

// The file is removed after the board was opened. Drop then raises an EM whose message is #125,
// and both slots keep their state, so the failure comes before any slot changes.
TEST_F(FuncEdit, DropOnABoardWhoseFileIsGoneRaises125AndChangesNothing) {
    TFunc& b = OpenVb("Ops", {{"Twice", {"x"}, "2*x"}});
    QFile::remove(boardFile("Ops"));
    try {
        b.Drop(b, 1, 2);
        // This line is reached only if Drop returns without throwing.
        FAIL() << "no error";
    } catch (const EM& e) {
        EXPECT_EQ(e.message(), "#125");
    }
    EXPECT_TRUE(b.IsDefined(1));
    EXPECT_FALSE(b.IsDefined(2));
}

TEST_F(FuncEdit, RenameRegistersTheNewNameAndKeepsTheOldFile) {
    TFunc& b = OpenVb("Old", {{"Twice", {"x"}, "2*x"}});
    const QUuid oldClass = b.Info.Classid;
    // The queued input answers the name prompt. At sixteen characters it is longer than allowed,
    // so the name is cut to its first ten, RenamedBoa.
    ui.inputs = {QStringLiteral("RenamedBoardLong")};
    EXPECT_TRUE(b.RenameBoard());
    EXPECT_EQ(b.BoardName(), "RenamedBoa"); // cut to ten characters
    EXPECT_EQ(b.FileName(), boardFile("RenamedBoa"));
    // The old file stays on disk and the board gets a fresh Classid. Its registration moves from
    // G.Old to G.RenamedBoa, and the new file's progid follows the new name.
    EXPECT_TRUE(QFile::exists(boardFile("Old")));
    EXPECT_NE(b.Info.Classid, oldClass);
    EXPECT_TRUE(Registered("G.RenamedBoa"));
    EXPECT_FALSE(Registered("G.Old"));
    EXPECT_EQ(Eval("RenamedBoa.Twice(2)").toDouble(), 4);
    EXPECT_TRUE(ReadFile(boardFile("RenamedBoa")).contains("progid=\"Korvax.RenamedBoa\""));
}

TEST_F(FuncEdit, ARefusedRenameLeavesTheBoardRegisteredUnderItsOldName) {
    TFunc& b = OpenVb("Old", {{"Twice", {"x"}, "2*x"}});
    // A board of the new name from elsewhere is open in the same group.
    QDir(root()).mkpath("elsewhere");
    WriteBoard(MakeBoard("Busy", ScriptLanguage::VBScript, {{"Other", {"x"}, "x"}}),
               dir.filePath("elsewhere"));
    TFunc& busy = Open(dir.filePath("elsewhere/Busy.wsc"));
    ASSERT_FALSE(busy.Closing) << busy.OpenError().toStdString();
    // The text is captured to show that a refused rename leaves the board's text, name, file and
    // registration as they were.
    const QString text = b.FileText;

    ui.inputs = {QStringLiteral("Busy")};
    EXPECT_FALSE(b.RenameBoard());
    EXPECT_EQ(b.BoardName(), "Old");
    EXPECT_EQ(b.FileName(), boardFile("Old"));
    EXPECT_EQ(b.FileText, text);
    EXPECT_TRUE(Registered("G.Old"));
    EXPECT_FALSE(QFile::exists(boardFile("Busy")));
    EXPECT_EQ(Eval("Old.Twice(3)").toDouble(), 6);
    // Exactly one message is shown, and it tells that the board keeps its old name.
    ASSERT_EQ(ui.texts("message").size(), 1);
    EXPECT_TRUE(ui.texts("message")[0].contains("keeps the name Old"));
}

TEST_F(FuncEdit, RenameRefusesBadNamesAndAnotherBoardsFile) {
    TFunc& b = OpenVb("Old", {{"Twice", {"x"}, "2*x"}});
    WriteBoard(MakeBoard("Exists", ScriptLanguage::VBScript, {{"F", {"x"}, "x"}}));
    const QString existing = ReadFile(boardFile("Exists"));
    // A name starting with a digit is refused by an EM naming the input. The inner catch checks
    // the message and rethrows, so EXPECT_THROW still sees the EM.
    ui.inputs = {QStringLiteral("2x")};
    EXPECT_THROW(
        try { b.RenameBoard(); } catch (const EM& e) {
            EXPECT_EQ(e.message(), "Invalid board name - 2x");
            throw;
        },
        EM);
    // Exists.wsc belongs to a board that is not open. The rename throws and does not overwrite
    // that file.
    ui.inputs = {QStringLiteral("Exists")};
    EXPECT_THROW(b.RenameBoard(), EM);
    EXPECT_EQ(ReadFile(boardFile("Exists")), existing);
    // With no queued input the prompt counts as cancelled: RenameBoard returns false without
    // throwing, and G.Old stays registered.
    ui.inputs = {};
    EXPECT_FALSE(b.RenameBoard()); // cancelled
    EXPECT_TRUE(Registered("G.Old"));
}

// Release cases: a plain left click on defined slot 1 inserts, while the same click on empty slot
// 2 does nothing. Shift with left, or a right button even on an empty slot, asks for the menu, and
// a release while dragging does nothing.
TEST_F(FuncEdit, ButtonsInsertOrAskForTheMenu) {
    TFunc& b = OpenVb("Ops", {{"Twice", {"x"}, "2*x"}});
    QStringList seen;
    b.OnInsertFunction = [&](const TFunc&, int slot) { seen << QStringLiteral("insert %1").arg(slot); };
    b.OnMenuRequested = [&](TFunc&, int slot) { seen << QStringLiteral("menu %1").arg(slot); };
    const struct {
        int slot;
        bool left, shift, dragging;
        const char* expected;
    } cases[] = {
        {1, true, false, false, "insert 1"}, {2, true, false, false, ""}, {1, true, true, false, "menu 1"},
        {2, false, false, false, "menu 2"},  {1, true, false, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        seen.clear();
        b.Dragging = c.dragging;
        b.ButtonReleased(c.slot, c.left, c.shift);
        EXPECT_EQ(seen.join(','), QString::fromLatin1(c.expected));
        // Dragging is cleared after each of these releases, whatever the button.
        EXPECT_FALSE(b.Dragging);
    }
}

TEST_F(FuncEdit, MenuActionsOnEmptySlotsEditAndUnchangedEditsPutTheSlotBack) {
    TFunc& b = OpenVb("Ops", {{"Twice", {"x"}, "2*x"}});
    std::vector<std::pair<int, bool>> edits;
    // The handler records the slot and whether it was marked defined at the moment of the call.
    // Returning nullopt stands for an edit that changed nothing.
    b.OnEditBoard = [&](TFunc& board, int slot) -> std::optional<QString> {
        edits.emplace_back(slot, board.IsDefined(slot));
        return std::nullopt;
    };
    b.MiniHelpClicked(4);
    b.HyperlinkClicked(5);
    b.EditClicked(6);
    ASSERT_EQ(edits.size(), 3u);
    EXPECT_EQ(edits[0], std::make_pair(4, false));
    // HyperlinkClicked on empty slot 5 marks it defined before the edit. Once the unchanged edit
    // returns, the slot is put back to undefined.
    EXPECT_EQ(edits[1], std::make_pair(5, true)) << "marked defined for a function from the workspace";
    EXPECT_EQ(edits[2], std::make_pair(6, false));
    EXPECT_FALSE(b.IsDefined(5));

    // An edit that returns a text saves it and reloads.
    TInnerFB changed = *b.Content();
    changed.Fn(2) = MakeBoard("Ops", ScriptLanguage::VBScript, {{"Plus1", {"x"}, "x+1"}}).Fn(1);
    TBrdInfo info = b.Info;
    const QString text = ComposeBoardText(changed, info);
    b.OnEditBoard = [&](TFunc&, int) -> std::optional<QString> { return text; };
    b.EditClicked(2);
    EXPECT_TRUE(b.IsDefined(2));
    // The file holds the returned text, trimming aside, and Plus1(1) = 2 shows the board was
    // reloaded.
    EXPECT_EQ(ReadFile(boardFile("Ops")).trimmed(), text.trimmed());
    EXPECT_EQ(Eval("Plus1(1)").toDouble(), 2);
}

TEST_F(FuncEdit, TheMiniHelpAndHyperlinkOfADefinedSlot) {
    TInnerFB content = MakeBoard("Ops", ScriptLanguage::VBScript, {{"Twice", {"x"}, "2*x"}});
    content.Fn(1).FnHyperlink = QStringLiteral("https://example.org/twice");
    WriteBoard(content);
    TFunc& b = Open("Ops");
    int shown = 0;
    // The mini help is shown once, with FileText equal to the file. The hyperlink click shows no
    // mini help and only records an open event for the slot's hyperlink.
    b.OnShowMiniHelp = [&](const TFunc& board) {
        ++shown;
        EXPECT_EQ(board.FileText, ReadFile(boardFile("Ops")));
    };
    b.MiniHelpClicked(1);
    b.HyperlinkClicked(1);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(ui.texts("open"), QStringList{"https://example.org/twice"});
}

} // namespace
