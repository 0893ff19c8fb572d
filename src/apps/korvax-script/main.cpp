// korvax-script FILE [--lang vbscript|jscript]; the language follows the
// file's extension (.js JScript, else VBScript) unless --lang names it.
// Runs a script with a WScript object (Echo, Quit). Errors are printed as
// FILE:LINE:POS: error NUMBER: DESCRIPTION and the source line; the exit
// code is 1 then, else 0 or the code given to WScript.Quit.
#include "platform/Dispatch.h"
#include "platform/TextFile.h"
#include "platform/UiHooks.h"
#include "vbscript/VbsEngine.h"
#ifdef KORVAX_HAVE_JSCRIPT
#include "jscript/JScriptEngine.h"
#endif
#ifdef KORVAX_HAVE_SCRIPTHOST
#include "core/script/ComponentHost.h"
#include "core/script/EngineFactory.h"
#include "platform/ComponentRegistry.h"
#endif

#include <QCoreApplication>
#include <QFileInfo>
#include <atomic>
#include <cstdio>
#include <memory>

namespace {

// WScript.Quit: the code, and the flag that stops the engine (an error the
// script cannot catch, then the interrupt flag for engines that let it).
struct QuitState {
    std::atomic<bool> requested{false};
    int code = 0;
};

void writeOut(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

class WScriptObject final : public kx::DispatchObject {
public:
    WScriptObject(QString scriptPath, QuitState& quit)
        : DispatchObject(QStringLiteral("WScript"))
        , path_(std::move(scriptPath)) {
        function(QStringLiteral("Echo"), [](kx::Args& args) {
            QStringList parts;
            for (int i = 0; i < args.size(); ++i) {
                const kx::Variant& v = args[i];
                if (v.isNull())
                    parts << QStringLiteral("Null");
                else if (v.type() == kx::VarType::Error && v.rawError() == int32_t(0x80020004))
                    parts << QString();
                else
                    parts << v.toString();
            }
            writeOut(parts.join(QLatin1Char(' ')) + QLatin1Char('\n'));
            std::fflush(stdout);
            return kx::Variant();
        });
        function(
            QStringLiteral("Quit"),
            [&quit](kx::Args& args) -> kx::Variant {
                quit.code = args.size() > 0 && !args[0].isEmpty() ? args[0].toLong() : 0;
                quit.requested = true;
                throw kx::ScriptError(kx::err::UserInterrupt, QStringLiteral("Quit"));
            },
            0, 1);
        property(QStringLiteral("ScriptName"), [this] { return kx::Variant(QFileInfo(path_).fileName()); });
        property(QStringLiteral("ScriptFullName"),
                 [this] { return kx::Variant(QFileInfo(path_).absoluteFilePath()); });
        property(QStringLiteral("Version"), [] { return kx::Variant(QStringLiteral("5.8")); });
    }

private:
    QString path_;
};

const char* const usageText =
    "usage: korvax-script FILE [--lang vbscript|jscript]\n"
    "       korvax-script --help | --version\n"
    "Runs a script file. Without --lang the language follows the file's extension:\n"
    ".js is JScript, anything else VBScript.\n";

int usage() {
    std::fputs(usageText, stderr);
    return 2;
}

// What the command line asks for.
struct Options {
    QString file;
    QString lang; // empty: from the file's extension
    bool help = false;
    bool version = false;
    bool wrong = false;
};

Options parseArguments(const QStringList& args) {
    Options o;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            o.help = true;
        } else if (a == QLatin1String("--version")) {
            o.version = true;
        } else if (a == QLatin1String("--lang")) {
            if (i + 1 >= args.size())
                o.wrong = true;
            else
                o.lang = args[++i].toLower();
        } else if (a.startsWith(QLatin1String("--lang="))) {
            o.lang = a.mid(7).toLower();
        } else if (a.startsWith(QLatin1String("--")) || !o.file.isEmpty()) {
            o.wrong = true;
        } else {
            o.file = a;
        }
    }
    if (o.lang.isEmpty())
        o.lang = QFileInfo(o.file).suffix().compare(QLatin1String("js"), Qt::CaseInsensitive) == 0
                     ? QStringLiteral("jscript")
                     : QStringLiteral("vbscript");
    return o;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const Options options = parseArguments(app.arguments().mid(1));
    if (options.help) {
        std::fputs(usageText, stdout);
        return 0;
    }
    if (options.version) {
        std::printf("korvax-script %s\n", KORVAX_VERSION);
        return 0;
    }
    if (options.wrong || options.file.isEmpty()) return usage();
    const QString& file = options.file;
    const QString& lang = options.lang;
    std::unique_ptr<kx::ScriptEngine> engine;
    if (lang == QLatin1String("vbscript")) {
        engine = std::make_unique<kx::vbs::VbsEngine>();
    } else if (lang == QLatin1String("jscript")) {
#ifdef KORVAX_HAVE_JSCRIPT
        engine = std::make_unique<kx::JScriptEngine>();
#else
        std::fprintf(stderr, "korvax-script: the JScript engine is not available in this build\n");
        return 1;
#endif
    } else {
        std::fprintf(stderr, "korvax-script: unknown language \"%s\"\n", qPrintable(lang));
        return 2;
    }
    const auto bytes = kx::textfile::readBytes(file);
    if (!bytes) {
        std::fprintf(stderr, "korvax-script: cannot read %s\n", qPrintable(file));
        return 1;
    }
    const QString text = kx::textfile::decode(*bytes);

    kx::TerminalUiHooks hooks;
    engine->setUiHooks(&hooks);
#ifdef KORVAX_HAVE_SCRIPTHOST
    // CreateObject and GetObject("script:...") find components and plug-ins
    // (Tenzo) in the installation's component registry.
    const auto components =
        std::make_shared<kx::ComponentHost>(kx::CreateScriptEngine, kx::ComponentRegistry::defaultFile());
    components->Setup(*engine);
#endif
    QuitState quit;
    engine->setInterruptFlag(&quit.requested);
    engine->addNamedObject(QStringLiteral("WScript"), kx::makeRef<WScriptObject>(file, quit));
    engine->setErrorCallback([&](const kx::ScriptErrorInfo& e) {
        if (quit.requested) return;
        const QString line = QStringLiteral("%1:%2:%3: error %4: %5\n")
                                 .arg(file)
                                 .arg(e.line)
                                 .arg(e.position)
                                 .arg(e.number)
                                 .arg(e.description);
        std::fputs(line.toUtf8().constData(), stderr);
        if (!e.sourceLine.isEmpty())
            std::fputs((e.sourceLine + QLatin1Char('\n')).toUtf8().constData(), stderr);
    });
    const bool ok = engine->execute(text);
    std::fflush(stdout);
    if (quit.requested) return quit.code;
    return ok ? 0 : 1;
}
