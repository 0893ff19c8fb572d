/*
 * Records a script component in the program's own registry file and reports whether its class id
 * has a program id afterwards. A runner set with SetRunner replaces the built-in
 * RegisterComponentFile. Progress text and error messages appear only when showMessages is asked
 * for and beginners mode is on.
 */
#include "ComponentRegistrar.h"

#include "core/messages/Messages.h"
#include "platform/ComponentRegistry.h"

#include <QFileInfo>

namespace kx {

TComponentRegistrar::TComponentRegistrar(QString registryFile, UiSource ui)
    : registryFile_(std::move(registryFile))
    , ui_(std::move(ui)) {}

bool TComponentRegistrar::RegisterComponent(const QString& classId, const QString& path, bool showMessages) {
    ComponentRegistry registry(registryFile_);
    // Already registered: nothing is run and nothing is shown.
    if (!registry.progIdOf(classId).isEmpty()) return true;
    // ui_ is a function called on each registration, so hooks installed after construction are
    // used.
    UiHooks* ui = ui_ ? ui_() : nullptr;
    const bool show = showMessages && beginners_;
    if (show && ui)
        ui->setProgressText(QStringLiteral("Registering \"") + path + QStringLiteral("\" function board..."));
    // The registry is our own file: a component is recorded here, without
    // starting the registrar program once per board.
    const int code =
        runner_ ? runner_({QStringLiteral("/s"), path}) : int(RegisterComponentFile(path, registryFile_));
    if (show && ui) ui->setProgressText({});
    const bool ok = !registry.progIdOf(classId).isEmpty();
    if (!ok && show)
        ShowMsg(QStringLiteral("Error during \"") + path + QStringLiteral("\" registration (code=") +
                QString::number(code) + QStringLiteral(")"));
    return ok;
}

} // namespace kx
