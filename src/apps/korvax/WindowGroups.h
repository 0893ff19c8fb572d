#pragma once
// The groups in the window: the piles beside the workspace, their boards
// shown by the boards' own widgets, function buttons and data cells writing
// into the workspace's active field, Group_ for scripts, block results kept
// in user data boards, the board and group commands of the menus, and the
// groups of the last run reopened at start.

#include "boards/groups/BoardBrowserHost.h"
#include "boards/groups/BoardMaker.h"
#include "boards/groups/GroupObject.h"
#include "boards/groups/Groups.h"
#include "boards/insertion/FunctionInserter.h"
#include "boards/insertion/ui/WorkspaceWidgetPort.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace kx {

class TCalculatorSession;
class TExtOptions;
class TOptions;
class TfmGroups;
class TfrmMiniHelp;
class TfrmOpenDialog;
class TfrmKorvax;
class TfrmNewGrp;
class UiHooks;

class TWindowGroups {
public:
    // The shipped groups a first start shows.
    static QStringList StartupGroups();

    // Everything must outlive this object; the piles frame goes into the window.
    TWindowGroups(TCalculatorSession& session, TfrmKorvax& window, TOptions& options, TExtOptions& extOptions,
                  UiHooks& ui, QString root);
    ~TWindowGroups();
    TWindowGroups(const TWindowGroups&) = delete;
    TWindowGroups& operator=(const TWindowGroups&) = delete;

    TGroups& groups() { return groups_; }
    // Whether a module runs (the program has the modules): closes wait for it too.
    std::function<bool()> ModuleRunning;
    TfmGroups& frame() { return *frame_; }

    // Opens the groups of the last run (the shipped ones at the first start).
    void ReopenGroups();
    // Keeps the open groups' files for the next start.
    void RememberGroups();
    // Closes the groups as the program ends, asking what "AutoSaveBG" asks.
    void CloseForExit();

    // The commands of the menus.
    void OpenBoardOrGroup(const QString& file);
    // The group dialog in its new mode; the group it describes is written and opened.
    void NewGroup();
    // The group dialog for an open group; the group takes the edit.
    void EditGroup(TGroup& group);
    // The mini help window for a board of the group (outside its boards: the group).
    void ShowMiniHelp(TGroup& group, int boardIndex);
    // The open dialog on `page` (−1: the page last shown); the chosen file or empty.
    QString ChooseFile(int page);
    // The open dialog and the mini help window, made at first use (owned by
    // the window), their help requests answered by the window's help.
    TfrmOpenDialog& openDialog();
    TfrmMiniHelp& miniHelp();

private:
    QWidget* makePage(IBoard& board);
    void wireCommands();
    void insertText(const QString& text, bool replaceSelection);
    void retryDeferred();
    std::optional<TGroupEdit> runGroupDialog(const TGroupEditForm& form);
    void openHelp();

    TCalculatorSession& session_;
    TfrmKorvax& window_;
    TOptions& options_;
    TExtOptions& extOptions_;
    UiHooks& ui_;
    QString root_;
    TBoardMaker maker_;
    TGroups groups_;
    TGroupObject object_;
    TWorkspaceWidgetPort port_;
    TFunctionInserter inserter_;
    TBrowserHostPort browserPort_;
    TfmGroups* frame_; // owned by the window
    TfrmMiniHelp* miniHelp_ = nullptr;
    bool retrying_ = false;
    // One of each for the program's life, owned by the window.
    TfrmOpenDialog* openDialog_ = nullptr;
    TfrmNewGrp* groupDialog_ = nullptr;
};

} // namespace kx
