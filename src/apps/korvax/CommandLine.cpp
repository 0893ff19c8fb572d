/*
 * Turns the program's arguments into a KorvaxCommandLine in one pass over them, then checks that
 * the options found go with the chosen action. Each problem ends the parse with a line whose
 * action is UsageError and whose error holds the message; nothing is thrown. The first argument is
 * skipped as the program's own path. HelpText describes the same options for the user.
 */
#include "CommandLine.h"

namespace kx {

namespace {
// A fresh line is built, so the options parsed before the error are dropped along with it.
KorvaxCommandLine usageError(const QString& message) {
    KorvaxCommandLine line;
    line.action = KorvaxCommandLine::UsageError;
    line.error = message;
    return line;
}
} // namespace

KorvaxCommandLine KorvaxCommandLine::Parse(const QStringList& arguments) {
    KorvaxCommandLine line;
    bool calcOptionSeen = false;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        // next consumes the following argument by advancing the loop's own index, so an option's
        // value is never read as an option. At the end of the list it gives nullopt, and each
        // caller turns that into its own usage error.
        auto next = [&](const QString& what) -> std::optional<QString> {
            if (i + 1 >= arguments.size()) return std::nullopt;
            (void)what;
            return arguments[++i];
        };
        // Action options overwrite each other, so the last one wins. For example, "--help --calc
        // p.kxp" ends as Calculate.
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            line.action = ShowHelp;
        } else if (a == QLatin1String("--version")) {
            line.action = ShowVersion;
        } else if (a == QLatin1String("--calc")) {
            const auto file = next(QStringLiteral("project"));
            if (!file) return usageError(QStringLiteral("--calc needs a project file"));
            line.action = Calculate;
            line.file = *file;
        } else if (a == QLatin1String("--eval")) {
            const auto expression = next(QStringLiteral("expression"));
            if (!expression) return usageError(QStringLiteral("--eval needs an expression"));
            line.action = Evaluate;
            line.expression = *expression;
        } else if (a == QLatin1String("--module")) {
            const auto name = next(QStringLiteral("module"));
            if (!name) return usageError(QStringLiteral("--module needs a module name"));
            line.action = RunModule;
            line.module = *name;
        } else if (a == QLatin1String("--open")) {
            const auto file = next(QStringLiteral("file"));
            if (!file) return usageError(QStringLiteral("--open needs a file"));
            line.openFiles << *file;
        } else if (a == QLatin1String("--out")) {
            const auto file = next(QStringLiteral("file"));
            if (!file) return usageError(QStringLiteral("--out needs a file"));
            line.outFile = *file;
        } else if (a == QLatin1String("--data")) {
            const auto file = next(QStringLiteral("file"));
            if (!file) return usageError(QStringLiteral("--data needs a file"));
            line.dataFile = *file;
        } else if (a == QLatin1String("--vars")) {
            // calcOptionSeen records --vars, --deg or --lang for the final check, which rejects
            // them when nothing is calculated.
            line.showVariables = calcOptionSeen = true;
        } else if (a == QLatin1String("--deg")) {
            line.degrees = calcOptionSeen = true;
        } else if (a == QLatin1String("--lang")) {
            const auto language = next(QStringLiteral("language"));
            calcOptionSeen = true;
            // The value is matched without case. A missing value also reaches the usage error.
            if (language && language->compare(QLatin1String("vbscript"), Qt::CaseInsensitive) == 0)
                line.language = ScriptLanguage::VBScript;
            else if (language && language->compare(QLatin1String("jscript"), Qt::CaseInsensitive) == 0)
                line.language = ScriptLanguage::JScript;
            else
                return usageError(QStringLiteral("--lang takes vbscript or jscript"));
        } else if (a.compare(QLatin1String("-tracelog"), Qt::CaseInsensitive) == 0 && i == 1) {
            // -tracelog counts only as the first argument, in any case. Anywhere else it falls to
            // the next branch as an unknown option.
            line.traceLog = true;
        } else if (a.startsWith(QLatin1Char('-'))) {
            return usageError(QStringLiteral("Unknown option: ") + a);
        } else if (line.action == Evaluate) {
            if (!a.contains(QLatin1Char('=')))
                return usageError(QStringLiteral("A variable is given as NAME=VALUE: ") + a);
            line.variables << a;
        } else if (line.file.isEmpty() && (line.action == RunWindow || line.action == RunModule)) {
            line.file = a;
        } else {
            return usageError(QStringLiteral("Unexpected argument: ") + a);
        }
    }
    // These checks need the whole line, because an option may come before or after the action it
    // belongs to.
    if (line.action == RunModule && line.file.isEmpty())
        return usageError(QStringLiteral("--module needs a project file"));
    const bool calculates = line.action == Calculate || line.action == Evaluate || line.action == RunModule;
    if (!line.openFiles.isEmpty() && !calculates)
        return usageError(QStringLiteral("--open goes with --calc, --eval or --module"));
    if (!line.outFile.isEmpty() && line.action != RunModule)
        return usageError(QStringLiteral("--out goes with --module"));
    if (!line.dataFile.isEmpty() && line.action != RunModule)
        return usageError(QStringLiteral("--data goes with --module"));
    if (line.showVariables && line.action == RunModule)
        return usageError(QStringLiteral("--vars goes with --calc or --eval"));
    // Help and version are allowed here, so "--deg --help" still shows the help. With no action,
    // that is the plain window, these options are a usage error.
    if (calcOptionSeen && !calculates && line.action != Evaluate && line.action != ShowHelp &&
        line.action != ShowVersion)
        return usageError(QStringLiteral("--vars, --lang and --deg go with --calc, --eval or --module"));
    return line;
}

QString KorvaxCommandLine::HelpText() {
    return QStringLiteral(
        "Usage: korvax [-tracelog] [FILE]\n"
        "       korvax --calc FILE.kxp [--open FILE ...] [--vars] [--lang vbscript|jscript] [--deg]\n"
        "       korvax --eval \"EXPRESSION\" [NAME=VALUE ...] [--open FILE ...] [--vars]\n"
        "              [--lang vbscript|jscript] [--deg]\n"
        "       korvax --module NAME FILE.kxp [--open FILE ...] [--data FILE] [--out FILE]\n"
        "              [--lang vbscript|jscript] [--deg]\n"
        "       korvax --help | --version\n"
        "\n"
        "Without options, starts the Korvax calculator. FILE is a project (.kxp) or a board or group\n"
        "file to open; when Korvax already runs, the file is handed to it.\n"
        "\n"
        "  --calc FILE  calculate a project and print each expression line as TEXT = RESULT\n"
        "  --eval EXPR  calculate one expression in a fresh workspace; variables are given as\n"
        "               NAME=VALUE, the value typed as in the workspace (2.5, 0..10;0.5, x/2, 36 [km/h])\n"
        "  --module NAME  run an analysis module (Graph, Roots, Minima, Maxima, Integral, Single_Fit)\n"
        "               on a project without a window; Graph prints one line per point, tab-separated,\n"
        "               the range variable first, numbers in shortest round-trip form\n"
        "               Single_Fit fits the first expression, a function of x, to the --data points\n"
        "               by its other variables, starting from their values, and prints each\n"
        "               variable's start, value and standard error, then the fit's measures\n"
        "  --data FILE  the points for Single_Fit: x,y[,error of y] per line (tab or comma)\n"
        "  --out FILE   write a module's results to FILE instead: .tsv for the table, .png or\n"
        "               .svg for its chart (a 3-D chart needs a display with OpenGL)\n"
        "  --open FILE  open a board first (repeatable): a function board (.wsc) by its path\n"
        "               or by its file name (Trig.wsc) in the root's BrdFunc folder\n"
        "  --vars       first print each variable as NAME = VALUE TEXT -> RESULT\n"
        "  --lang       the script language (VBScript unless told)\n"
        "  --deg        angles in degrees\n"
        "  -tracelog    write a timed trace of the start-up to Temp/TraceLog.txt\n"
        "\n"
        "Exit status: 0 calculated, 1 the calculation or run failed, 2 wrong usage or a file error.\n");
}

} // namespace kx
