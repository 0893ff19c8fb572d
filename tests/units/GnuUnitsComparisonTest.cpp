#include "QtPrinting.h"
#include "units/UnitsConverter.h"

#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <cmath>
#include <gtest/gtest.h>
#include <iostream>

using namespace kx;

namespace {

// Conversions between common units of every dimension of the shipped file,
// each with the same question put to GNU units.
struct Comparison {
    double value;
    const char* from;
    const char* to;
    const char* gnuFrom;
    const char* gnuTo;
};

const Comparison kComparisons[] = {
    {5, "km", "m", "5 km", "m"},
    {1, "mi", "km", "1 mile", "km"},
    {12, "in", "cm", "12 inch", "cm"},
    {3, "yd", "ft", "3 yard", "ft"},
    {1, "nmi", "m", "1 nmi", "m"},
    {1, "au", "km", "1 au", "km"},
    {1, "pc", "ly", "1 parsec", "lightyear"},
    {1, "ftUS", "m", "1 surveyfoot", "m"},
    {1, "ha", "ac", "1 hectare", "acre"},
    {1, "mi2", "km2", "1 mile^2", "km^2"},
    {10, "ft2", "m2", "10 ft^2", "m^2"},
    {1, "b", "cm2", "1 barn", "cm^2"},
    {1, "gal", "L", "1 gallon", "liter"},
    {1, "galUK", "L", "1 brgallon", "liter"},
    {1, "floz", "mL", "1 floz", "ml"},
    {1, "bbl", "m3", "1 barrel", "m^3"},
    {1, "ft3", "in3", "1 ft^3", "in^3"},
    {2, "cup", "tbsp", "2 cup", "tablespoon"},
    {1, "bu", "L", "1 bushel", "liter"},
    {1, "yr", "d", "1 julianyear", "day"},
    {1, "wk", "h", "1 week", "hour"},
    {90, "min", "s", "90 min", "s"},
    {1, "d", "ms", "1 day", "ms"},
    {180, "deg", "rad", "180 degree", "radian"},
    {1, "rev", "gon", "1 revolution", "gon"},
    {1, "arcsec", "\u00B5rad", "1 arcsec", "microradian"},
    {1, "spat", "deg2", "4 pi sr", "deg^2"},
    {1, "MHz", "kHz", "1 MHz", "kHz"},
    {3000, "rpm", "rad_s", "3000 rpm", "radian/s"},
    {100, "km_h", "mph", "100 km/hr", "mph"},
    {20, "kn", "m_s", "20 knot", "m/s"},
    {1, "c", "km_s", "1 c", "km/s"},
    {1, "ft_s", "km_h", "1 ft/s", "km/hr"},
    {1, "g0", "ft_s2", "1 gravity", "ft/s^2"},
    {1, "Gal", "m_s2", "1 galileo", "m/s^2"},
    {1, "lb", "kg", "1 lb", "kg"},
    {1, "oz", "g", "1 oz", "g"},
    {1, "st", "lb", "1 stone", "lb"},
    {1, "ton", "t", "1 shortton", "tonne"},
    {1, "ozt", "g", "1 troyounce", "g"},
    {1, "slug", "kg", "1 slug", "kg"},
    {1, "Da", "kg", "1 dalton", "kg"},
    {1, "ct", "gr", "1 carat", "grain"},
    {1, "lbf", "N", "1 lbf", "N"},
    {1, "kgf", "dyn", "1 kgf", "dyne"},
    {1, "kip", "kN", "1 kip", "kN"},
    {1, "pdl", "N", "1 poundal", "N"},
    {1, "atm", "psi", "1 atm", "psi"},
    {1, "bar", "kPa", "1 bar", "kPa"},
    {760, "mmHg", "Pa", "760 mmHg", "Pa"},
    {1, "Torr", "Pa", "1 torr", "Pa"},
    {1, "inHg", "kPa", "1 inHg", "kPa"},
    {1, "inH2O", "Pa", "1 inH2O", "Pa"},
    {1, "at", "Pa", "1 at", "Pa"},
    {1, "kWh", "MJ", "1 kWh", "MJ"},
    {1, "BTU", "J", "1 britishthermalunit", "J"},
    {1, "BTUth", "J", "1 btu_th", "J"},
    {1, "cal", "J", "1 calorie_th", "J"},
    {1, "calIT", "J", "1 calorie_IT", "J"},
    {1, "eV", "J", "1 eV", "J"},
    {1, "erg", "J", "1 erg", "J"},
    {1, "ftlbf", "J", "1 ft lbf", "J"},
    {1, "thm", "MJ", "1 therm", "MJ"},
    {1, "Eh", "eV", "1 hartree", "eV"},
    {1, "tTNT", "GJ", "1 ton tnt", "GJ"},
    {1, "hp", "W", "1 hp", "W"},
    {1, "PS", "W", "1 metrichorsepower", "W"},
    {1, "hpE", "W", "1 electrichorsepower", "W"},
    {1, "TR", "kW", "1 tonref", "kW"},
    {1, "BTU_h", "W", "1 britishthermalunit/hour", "W"},
    {1, "lbfft", "Nm", "1 lbf ft", "N m"},
    {1, "kgfm", "Nm", "1 kgf m", "N m"},
    {1, "lbft_s", "Ns", "1 lb ft/s", "N s"},
    {1, "g_cm3", "kg_m3", "1 g/cm^3", "kg/m^3"},
    {1, "lb_ft3", "kg_m3", "1 lb/ft^3", "kg/m^3"},
    {1, "lb_gal", "g_L", "1 lb/gallon", "g/liter"},
    {1, "den", "tex", "1 denier", "tex"},
    {1, "oz_yd2", "g_m2", "1 oz/yd^2", "g/m^2"},
    {1, "P", "Pa_s", "1 poise", "Pa s"},
    {1, "reyn", "Pa_s", "1 reyn", "Pa s"},
    {1, "St", "m2_s", "1 stokes", "m^2/s"},
    {1, "ft2_s", "cSt", "1 ft^2/s", "centistokes"},
    {1, "dyn_cm", "N_m", "1 dyne/cm", "N/m"},
    {1, "lbf_in", "N_m", "1 lbf/in", "N/m"},
    {1, "lb_h", "kg_s", "1 lb/hr", "kg/s"},
    {1, "t_h", "kg_s", "1 tonne/hr", "kg/s"},
    {1, "gpm", "L_s", "1 gallon/min", "liter/s"},
    {1, "cfm", "m3_h", "1 ft^3/min", "m^3/hr"},
    {1, "mpg", "km_L", "1 mile/gallon", "km/liter"},
    {30, "mpg", "L_100km", "1/(30 mile/gallon)", "liter/(100 km)"},
    {1, "BTU_F", "J_K", "1 britishthermalunit/degF", "J/K"},
    {1, "BTU_lbF", "J_kgK", "1 britishthermalunit/(lb degF)", "J/(kg K)"},
    {1, "cal_gK", "J_kgK", "1 calorie_th/(g K)", "J/(kg K)"},
    {1, "BTU_hftF", "W_mK", "1 britishthermalunit/(hr ft degF)", "W/(m K)"},
    {1, "BTU_hft2", "W_m2", "1 britishthermalunit/(hr ft^2)", "W/m^2"},
    {1, "Ah", "C", "1 A hr", "C"},
    {1, "mAh", "C", "1 mA hr", "C"},
    {1, "Fd", "C", "1 faraday", "C"},
    {1, "statC", "C", "1 statcoulomb", "C"},
    {1, "abA", "A", "1 abampere", "A"},
    {1, "statV", "V", "1 statvolt", "V"},
    {1, "abohm", "ohm", "1 abohm", "ohm"},
    {1, "statF", "pF", "1 statfarad", "pF"},
    {1, "abH", "nH", "1 abhenry", "nH"},
    {1, "mho", "mS", "1 mho", "mS"},
    {1, "V_in", "V_m", "1 V/in", "V/m"},
    {1, "D", "Cm", "1 debye", "C m"},
    {1, "Mx", "Wb", "1 maxwell", "Wb"},
    {1, "Gs", "T", "1 gauss", "T"},
    {1, "Oe", "A_m", "1 oersted", "A/m"},
    {1, "kcd", "cd", "1 kcd", "cd"},
    {1, "klm", "lm", "1 klm", "lm"},
    {1, "fc", "lx", "1 footcandle", "lux"},
    {1, "ph", "lx", "1 phot", "lux"},
    {1, "fL", "cd_m2", "1 footlambert", "cd/m^2"},
    {1, "sb", "nit", "1 stilb", "nit"},
    {1, "lbmol", "mol", "1 lb mol/g", "mol"},
    {1, "M", "mol_m3", "1 mol/liter", "mol/m^3"},
    {1, "g_mol", "kg_mol", "1 g/mol", "kg/mol"},
    {1, "kcal_mol", "kJ_mol", "1 kcal/mol", "kJ/mol"},
    {1, "U", "nkat", "1 micromol/min", "nkat"},
    {1, "Ci", "GBq", "1 curie", "GBq"},
    {1, "rd", "mGy", "1 rad", "mGy"},
    {1, "rem", "mSv", "1 rem", "mSv"},
    {1, "R", "C_kg", "1 roentgen", "C/kg"},
    {1, "GiB", "MB", "1 GiB", "MB"},
    {1, "B", "bit", "1 byte", "bit"},
    {5, "pct", "ppm", "5 percent", "ppm"},
    {300, "K", "\u00B0C", "tempK(300)", "tempC"},
    {-40, "\u00B0F", "\u00B0C", "tempF(-40)", "tempC"},
    {100, "\u00B0C", "\u00B0F", "tempC(100)", "tempF"},
    {500, "\u00B0R", "K", "tempR(500)", "tempK"},
    {25, "\u00B0C", "\u00B0R", "tempC(25)", "tempR"},
    {36, "km/h", "m/s", "36 km/hr", "m/s"},
    {1, "kg.m/s^2", "lb.ft/s^2", "1 kg m/s^2", "lb ft/s^2"},
};

} // namespace

TEST(AgainstGnuUnits, ConversionsAgreeToOnePartInABillion) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("units"));
    if (program.isEmpty()) GTEST_SKIP() << "GNU units is not installed";
    TUnitsConverter conv;
    QString error;
    ASSERT_TRUE(conv.Load(QStringLiteral(KORVAX_TEST_DATA_DIR "/../../root/Bin/DimUnits.tre"), &error))
        << error.toStdString();
    conv.Precision = 17; // the values go in whole

    int agree = 0, total = 0;
    QSet<int> dims;
    for (const Comparison& c : kComparisons) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        ++total;
        QProcess p;
        p.start(program, {QStringLiteral("-t"), QStringLiteral("-d"), QStringLiteral("15"),
                          QString::fromUtf8(c.gnuFrom), QString::fromUtf8(c.gnuTo)});
        ASSERT_TRUE(p.waitForFinished(10000));
        bool ok = false;
        const double expected = QString::fromUtf8(p.readAllStandardOutput()).trimmed().toDouble(&ok);
        ASSERT_TRUE(ok) << "GNU units did not understand " << c.gnuFrom << " -> " << c.gnuTo;

        double v = c.value;
        bool flag = false;
        QString message;
        const bool converted =
            conv.ConvertValue(v, QString::fromUtf8(c.from), flag, QString::fromUtf8(c.to), &message);
        EXPECT_TRUE(converted) << message.toStdString();
        tDimOne parsed;
        conv.ParseDimOne(QStringLiteral("1 [") + QString::fromUtf8(c.from) + QLatin1Char(']'), parsed);
        for (const tUnit& t : parsed.Terms)
            dims.insert(t.DimIndex);
        const double rel = std::fabs(v - expected) / std::fabs(expected);
        EXPECT_LE(rel, 1e-9) << "ours " << v << ", GNU units " << expected;
        if (converted && rel <= 1e-9) ++agree;
    }
    std::cout << agree << " of " << total << " conversions agree with GNU units to 1e-9\n";
    EXPECT_GE(total, 60);
    // Every dimension of the file is exercised.
    EXPECT_EQ(dims.size(), qsizetype(conv.UnitFile.Dims.size()));
}
