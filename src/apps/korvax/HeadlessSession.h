#pragma once
// A calculator session with no window, with what a command-line run needs
// around it: the messages to standard error, the user's options and the
// analysis modules.

#include "BoardFiles.h"
#include "boards/groups/BoardMaker.h"
#include "boards/groups/GroupObject.h"
#include "boards/groups/Groups.h"
#include "CommandLine.h"
#include "core/app/CalculatorSession.h"
#include "core/messages/Messages.h"
#include "modules/framework/ModuleHost.h"
#include "platform/UiHooks.h"

namespace kx {

class HeadlessSession {
public:
    explicit HeadlessSession(const KorvaxCommandLine& line);
    HeadlessSession(const HeadlessSession&) = delete;
    HeadlessSession& operator=(const HeadlessSession&) = delete;

    // The installation root, "/"-terminated.
    const QString& root() const { return root_; }
    TCalculatorSession& session() { return session_; }
    TCalcSpot& workspace() { return session_.workspace(); }
    TOptions& options() { return options_; }
    // The openers of --open by extension; other kinds of board register theirs here.
    TBoardFiles& boardFiles() { return boards_; }
    // Opens the --open files in order; false (with the file and the reason on
    // standard error) at the first that cannot be opened.
    bool openBoards(const QStringList& files);
    ModuleHost& modules() { return modules_; }

private:
    void registerGroups();

    QString root_;
    TerminalUiHooks ui_;
    TExtOptions extOptions_;
    MessageCenter messages_;
    // The messages reach standard error for as long as the session lives.
    struct Installed {
        explicit Installed(MessageCenter& messages) { MessageCenter::install(&messages); }
        ~Installed() { MessageCenter::install(nullptr); }
    } installed_{messages_};
    TOptions options_;
    TCalculatorSession session_;
    // Boards go before the session that registers them.
    TBoardFiles boards_;
    // Module_ for the session's scripts.
    ModuleHost modules_;
    // Groups opened by --open, and Group_ for the run's scripts.
    TBoardMaker boardMaker_;
    TGroups groups_;
    TGroupObject groupObject_{groups_};
};

} // namespace kx
