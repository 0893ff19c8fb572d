#include "ComponentRegistrar.h"

#include "core/messages/Messages.h"
#include "platform/ComponentRegistry.h"
#include "platform/Paths.h"

#include <QFileInfo>
#include <QProcess>

namespace kx {

TComponentRegistrar::TComponentRegistrar(QString registryFile, UiSource ui)
    : registryFile_(std::move(registryFile))
    , ui_(std::move(ui)) {}

QString TComponentRegistrar::program() const {
    return rootPath(folder::Bin) + QStringLiteral("korvax-regsvr");
}

bool TComponentRegistrar::RegisterComponent(const QString& classId, const QString& path, bool showMessages) {
    ComponentRegistry registry(registryFile_);
    if (!registry.progIdOf(classId).isEmpty()) return true;
    UiHooks* ui = ui_ ? ui_() : nullptr;
    if (!runner_ && !QFileInfo::exists(program())) {
        if (ui) ui->showInformation(QStringLiteral("Utility \"") + program() + QStringLiteral("\" not found"));
        return true;
    }
    const bool show = showMessages && beginners_;
    if (show && ui)
        ui->setProgressText(QStringLiteral("Registering \"") + path + QStringLiteral("\" function board..."));
    const int code = RunRegistrar({QStringLiteral("/s"), path});
    if (show && ui) ui->setProgressText({});
    const bool ok = !registry.progIdOf(classId).isEmpty();
    if (!ok && show)
        ShowMsg(QStringLiteral("Error during \"") + path + QStringLiteral("\" registration (code=") +
                QString::number(code) + QStringLiteral(")"));
    return ok;
}

int TComponentRegistrar::RunRegistrar(const QStringList& arguments) {
    if (runner_) return runner_(arguments);
    QProcess process;
    process.setProgram(program());
    process.setArguments(arguments);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(10000)) return -1;
    while (!process.waitForFinished(50))
        if (process.state() == QProcess::NotRunning)
            break;
        else if (UiHooks* ui = ui_ ? ui_() : nullptr)
            ui->processEvents();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace kx
