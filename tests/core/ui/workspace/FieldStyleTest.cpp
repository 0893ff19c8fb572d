// How a field looks follows what the model says it is.
#include "core/ui/workspace/FieldStyle.h"

#include "core/workspace/CalcItem.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

TEST(FieldStyle, BackgroundColours) {
    // The options' colour values: the user's marked colour, white and the read-only grey.
    const int marked = 16776168;
    const int white = 16777215, lightGrey = 16250871;
    TSComboBox f;
    EXPECT_EQ(FieldBackground(f, marked), ColourOf(white));
    f.SetMarked(true);
    EXPECT_EQ(FieldBackground(f, marked), ColourOf(marked));
    f.SetReadOnly(true);
    EXPECT_EQ(FieldBackground(f, marked), ColourOf(marked & lightGrey));
    f.SetMarked(false);
    EXPECT_EQ(FieldBackground(f, marked), ColourOf(lightGrey));
    TSComboBox plain;
    plain.SetPlain(true);
    plain.SetMarked(true); // plain fields take no mark
    EXPECT_FALSE(plain.Marked());
    EXPECT_EQ(FieldBackground(plain, marked), ColourOf(white));
    plain.SetReadOnly(true);
    EXPECT_EQ(FieldBackground(plain, marked), ColourOf(lightGrey));
}

TEST(FieldStyle, ColourValuesAreRedGreenBlueFromTheLowByte) {
    EXPECT_EQ(ColourOf(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(ColourOf(0x00FF00), QColor(0, 255, 0));
    EXPECT_EQ(ColourOf(0xFF0000), QColor(0, 0, 255));
    EXPECT_EQ(ColourOf(4755712), FieldColours::Fits); // the type indicator's green as it always was
}

} // namespace
} // namespace kx
