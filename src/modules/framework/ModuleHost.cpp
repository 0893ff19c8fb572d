/*
 * Hosts the modules. It creates each module's logic from the registry with its stored options and
 * runs one module at a time against the workspace. Each module's slot keeps the live run, whether
 * results exist, the run's project XML and a clear deferred until the run ends. The view hears of
 * starts, progress, ends and cleared results. Scripts reach the host through a Module_ object
 * whose Execute calls ModuleHost::Execute, which in turn calls Run. Run applies and stores the
 * passed options, may load Single_Fit data from a named board, runs Compute inside a ModuleRun,
 * and writes the options back into opts.
 */
#include "ModuleHost.h"

#include "ModuleReport.h"
#include "ModuleRun.h"
#include "ModuleView.h"
#include "SingleFitModule.h"
#include "core/messages/Messages.h"
#include "core/options/Options.h"
#include "core/options/UsageCounters.h"
#include "core/text/TextHelpers.h"
#include "core/workspace/CalcSpot.h"
#include "modules/fit/FitData.h"
#include "platform/ScriptError.h"
#include "platform/ScriptErrorNumbers.h"
#include "platform/UiHooks.h"

#include <QRegularExpression>

namespace kx {

namespace {

// The usage counter each module's run increases.
QString usageCounter(const QString& module) {
    // Module names are matched in any case; an unknown module gets an empty name, and no counter
    // is increased.
    static const std::pair<const char*, const char*> names[] = {
        {"Graph", "ProcGraph"}, {"Roots", "ProcRoots"},     {"Minima", "ProcMin"},
        {"Maxima", "ProcMax"},  {"Integral", "ProcIntegr"}, {"Single_Fit", "ProcSingleFit"}};
    for (const auto& [name, counter] : names)
        if (module.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(counter);
    return {};
}

// The window gets a chance to repaint and see its Stop button this often during a run.
constexpr int EventsEveryMs = 30;

QStringList optionLines(const QString& text) {
    QStringList lines;
    // Splits on any run of CR and LF, drops blank lines and trims the rest, so CRLF and LF text
    // give the same lines.
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("[\r\n]+"))))
        if (!line.trimmed().isEmpty()) lines << line.trimmed();
    return lines;
}

// The value of a passed option that the module itself does not keep ("Sender", "InData").
QString passedValue(const QStringList& lines, const char* name) {
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // eq > 0 skips a line that starts with "=" and so has no name; the first matching line
        // wins.
        if (eq > 0 && line.left(eq).trimmed().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1).trimmed();
    }
    return {};
}

// Module_ for scripts. It holds the host weakly: a script may keep the
// object after the host is gone, and then every call fails with "Object required".
class TModuleObject : public DispatchObject {
public:
    explicit TModuleObject(ModuleHost* host)
        : DispatchObject(QStringLiteral("Module_"))
        , host_(host) {
        function(
            QStringLiteral("Execute"),
            [this](Args& a) {
                // Each call checks the host pointer, which the host's destructor clears.
                if (!host_) throw ScriptError(err::ObjectRequired);
                // Empty optional arguments become empty strings, so an omitted options text or
                // report means none.
                QString opts = a[3].isEmpty() ? QString() : a[3].toString();
                const QString report = a[4].isEmpty() ? QString() : a[4].toString();
                try {
                    const Variant result =
                        host_->Execute(a[0].toString(), a[1].toBool(), a[2].toBool(), opts, report);
                    // Written back only when the script passed the options argument, so the caller
                    // sees the options as the run left them.
                    if (a.size() > 3) a.assign(3, Variant(opts));
                    return result;
                } catch (const EM& e) {
                    // Host errors reach the script as automation errors, with the message and
                    // Module_ as the source.
                    throw ScriptError(err::AutomationError, e.message(), QStringLiteral("Module_"));
                }
            },
            3, 5);
    }
    void detach() { host_ = nullptr; }

private:
    ModuleHost* host_;
};

} // namespace

ModuleHost::ModuleHost(TCalcSpot& spot, ModuleRegistry registry, UiHooks& ui, TOptions* options)
    : spot_(spot)
    , registry_(std::move(registry))
    , ui_(ui)
    , options_(options) {
    // Every registry entry gets its slot and logic at once, and its saved options are applied
    // before any run.
    slots_.resize(size_t(registry_.Count()));
    for (int i = 0; i < Count(); ++i) {
        slots_[size_t(i)].logic = registry_.Create(i);
        loadOptions(i);
    }
}

ModuleHost::~ModuleHost() {
    // The script object may outlive the host; after detaching, its later calls fail with "Object
    // required" instead of using the freed host.
    if (dispatch_) static_cast<TModuleObject*>(dispatch_.get())->detach();
}

Ref<IDispatchObject> ModuleHost::ObjDispatch() {
    if (!dispatch_) dispatch_ = Ref<IDispatchObject>(new TModuleObject(this));
    return dispatch_;
}

IModuleLogic* ModuleHost::Module(int index) const {
    return index >= 0 && index < Count() ? slots_[size_t(index)].logic.get() : nullptr;
}

bool ModuleHost::HasResults(int index) const {
    return index >= 0 && index < Count() && slots_[size_t(index)].hasResults;
}

void ModuleHost::loadOptions(int index) {
    IModuleLogic* logic = Module(index);
    if (!logic || !options_) return;
    logic->ApplyOptions(options_->ModuleOptions(Name(index)));
}

void ModuleHost::storeOptions(int index) {
    IModuleLogic* logic = Module(index);
    if (logic && options_) options_->SetModuleOptions(Name(index), logic->OptionLines());
}

QStringList ModuleHost::Options(int index) const {
    const IModuleLogic* logic = Module(index);
    return logic ? logic->OptionLines() : QStringList();
}

void ModuleHost::SetOptions(int index, const QStringList& lines) {
    IModuleLogic* logic = Module(index);
    if (!logic) return;
    logic->ApplyOptions(lines);
    // Options set from outside are saved at once, so the stored copy matches the module.
    storeOptions(index);
}

Variant ModuleHost::Execute(const QString& name, bool showUp, bool autoRun, QString& opts,
                            const QString& report) {
    const int index = IndexOf(name);
    // An unknown name gives an error string as the value rather than throwing.
    if (index < 0) return Variant(QStringLiteral("Error: No such module ") + name);
    if (view_) {
        if (showUp)
            view_->ShowModule(index);
        else
            view_->HideModule(index);
    }
    if (!autoRun) {
        // Without auto-run, only showing or hiding happens; the results are cleared unless the
        // module is running, and the value is null.
        ClearResults(index);
        return Variant::null();
    }
    // The state before the run, for the fields' histories.
    spot_.StackIt();
    const Variant result = Run(index, opts, report);
    // A report is made only for a run that completed with a value; with no report text passed, one
    // is built from the run's results.
    if (!result.isNull() && onReport) onReport(report.trimmed().isEmpty() ? MakeReport(index) : report);
    return result;
}

void ModuleHost::prepareInput(int index, const QStringList& passed) {
    auto* fit = dynamic_cast<SingleFitModule*>(Module(index));
    if (!fit) return;
    const QString board = passedValue(passed, "InData");
    // Only a client sender that names a board loads data; otherwise the fit keeps the data it
    // already has.
    if (passedValue(passed, "Sender").compare(QLatin1String("client"), Qt::CaseInsensitive) != 0 ||
        board.isEmpty())
        return;
    // The name goes into a script text: only a board's name may.
    Variant text;
    // A missing evaluate callback, a failed evaluation or a value that is not a string are all
    // reported as a missing board.
    if (!IsIdentifier(board) || !evaluate || !evaluate(board + QStringLiteral(".ExportStr()"), text) ||
        text.type() != VarType::String)
        throw EM(QStringLiteral("User data ") + board + QStringLiteral(" does not exist"));
    fit::FitDataTable table;
    try {
        table = fit::readFitData(text.toString());
    } catch (const fit::FitDataError& e) {
        throw EM(QStringLiteral("User data ") + board + QStringLiteral(": ") +
                 QString::fromStdString(e.what()));
    }
    // Any line that is not a pair of numbers rejects the whole board, and the message names the
    // first such line.
    if (!table.problemLines.empty())
        throw EM(QStringLiteral("User data %1: line %2: not x and y numbers")
                     .arg(board)
                     .arg(table.problemLines.front()));
    fit->SetData(std::move(table.points));
}

void ModuleHost::progress(int index, double fraction) {
    if (view_) view_->RunProgress(index, fraction);
    // The view sees every fraction, but events are processed only once 30 ms have passed since the
    // last time or since the run started; for example, calls at 10, 25 and 35 ms process events
    // only at 35.
    if (sinceEvents_.isValid() && sinceEvents_.elapsed() < EventsEveryMs) return;
    ui_.processEvents();
    sinceEvents_.restart();
}

Variant ModuleHost::Run(int index, QString& opts, const QString& report) {
    IModuleLogic* logic = Module(index);
    if (!logic) throw EM(QStringLiteral("module not available: ") + Name(index));
    // A run started from the window's events while another one steps the workspace.
    if (running_ >= 0) throw EM(QStringLiteral("Occupied with another module."));
    QString runXml = report;
    if (report.trimmed().isEmpty()) {
        // With no report given, the run keeps the current project's XML, or empty text when there
        // is no store, for its later report.
        runXml = spot_.store ? spot_.store->GetXML() : QString();
    } else if (QString why; !IsProjectText(report, &why)) {
        throw EM(QStringLiteral("The report is not a Korvax project: ") + why);
    }
    const QStringList passed = optionLines(opts);
    // Options and input are handled before the run object exists, so an error here leaves the slot
    // and the view untouched.
    SetOptions(index, passed);
    prepareInput(index, passed);

    Slot& slot = slots_[size_t(index)];
    ModuleRun run(spot_, Name(index));
    run.SetProgress([this, index](double fraction) { progress(index, fraction); });
    // However the run ends, the window learns it and the module is idle again.
    struct Running {
        ModuleHost& host;
        Slot& slot;
        int index;
        Running(ModuleHost& h, Slot& s, int i, ModuleRun& run)
            : host(h)
            , slot(s)
            , index(i) {
            slot.run = &run;
            host.running_ = index;
            host.sinceEvents_.start();
            if (host.view_) host.view_->RunStarted(index, run);
        }
        ~Running() {
            slot.run = nullptr;
            host.running_ = -1;
            if (host.view_) host.view_->RunEnded(index);
            // A cancel asked for during the run is completed here, once the run no longer uses its
            // results.
            if (slot.clearWhenEnded) {
                slot.clearWhenEnded = false;
                host.CancelModule(index);
            }
        }
    } running(*this, slot, index, run);

    // Results count as absent during the run and present after it, even when it was cancelled; if
    // run.Run throws, they stay absent.
    slot.hasResults = false;
    slot.runXml = runXml;
    if (const QString counter = usageCounter(Name(index)); counters_ && !counter.isEmpty())
        counters_->increment(counter);
    const ModuleRun::Outcome outcome = run.Run([logic](ModuleRun& r) { logic->Compute(r); });
    slot.hasResults = true;
    // opts comes back as all of the module's option lines joined by CRLF, not just the ones
    // passed.
    opts = Options(index).join(QStringLiteral("\r\n"));
    // Only a completed run gives the module's value; any other outcome gives null, which also
    // keeps Execute from reporting.
    return outcome == ModuleRun::Outcome::Completed ? logic->ResultValue() : Variant::null();
}

void ModuleHost::Stop(int index) {
    // Only a module with a live run is cancelled; for an idle one this does nothing.
    if (index >= 0 && index < Count())
        if (ModuleRun* run = slots_[size_t(index)].run) run->Cancel();
}

void ModuleHost::ClearResults(int index) {
    if (index < 0 || index >= Count() || slots_[size_t(index)].run) return;
    slots_[size_t(index)].hasResults = false;
    if (view_) view_->ResultsCleared(index);
}

void ModuleHost::CancelModule(int index) {
    if (index < 0 || index >= Count()) return;
    Slot& slot = slots_[size_t(index)];
    if (slot.run) {
        // The run still uses its results: they go once it has stopped.
        slot.clearWhenEnded = true;
        Stop(index);
        return;
    }
    slots_[size_t(index)].hasResults = false;
    if (view_) {
        view_->ResultsCleared(index);
        // Unlike ClearResults, cancelling also hides the module.
        view_->HideModule(index);
    }
}

void ModuleHost::CancelAll() {
    for (int i = 0; i < Count(); ++i)
        CancelModule(i);
}

QString ModuleHost::MakeReport(int index) const {
    const IModuleLogic* logic = Module(index);
    if (!logic || !HasResults(index)) return {};
    const Slot& slot = slots_[size_t(index)];
    QString chart = view_ ? view_->ChartElement(index) : QString();
    // With no view, or a view without a chart, the report still gets a chart element.
    if (chart.isEmpty()) chart = EmptyChartElement();
    return MakeModuleReport(slot.runXml, Name(index), chart, logic->ReportTable());
}

} // namespace kx
