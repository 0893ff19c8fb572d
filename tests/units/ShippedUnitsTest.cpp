#include "QtPrinting.h"
#include "units/UnitsConverter.h"

#include <QSet>
#include <cmath>
#include <gtest/gtest.h>
#include <iostream>

using namespace kx;

namespace {

const QString kShipped = QStringLiteral(KORVAX_TEST_DATA_DIR "/../../root/Bin/DimUnits.tre");

class ShippedFile : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        ASSERT_TRUE(conv.Load(kShipped, &error)) << error.toStdString();
    }
    double convert(double v, const char* from, const char* to) {
        bool flag = false;
        QString message;
        EXPECT_TRUE(conv.ConvertValue(v, QString::fromUtf8(from), flag, QString::fromUtf8(to), &message))
            << from << " -> " << to << ": " << message.toStdString();
        return v;
    }
    TUnitsConverter conv;
};

} // namespace

TEST_F(ShippedFile, CoversTheDimensionsAndUnits) {
    int units = 0;
    QSet<QString> names;
    for (const tDimFl& d : conv.UnitFile.Dims) {
        names.insert(d.DimName);
        units += int(d.DimUnits.size());
        EXPECT_NE(d.DimKind, dkReference) << d.DimName.toStdString();
        for (const tUnitDef& u : d.DimUnits) {
            SCOPED_TRACE(u.Symbol.toStdString());
            EXPECT_FALSE(u.UnitName.isEmpty());
            EXPECT_FALSE(u.Remark.isEmpty());
            // Every symbol reads back as one name of a units text.
            QStringList lines;
            ASSERT_TRUE(ParseUnitText(u.Symbol, lines));
            EXPECT_EQ(lines, QStringList({u.Symbol + QStringLiteral("=1")}));
            int di = -1, ui = -1;
            EXPECT_TRUE(conv.UnitFile.FindUnit(u.Symbol, di, ui));
            EXPECT_EQ(&conv.UnitFile.Dims[size_t(di)].DimUnits[size_t(ui)], &u);
        }
        for (size_t i = 1; i < d.DimUnits.size(); ++i) {
            const tUnitDef& u = d.DimUnits[i];
            const bool formula = u.FromSI.contains(QLatin1Char('#')) && u.ToSI.contains(QLatin1Char('#'));
            EXPECT_TRUE(u.Factor > 0 || formula) << u.Symbol.toStdString();
        }
    }
    EXPECT_GE(units, 300);
    EXPECT_GE(conv.UnitFile.Dims.size(), 20u);
    for (const char* n : {"Distance",
                          "Area",
                          "Volume",
                          "Mass",
                          "Time",
                          "Velocity",
                          "Acceleration",
                          "Force",
                          "Pressure",
                          "Energy",
                          "Power",
                          "Temperature",
                          "Plane angle",
                          "Frequency",
                          "Density",
                          "Dynamic viscosity",
                          "Electric charge",
                          "Magnetic flux density",
                          "Illuminance",
                          "Amount of substance"})
        EXPECT_TRUE(names.contains(QLatin1String(n))) << n;
    const tDimFl& t = conv.UnitFile.Dims[size_t([&] {
        int d = -1, u = -1;
        conv.UnitFile.FindUnit(QStringLiteral("K"), d, u);
        return d;
    }())];
    EXPECT_EQ(t.DimKind, dkFormula);
}

// Every unit converted to its SI unit and back returns the value to 1e-15.
TEST_F(ShippedFile, RoundTripThroughTheSIUnitIsExact) {
    int checked = 0;
    double worst = 0;
    QString worstUnit;
    for (const tDimFl& d : conv.UnitFile.Dims) {
        const QString& si = d.DimUnits[0].Symbol;
        for (size_t i = 1; i < d.DimUnits.size(); ++i) {
            const tUnitDef& u = d.DimUnits[i];
            const bool formula = d.DimKind == dkFormula;
            const std::vector<int> powers = formula ? std::vector<int>{0} : std::vector<int>{1, -1, 2, 3};
            for (int power : powers) {
                // An offset scale loses digits near its zero whatever the arithmetic, so
                // formula units are checked on values beyond their offsets.
                const std::vector<double> values =
                    formula ? std::vector<double>{1000.0, 98765.4321, -5000.0, 1e6}
                            : std::vector<double>{1.0, 0.00123456789, 98765.4321, -271.5};
                for (double x : values) {
                    double v = x;
                    ASSERT_TRUE(conv.ConvertUnit(v, u.Symbol, power, si)) << u.Symbol.toStdString();
                    ASSERT_TRUE(conv.ConvertUnit(v, si, power, u.Symbol)) << u.Symbol.toStdString();
                    const double rel = std::fabs(v - x) / std::fabs(x);
                    if (rel > worst) worst = rel, worstUnit = u.Symbol;
                    ++checked;
                }
            }
        }
    }
    std::cout << "round trips: " << checked << ", worst relative error " << worst << " ("
              << worstUnit.toStdString() << ")\n";
    EXPECT_LE(worst, 1e-15) << worstUnit.toStdString();
}

TEST_F(ShippedFile, EverydayConversions) {
    const struct {
        double value;
        const char* from;
        const char* to;
        double expected;
    } cases[] = {
        {5, "km", "m", 5000},
        {36, "km/h", "m/s", 10},
        {36, "km_h", "m_s", 10},
        {300, "K", "\u00B0C", 26.85},
        {-40, "\u00B0F", "\u00B0C", -40},
        {-40, "degF", "degC", -40},
        {98.6, "\u00B0F", "\u00B0C", 37},
        {0, "\u00B0C", "\u00B0R", 491.67},
        {1, "mi", "km", 1.609344},
        {1, "in", "mm", 25.4},
        {1, "lb", "kg", 0.45359237},
        {1, "gal", "L", 3.785411784},
        {1, "atm", "psi", 14.695948775513449},
        {1, "kWh", "J", 3.6e6},
        {1, "hp", "W", 745.69987158227022},
        {180, "deg", "rad", M_PI},
        {90, "\u00B0", "rad", M_PI / 2},
        {1, "kg*m/s\u00B2", "g.cm/s^2", 1e5},
        {1, "N.m", "lbf.ft", 1 / (4.4482216152605 * 0.3048)},
        {8, "L_100km", "mpg", 1e8 / 8 / (1609.344 / 3.785411784e-3)},
        {1, "GiB", "MB", 1073.741824},
        {1, "1/s", "1/min", 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        EXPECT_NEAR(convert(c.value, c.from, c.to), c.expected, 1e-12 * std::max(1.0, std::fabs(c.expected)));
    }
}

TEST_F(ShippedFile, KmToSecondsFails) {
    double v = 5;
    bool flag = false;
    QString message;
    EXPECT_FALSE(conv.ConvertValue(v, QStringLiteral("km"), flag, QStringLiteral("s"), &message));
    EXPECT_EQ(message, QStringLiteral("Non-correspondent units /0"));
    EXPECT_FALSE(conv.ConvertValue(v, QStringLiteral("km/hour"), flag, QStringLiteral("m"), &message));
    EXPECT_EQ(message, QStringLiteral("Unknown units [hour]"));
}
