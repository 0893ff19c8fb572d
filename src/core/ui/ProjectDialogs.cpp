#include "ProjectDialogs.h"

#include "core/app/MainCommands.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace kx {

namespace {

const QString ProjectFilter = QStringLiteral("Korvax Project (*.kxp)");

} // namespace

IProjectDialogs::SaveAnswer QtProjectDialogs::AskToSave(const QString& projectName) {
    const QString caption = projectName.isEmpty()
                                ? QStringLiteral(" Save the current project")
                                : QStringLiteral(" Save the current project (") + projectName + QLatin1Char(')');
    QMessageBox box(QMessageBox::Question, caption,
                    QStringLiteral("The current project has been changed, would you like to:  "),
                    QMessageBox::NoButton, window_);
    QPushButton* save = box.addButton(QStringLiteral("Save it"), QMessageBox::AcceptRole);
    QPushButton* dialog = box.addButton(QStringLiteral("Save dialog"), QMessageBox::ActionRole);
    QPushButton* skip = box.addButton(QStringLiteral("Do not save"), QMessageBox::DestructiveRole);
    // Enter, Escape and closing the box all keep the work: only a deliberate
    // click on "Do not save" drops it.
    box.setDefaultButton(save);
    box.setEscapeButton(save);
    box.exec();
    if (box.clickedButton() == dialog) return SaveDialog;
    return box.clickedButton() == skip ? DoNotSave : SaveIt;
}

bool QtProjectDialogs::ProjectDialog(QString& fileName) {
    const QString start = fileName.isEmpty() ? commands_.ProjectFolder() : fileName;
    QString chosen =
        QFileDialog::getSaveFileName(window_, QStringLiteral("Save Korvax Project"), start, ProjectFilter);
    if (chosen.isEmpty()) return false;
    if (QFileInfo(chosen).suffix().isEmpty()) chosen += QStringLiteral(".kxp");
    fileName = chosen;
    return true;
}

bool QtProjectDialogs::OpenProjectDialog(QString& fileName) {
    QFileDialog dialog(window_, QStringLiteral("Open Korvax Project"), commands_.ProjectFolder(), ProjectFilter);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setDefaultSuffix(QStringLiteral("kxp"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    fileName = dialog.selectedFiles().constFirst();
    return true;
}

} // namespace kx
