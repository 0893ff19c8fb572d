#include "CommandLineCalc.h"

#include "HeadlessSession.h"
#include "core/messages/Messages.h"
#include "core/values/NumberFormats.h"
#include "core/values/ValueKind.h"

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

// Each failed variable and expression with its error, said against the
// user's own text rather than the script composed from it.
void printErrors(const TCalcSpot& spot) {
    for (int i = 0; i < spot.Vars.Count(); ++i) {
        const TPmt* v = spot.Vars.Var(i);
        if (!v->LastError().isEmpty())
            printError(QStringLiteral("%1 = %2").arg(v->GetName(), v->GetText()), v->LastError());
    }
    for (int i = 0; i < spot.Exprs.Count(); ++i) {
        const TExpr* e = spot.Exprs.Expr(i);
        if (!e->LastError().isEmpty()) printError(e->GetText().trimmed(), e->LastError());
    }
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
    if (!session.createdVariables().isEmpty())
        std::fprintf(stderr, "korvax: give these variables values: %s\n",
                     session.createdVariables().join(QStringLiteral(", ")).toLocal8Bit().constData());
    printErrors(spot);
    printResults(spot, line.showVariables, options.numberFormat());
    std::fflush(stdout);
    return ok ? 0 : 1;
}

} // namespace kx
