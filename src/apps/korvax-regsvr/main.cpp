// korvax-regsvr [/u] [/s] FILE
//
// Registers a script component (".wsc") or a plug-in library in the
// component registry root + "Bin/Components.ini", or with /u removes it.
// /s keeps it quiet on success. Exit code 0 on success, 1 for wrong
// arguments, 3 when the file cannot be read or loaded, 4 when registering fails.
#include "platform/ComponentRegistry.h"
#include "platform/Plugin.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

namespace {

void say(const QString& text) {
    std::fprintf(stdout, "%s\n", text.toLocal8Bit().constData());
}

void complain(const QString& text) {
    std::fprintf(stderr, "korvax-regsvr: %s\n", text.toLocal8Bit().constData());
}

const char* const Usage = "usage: korvax-regsvr [/u] [/s] FILE (a .wsc component or a plug-in library)";

bool isComponentFile(const QString& path) {
    return QFileInfo(path).suffix().compare(QStringLiteral("wsc"), Qt::CaseInsensitive) == 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    bool unregister = false, silent = false;
    QString file;
    const QStringList args = app.arguments().mid(1);
    for (const QString& a : args) {
        if (a == QStringLiteral("--help") || a == QStringLiteral("-h") || a == QStringLiteral("/?")) {
            std::fprintf(stdout, "%s\n", Usage);
            return 0;
        }
        if (a.compare(QStringLiteral("/u"), Qt::CaseInsensitive) == 0 || a == QStringLiteral("-u"))
            unregister = true;
        else if (a.compare(QStringLiteral("/s"), Qt::CaseInsensitive) == 0 || a == QStringLiteral("-s"))
            silent = true;
        else if (file.isEmpty())
            file = a;
        else {
            complain(QStringLiteral("only one file, please"));
            return 1;
        }
    }
    if (file.isEmpty()) {
        complain(QString::fromLatin1(Usage));
        return 1;
    }
    const QString path = QFileInfo(file).absoluteFilePath();
    const QString registryFile = kx::ComponentRegistry::defaultFile();
    QString error;

    if (isComponentFile(path) && !unregister) {
        kx::ComponentRegistration reg;
        const auto result = kx::RegisterComponentFile(path, registryFile, &error, &reg);
        if (result != kx::RegistrationResult::Done) {
            complain(error);
            return int(result);
        }
        if (!silent) say(QStringLiteral("Registered \"%1\" as %2 %3.").arg(path, reg.progId, reg.classId));
        return 0;
    }
    if (isComponentFile(path)) {
        const auto reg = kx::ReadComponentRegistration(path, &error);
        if (!reg) {
            complain(error);
            return 3;
        }
        if (!kx::ComponentRegistry(registryFile).unregisterClass(reg->classId, &error)) {
            complain(error);
            return 4;
        }
        if (!silent) say(QStringLiteral("Unregistered \"%1\" (%2).").arg(path, reg->progId));
        return 0;
    }

    if (!QFileInfo::exists(path)) {
        complain(QStringLiteral("\"%1\" is not found").arg(path));
        return 3;
    }
    const bool ok = unregister ? kx::UnregisterPluginLibrary(path, registryFile, &error)
                               : kx::RegisterPluginLibrary(path, registryFile, &error);
    if (!ok) {
        complain(error);
        return 4;
    }
    if (!silent)
        say(QStringLiteral("%1 \"%2\".")
                .arg(unregister ? QStringLiteral("Unregistered") : QStringLiteral("Registered"), path));
    return 0;
}
