#include "Options.h"

#include "core/text/TextHelpers.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace kx {

namespace {

const QString General = QStringLiteral("General");
const QString Calculation = QStringLiteral("Calculation");
const QString Skin = QStringLiteral("Skin");
const QString View = QStringLiteral("View");
const QString UnitsConverter = QStringLiteral("Units Converter");

// One key of an options file bound to a member, with its default; each kind
// reads, writes and resets itself.
template <class Owner> struct BoolKey {
    const QString& section;
    const char* key;
    bool Owner::*field;
    bool defaultValue;
    void read(const TIniFile& ini, Owner& o) const {
        o.*field = ini.readBool(section, QLatin1String(key), defaultValue);
    }
    void write(TIniFile& ini, const Owner& o) const { ini.writeBool(section, QLatin1String(key), o.*field); }
    void reset(Owner& o) const { o.*field = defaultValue; }
};
template <class Owner> struct IntKey {
    const QString& section;
    const char* key;
    int Owner::*field;
    int defaultValue;
    void read(const TIniFile& ini, Owner& o) const {
        o.*field = ini.readInteger(section, QLatin1String(key), defaultValue);
    }
    void write(TIniFile& ini, const Owner& o) const {
        ini.writeInteger(section, QLatin1String(key), o.*field);
    }
    void reset(Owner& o) const { o.*field = defaultValue; }
};
template <class Owner> struct TextKey {
    const QString& section;
    const char* key;
    QString Owner::*field;
    const char* defaultValue;
    void read(const TIniFile& ini, Owner& o) const {
        o.*field = ini.readString(section, QLatin1String(key), QString::fromLatin1(defaultValue));
    }
    void write(TIniFile& ini, const Owner& o) const {
        ini.writeString(section, QLatin1String(key), o.*field);
    }
    void reset(Owner& o) const { o.*field = QString::fromLatin1(defaultValue); }
};

const BoolKey<TOptions> kOptionBools[] = {
    {General, "Beginners", &TOptions::beginners, true},
    {General, "IncrsVars", &TOptions::incrsVars, true},
    {General, "MinimizedOn", &TOptions::minimizedOn, false},
    {General, "FillDefaults", &TOptions::fillDefaults, false},
    {General, "ShowUndoLog", &TOptions::showUndoLog, true},
    {General, "StayOnTop", &TOptions::stayOnTop, false},
    {General, "ManualProgram", &TOptions::manualProgram, false},
    {General, "ManualArray", &TOptions::manualArray, true},
    {General, "ShowChange", &TOptions::showChange, true},
    {General, "RetrieveLastProject", &TOptions::retrieveLastProject, true},
    {General, "WinOpenSave", &TOptions::winOpenSave, true},
    {General, "Check4Updates", &TOptions::check4Updates, true},
    {General, "AutoSaveOpt", &TOptions::autoSaveOpt, true},
    {Calculation, "Notation", &TOptions::notation, false},
    {Calculation, "FullSyntax", &TOptions::fullSyntax, false},
    {Calculation, "OptionExplicit", &TOptions::optionExplicit, true},
    {Calculation, "CalcVarInSemi", &TOptions::calcVarInSemi, true},
    {View, "AutoWidth", &TOptions::autoWidth, false},
    {View, "AutoHeight", &TOptions::autoHeight, true},
    {View, "SavePosition", &TOptions::savePosition, true},
    {View, "SaveModes", &TOptions::saveModes, true},
    {View, "ColorCoding", &TOptions::colorCoding, true},
    {View, "MultiProject", &TOptions::multiProject, true},
};

const IntKey<TOptions> kOptionInts[] = {
    {Calculation, "ExprPrecision", &TOptions::exprPrecision, 6},
    {Calculation, "VarsPrecision", &TOptions::varsPrecision, 5},
    {Skin, "ExprsAroundColor", &TOptions::exprsAroundColor, 16250871},
    {Skin, "VarsAroundColor", &TOptions::varsAroundColor, 16250871},
    {Skin, "GroupsAroundColor", &TOptions::groupsAroundColor, 16250871},
    {Skin, "MarkedColor", &TOptions::markedColor, 16776168},
    {View, "GroupWidth", &TOptions::groupWidth, 290},
    {View, "GroupHeight", &TOptions::groupHeight, 220},
};

const TextKey<TOptions> kOptionTexts[] = {
    {General, "AutoSaveKXp", &TOptions::autoSaveKXp, "Prompt"},
    {General, "AutoSaveBG", &TOptions::autoSaveBG, "Prompt"},
    {General, "ChartExport", &TOptions::chartExport, "GIF"},
    {Skin, "ExprsFontName", &TOptions::exprsFontName, "Arial"},
    {Skin, "VarsFontName", &TOptions::varsFontName, "Arial"},
    {Skin, "GroupsFontName", &TOptions::groupsFontName, "Arial"},
};

// Font sizes: their defaults depend on the screen, and 0 means the default.
struct FontSizeKey {
    const char* key;
    int TOptions::*field;
    int normal;
    int dense;
};
const FontSizeKey kFontSizes[] = {
    {"ExprsFontSize", &TOptions::exprsFontSize, 11, 10},
    {"VarsFontSize", &TOptions::varsFontSize, 11, 10},
    {"GroupsFontSize", &TOptions::groupsFontSize, 10, 9},
};
constexpr int DenseScreenDpi = 109;

// Texts limited to a few choices fall back to the default otherwise.
QString choiceOrDefault(const QString& value, const QStringList& choices, const QString& defaultValue) {
    const int i = IndexOfText(value, choices);
    return i < 0 ? defaultValue : choices[i];
}

// Every key of every table, in order.
template <class F, class... Tables> void forEachKey(F&& f, const Tables&... tables) {
    (std::for_each(std::begin(tables), std::end(tables), f), ...);
}
template <class Owner, class... Tables>
void readKeys(const TIniFile& ini, Owner& o, const Tables&... tables) {
    forEachKey([&](const auto& k) { k.read(ini, o); }, tables...);
}
template <class Owner, class... Tables>
void writeKeys(TIniFile& ini, const Owner& o, const Tables&... tables) {
    forEachKey([&](const auto& k) { k.write(ini, o); }, tables...);
}
template <class Owner, class... Tables> void resetKeys(Owner& o, const Tables&... tables) {
    forEachKey([&](const auto& k) { k.reset(o); }, tables...);
}

bool isPrecKey(const QString& line) {
    return line.section(QLatin1Char('='), 0, 0)
               .trimmed()
               .compare(QLatin1String("Prec"), Qt::CaseInsensitive) == 0;
}

} // namespace

// ---- TOptions ----

TOptions::TOptions(QString fileName, int screenDpi)
    : screenDpi_(screenDpi)
    , ini_(std::move(fileName)) {
    ResetToDefaults();
}

void TOptions::ResetToDefaults() {
    resetKeys(*this, kOptionBools, kOptionInts, kOptionTexts);
    for (const FontSizeKey& k : kFontSizes)
        this->*k.field = screenDpi_ >= DenseScreenDpi ? k.dense : k.normal;
}

void TOptions::LoadOptions() {
    readKeys(ini_, *this, kOptionBools, kOptionInts, kOptionTexts);
    for (const FontSizeKey& k : kFontSizes) {
        const int fallback = screenDpi_ >= DenseScreenDpi ? k.dense : k.normal;
        const int size = ini_.readInteger(Skin, QLatin1String(k.key), fallback);
        this->*k.field = size > 0 ? size : fallback;
    }
    const QStringList saveChoices = {QStringLiteral("Yes"), QStringLiteral("Prompt"), QStringLiteral("No")};
    autoSaveKXp = choiceOrDefault(autoSaveKXp, saveChoices, QStringLiteral("Prompt"));
    autoSaveBG = choiceOrDefault(autoSaveBG, saveChoices, QStringLiteral("Prompt"));
    chartExport =
        choiceOrDefault(chartExport, {QStringLiteral("VML"), QStringLiteral("GIF"), QStringLiteral("WMF")},
                        QStringLiteral("GIF"));
    // The formats take 2 to 15 significant digits.
    exprPrecision = std::clamp(exprPrecision, 2, 15);
    varsPrecision = std::clamp(varsPrecision, 2, 15);
}

bool TOptions::SaveOptions(bool toFile, QString* error) {
    writeKeys(ini_, *this, kOptionBools, kOptionInts, kOptionTexts);
    for (const FontSizeKey& k : kFontSizes)
        ini_.writeInteger(Skin, QLatin1String(k.key), this->*k.field);
    return !toFile || ini_.save(error);
}

QStringList TOptions::ModuleOptions(const QString& module) const {
    return ini_.sectionLines(module);
}

void TOptions::SetModuleOptions(const QString& module, const QStringList& lines) {
    ini_.writeSectionLines(module, lines);
}

QStringList TOptions::UnitsConverterOptions() const {
    QStringList lines = ini_.sectionLines(UnitsConverter);
    lines.erase(std::remove_if(lines.begin(), lines.end(), isPrecKey), lines.end());
    lines << QStringLiteral("Prec=%1").arg(varsPrecision);
    return lines;
}

void TOptions::SetUnitsConverterOptions(const QStringList& lines) {
    QStringList kept = lines;
    kept.erase(std::remove_if(kept.begin(), kept.end(), isPrecKey), kept.end());
    ini_.writeSectionLines(UnitsConverter, kept);
}

// ---- TExtOptions ----

namespace {

const QString ReportView = QStringLiteral("ReportView");
const QString Stats = QStringLiteral("Stats");
const QString Groups = QStringLiteral("Groups");
const QString OpenProjectLog = QStringLiteral("OpenProjectLog");
const QString BrdGrpLog = QStringLiteral("BrdGrpLog");

const BoolKey<TExtOptions> kExtBools[] = {
    {General, "TipOfTheDay", &TExtOptions::tipOfTheDay, true},
    {View, "Maximized", &TExtOptions::maximized, true},
    {View, "Speedbar", &TExtOptions::speedbar, true},
    {View, "StatusLine", &TExtOptions::statusLine, true},
    {ReportView, "Chart", &TExtOptions::chart, true},
    {ReportView, "ResultTable", &TExtOptions::resultTable, true},
    {ReportView, "Memo", &TExtOptions::memo, true},
    {ReportView, "InfoPlus", &TExtOptions::infoPlus, true},
};
const IntKey<TExtOptions> kExtInts[] = {
    {View, "XPosition", &TExtOptions::xPosition, 100},
    {View, "YPosition", &TExtOptions::yPosition, 100},
    {View, "Height", &TExtOptions::height, 550},
    // Our own key: the desktop expects a window to come back as wide as it was left.
    {View, "Width", &TExtOptions::width, 900},
    {View, "GrpPiles", &TExtOptions::grpPiles, 2},
    {View, "VarPiles", &TExtOptions::varPiles, 0},
    {ReportView, "MemoInfoTabs", &TExtOptions::memoInfoTabs, 0},
    {Stats, "TotalTime", &TExtOptions::totalTime, 0},
};
const TextKey<TExtOptions> kExtTexts[] = {
    {General, "TheLastProject", &TExtOptions::theLastProject, ""},
    {Calculation, "ExprMode", &TExtOptions::exprMode, "Expression"},
};
// The modes: read always, written only when the user wants them kept.
const BoolKey<TExtOptions> kModeBools[] = {{Calculation, "DegreeMode", &TExtOptions::degreeMode, false}};
const IntKey<TExtOptions> kModeInts[] = {{Calculation, "EquationsNumber", &TExtOptions::equationsNumber, 2}};
const TextKey<TExtOptions> kModeTexts[] = {
    {Calculation, "GraphMode", &TExtOptions::graphMode, "Explicit"},
    {Calculation, "CalcMode", &TExtOptions::calcMode, "Automatic"},
};

QStringList existingFiles(const QStringList& files) {
    QStringList out;
    for (const QString& f : files)
        if (QFileInfo::exists(f) && out.size() < TExtOptions::MaxRecent) out << f;
    return out;
}

void putFirst(QStringList& list, const QString& path) {
    list.removeIf([&](const QString& p) { return p.compare(path, Qt::CaseSensitive) == 0; });
    list.prepend(path);
    while (list.size() > TExtOptions::MaxRecent)
        list.removeLast();
}

} // namespace

int TodayDateNumber() {
    return int(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
}

TExtOptions::TExtOptions(QString fileName, QString root)
    : root_(std::move(root))
    , ini_(std::move(fileName)) {
    Load();
}

QString TExtOptions::defaultProjectDir() const {
    return root_ + QStringLiteral("Projects/");
}
QString TExtOptions::defaultUserDir() const {
    return root_ + QStringLiteral("Data/");
}

void TExtOptions::ResetToDefaults() {
    resetKeys(*this, kExtBools, kExtInts, kExtTexts);
    resetKeys(*this, kModeBools, kModeInts, kModeTexts);
    projectDir = defaultProjectDir();
    userDir = defaultUserDir();
    startDate = TodayDateNumber();
    groups.clear();
    groupsKept = false;
    openProjectLog.clear();
    brdGrpLog.clear();
    counters_ = UsageCounters();
}

void TExtOptions::Load() {
    ResetToDefaults();
    readKeys(ini_, *this, kExtBools, kExtInts, kExtTexts);
    readKeys(ini_, *this, kModeBools, kModeInts, kModeTexts);
    projectDir = ini_.readString(General, QStringLiteral("ProjectDir"), projectDir);
    if (!QFileInfo(projectDir).isDir()) projectDir = defaultProjectDir();
    userDir = ini_.readString(General, QStringLiteral("UserDir"), userDir);
    if (!QFileInfo(userDir).isDir()) userDir = defaultUserDir();
    startDate = ini_.readInteger(Stats, QStringLiteral("StartDate"), startDate);
    for (const QString& name : UsageCounters::names())
        counters_.set(name, ini_.readInteger(Stats, name, 0));
    groups = ini_.sectionLines(Groups);
    groupsKept = ini_.sectionExists(Groups);
    openProjectLog = existingFiles(ini_.sectionLines(OpenProjectLog));
    brdGrpLog = existingFiles(ini_.sectionLines(BrdGrpLog));
}

bool TExtOptions::Save(bool saveModes, bool savePosition, int runMinutes, QString* error) {
    totalTime += std::max(runMinutes, 0);
    const int keptX = xPosition, keptY = yPosition;
    if (!savePosition) xPosition = yPosition = -1;
    writeKeys(ini_, *this, kExtBools, kExtInts, kExtTexts);
    xPosition = keptX;
    yPosition = keptY;
    if (saveModes) {
        writeKeys(ini_, *this, kModeBools, kModeInts, kModeTexts);
    }
    ini_.writeString(General, QStringLiteral("ProjectDir"), projectDir);
    ini_.writeString(General, QStringLiteral("UserDir"), userDir);
    ini_.writeInteger(Stats, QStringLiteral("StartDate"), startDate);
    for (const QString& name : UsageCounters::names())
        ini_.writeInteger(Stats, name, counters_.value(name));
    ini_.writeSectionLines(Groups, groups);
    // The current project is remembered as TheLastProject, not at the top of the log.
    QStringList projects = openProjectLog;
    if (!projects.isEmpty() && !theLastProject.isEmpty() && projects.first() == theLastProject)
        projects.removeFirst();
    ini_.writeSectionLines(OpenProjectLog, projects.mid(0, MaxRecent));
    ini_.writeSectionLines(BrdGrpLog, brdGrpLog.mid(0, MaxRecent));
    return ini_.save(error);
}

void TExtOptions::AddRecentProject(const QString& path) {
    putFirst(openProjectLog, path);
}
void TExtOptions::AddRecentBoard(const QString& path) {
    putFirst(brdGrpLog, path);
}

} // namespace kx
