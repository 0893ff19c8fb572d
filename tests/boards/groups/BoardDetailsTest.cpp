// The detail rules of the open dialog and the board browser: the info rows
// with the version line, the pages each kind of file shows, item lines and
// rows as text.
#include "boards/groups/BoardDetails.h"

#include <gtest/gtest.h>

using namespace kx;

namespace {

QDateTime day(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(12, 0));
}

// VersionText is the version, then two spaces and "(created - modified)" as yyyy-MM-dd. An unset
// date leaves its side empty, and only both unset gives the bare version.
TEST(BoardDetails, TheVersionCarriesTheDatesUnlessBothAreUnset) {
    const struct {
        QDateTime created, modified;
        QString expected;
    } cases[] = {
        {{}, {}, "1.2"},
        {day(2003, 4, 5), day(2007, 11, 30), "1.2  (2003-04-05 - 2007-11-30)"},
        {day(2003, 4, 5), {}, "1.2  (2003-04-05 - )"},
        {{}, day(2007, 11, 30), "1.2  ( - 2007-11-30)"},
    };
    TBrdInfo unversioned;
    unversioned.Created = unversioned.Modified = day(1999, 12, 31);
    // With no version, the text still starts with the two spaces before the dates.
    EXPECT_EQ(VersionText(unversioned), "  (1999-12-31 - 1999-12-31)");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        TBrdInfo info;
        info.Version = "1.2";
        info.Created = c.created;
        info.Modified = c.modified;
        EXPECT_EQ(VersionText(info), c.expected);
    }
}

// InfoRows always gives Keywords, Hyperlink, Author, Version and Classid in that order. Version
// uses VersionText, and the classid is shown in braces with upper-case hex digits.
TEST(BoardDetails, InfoRowsComeInTheirOrderWithTheClassidInBraces) {
    TBrdInfo info;
    info.Keywords = "trig, angle";
    info.Hyperlink = "https://example.org/trig";
    info.Author = "A. Writer";
    info.Version = "2.0";
    info.Modified = day(2010, 1, 2);
    info.Classid = QUuid("{12345678-1234-1234-1234-123456789abc}");
    EXPECT_EQ(InfoRows(info), (TDetailRows{{"Keywords", "trig, angle"},
                                           {"Hyperlink", "https://example.org/trig"},
                                           {"Author", "A. Writer"},
                                           {"Version", "2.0  ( - 2010-01-02)"},
                                           {"Classid", "{12345678-1234-1234-1234-123456789ABC}"}}));
    // A default TBrdInfo has a null classid, which shows as an empty value.
    EXPECT_EQ(InfoRows(TBrdInfo{}).back(), (TDetailRow{"Classid", ""})) << "no classid shows nothing, not a null GUID";
}

// User data shows only the grid, a group shows mini-help and items, and a board shows mini-help,
// info and items.
TEST(BoardDetails, EachSubjectShowsItsPages) {
    const struct {
        TDetailSubject subject;
        TDetailPages pages;
    } cases[] = {
        {TDetailSubject::UserData, {.MiniHelp = false, .Info = false, .Items = false, .Grid = true}},
        {TDetailSubject::Group, {.MiniHelp = true, .Info = false, .Items = true, .Grid = false}},
        {TDetailSubject::Board, {.MiniHelp = true, .Info = true, .Items = true, .Grid = false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.subject));
        EXPECT_EQ(DetailPagesFor(c.subject), c.pages);
    }
}

// Only the first '=' splits, so "x=sin(y)" stays whole in the value. A line without '=' is all
// name, and a leading '=' gives an empty name.
TEST(BoardDetails, ItemsSplitAtTheFirstEqualsSign) {
    EXPECT_EQ(ItemRows({"Asin(x)=arc sine; x=sin(y)", "Gone.wsc=", "bare", "=only value", ""}),
              (TDetailRows{{"Asin(x)", "arc sine; x=sin(y)"},
                           {"Gone.wsc", ""},
                           {"bare", ""},
                           {"", "only value"},
                           {"", ""}}));
}

// Both functions write "name\tvalue\r\n" per row, including the last, and write nothing for no
// rows. A lone space value is kept as it is.
TEST(BoardDetails, ListsBecomeTabSeparatedLines) {
    EXPECT_EQ(RowsAsText({{"Math.grp", "Mathematics"}, {"Empty.dat", " "}}),
              "Math.grp\tMathematics\r\nEmpty.dat\t \r\n");
    EXPECT_EQ(RowsAsText({}), "");
    EXPECT_EQ(RowsText({{"Keywords", "a, b"}, {"Author", ""}}), "Keywords\ta, b\r\nAuthor\t\r\n");
    EXPECT_EQ(RowsText({}), "");
}

} // namespace
