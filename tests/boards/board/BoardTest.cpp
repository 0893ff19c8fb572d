// The board frame's logic: the expand modes and the open protocol.
#include "boards/board/Board.h"

#include "core/messages/Messages.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kx;

namespace {

// A board whose open succeeds, fails or is read without registration, as told.
class TestBoard : public TBoard {
public:
    // Chooses what OpenBoard does, so Create can be tried on each of its three paths.
    enum class Outcome { Opens, Fails, ReadNotRegistered };
    explicit TestBoard(Outcome outcome, BoardKind kind = BoardKind::Data)
        : TBoard(kind, QStringLiteral("G"))
        , outcome_(outcome) {}
    // Stores the name first so every outcome leaves it in Info; Fails throws EM, whose text Create
    // keeps as OpenError; ReadNotRegistered marks the board highlighted and returns false.
    bool OpenBoard(const QString& fileName) override {
        Info.Name = fileName;
        switch (outcome_) {
        case Outcome::Opens:
            return true;
        case Outcome::Fails:
            throw EM(fileName + QStringLiteral(" not found."));
        case Outcome::ReadNotRegistered:
            Highlighted = true;
            return false;
        }
        return false;
    }
    bool CloseBoard() override { return true; }
    // Counts refreshes so a test can see whether the board redrew itself.
    void RefreshView() override { ++refreshes; }
    int refreshes = 0;

private:
    Outcome outcome_;
};

// Records the board's four callbacks as text in call order, so a test compares the whole sequence
// as one comma-joined string.
struct Recorder {
    QStringList events;
    void attach(TBoard& b) {
        // The mode is recorded as its integer value: in the table below Normal gives 0, Pile 1 and
        // Full 2.
        b.OnExpand = [this](TBoard& x) { events << QStringLiteral("expand %1").arg(int(x.ExpandMode())); };
        b.OnReparent = [this](TBoard&, TBoardParent p) {
            events << (p == TBoardParent::Sheet ? QStringLiteral("to sheet") : QStringLiteral("to piles"));
        };
        b.OnRemovalScheduled = [this](TBoard&) { events << QStringLiteral("remove"); };
        b.OnUpdateContent = [this] { events << QStringLiteral("update"); };
    }
};

// Full needs a piles frame: without one the request leaves the mode as it was, yet an expand event
// with that mode is still sent; entering Full moves the board to the piles before the expand
// event, and leaving it moves it back to the sheet.
TEST(BoardExpand, ModesButtonsCaptionAndEvents) {
    const struct {
        const char* what;
        bool pilesFrame;
        TExpandMode from, to;
        TExpandMode mode;
        bool pileDown, fullDown;
        const char* events;
    } cases[] = {
        {"pile", true, TExpandMode::Normal, TExpandMode::Pile, TExpandMode::Pile, true, false, "expand 1"},
        {"full", true, TExpandMode::Normal, TExpandMode::Full, TExpandMode::Full, false, true,
         "to piles,expand 2"},
        {"full without piles frame", false, TExpandMode::Normal, TExpandMode::Full, TExpandMode::Normal,
         false, false, "expand 0"},
        {"full without piles frame, from pile", false, TExpandMode::Pile, TExpandMode::Full,
         TExpandMode::Pile, false, false, "expand 1"},
        {"back from full", true, TExpandMode::Full, TExpandMode::Normal, TExpandMode::Normal, false, false,
         "to sheet,expand 0"},
        {"pile to full", true, TExpandMode::Pile, TExpandMode::Full, TExpandMode::Full, false, true,
         "to piles,expand 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestBoard b(TestBoard::Outcome::Opens);
        // The piles frame is on while the starting mode is set, so a start in Full can be reached,
        // and is changed to the case's value only before the step under test.
        b.SetHasPilesFrame(true);
        b.SetExpandMode(c.from);
        b.SetHasPilesFrame(c.pilesFrame);
        Recorder r;
        // Attached after the setup, so only the events of the change under test are recorded.
        r.attach(b);
        b.SetExpandMode(c.to);
        EXPECT_EQ(b.ExpandMode(), c.mode);
        EXPECT_EQ(b.PileButtonDown(), c.pileDown);
        EXPECT_EQ(b.FullButtonDown(), c.fullDown);
        EXPECT_EQ(b.CaptionVisible(), c.mode != TExpandMode::Normal);
        EXPECT_EQ(r.events.join(','), QString::fromLatin1(c.events));
    }
}

// Releasing a pressed button gives Normal, with the move back to the sheet when leaving Full.
TEST(BoardExpand, ReleasingAPressedButtonReturnsTheBoardToItsTab) {
    TestBoard b(TestBoard::Outcome::Opens);
    b.SetHasPilesFrame(true);
    b.FullButtonClicked(true);
    EXPECT_EQ(b.ExpandMode(), TExpandMode::Full);
    Recorder r;
    r.attach(b);
    b.FullButtonClicked(false);
    EXPECT_EQ(b.ExpandMode(), TExpandMode::Normal);
    EXPECT_FALSE(b.CaptionVisible());
    EXPECT_EQ(r.events.join(','), "to sheet,expand 0");
    b.PileButtonClicked(true);
    b.PileButtonClicked(false);
    EXPECT_FALSE(b.PileButtonDown());
    EXPECT_EQ(b.ExpandMode(), TExpandMode::Normal);
}

TEST(BoardOpen, SuccessFailureAndABoardReadButNotRegistered) {
    // Create runs with a message center installed for the whole test; it is removed at the end so
    // later tests do not see it.
    RecordingUiHooks ui;
    QTemporaryDir dir;
    MessageCenter center(ui, dir.path());
    MessageCenter::install(&center);
    {
        TestBoard b(TestBoard::Outcome::Opens);
        Recorder r;
        r.attach(b);
        // Success sends only the content update and leaves the board open, expandable and with
        // GroupIndex -1.
        EXPECT_TRUE(b.Create(QStringLiteral("Consts")));
        EXPECT_FALSE(b.Closing);
        EXPECT_TRUE(b.Expandable());
        EXPECT_EQ(b.GroupIndex, -1);
        EXPECT_EQ(r.events.join(','), "update");
    }
    {
        TestBoard b(TestBoard::Outcome::Fails);
        Recorder r;
        r.attach(b);
        // Failure marks the board closing, schedules its removal and keeps the exception text in
        // OpenError, without showing a message itself.
        EXPECT_FALSE(b.Create(QStringLiteral("Gone")));
        EXPECT_TRUE(b.Closing);
        EXPECT_EQ(b.OpenError(), "Gone not found.");
        EXPECT_EQ(r.events.join(','), "remove");
        EXPECT_TRUE(ui.texts("message").isEmpty()) << "the caller shows the failure";
    }
    {
        TestBoard b(TestBoard::Outcome::ReadNotRegistered, BoardKind::Function);
        Recorder r;
        r.attach(b);
        // A board read but not registered counts as created, yet stays disabled and highlighted
        // and sends no event.
        EXPECT_TRUE(b.Create(QStringLiteral("Half")));
        EXPECT_FALSE(b.Closing);
        EXPECT_FALSE(b.Enabled());
        EXPECT_TRUE(b.Highlighted);
        EXPECT_EQ(r.events.join(','), "");
    }
    MessageCenter::install(nullptr);
}

// Description is the first line of MiniHelp with blanks trimmed, or "" when MiniHelp is empty.
TEST(BoardInfo, TheDescriptionIsTheMiniHelpsFirstLine) {
    TestBoard b(TestBoard::Outcome::Opens);
    EXPECT_EQ(b.Description(), "");
    b.Info.MiniHelp = QStringLiteral("  Trigonometry\r\nin degrees too");
    EXPECT_EQ(b.Description(), "Trigonometry");
}

// With a hyperlink that link is opened; without one the opened text contains the keywords instead.
TEST(BoardInfo, TheHyperlinkOrTheKeywordsAreFollowed) {
    RecordingUiHooks ui;
    TestBoard b(TestBoard::Outcome::Opens);
    b.Info.Hyperlink = QStringLiteral("https://example.org/board");
    EXPECT_TRUE(b.FollowHyperlink(ui));
    b.Info.Hyperlink.clear();
    b.Info.Keywords = QStringLiteral("trig");
    EXPECT_TRUE(b.FollowHyperlink(ui));
    const QStringList opened = ui.texts("open");
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0], "https://example.org/board");
    EXPECT_TRUE(opened[1].contains("trig"));
}

} // namespace
