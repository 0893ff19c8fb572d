#include "WindowProgram.h"

#include "core/system/Desktop.h"
#include "core/ui/MessageWindow.h"
#include "units/UnitsConverter.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <cstdio>

namespace kx {

namespace {

int screenDpi() {
    const QScreen* screen = QApplication::primaryScreen();
    return screen ? int(screen->logicalDotsPerInch()) : 96;
}

// Reads the options as the first thing the program does with its own files.
TOptions& loaded(TOptions& options) {
    options.LoadOptions();
    TraceLog(QStringLiteral("Options load"));
    return options;
}

} // namespace

TKorvaxProgram::TraceStart::TraceStart(const QString& root, bool enabled) {
    ProgramTrace().start(root + QStringLiteral("Temp/TraceLog.txt"), enabled);
}

TKorvaxProgram::Installed::Installed(MessageCenter& center) {
    center.setDiagnostics(DebuggerAttached());
    MessageCenter::install(&center);
    TraceLog(QStringLiteral("Options create"));
}

TKorvaxProgram::Installed::~Installed() {
    MessageCenter::install(nullptr);
}

TKorvaxProgram::TKorvaxProgram(const QString& root, bool traceLog)
    : root_(root)
    , trace_(root, traceLog)
    , extOptions_(root + QStringLiteral("Bin/Korvax.ext"), root)
    , messages_(ui_, root + QStringLiteral("Bin/"), &extOptions_.counters())
    , installed_(messages_)
    , options_(root + QStringLiteral("Bin/Korvax.ini"), screenDpi())
    , units_(std::make_unique<TUnitsConverter>())
    , unitsPort_(*units_)
    , session_(root, loaded(options_), &extOptions_, ui_)
    , window_(session_, options_, extOptions_, ui_, root) {
    runTime_.start();
    // Without its units file the converter stays disabled and says so when asked.
    units_->Load(root + QStringLiteral("Bin/DimUnits.tre"));
    session_.SetUnitsPort(&unitsPort_);
    TraceLog(QStringLiteral("UnitConv create"));
    ui_.setWindow(&window_);
    ui_.setMessageWindow(&window_.messageWindow());
    TraceLog(QStringLiteral("CalcSpot init"));
    window_.ApplyOptions(true);
    TraceLog(QStringLiteral("Creating forms"));
}

TKorvaxProgram::~TKorvaxProgram() {
    SaveExtOptions();
}

void TKorvaxProgram::Show(const QString& file) {
    window_.show();
    QTimer::singleShot(0, &window_, [this, file] { window_.FirstActivation(file); });
}

void TKorvaxProgram::SaveExtOptions() {
    if (extSaved_) return;
    extSaved_ = true;
    QString error;
    if (!extOptions_.Save(options_.saveModes, options_.savePosition, int(runTime_.elapsed() / 60000), &error))
        std::fprintf(stderr, "Korvax.ext: %s\n", error.toLocal8Bit().constData());
}

} // namespace kx
