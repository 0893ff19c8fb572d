#include "GnuUnitsTable.h"
#include "QtPrinting.h"
#include "units/UnitsConverter.h"

#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <cmath>
#include <gtest/gtest.h>
#include <iostream>

using namespace kx;

using namespace kx::unitstest;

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
