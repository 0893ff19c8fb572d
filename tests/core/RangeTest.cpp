/*
 * Checks ParseRange on the forms "from..to", "from..to;step" and "from,next..to", where the step
 * is next minus from. A trailing apostrophe comment is allowed. The tests also cover rejected
 * texts and show that parsing ignores the user's locale.
 */
#include "core/values/Range.h"

#include "support/CommaLocale.h"

#include <gtest/gtest.h>

using namespace kx;

TEST(ParseRange, AcceptsTheRangeForms) {
    const struct {
        const char* text;
        TRangeSpec range;
    } cases[] = {
        {"1..10", {1, 10, 0}},       {"1..10;0.5", {1, 10, 0.5}},   {"10..1;-1", {10, 1, -1}},
        {"0,0.25..1", {0, 1, 0.25}}, {"0..1 ' comment", {0, 1, 0}}, {" -1.5e1 .. 2e1 ; 5 ", {-15, 20, 5}},
        {"0..10;0", {0, 10, 0}},
    };
    // Traced: "0,0.25..1" gives step 0.25, and "0..10;0" is accepted with step 0, the same as
    // giving no step.
    for (const auto& c : cases) {
        TRangeSpec r;
        EXPECT_TRUE(ParseRange(QString::fromLatin1(c.text), r)) << c.text;
        EXPECT_EQ(r, c.range) << c.text;
    }
}

TEST(ParseRange, RejectsWhatIsNoRange) {
    // Equal ends, a step against the direction, mixing both step forms, and a comment before the
    // range are all rejected.
    for (const char* text : {"1..1", "1..10;-1", "5", "", "a..b", "1..", "..2", "1,x..2", "0,0.5..1;0.1",
                             "1..2;x", "' 1..2", "0,-1..1", "1..2..3", "1..10;-0.5 ' down"}) {
        // The 7s only fill the output, because the test checks just the return value.
        TRangeSpec r{7, 7, 7};
        EXPECT_FALSE(ParseRange(QString::fromLatin1(text), r)) << text;
    }
}

TEST(ParseRange, IgnoresTheUsersDecimalComma) {
    test::CommaLocale comma;
    TRangeSpec r;
    EXPECT_TRUE(ParseRange(QStringLiteral("0.5..1.5;0.25"), r));
    EXPECT_EQ(r, (TRangeSpec{0.5, 1.5, 0.25}));
    // Under the comma locale, a decimal comma does not parse as a range.
    EXPECT_FALSE(ParseRange(QStringLiteral("0,5..1,5"), r));
}
