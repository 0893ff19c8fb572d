/*
 * Builds a calculator session with no window for a command-line run, in the order the members are
 * declared: the trace starts first, the messages reach standard error once installed, the options
 * load before the session takes them, and then the modules and the groups attach to the session.
 * The constructor registers the openers of --open by file extension, and openBoards hands the file
 * list to them.
 */
#include "HeadlessSession.h"

#include "ModuleWiring.h"
#include "databoards/host/DataBoard.h"
#include "platform/Paths.h"

#include <QFileInfo>

#include <cstdio>

namespace kx {

namespace {
// "-tracelog" keeps the details the messages leave out (the composed script, lines, positions).
QString startTrace(const KorvaxCommandLine& line) {
    // The root is read once here, so the trace file and every later path share the same
    // installation folder.
    const QString root = RootDir();
    ProgramTrace().start(root + QStringLiteral("Temp/TraceLog.txt"), line.traceLog);
    return root;
}

// Loads the options in place and returns them, so the session is built on the user's saved values
// and not on the defaults.
TOptions& loaded(TOptions& options) {
    options.LoadOptions();
    return options;
}
} // namespace

// root_ is the first member, so startTrace runs before any other member is built and the trace
// sees the whole start.
HeadlessSession::HeadlessSession(const KorvaxCommandLine& line)
    : root_(startTrace(line))
    , extOptions_(root_ + QStringLiteral("Bin/Korvax.ext"), root_)
    , messages_(ui_, root_ + QStringLiteral("Bin/"), &extOptions_.counters())
    , options_(root_ + QStringLiteral("Bin/Korvax.ini"))
    , session_(root_, loaded(options_), nullptr, ui_)
    , modules_(session_.workspace(), ModuleRegistry::Standard(), ui_, &options_)
    , boardMaker_(session_.manager(), ui_, root_, &options_)
    , groups_(session_.manager(), boardMaker_, ui_, &options_) {
    session_.SetErrorsToItems(true);
    session_.SetLanguage(line.language);
    session_.SetDegrees(line.degrees);
    // Results come from the one calculation the run asks for, not from typing.
    session_.workspace().SetCalcModeAll(TCalcMode::Manual);
    boards_.Register({QStringLiteral("wsc")},
                     TBoardFiles::FunctionBoardOpener(session_.manager(), ui_, root_));
    boards_.Register(
        {QStringLiteral("dbd"), QStringLiteral("dat"), QStringLiteral("prn"), QStringLiteral("txt")},
        [this](const QString& path) -> std::unique_ptr<IBoard> {
            return OpenDataBoardFile(session_.manager(), path, TBoardFiles::GroupName, &options_);
        });
    ConnectModules(modules_, session_);
    registerGroups();
}

// Group_ is registered and the global script reloaded so that scripts see it. A .grp opener adds
// the group to the piles and returns no board of its own; a refused group throws, and the open
// fails.
void HeadlessSession::registerGroups() {
    session_.manager().RegisterScriptObject(groupObject_);
    session_.manager().Reload();
    boards_.Register({QStringLiteral("grp")}, [this](const QString& path) -> std::unique_ptr<IBoard> {
        // Groups stay with the piles; the messages of a refused group name the reason.
        if (!groups_.Add(QFileInfo(path).absoluteFilePath())) throw EM(QStringLiteral("the group was not opened"));
        return nullptr;
    });
}

bool HeadlessSession::openBoards(const QStringList& files) {
    QString error;
    if (boards_.OpenAll(files, error)) return true;
    std::fprintf(stderr, "korvax: %s\n", error.toLocal8Bit().constData());
    return false;
}

} // namespace kx
