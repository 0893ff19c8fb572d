#pragma once

#include "core/options/UsageCounters.h"
#include "platform/IniFile.h"

#include <QString>
#include <QStringList>

namespace kx {

// Significant digits and notation of shown numbers.
struct TNumberFormat {
    int exprPrecision = 6;
    int varsPrecision = 5;
    bool engineering = false;
};

// The user's preferences, "Korvax.ini": read at start, changed in memory by
// the options dialog, written when the program ends. Sections the program
// does not know, the modules' sections and the units converter's are kept.
class TOptions {
public:
    // `screenDpi` decides the default font sizes (smaller from 109 dots per inch on).
    explicit TOptions(QString fileName, int screenDpi = 96);

    // Reads every key; a missing key or file, or a value that is no integer
    // for an integer or Boolean key, gives the default.
    void LoadOptions();
    // Writes every key into memory and, when `toFile`, to the file. False
    // (with the reason in *error) when the file cannot be written.
    bool SaveOptions(bool toFile, QString* error = nullptr);
    void ResetToDefaults();

    const QString& fileName() const { return ini_.fileName(); }
    TNumberFormat numberFormat() const { return {exprPrecision, varsPrecision, notation}; }

    // A module's own options: its section's «name=value» lines.
    QStringList ModuleOptions(const QString& module) const;
    void SetModuleOptions(const QString& module, const QStringList& lines);
    // The units converter's options; "Prec" is set from "VarsPrecision" and never written.
    QStringList UnitsConverterOptions() const;
    void SetUnitsConverterOptions(const QStringList& lines);

    // [General]
    bool beginners, incrsVars, minimizedOn, fillDefaults, showUndoLog, stayOnTop, manualProgram, manualArray,
        showChange, retrieveLastProject, winOpenSave, check4Updates, autoSaveOpt;
    QString autoSaveKXp, autoSaveBG, chartExport;
    // [Calculation]
    int exprPrecision, varsPrecision;
    bool notation, fullSyntax, optionExplicit, calcVarInSemi;
    // [Skin]
    QString exprsFontName, varsFontName, groupsFontName;
    int exprsFontSize, varsFontSize, groupsFontSize;
    int exprsAroundColor, varsAroundColor, groupsAroundColor, markedColor;
    // [View]
    bool autoWidth, autoHeight;
    int groupWidth, groupHeight;
    bool savePosition, saveModes, colorCoding, multiProject;

private:
    int screenDpi_;
    TIniFile ini_;
};

// The program's own state, "Korvax.ext": modes, window placement, recent
// lists, groups to reopen and usage counters. Read when created, written at exit.
class TExtOptions {
public:
    static constexpr int MaxRecent = 10;

    // Reads the file at once; `root` is the installation root (ending with "/").
    TExtOptions(QString fileName, QString root);

    void Load();
    // Writes the file: the modes only when `saveModes`, the window position
    // as −1 when `savePosition` is off; TotalTime grows by `runMinutes`.
    bool Save(bool saveModes, bool savePosition, int runMinutes, QString* error = nullptr);
    void ResetToDefaults();

    // Puts a file first in a recent list (once, at most MaxRecent entries).
    void AddRecentProject(const QString& path);
    void AddRecentBoard(const QString& path);

    UsageCounters& counters() { return counters_; }
    const UsageCounters& counters() const { return counters_; }
    const QString& fileName() const { return ini_.fileName(); }

    // [General]
    QString theLastProject;
    bool tipOfTheDay;
    QString projectDir, userDir;
    // [Calculation]
    QString exprMode, graphMode, calcMode;
    bool degreeMode;
    int equationsNumber;
    // [View]
    int xPosition, yPosition, height, width;
    bool maximized;
    int grpPiles;
    bool speedbar, statusLine;
    int varPiles;
    // [ReportView]
    bool chart, resultTable, memo, infoPlus;
    int memoInfoTabs;
    // [Stats]
    int totalTime;
    int startDate; // days since 1899-12-30
    // [Groups], [OpenProjectLog], [BrdGrpLog]
    QStringList groups, openProjectLog, brdGrpLog;
    // The file kept a [Groups] section (false at the first start: the shipped groups open then).
    bool groupsKept = false;

private:
    QString defaultProjectDir() const;
    QString defaultUserDir() const;

    QString root_;
    TIniFile ini_;
    UsageCounters counters_;
};

// Today as a date number (days since 1899-12-30).
int TodayDateNumber();

} // namespace kx
