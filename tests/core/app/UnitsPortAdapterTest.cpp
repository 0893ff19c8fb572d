// The workspace's units port over the shipped units file.
#include "core/app/UnitsPortAdapter.h"

#include "units/UnitsConverter.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

class UnitsPortAdapterTest : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        ASSERT_TRUE(
            converter.Load(QStringLiteral(KORVAX_TEST_DATA_DIR "/../../root/Bin/DimUnits.tre"), &error))
            << error.toStdString();
    }
    TUnitsConverter converter;
    TUnitsPortAdapter port{converter};
};

TEST_F(UnitsPortAdapterTest, ListsTheUnitsOfTheSelectedUnitsDimension) {
    EXPECT_TRUE(port.Enabled());
    const QStringList lengths = port.CompatibleUnits(QStringLiteral(" m "));
    for (const char* unit : {"m", "km", "cm", "ft"})
        EXPECT_TRUE(lengths.contains(QString::fromUtf8(unit))) << unit;
    EXPECT_FALSE(lengths.contains(QStringLiteral("kg")));
    EXPECT_FALSE(port.CompatibleUnits(QStringLiteral("kg")).contains(QStringLiteral("m")));
    EXPECT_TRUE(port.CompatibleUnits(QStringLiteral("nosuchunit")).isEmpty());
}

TEST_F(UnitsPortAdapterTest, ConvertsTermByTermAndBySiMakeUp) {
    struct Case {
        double value;
        const char* from;
        const char* to;
        double expected;
    } cases[] = {
        {1500, "m", "km", 1.5},  {10, "ft", "m", 3.048},  {72, "km/h", "m/s", 20},
        {3, "kg*m/s^2", "N", 3}, {2, "N", "kg*m/s^2", 2}, {5, "kg*km/s^2", "N", 5000},
    };
    for (const Case& c : cases) {
        const std::optional<double> got =
            port.Convert(c.value, QString::fromUtf8(c.from), QString::fromUtf8(c.to));
        ASSERT_TRUE(got.has_value()) << c.from << " -> " << c.to;
        EXPECT_NEAR(*got, c.expected, 1e-9 * std::abs(c.expected)) << c.from << " -> " << c.to;
    }
}

TEST_F(UnitsPortAdapterTest, RefusesUnitsThatDoNotCorrespond) {
    const char* const refused[][2] = {
        {"m", "s"}, {"m/s", "s/m"}, {"m^2", "cm"}, {"kg*m/s^2", "J"}, {"nosuch", "m"}, {"m", "[["}, {"", "m"},
    };
    for (const auto& pair : refused)
        EXPECT_FALSE(port.Convert(1, QString::fromUtf8(pair[0]), QString::fromUtf8(pair[1])).has_value())
            << pair[0] << " -> " << pair[1];
}

TEST(UnitsPortAdapter, WithoutAUnitsFileIsDisabledAndConvertsNothing) {
    TUnitsConverter converter;
    TUnitsPortAdapter port(converter);
    EXPECT_FALSE(port.Enabled());
    EXPECT_TRUE(port.CompatibleUnits(QStringLiteral("m")).isEmpty());
    EXPECT_FALSE(port.Convert(1, QStringLiteral("m"), QStringLiteral("km")).has_value());
}

} // namespace
} // namespace kx
