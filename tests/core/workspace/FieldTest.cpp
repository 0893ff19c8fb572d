/*
 * Exercises the text field model through TSComboBox. A marked field holds exactly one
 * TTextField::Mark character in its text, while selection positions are 1-based and counted as if
 * the mark were absent. Edits go through SetSelText, where "\b" acts as a backspace instead of
 * being inserted. History is filled by PushHistory from the current text and walked with HistoryUp
 * and HistoryDown. A seeded random run checks after every call that the mark count and selection
 * stay consistent.
 */
#include "core/workspace/CalcItem.h"

#include <gtest/gtest.h>
#include <random>

namespace kx {
namespace {

// The mark as a one-character string, so expected texts can be built by concatenation.
const QString P = QString(QChar(TTextField::Mark));

TEST(TextField, MarkedBackspaceDeletesTheCharacterBeforeTheMark) {
    TSComboBox f;
    f.SetText(QStringLiteral("ab"));
    f.SetMarked(true);
    EXPECT_EQ(f.Text(), QStringLiteral("ab") + P);
    // Backspace removes the character left of the mark, so "ab" + P becomes "a" + P; position 2 is
    // the gap just after "a", since the mark is not counted.
    f.SetSelText(QStringLiteral("\b"));
    EXPECT_EQ(f.Text(), QStringLiteral("a") + P);
    EXPECT_EQ(f.SelPos(), 2);
    f.SetSelText(QStringLiteral("\b"));
    f.SetSelText(QStringLiteral("\b")); // nothing before the mark: nothing happens
    EXPECT_EQ(f.Text(), P);
}

TEST(TextField, MarkedInsertionSelectsTheInsertedTextAfterTheMark) {
    TSComboBox f;
    f.SetMarked(true);
    EXPECT_EQ(f.Text(), P); // an empty marked field is the mark alone
    // Inserted text goes after the mark and stays selected, so SelLen equals its length of 4.
    f.SetSelText(QStringLiteral("sin("));
    EXPECT_EQ(f.Text(), P + QStringLiteral("sin("));
    EXPECT_EQ(f.SelLen(), 4);
    EXPECT_EQ(f.SelText(), QStringLiteral("sin("));
    // Another insertion replaces the marked selection.
    f.SetSelText(QStringLiteral("cos("));
    EXPECT_EQ(f.Text(), P + QStringLiteral("cos("));
    // Backspace with a marked selection deletes the selection only.
    f.SetSelText(QStringLiteral("\b"));
    EXPECT_EQ(f.Text(), P);
    EXPECT_EQ(f.SelLen(), 0);
}

TEST(TextField, PositionsCountWithoutTheMark) {
    TSComboBox f;
    f.SetText(QStringLiteral("abcd"));
    f.SetSelPos(3); // caret after "ab"
    f.SetMarked(true);
    // The mark is placed at the caret, yet SelPos still reports 3 because the mark takes no
    // position.
    EXPECT_EQ(f.Text(), QStringLiteral("ab") + P + QStringLiteral("cd"));
    EXPECT_EQ(f.SelPos(), 3);
    // Moving the caret moves the mark with it, so the mark now leads the text.
    f.SetSelPos(1);
    EXPECT_EQ(f.Text(), P + QStringLiteral("abcd"));
    f.SetSelLen(2);
    EXPECT_EQ(f.SelText(), QStringLiteral("ab"));
    // An overlong length is clamped to the characters after the caret: from position 1 in "abcd"
    // that is 4.
    f.SetSelLen(99);
    EXPECT_EQ(f.SelLen(), 4);
    f.SetMarked(false);
    EXPECT_EQ(f.Text(), QStringLiteral("abcd"));
    EXPECT_EQ(f.SelPos(), 1); // the caret stays where the mark was
    EXPECT_EQ(f.PlainText(), QStringLiteral("abcd"));
}

TEST(TextField, UnmarkedSelectionOperations) {
    TSComboBox f;
    // With positions starting at 1, three characters put the caret at 4, one past the end.
    f.SetText(QStringLiteral("1+2"));
    EXPECT_EQ(f.SelPos(), 4); // SetText puts the caret at the end
    f.SetSelPos(2);
    f.SetSelLen(1);
    EXPECT_EQ(f.SelText(), QStringLiteral("+"));
    // Replacing the selected "+" leaves the caret just after the inserted "*", at 3.
    f.SetSelText(QStringLiteral("*"));
    EXPECT_EQ(f.Text(), QStringLiteral("1*2"));
    EXPECT_EQ(f.SelPos(), 3);
    // With no selection, backspace deletes the character before the caret, here the "*".
    f.SetSelText(QStringLiteral("\b"));
    EXPECT_EQ(f.Text(), QStringLiteral("12"));
    f.SetSelPos(1);
    f.SetSelText(QStringLiteral("\b")); // at the start: nothing to delete
    EXPECT_EQ(f.Text(), QStringLiteral("12"));
}

TEST(TextField, SetTextInAMarkedFieldKeepsOneMark) {
    TSComboBox f;
    f.SetMarked(true);
    f.SetText(QString());
    EXPECT_EQ(f.Text(), P);
    // Of the two marks in the given text only the first is kept, so the field still holds one.
    f.SetText(QStringLiteral("x") + P + QStringLiteral("y") + P);
    EXPECT_EQ(f.Text(), QStringLiteral("x") + P + QStringLiteral("y"));
    // Text without a mark gets one appended at its end while the field is marked.
    f.SetText(QStringLiteral("abc"));
    EXPECT_EQ(f.Text(), QStringLiteral("abc") + P);
}

TEST(History, SkipsEmptyQuestionMarkAndARepeatedTop) {
    TSComboBox f;
    // Trace, newest first: "1+1" is stored; "  1+1 " trims to the top and is skipped; "?" and ""
    // are skipped; "SIN(1)" is stored; "sin(1)" matches the top ignoring case and is skipped;
    // "1+1" differs from the top and is stored again.
    for (const char* t : {"1+1", "  1+1 ", "?", "", "SIN(1)", "sin(1)", "1+1"}) {
        f.SetText(QString::fromUtf8(t));
        f.PushHistory();
    }
    EXPECT_EQ(f.History(),
              (QStringList{QStringLiteral("1+1"), QStringLiteral("SIN(1)"), QStringLiteral("1+1")}));
    f.SetMarked(true);
    f.SetText(QStringLiteral("2+2"));
    f.PushHistory();
    EXPECT_EQ(f.History().first(), QStringLiteral("2+2")); // marks are not stored
    // While held, PushHistory leaves the list unchanged.
    f.HoldHistory(true);
    f.SetText(QStringLiteral("3"));
    f.PushHistory();
    EXPECT_EQ(f.History().first(), QStringLiteral("2+2"));
}

TEST(History, KeepsTheNewestHundredAndWalksUpAndDown) {
    TSComboBox f;
    for (int i = 0; i < 130; ++i) {
        f.SetText(QString::number(i));
        f.PushHistory();
    }
    // The list is capped at 100, newest first, so pushing 0 to 129 keeps 129 down to 30 and drops
    // the oldest 30.
    ASSERT_EQ(f.History().size(), 100);
    EXPECT_EQ(f.History().first(), QStringLiteral("129"));
    EXPECT_EQ(f.History().last(), QStringLiteral("30"));
    EXPECT_TRUE(f.HistoryUp());
    EXPECT_EQ(f.Text(), QStringLiteral("129"));
    EXPECT_TRUE(f.HistoryUp());
    EXPECT_EQ(f.Text(), QStringLiteral("128"));
    EXPECT_TRUE(f.HistoryDown());
    EXPECT_EQ(f.Text(), QStringLiteral("129"));
    // Down from the newest entry has nowhere to go and returns false.
    EXPECT_FALSE(f.HistoryDown());
}

TEST(Field, UnmatchedParentheses) {
    // Results are 1-based indices: in "(a+(b)" the first "(" stays open; in "a)+(b" the stray ")"
    // is at 2 and the unclosed "(" at 4.
    EXPECT_EQ(UnmatchedParentheses(QStringLiteral("(a+(b)")), (std::vector<int>{1}));
    EXPECT_EQ(UnmatchedParentheses(QStringLiteral("a)+(b")), (std::vector<int>{2, 4}));
    EXPECT_TRUE(UnmatchedParentheses(QStringLiteral("f((1),(2))")).empty());
}

} // namespace
} // namespace kx

namespace kx {
namespace {

// Random edits keep the field consistent: one mark exactly while marked,
// none otherwise, and positions and lengths inside the text.
TEST(TextField, RandomEditsKeepTheMarkAndSelectionConsistent) {
    // A fixed seed makes a failure reproducible from the step number printed with each assertion.
    std::mt19937 rng(12345);
    // The mark character itself and an empty string are among the inserts, so inserting a raw mark
    // and inserting nothing are covered.
    const QStringList inserts = {
        QStringLiteral("a"), QStringLiteral("\b"),  QStringLiteral("sin("), QString(QChar(TTextField::Mark)),
        QString(),           QStringLiteral("xy\b")};
    TSComboBox f;
    for (int step = 0; step < 5000; ++step) {
        // pos ranges over -2 to 9, so negative and out-of-range positions and lengths are
        // exercised too.
        const int pos = int(rng() % 12) - 2;
        switch (rng() % 7) {
        case 0:
            f.SetMarked(rng() % 2 == 0);
            break;
        case 1:
            f.SetSelPos(pos);
            break;
        case 2:
            f.SetSelLen(pos);
            break;
        case 3:
            f.SetSelText(inserts[int(rng() % inserts.size())]);
            break;
        case 4:
            f.SetText(inserts[int(rng() % inserts.size())] + QStringLiteral("12"));
            break;
        case 5:
            f.Select(pos, int(rng() % 5));
            break;
        default:
            f.PushHistory();
            break;
        }
        const int marks = int(f.Text().count(QChar(TTextField::Mark)));
        ASSERT_EQ(marks, f.Marked() ? 1 : 0) << step;
        const int plainLength = int(f.PlainText().size());
        // SelPos is 1-based and may be at most one past the unmarked text, and the selection must
        // end inside it.
        ASSERT_GE(f.SelPos(), 1) << step;
        ASSERT_LE(f.SelPos(), plainLength + 1) << step;
        ASSERT_GE(f.SelLen(), 0) << step;
        ASSERT_LE(f.SelPos() - 1 + f.SelLen(), plainLength) << step;
        ASSERT_EQ(f.SelText().size(), f.SelLen()) << step;
    }
}

} // namespace
} // namespace kx
