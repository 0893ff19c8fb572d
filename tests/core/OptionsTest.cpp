/*
 * Checks the two option stores. TOptions reads and writes Korvax.ini through LoadOptions and
 * SaveOptions. TExtOptions reads Korvax.ext when it is constructed and writes it with Save. The
 * tests cover first-run defaults, screen-density font defaults and the fallback for invalid
 * values. They also check that unknown and module sections survive a save, that missing folders
 * and files are pruned, that modes are written only under certain flags, that stats add up, and
 * how the recent-project list is ordered. The fixture builds the Bin, Projects and Data folders
 * under a temporary root.
 */
#include "core/options/Options.h"

#include "platform/IniFile.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kx;

namespace {

struct OptionsFixture : ::testing::Test {
    QTemporaryDir dir;
    QString root() const { return dir.path() + QLatin1Char('/'); }
    QString ini() const { return root() + QStringLiteral("Bin/Korvax.ini"); }
    QString ext() const { return root() + QStringLiteral("Bin/Korvax.ext"); }
    // The Projects and Data folders must exist, because the default directory values are only
    // accepted when their folders are present.
    void SetUp() override {
        for (const char* f : {"Bin", "Projects", "Data"})
            QDir().mkpath(root() + QLatin1String(f));
    }
    void write(const QString& path, const QString& text) { ASSERT_TRUE(textfile::save(path, text)); }
};

} // namespace

TEST_F(OptionsFixture, AFirstRunStartsWithTheDefaultsAndWritesBothFiles) {
    TOptions options(ini());
    // The ini file does not exist yet, so every field takes its default.
    options.LoadOptions();
    EXPECT_TRUE(options.beginners);
    EXPECT_FALSE(options.fillDefaults);
    EXPECT_EQ(options.autoSaveKXp, QStringLiteral("Prompt"));
    EXPECT_EQ(options.exprPrecision, 6);
    EXPECT_EQ(options.varsPrecision, 5);
    EXPECT_EQ(options.exprsFontName, QStringLiteral("Arial"));
    EXPECT_EQ(options.exprsFontSize, 11);
    EXPECT_EQ(options.groupsFontSize, 10);
    EXPECT_EQ(options.markedColor, 16776168);
    EXPECT_EQ(options.groupWidth, 290);

    // No load call is made: the constructor reads the file, and it derives the default folders
    // from the root passed in.
    TExtOptions extOptions(ext(), root());
    EXPECT_EQ(extOptions.projectDir, root() + QStringLiteral("Projects/"));
    EXPECT_EQ(extOptions.userDir, root() + QStringLiteral("Data/"));
    EXPECT_EQ(extOptions.calcMode, QStringLiteral("Automatic"));
    EXPECT_EQ(extOptions.graphMode, QStringLiteral("Explicit"));
    EXPECT_EQ(extOptions.equationsNumber, 2);
    EXPECT_EQ(extOptions.height, 550);
    EXPECT_EQ(extOptions.startDate, TodayDateNumber());

    // SaveOptions(true) writes to disk, and the written file shows the defaults, for example
    // Beginners=1. Even a first save writes the stats, with IntErrors as 0.
    ASSERT_TRUE(options.SaveOptions(true));
    ASSERT_TRUE(extOptions.Save(true, true, 0));
    const TIniFile written(ini());
    EXPECT_EQ(written.readString(QStringLiteral("General"), QStringLiteral("Beginners")),
              QStringLiteral("1"));
    EXPECT_EQ(written.readString(QStringLiteral("View"), QStringLiteral("MultiProject")),
              QStringLiteral("1"));
    const TIniFile writtenExt(ext());
    EXPECT_EQ(writtenExt.readString(QStringLiteral("Calculation"), QStringLiteral("CalcMode")),
              QStringLiteral("Automatic"));
    EXPECT_EQ(writtenExt.readInteger(QStringLiteral("Stats"), QStringLiteral("IntErrors"), -1), 0);
}

TEST_F(OptionsFixture, DenseScreensGetSmallerDefaultFonts) {
    // Passing 120 as the second argument drops the default fonts from 11 and 10 to 10 and 9. At
    // 96, a VarsFontSize of 0 falls back to 11, while the explicit 14 is kept.
    TOptions options(ini(), 120);
    options.LoadOptions();
    EXPECT_EQ(options.exprsFontSize, 10);
    EXPECT_EQ(options.groupsFontSize, 9);
    write(ini(), QStringLiteral("[Skin]\nVarsFontSize=0\nExprsFontSize=14\n"));
    TOptions fromFile(ini(), 96);
    fromFile.LoadOptions();
    EXPECT_EQ(fromFile.varsFontSize, 11);
    EXPECT_EQ(fromFile.exprsFontSize, 14);
}

TEST_F(OptionsFixture, BadValuesFallBackToDefaults) {
    // Traced: "maybe" falls back to true and "Sometimes" to Prompt. "x" gives precision 6, 40 is
    // limited to 15, and Notation=1 turns on engineering in numberFormat.
    write(ini(),
          QStringLiteral("[General]\nBeginners=maybe\nAutoSaveKXp=Sometimes\n[Calculation]\nExprPrecision=x\n"
                         "VarsPrecision=40\nNotation=1\n"));
    TOptions options(ini());
    options.LoadOptions();
    EXPECT_TRUE(options.beginners);
    EXPECT_EQ(options.autoSaveKXp, QStringLiteral("Prompt"));
    EXPECT_EQ(options.exprPrecision, 6);
    EXPECT_EQ(options.varsPrecision, 15);
    EXPECT_TRUE(options.notation);
    EXPECT_TRUE(options.numberFormat().engineering);
}

TEST_F(OptionsFixture, UnknownAndModuleSectionsSurviveASave) {
    // The leading comment, the unknown Graph section and the unknown Future key must all come back
    // out in the saved text.
    write(ini(),
          QStringLiteral("; kept\n[Graph]\nXTitle=time\nPoints=200\n\n[General]\nBeginners=0\nFuture=yes\n\n"
                         "[Units Converter]\nPrec=3\nLastUnits=km\n"));
    TOptions options(ini());
    options.LoadOptions();
    EXPECT_FALSE(options.beginners);
    // The section lookup ignores case, since "graph" finds [Graph].
    EXPECT_EQ(options.ModuleOptions(QStringLiteral("graph")),
              (QStringList{QStringLiteral("XTitle=time"), QStringLiteral("Points=200")}));
    options.varsPrecision = 7;
    // The file's Prec=3 is replaced by the current varsPrecision of 7, which is put after
    // LastUnits.
    EXPECT_EQ(options.UnitsConverterOptions(),
              (QStringList{QStringLiteral("LastUnits=km"), QStringLiteral("Prec=7")}));
    options.SetUnitsConverterOptions({QStringLiteral("Prec=9"), QStringLiteral("LastUnits=m")});
    options.SetModuleOptions(QStringLiteral("Roots"), {QStringLiteral("Prec=-6")});
    options.stayOnTop = true;
    ASSERT_TRUE(options.SaveOptions(true));

    const QString text = textfile::load(ini());
    EXPECT_TRUE(text.startsWith(
        QStringLiteral("; kept\n[Graph]\nXTitle=time\nPoints=200\n\n[General]\nBeginners=0\nFuture=yes\n")))
        << text.toStdString();
    const TIniFile written(ini());
    // Only LastUnits=m is written back, and the Prec=9 passed in is dropped from the section.
    EXPECT_EQ(written.sectionLines(QStringLiteral("Units Converter")),
              QStringList{QStringLiteral("LastUnits=m")});
    EXPECT_EQ(written.readString(QStringLiteral("Roots"), QStringLiteral("Prec")), QStringLiteral("-6"));
    EXPECT_EQ(written.readString(QStringLiteral("General"), QStringLiteral("StayOnTop")),
              QStringLiteral("1"));
}

TEST_F(OptionsFixture, SavingInMemoryOnlyLeavesTheFileAlone) {
    TOptions options(ini());
    options.LoadOptions();
    // SaveOptions(false) updates memory only and never creates the ini file.
    options.SaveOptions(false);
    EXPECT_FALSE(QFile::exists(ini()));
}

TEST_F(OptionsFixture, MissingFoldersAndFilesAreDroppedWhenRead) {
    const QString p1 = root() + QStringLiteral("Projects/a.kxp");
    const QString b1 = root() + QStringLiteral("Groups.grp");
    write(p1, QStringLiteral("x"));
    write(b1, QStringLiteral("x"));
    // ProjectDir names a missing folder and falls back to Projects/. The existing UserDir is kept.
    // Log entries for missing files are dropped, while Groups entries are kept unchecked.
    write(ext(), QStringLiteral(
                     "[General]\nProjectDir=/no/such/folder/\nUserDir=%1\n[OpenProjectLog]\n/gone.kxp\n%2\n"
                     "[BrdGrpLog]\n%3\n/gone.grp\n[Groups]\n/any/g.grp\n[Stats]\nUndo=4\nStartDate=40000\n")
                     .arg(root() + QStringLiteral("Data/"), p1, b1));
    TExtOptions extOptions(ext(), root());
    EXPECT_EQ(extOptions.projectDir, root() + QStringLiteral("Projects/"));
    EXPECT_EQ(extOptions.userDir, root() + QStringLiteral("Data/"));
    EXPECT_EQ(extOptions.openProjectLog, QStringList{p1});
    EXPECT_EQ(extOptions.brdGrpLog, QStringList{b1});
    EXPECT_EQ(extOptions.groups, QStringList{QStringLiteral("/any/g.grp")});
    EXPECT_EQ(extOptions.counters().value(QStringLiteral("Undo")), 4);
    EXPECT_EQ(extOptions.startDate, 40000);
}

TEST_F(OptionsFixture, ModesAreWrittenOnlyWhenKeptAndStatsAccumulate) {
    write(ext(), QStringLiteral("[Calculation]\nCalcMode=Manual\nExprMode=Reduced\n[Stats]\nTotalTime=10\n"));
    TExtOptions extOptions(ext(), root());
    EXPECT_EQ(extOptions.calcMode, QStringLiteral("Manual"));
    extOptions.calcMode = QStringLiteral("Semiauto");
    extOptions.exprMode = QStringLiteral("Program");
    extOptions.counters().increment(QStringLiteral("OpenProject"));
    // With both flags false, CalcMode keeps the file's Manual and ExprMode takes Program.
    // DegreeMode is not written, and XPosition is written as -1 although the object holds 100. The
    // third argument, 5, is added to TotalTime 10 to give 15.
    ASSERT_TRUE(extOptions.Save(false, false, 5));
    const TIniFile written(ext());
    EXPECT_EQ(written.readString(QStringLiteral("Calculation"), QStringLiteral("CalcMode")),
              QStringLiteral("Manual"));
    EXPECT_EQ(written.readString(QStringLiteral("Calculation"), QStringLiteral("ExprMode")),
              QStringLiteral("Program"));
    EXPECT_FALSE(written.valueExists(QStringLiteral("Calculation"), QStringLiteral("DegreeMode")));
    EXPECT_EQ(written.readInteger(QStringLiteral("View"), QStringLiteral("XPosition"), 0), -1);
    EXPECT_EQ(written.readInteger(QStringLiteral("Stats"), QStringLiteral("TotalTime"), 0), 15);
    EXPECT_EQ(written.readInteger(QStringLiteral("Stats"), QStringLiteral("OpenProject"), 0), 1);
    EXPECT_EQ(extOptions.xPosition, 100);
}

TEST_F(OptionsFixture, RecentListsKeepTenNewestFirstAndOmitTheCurrentProject) {
    TExtOptions extOptions(ext(), root());
    QStringList files;
    // Twelve adds keep only the ten newest, p11 down to p2. Re-adding p5 moves it to the front
    // without making a duplicate.
    for (int i = 0; i < 12; ++i) {
        files << root() + QStringLiteral("Projects/p%1.kxp").arg(i);
        write(files.last(), QStringLiteral("x"));
        extOptions.AddRecentProject(files.last());
    }
    extOptions.AddRecentProject(files[5]);
    EXPECT_EQ(extOptions.openProjectLog.size(), 10);
    EXPECT_EQ(extOptions.openProjectLog.first(), files[5]);
    EXPECT_EQ(extOptions.openProjectLog.count(files[5]), 1);
    // The current project is left out of the saved log, so 9 of the 10 entries are written.
    extOptions.theLastProject = files[5];
    ASSERT_TRUE(extOptions.Save(true, true, 0));
    const QStringList written = TIniFile(ext()).sectionLines(QStringLiteral("OpenProjectLog"));
    EXPECT_EQ(written.size(), 9);
    EXPECT_FALSE(written.contains(files[5]));
}
