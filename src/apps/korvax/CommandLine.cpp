#include "CommandLine.h"

namespace kx {

KorvaxCommandLine KorvaxCommandLine::Parse(const QStringList& arguments) {
    KorvaxCommandLine line;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            line.action = ShowHelp;
        } else if (a == QLatin1String("--version")) {
            line.action = ShowVersion;
        } else if (a.compare(QLatin1String("-tracelog"), Qt::CaseInsensitive) == 0 && i == 1) {
            line.traceLog = true;
        } else if (a.startsWith(QLatin1Char('-'))) {
            line.action = UsageError;
            line.error = QStringLiteral("Unknown option: ") + a;
            return line;
        } else if (line.file.isEmpty()) {
            line.file = a;
        } else {
            line.action = UsageError;
            line.error = QStringLiteral("Only one file can be opened at start: ") + a;
            return line;
        }
    }
    return line;
}

QString KorvaxCommandLine::HelpText() {
    return QStringLiteral(
        "Usage: korvax [-tracelog] [FILE]\n"
        "       korvax --help | --version\n"
        "\n"
        "Starts the Korvax calculator. FILE is a project (.kxp) or a board or group file to open;\n"
        "when Korvax already runs, the file is handed to it.\n"
        "\n"
        "  -tracelog   write a timed trace of the start-up to Temp/TraceLog.txt\n"
        "  --help      show this text\n"
        "  --version   show the version\n");
}

} // namespace kx
