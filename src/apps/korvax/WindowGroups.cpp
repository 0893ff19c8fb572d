/*
 * Puts the groups of boards into the main window. The constructor builds the piles frame,
 * registers Group_ and the block receiver with the session, and wires the frame's requests, the
 * board browser and the menu commands. Each board becomes a page through makePage: function boards
 * insert functions, and data boards write cells into the active field of the workspace. Closes
 * requested while a script or module runs are deferred and retried on a timer. ReopenGroups at
 * start and RememberGroups or CloseForExit at the end carry the open groups' files from one run to
 * the next.
 */
#include "WindowGroups.h"

#include "WindowDataPage.h"
#include "boards/func/Func.h"
#include "boards/groups/ui/BoardBrowserWidget.h"
#include "boards/groups/ui/GroupsFrame.h"
#include "boards/groups/ui/MiniHelpWindow.h"
#include "boards/groups/ui/NewGroupDialog.h"
#include "boards/groups/ui/OpenDialog.h"
#include "boards/ui/FuncBoardWidget.h"
#include "core/app/CalculatorSession.h"
#include "core/messages/Messages.h"
#include "core/options/Options.h"
#include "core/ui/MainWindow.h"
#include "databoards/host/DataBoard.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"
#include "platform/UiHooks.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

namespace kx {

namespace {

// A dialog's requests for help answered by the window's help.
template <class Dialog> void answerHelp(Dialog* dialog, TfrmKorvax& window) {
    // The dialog is the connection's context, so the connection ends when the dialog goes; window
    // must outlive the dialog.
    QObject::connect(dialog, &Dialog::helpRequested, dialog,
                     [&window](int topic) { window.help().Open(topic); });
}

} // namespace

QStringList TWindowGroups::StartupGroups() {
    return {QStringLiteral("Math.grp"), QStringLiteral("Stat.grp"), QStringLiteral("Science.grp"),
            QStringLiteral("Engineering.grp")};
}

// maker_, groups_, object_, port_ and inserter_ are built in this order, each on the ones before
// it, so the declaration order of these members must stay the same.
TWindowGroups::TWindowGroups(TCalculatorSession& session, TfrmKorvax& window, TOptions& options,
                             TExtOptions& extOptions, UiHooks& ui, QString root)
    : session_(session)
    , window_(window)
    , options_(options)
    , extOptions_(extOptions)
    , ui_(ui)
    , root_(std::move(root))
    , maker_(session.manager(), ui, root_, &options)
    , groups_(session.manager(), maker_, ui, &options)
    , object_(groups_)
    , port_(session.workspace(), window.workspaceWidget())
    , inserter_(port_, options)
    , browserPort_(session.manager(), &options) {
    groups_.SetPileWidth(options.groupWidth);
    groups_.SetGroupHeight(options.groupHeight);
    // The stored pile count is kept in range: 0 becomes 1, and anything above MaxPiles becomes
    // MaxPiles.
    groups_.SetPileCount(std::clamp(extOptions.grpPiles, 1, TGroups::MaxPiles));
    session.manager().RegisterScriptObject(object_);
    // The destructor sets this back to null before groups_ goes.
    session.SetBlockReceiver(&groups_);
    // A manual array switches the main calculation mode to Manual.
    groups_.OnManualArray = [this] { window_.SetCalcModeMain(TCalcMode::Manual); };
    // A group, board or the window closed while a script or module runs goes
    // once the run has returned.
    groups_.Closes().Busy = [this] {
        // Busy while the script host runs or, when the hook is set, while a module runs; an unset
        // ModuleRunning counts as no module running.
        return session_.manager().Site().Busy() || (ModuleRunning && ModuleRunning());
    };
    groups_.Closes().OnDeferred = [this] { retryDeferred(); };
    frame_ = new TfmGroups(
        groups_, [this](IBoard& board) { return makePage(board); }, ui);
    window.SetBoardsPanel(frame_);
    // The group asking for a board becomes the active group first; the open dialog starts on its
    // Functions page, and a cancelled dialog adds nothing.
    QObject::connect(frame_, &TfmGroups::addBoardRequested, frame_, [this](TGroup* group) {
        groups_.SetActiveGroup(groups_.IndexOfGrp(group->Name()));
        const QString file = ChooseFile(TfrmOpenDialog::Functions);
        if (file.isEmpty()) return;
        groups_.AddToGroup(*group, file);
        extOptions_.AddRecentBoard(file);
    });
    QObject::connect(frame_, &TfmGroups::editGroupRequested, frame_,
                     [this](TGroup* group) { EditGroup(*group); });
    auto* browser = new TBrdBrowser(groups_, &browserPort_);
    // Showing a board from the browser activates its group and then that board by name within it.
    browser->OnShowBoard = [this](int group, IBoard* board) {
        groups_.SetActiveGroup(group);
        if (TGroup* g = groups_.GroupAt(group)) g->SetActiveBoard(g->IndexOfBoard(board->BoardName()));
    };
    // The browser's script page follows the host's log from here on.
    for (const QString& line : session_.manager().ScriptLog())
        browser->AddLogLine(line);
    // A QPointer drops log lines once the browser is deleted; the destructor also clears the
    // listener.
    session_.manager().SetLogListener([browser = QPointer<TBrdBrowser>(browser)](const QString& line) {
        if (browser) browser->AddLogLine(line);
    });
    frame_->setBrowser(browser);
    // A hidden browser skips the refresh; the frame's layout signals the browser only when it is
    // visible.
    QObject::connect(frame_, &TfmGroups::laidOut, browser, [browser] {
        if (browser->isVisible()) browser->RefreshLists();
    });
    QObject::connect(frame_, &TfmGroups::miniHelpRequested, frame_,
                     [this](TGroup* group, int index) { ShowMiniHelp(*group, index); });
    wireCommands();
}

// Made on first use with the window as parent, so the window owns it; the extension options' user
// folder is passed by address.
TfrmOpenDialog& TWindowGroups::openDialog() {
    if (!openDialog_) {
        openDialog_ = new TfrmOpenDialog(root_, &window_, &extOptions_.userDir);
        answerHelp(openDialog_, window_);
    }
    return *openDialog_;
}

TfrmMiniHelp& TWindowGroups::miniHelp() {
    if (!miniHelp_) {
        miniHelp_ = new TfrmMiniHelp(&window_);
        answerHelp(miniHelp_, window_);
    }
    return *miniHelp_;
}

// Returns an empty string when the dialog is cancelled, which callers treat as no choice.
QString TWindowGroups::ChooseFile(int page) {
    TfrmOpenDialog& dialog = openDialog();
    return dialog.OpenDialogExecute(page) ? dialog.Result() : QString();
}

// An index with no board shows the group itself: its composed text and one "name=description"
// entry for each board.
void TWindowGroups::ShowMiniHelp(TGroup& group, int boardIndex) {
    TfrmMiniHelp& help = miniHelp();
    IBoard* board = group.BoardAt(boardIndex);
    if (!board) {
        QStringList boards;
        for (int i = 0; i < group.BoardCount(); ++i)
            boards << group.BoardAt(i)->BoardName() + QLatin1Char('=') + group.BoardDescription(i);
        help.ShowBoardHelp(TCatalogKind::Group, group.ComposeGroupText(), boards);
        return;
    }
    // A board file that cannot be read is shown as empty help, not as an error.
    const QString text = textfile::decodeXml(textfile::readBytes(board->FileName()).value_or(QByteArray()));
    // The board's kind carries over to the catalog kind by its number.
    help.ShowBoardHelp(TCatalogKind(int(board->Kind())), text);
}

// Unhooks the session from groups_ and the browser, which go with this object while the session
// lives on.
TWindowGroups::~TWindowGroups() {
    session_.SetBlockReceiver(nullptr);
    session_.manager().SetLogListener({});
}

// A 50 ms single shot tied to frame_, so it never fires after the frame is gone; it runs the
// waiting closes and schedules another try while any remain.
void TWindowGroups::retryDeferred() {
    // One retry at a time, however many closes wait.
    if (retrying_) return;
    retrying_ = true;
    QTimer::singleShot(50, frame_, [this] {
        retrying_ = false;
        groups_.Closes().RunDeferred();
        if (groups_.Closes().HasDeferred()) retryDeferred();
    });
}

// Function boards get their own widget, data boards a grid page; any other kind returns null.
QWidget* TWindowGroups::makePage(IBoard& board) {
    if (auto* func = dynamic_cast<TFunc*>(&board)) {
        auto* widget = new FuncBoardWidget(*func, ui_);
        // A function board without content inserts nothing; an insertion error becomes a message,
        // not an exception to the caller.
        func->OnInsertFunction = [this](const TFunc& f, int slot) {
            if (!f.Content()) return;
            try {
                inserter_.InsertFunction(*f.Content(), f.BoardName(), slot);
            } catch (const EM& e) {
                ui_.showMessage(e.message());
            }
        };
        widget->refreshButtons();
        widget->syncFromBoard();
        return widget;
    }
    if (auto* data = dynamic_cast<TDataBoard*>(&board)) {
        TDataPageHooks hooks;
        // Maps the workspace's active field to the insert target the grid understands; with no
        // active field the target is None.
        hooks.activeField = [this] {
            const auto field = port_.ActiveField();
            if (!field) return TCellInsertTarget::None;
            switch (field->kind) {
            case TInsertFieldKind::Variable:
                return TCellInsertTarget::Variable;
            case TInsertFieldKind::Program:
                return TCellInsertTarget::ProgramEditor;
            case TInsertFieldKind::Expression:
                break;
            }
            return TCellInsertTarget::Expression;
        };
        hooks.hasSelection = [this] {
            const auto field = port_.ActiveField();
            // True only when there is an active field and it has a non-empty selection.
            return field && field->selLength > 0;
        };
        hooks.insert = [this](const QString& text) { insertText(text, true); };
        return MakeDataBoardPage(*data, ui_, options_.beginners, std::move(hooks));
    }
    return nullptr;
}

// With no active field nothing is written and the user is told; otherwise the text is inserted
// into the field and written back through the port.
void TWindowGroups::insertText(const QString& text, bool replaceSelection) {
    auto field = port_.ActiveField();
    if (!field) {
        ui_.showMessage(QStringLiteral("Wrong field for a function"));
        return;
    }
    port_.WriteBack(InsertPlainText(*field, text, replaceSelection));
}

void TWindowGroups::ReopenGroups() {
    // Falls back to the shipped groups until the open groups have been remembered once.
    const QStringList files = extOptions_.groupsKept ? extOptions_.groups : StartupGroups();
    // Layout waits until every group is in, so the piles are laid out once.
    groups_.SetLayoutSuspended(true);
    // One reload of the script for all the groups' boards.
    TReloadSuspension suspended(session_.manager());
    for (const QString& file : files) {
        const QString path =
            QFileInfo(file).isAbsolute() ? file : root_ + QLatin1String(folder::Groups) + file;
        // A group that went away since the last run is simply not reopened.
        if (QFileInfo::exists(GroupFilePath(path))) groups_.Add(path);
    }
    groups_.SetLayoutSuspended(false);
}

void TWindowGroups::RememberGroups() {
    extOptions_.groups = groups_.GroupFiles();
    extOptions_.groupsKept = true;
    // The pile count is stored too, and the constructor clamps it when it reads it back.
    extOptions_.grpPiles = groups_.PileCount();
}

void TWindowGroups::CloseForExit() {
    // Remembered before Clear, which empties the list that RememberGroups reads.
    RememberGroups();
    groups_.Clear();
}

void TWindowGroups::OpenBoardOrGroup(const QString& file) {
    try {
        // "Unknown board type" shows only when OpenFile returns false and the file is neither a
        // .grp nor a known board kind.
        if (!groups_.OpenFile(file) && !file.endsWith(QLatin1String(".grp"), Qt::CaseInsensitive) &&
            FileKind(file) == BoardKind::None)
            ui_.showMessage(QStringLiteral("Unknown board type"));
    } catch (const EM& e) {
        ui_.showMessage(e.message());
    }
    // The file goes into the recent boards even when opening it failed.
    extOptions_.AddRecentBoard(file);
}

std::optional<TGroupEdit> TWindowGroups::runGroupDialog(const TGroupEditForm& form) {
    // Made once and kept with the window as parent; its help requests open the help contents.
    if (!groupDialog_) {
        groupDialog_ = new TfrmNewGrp(ui_, &window_);
        QObject::connect(groupDialog_, &TfrmNewGrp::helpRequested, groupDialog_, [this] { openHelp(); });
    }
    return groupDialog_->Execute(form);
}

// The help pages have no topics of their own yet: the contents open.
void TWindowGroups::openHelp() {
    const QString index = root_ + QStringLiteral("Help/index.html");
    if (QFileInfo::exists(index))
        ui_.openDocument(index);
    else
        ui_.showMessage(QStringLiteral("Help file is missing"));
}

void TWindowGroups::NewGroup() {
    // Nothing is created when the dialog returns no edit.
    const auto edit = runGroupDialog(TGroupEditForm(root_ + QLatin1String(folder::Groups)));
    if (edit) groups_.NewGroup(*edit);
}

void TWindowGroups::EditGroup(TGroup& group) {
    // The form starts from the open group and the shared groups folder.
    const auto edit = runGroupDialog(TGroupEditForm(group, root_ + QLatin1String(folder::Groups)));
    if (!edit) return;
    try {
        group.ApplyEdit(*edit);
    } catch (const EM& e) {
        ui_.showMessage(e.message());
    }
    // The board browser lists the groups by name.
    groups_.UpdateVis();
}

void TWindowGroups::wireCommands() {
    // Commands the window does not have are skipped; found ones are enabled and tied to frame_, so
    // their handlers end with the frame.
    auto wire = [this](const char* path, std::function<void()> handler) {
        QAction* action = window_.command(QString::fromLatin1(path));
        if (!action) return;
        action->setEnabled(true);
        QObject::connect(action, &QAction::triggered, frame_, [handler = std::move(handler)] { handler(); });
    };
    wire("File/Open Board/Group...", [this] {
        const QString file = ChooseFile(-1);
        if (!file.isEmpty()) OpenBoardOrGroup(file);
    });
    wire("New/Group of Boards...", [this] { NewGroup(); });
    wire("New/User Data Board", [this] {
        TGroup* group = groups_.ActiveGroup();
        if (!group) {
            ui_.showMessage(QStringLiteral("No opened group for that board"));
            return;
        }
        // The new board takes the extension options' user folder.
        group->UserFolder = extOptions_.userDir;
        group->OpenBoardAt(-1, QString());
    });
    wire("File/Save Group As...", [this] {
        TGroup* group = groups_.ActiveGroup();
        if (!group) return;
        // The save dialog starts at the group's current file.
        const QString file = QFileDialog::getSaveFileName(&window_, QStringLiteral("Save Group As"),
                                                          group->GroupFile, QStringLiteral("Groups (*.grp)"));
        if (file.isEmpty()) return;
        // A failed save becomes a message and the browser still refreshes.
        try {
            group->SaveGroup(file);
        } catch (const EM& e) {
            ui_.showMessage(e.message());
        }
        // A new file name renames the group; the board browser lists the groups by name.
        groups_.UpdateVis();
    });
    wire("File/Save All Boards/Groups", [this] {
        try {
            groups_.SaveAll();
        } catch (const EM& e) {
            ui_.showMessage(e.message());
        }
    });
    wire("File/Close Board/Group", [this] { groups_.Delete(-1); });
    // The browser command is checkable, and each trigger shows or hides the browser to match its
    // check state.
    if (QAction* browser = window_.command(QStringLiteral("File/Board Browser"))) {
        browser->setCheckable(true);
        wire("File/Board Browser", [this, browser] { groups_.ShowBrowser(browser->isChecked()); });
    }
}

} // namespace kx
