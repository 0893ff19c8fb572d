/*
 * Carries out the main window's commands against a calculator session and the main state. Each
 * command that can raise EM runs inside reported, which shows the failure and returns false, so
 * callers get plain results. Opening goes through openProject: it checks the suffix, asks before
 * reloading the same file, and restores the previous contents on failure. evaluateInAutomaticMode
 * then calculates when the mode is Automatic. The recovery store and the open-request file both
 * live under the root's Temp folder.
 */
#include "MainCommands.h"

#include "CalculatorSession.h"
#include "MainState.h"
#include "core/messages/Messages.h"
#include "core/system/Files.h"
#include "platform/UiHooks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace kx {

namespace {

// Runs a command at the user's edge: a failure it raises is shown once (its
// reason goes to the log) and becomes a false result.
template <typename Command>
bool reported(Command&& command) {
    try {
        return command();
    } catch (const EM& e) {
        ShowFailure(e);
        return false;
    }
}

// Absolute forms are compared, so a relative and an absolute spelling of one file match; an empty
// name matches nothing.
bool sameFile(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty()) return false;
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

} // namespace

// recovery_ is built from root_, which works because root_ is declared, and so initialised, before
// it.
TMainCommands::TMainCommands(TCalculatorSession& session, TMainState& state, TOptions& options,
                             TExtOptions& extOptions, UiHooks& ui, QString root)
    : session_(session)
    , state_(state)
    , options_(options)
    , extOptions_(extOptions)
    , ui_(ui)
    , root_(std::move(root))
    , recovery_(root_ + QStringLiteral("Temp/")) {}

bool TMainCommands::Calculate() {
    return reported([this] {
        // Semiauto in Expression view analyses first. Manual mode, or any mode in Program view,
        // goes straight to Parse and Evaluate.
        const bool analyze = state_.calcMode() != TCalcMode::Manual && state_.view() != TMainState::vProgram;
        return session_.Calculate(analyze);
    });
}

bool TMainCommands::Analyze() {
    if (state_.view() == TMainState::vProgram) {
        ShowMsg(QStringLiteral("Cannot use Analize in program mode"));
        return false;
    }
    return reported([this] { return session_.workspace().Analyze(true, true); });
}

bool TMainCommands::Undo() {
    return reported([this] {
        extOptions_.counters().increment(QStringLiteral("Undo"));
        TUndoLog& log = session_.undoLog();
        // The newest record is usually the state on screen (every Calculate
        // adds one): going back means the newest state that differs from it.
        const QString current = session_.projectFile().GetXML();
        QString text;
        // Records equal to the screen are popped and dropped, not put back. An empty text means
        // the log ran out.
        do {
            text = log.PopRecord();
        } while (!text.isEmpty() && IsSameProject(text, current));
        if (text.isEmpty()) throw EM(QStringLiteral("The undo stack is empty"));
        // A project that fails to load answers false without evaluating.
        if (!session_.projectFile().SetXML(text)) return false;
        evaluateInAutomaticMode();
        return true;
    });
}

void TMainCommands::ClearAll() {
    reported([this] { return session_.workspace().ClearAll(); });
}

void TMainCommands::DeleteActive() {
    TCalcSpot& spot = session_.workspace();
    // The index is read before the text changes and reactivated afterwards, even when SetText
    // threw, since reported swallows the failure.
    const int active = spot.GetActive();
    if (ICalcItem* item = spot.ActiveItem()) {
        reported([item] {
            item->SetText(QString());
            return true;
        });
        spot.ActivateItem(active);
    }
}

QString TMainCommands::ProjectFolder() const {
    // ProjectDir is used only when it names an existing folder.
    if (!extOptions_.projectDir.isEmpty() && QFileInfo(extOptions_.projectDir).isDir())
        return extOptions_.projectDir;
    return root_ + QStringLiteral("Projects/");
}

bool TMainCommands::OpenFile(const QString& fileName, bool mustExist) {
    if (!openProject(fileName, mustExist)) return false;
    evaluateInAutomaticMode();
    return true;
}

bool TMainCommands::openProject(const QString& fileName, bool mustExist) {
    // An empty name, or a missing file that must exist, answers false with no message.
    if (fileName.isEmpty() || (mustExist && !QFileInfo::exists(fileName))) return false;
    const QFileInfo info(fileName);
    // The suffix test ignores case, so "Load.KXP" is accepted.
    if (info.suffix().compare(QLatin1String("kxp"), Qt::CaseInsensitive) != 0) {
        ShowMsg(QStringLiteral("\"%1\" is not a project (.kxp); boards and groups open in the groups of boards.")
                    .arg(info.fileName()));
        return false;
    }
    TCalcSpot& spot = session_.workspace();
    // Only a No answer about the file already open stops here; any other answer reloads it from
    // disk.
    if (sameFile(spot.project.fileName, fileName) &&
        ui_.askYesNo(QStringLiteral("The file (") + info.fileName() + QStringLiteral(") is already opened.") +
                     QLatin1Char('\n') + QStringLiteral("Would you like to update it from the disk ?")) ==
            MsgButton::No)
        return false;

    TProjectFile& file = session_.projectFile();
    // The current contents and name are taken before OpenXML so that a failed open can put them
    // back.
    const QString previousText = file.GetXML();
    const QString previousName = spot.project.fileName;
    const bool opened = reported([&] { return file.OpenXML(info.absoluteFilePath()); });
    if (!opened) {
        // The workspace goes back to what it held.
        reported([&] { return file.SetXML(previousText); });
        spot.SetFilename(previousName);
        return false;
    }
    // The folder keeps its trailing slash: "a/b/p.kxp" gives "a/b/".
    extOptions_.projectDir = info.absolutePath() + QLatin1Char('/');
    // The open project is not a "recent" one; closing it lists it again.
    extOptions_.openProjectLog.removeAll(info.absoluteFilePath());
    return true;
}

void TMainCommands::evaluateInAutomaticMode() {
    // In Automatic mode what is on screen is always calculated.
    TCalcSpot& spot = session_.workspace();
    if (state_.calcMode() == TCalcMode::Automatic && !spot.IsEmpty())
        reported([&spot] { return spot.Evaluate(); });
}

QString TMainCommands::ProposedProjectName() const {
    return QFileInfo(NextProjectName(QString(), root_)).completeBaseName();
}

QString TMainCommands::NewProjectFile(const QString& name) const {
    QString base = name.trimmed();
    // A trailing ".kxp" in any case is removed so it is not doubled: "Loads.KXP" gives
    // Projects/Loads.kxp under the root.
    if (base.endsWith(QLatin1String(".kxp"), Qt::CaseInsensitive)) base.chop(4);
    return root_ + QStringLiteral("Projects/") + base + QStringLiteral(".kxp");
}

bool TMainCommands::NewProject(const QString& name) {
    // Only the last path part of the trimmed name is kept, so "a/b" becomes "b". A result that is
    // empty or starts with a dot is refused. The file need not exist.
    const QString base = QFileInfo(name.trimmed()).fileName();
    if (base.isEmpty() || base.startsWith(QLatin1Char('.'))) {
        ShowMsg(QStringLiteral("\"%1\" cannot be a project name.").arg(name));
        return false;
    }
    return OpenFile(NewProjectFile(base), false);
}

bool TMainCommands::SaveProject() {
    TProjectFile& file = session_.projectFile();
    if (!reported([&] { return file.SaveXML(QString()); })) return false;
    ui_.showPassingMessage(QDir::toNativeSeparators(session_.workspace().project.fileName) + QLatin1Char('\n') +
                               QStringLiteral("project has been saved."),
                           1200);
    return true;
}

bool TMainCommands::SaveProjectAs(const QString& fileName) {
    if (fileName.trimmed().isEmpty()) {
        ShowMsg(QStringLiteral("No filename specified."));
        return false;
    }
    // The counter is raised before saving, so failed saves are counted too.
    extOptions_.counters().increment(QStringLiteral("SaveProject"));
    if (!reported([&] { return session_.projectFile().SaveXML(fileName); })) return false;
    // The folder follows the name the workspace holds after the save, not the argument as typed.
    extOptions_.projectDir = QFileInfo(session_.workspace().project.fileName).absolutePath() + QLatin1Char('/');
    return true;
}

QString TMainCommands::Caption() const {
    QString caption = QStringLiteral("Korvax %1.%2").arg(KORVAX_VERSION_MAJOR).arg(KORVAX_VERSION_MINOR);
    const QString name = session_.workspace().ProjectName(false);
    // The autosave name is compared ignoring case.
    if (!name.isEmpty() && name.compare(QLatin1String(TProjectFile::AutosaveName), Qt::CaseInsensitive) != 0)
        caption += QStringLiteral(" (") + name + QLatin1Char(')');
    return caption;
}

void TMainCommands::ProjectNameChanged() {
    // Before SetStarted(true), name changes made while loading are not remembered.
    if (!started_) return;
    const QString file = session_.workspace().project.fileName;
    // compare is nonzero when the base names differ, so only a project other than the autosave one
    // becomes the last project.
    if (!file.isEmpty() &&
        QFileInfo(file).completeBaseName().compare(QLatin1String(TProjectFile::AutosaveName), Qt::CaseInsensitive))
        extOptions_.theLastProject = file;
}

QString TMainCommands::StartupProject(const QString& commandLineFile) const {
    // A ".kxp" on the command line wins even when the file is missing.
    if (commandLineFile.endsWith(QLatin1String(".kxp"), Qt::CaseInsensitive))
        return QFileInfo(commandLineFile).absoluteFilePath();
    // A last project that is gone (or a first start) falls back to the start-up project.
    if (options_.retrieveLastProject && QFileInfo(extOptions_.theLastProject).isFile())
        return extOptions_.theLastProject;
    return root_ + QStringLiteral("Projects/Startup.kxp");
}

void TMainCommands::OpenStartupProject(const QString& commandLineFile) {
    TCalcSpot& spot = session_.workspace();
    const QString file = StartupProject(commandLineFile);
    // A workspace that already holds something keeps it under a fresh name from NextProjectName,
    // and no file is opened.
    if (!spot.IsEmpty()) {
        spot.SetFilename(NextProjectName(QString(), root_));
    } else if (!file.isEmpty() && QFileInfo(file).isFile()) {
        ui_.setProgressText(QStringLiteral("Loading project \"") + QFileInfo(file).completeBaseName() +
                            QLatin1Char('"'));
        // Calculated once below, after the reload.
        openProject(file, true);
        ui_.setProgressText(QString());
    }
    // A failed reload is shown, and start-up goes on.
    reported([this] {
        session_.manager().Reload();
        return true;
    });
    // After the reload: boards the project uses are known only now.
    if (state_.calcMode() == TCalcMode::Automatic && !spot.IsEmpty()) Calculate();
}

QString TMainCommands::OpenRequestFile() const {
    return root_ + QStringLiteral("Temp/Request2Open.txt");
}

QString TMainCommands::TakeOpenRequest() {
    QFile request(OpenRequestFile());
    if (!request.open(QIODevice::ReadOnly)) return {};
    // One file name on the first line; whatever else another program left there is not read.
    const QString file = QString::fromUtf8(request.readLine(8192)).trimmed();
    request.close();
    // The request is removed even when the name in it is no existing file, so a stale request is
    // not read again.
    request.remove();
    return QFileInfo::exists(file) ? file : QString();
}

bool TMainCommands::KeepForRecovery() {
    TCalcSpot& spot = session_.workspace();
    // An empty or unchanged workspace keeps nothing and answers false.
    if (spot.IsEmpty() || !spot.IsChanged()) return false;
    try {
        recovery_.Keep(session_.projectFile().GetXML(), spot.ProjectName(true));
        return true;
    } catch (const EM& e) {
        // The session ends from outside: nobody is there to see a window.
        std::fprintf(stderr, "Korvax: %s: %s\n", e.message().toLocal8Bit().constData(),
                     e.reason().toLocal8Bit().constData());
        return false;
    }
}

bool TMainCommands::restoreKeptProject() {
    const QString text = recovery_.Text();
    try {
        return session_.projectFile().SetXML(text);
    } catch (const EM& e) {
        // The loader's message goes on as the second part of the new EM.
        throw EM(QStringLiteral("The kept project cannot be read; it stays in \"%1\".")
                     .arg(recovery_.ProjectPath()),
                 e.message());
    }
}

void TMainCommands::OfferRecovery() {
    if (!recovery_.Pending()) return;
    const QString file = recovery_.ProjectFile();
    const QString name = file.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(file).completeBaseName();
    const QString question =
        QStringLiteral("Korvax was ended from outside on %1 while the project \"%2\" had unsaved changes.\n"
                       "They were kept. Restore them?")
            .arg(recovery_.Time().toString(QStringLiteral("d/MM/yyyy hh:mm:ss")), name);
    switch (ui_.askChoice(question, {QStringLiteral("Restore"), QStringLiteral("Discard")})) {
    case 0: {
        // A failed restore returns before Discard, so the kept project is offered again at the
        // next start; so does an answer matching neither button.
        if (!reported([this] { return restoreKeptProject(); })) return;
        // The workspace takes the kept project's file name, which may be empty.
        session_.workspace().SetFilename(file);
        recovery_.Discard();
        evaluateInAutomaticMode();
        return;
    }
    case 1:
        recovery_.Discard();
        return;
    default:
        return;
    }
}

} // namespace kx
