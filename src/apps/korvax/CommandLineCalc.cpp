#include "CommandLineCalc.h"

#include "BoardHints.h"
#include "HeadlessSession.h"
#include "core/messages/Messages.h"
#include "core/values/NumberFormats.h"
#include "core/values/ValueKind.h"
#include "platform/Paths.h"

#include <QFileInfo>
#include <cstdio>

namespace kx {

namespace {

void printLine(const QString& text) {
    const QByteArray bytes = (text + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

// A variable's result as its panel shows it, else its value.
QString variableResult(const TPmt& v, const TNumberFormat& format) {
    if (!v.ResultText().isEmpty()) return v.ResultText();
    const Variant& x = v.Value();
    if (x.isNull() || x.isEmpty()) return QStringLiteral("?");
    if (x.isNumeric()) return FormatVarValue(x.toDouble(), format);
    return ValueToDisplay(x).trimmed().replace(QLatin1Char('\n'), QLatin1String("; "));
}

void printResults(TCalcSpot& spot, bool showVariables, const TNumberFormat& format) {
    if (showVariables)
        for (int i = 0; i < spot.Vars.Count(); ++i) {
            const TPmt* v = spot.Vars.Var(i);
            if (v->IsEmptyVar()) continue;
            printLine(
                QStringLiteral("%1 = %2 -> %3").arg(v->GetName(), v->GetText(), variableResult(*v, format)));
        }
    for (int i = 0; i < spot.Exprs.Count(); ++i) {
        TExpr* e = spot.Exprs.Expr(i);
        const QString text = e->GetText().trimmed();
        if (!text.isEmpty()) printLine(QStringLiteral("%1 = %2").arg(text, e->cbResult.Text()));
    }
}

void printError(const QString& item, const QString& error) {
    std::fprintf(stderr, "korvax: %s: %s\n", item.toLocal8Bit().constData(), error.toLocal8Bit().constData());
}

// The names of the variables the user wrote (not those the calculation created).
QStringList userVariables(const TCalcSpot& spot, const QStringList& created) {
    QStringList names;
    for (int i = 0; i < spot.Vars.Count(); ++i) {
        const QString name = spot.Vars.Var(i)->GetName();
        if (!name.isEmpty() && !created.contains(name, Qt::CaseInsensitive)) names << name;
    }
    return names;
}

// Each failed variable and expression with its error, said against the
// user's own text rather than the script composed from it, and a hint when
// the text names a board that is not open.
void printErrors(const TCalcSpot& spot, const TBoardHints& hints, const QStringList& variables) {
    for (int i = 0; i < spot.Vars.Count(); ++i) {
        const TPmt* v = spot.Vars.Var(i);
        if (!v->LastError().isEmpty())
            printError(QStringLiteral("%1 = %2").arg(v->GetName(), v->GetText()),
                       v->LastError() + hints.HintFor(v->GetText(), variables));
    }
    for (int i = 0; i < spot.Exprs.Count(); ++i) {
        const TExpr* e = spot.Exprs.Expr(i);
        if (!e->LastError().isEmpty())
            printError(e->GetText().trimmed(), e->LastError() + hints.HintFor(e->GetText(), variables));
    }
}

// A name written as a board's («Kepler[2,0]») that no open board answers to
// becomes a new variable: the created ones that are such names.
QStringList createdForBoards(const TCalcSpot& spot, const TBoardHints& hints, const QStringList& created,
                             const QStringList& variables) {
    QStringList missing;
    const auto collect = [&](const QString& text) {
        for (const QString& name : hints.MissingBoards(text, variables))
            if (created.contains(name, Qt::CaseInsensitive) && !missing.contains(name, Qt::CaseInsensitive))
                missing << name;
    };
    for (int i = 0; i < spot.Vars.Count(); ++i)
        collect(spot.Vars.Var(i)->GetText());
    for (int i = 0; i < spot.Exprs.Count(); ++i)
        collect(spot.Exprs.Expr(i)->GetText());
    return missing;
}

// Types `name = value` into the variable grid, growing it as typing does.
void setVariable(TCalcSpot& spot, int index, const QString& assignment) {
    TPmt* v = index < spot.Vars.Count() ? spot.Vars.Var(index) : spot.Vars.AddVar(QString(), QString());
    const qsizetype eq = assignment.indexOf(QLatin1Char('='));
    v->SetText(assignment.left(eq).trimmed() + QStringLiteral(" = ") + assignment.mid(eq + 1).trimmed());
}

} // namespace

int RunCommandLineCalculation(const KorvaxCommandLine& line) {
    // The session comes first: it makes the user's root (from the installed
    // template) where a project named on the command line may live.
    HeadlessSession headless(line);
    TCalculatorSession& session = headless.session();
    TOptions& options = headless.options();
    TCalcSpot& spot = session.workspace();

    if (line.action == KorvaxCommandLine::Calculate && !QFileInfo(line.file).isFile()) {
        std::fprintf(stderr, "korvax: the project \"%s\" does not exist\n",
                     line.file.toLocal8Bit().constData());
        return 2;
    }

    if (!headless.openBoards(line.openFiles)) return 2;

    if (line.action == KorvaxCommandLine::Calculate) {
        try {
            if (!session.projectFile().OpenXML(QFileInfo(line.file).absoluteFilePath())) return 2;
        } catch (const EM& failure) {
            ShowFailure(failure);
            return 2;
        }
    } else {
        for (int i = 0; i < line.variables.size(); ++i)
            setVariable(spot, i, line.variables[i]);
        spot.SetCalcField(-1, line.expression);
        spot.Vars.ArrangeVars();
    }

    // A one-shot evaluation is no state of the user's work: only a project's
    // calculation goes into the undo log, as it would in the window.
    const bool ok = session.Calculate(true, line.action == KorvaxCommandLine::Calculate
                                                ? TCalculatorSession::UndoRecord::Add
                                                : TCalculatorSession::UndoRecord::Skip);
    const QStringList& created = session.createdVariables();
    const TBoardHints hints([&session](const QString& name) { return session.manager().HasBoard(name); },
                            ok && created.isEmpty()
                                ? QHash<QString, QString>()
                                : ScanGroupBoards(headless.root() + QLatin1String(folder::Groups)),
                            line.language);
    const QStringList variables = userVariables(spot, created);
    if (!created.isEmpty()) {
        const QString hint = hints.Hint(createdForBoards(spot, hints, created, variables));
        std::fprintf(stderr, "korvax: give these variables values: %s%s\n",
                     created.join(QStringLiteral(", ")).toLocal8Bit().constData(),
                     hint.toLocal8Bit().constData());
    }
    printErrors(spot, hints, variables);
    printResults(spot, line.showVariables, options.numberFormat());
    std::fflush(stdout);
    return ok ? 0 : 1;
}

} // namespace kx
