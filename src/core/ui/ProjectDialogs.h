#pragma once
// The project dialogs with the desktop's file dialogs: open, save as, and the
// save question with its three answers.

#include "core/project/ProjectFile.h"

#include <QPointer>
#include <QWidget>

namespace kx {

class TMainCommands;

class QtProjectDialogs : public IProjectDialogs {
public:
    QtProjectDialogs(QWidget* window, const TMainCommands& commands)
        : window_(window)
        , commands_(commands) {}

    SaveAnswer AskToSave(const QString& projectName) override;
    bool ProjectDialog(QString& fileName) override;
    // The open-project dialog; false when cancelled.
    bool OpenProjectDialog(QString& fileName);

private:
    QPointer<QWidget> window_;
    const TMainCommands& commands_;
};

} // namespace kx
