#include "boards/insertion/FunctionFromState.h"

#include "boards/insertion/CallTokens.h"
#include "core/text/TextHelpers.h"

#include <QHash>
#include <QSet>

namespace kx {

namespace {

QString code(const QString& name, const QString& args, const QString& body, const QString& result) {
    return QStringLiteral("function ") + name + QLatin1Char('(') + args + QStringLiteral(")\n") + body +
           name + QStringLiteral(" = ") + result + QStringLiteral("\nend function");
}

// A token that names something the body refers to (a dotted name: its first part).
QString referencedName(const TScriptToken& t) {
    if (t.Kind == tkString || t.Kind == tkComment || !IsCallName(t)) return {};
    return t.Text.section(QLatin1Char('.'), 0, 0);
}

// The names the body's code refers to, in lower case.
QSet<QString> namesIn(const QString& text, TCallTokenizer& tokenizer) {
    QSet<QString> names;
    for (const TScriptToken& t : tokenizer.Tokens(text))
        if (const QString name = referencedName(t); !name.isEmpty()) names.insert(name.toLower());
    return names;
}

// Every reference to a renamed variable (keys in lower case) takes the new name.
QString renamed(const QString& text, const QHash<QString, QString>& renames, TCallTokenizer& tokenizer) {
    if (renames.isEmpty()) return text;
    QString out;
    int copied = 0;
    for (const TScriptToken& t : tokenizer.Tokens(text)) {
        const QString name = referencedName(t);
        const auto it = renames.find(name.toLower());
        if (name.isEmpty() || it == renames.end()) continue;
        out += text.mid(copied, t.Position - 1 - copied) + *it;
        copied = t.Position - 1 + int(name.size());
    }
    return out + text.mid(copied);
}

// The parameter name of a variable: cut to the width a parameter name
// takes, and different from every name taken so far.
QString parameterName(const QString& variable, const QSet<QString>& taken, const QSet<QString>& referenced) {
    const auto clashes = [&](const QString& candidate) {
        const QString key = candidate.toLower();
        return taken.contains(key) || (key != variable.toLower() && referenced.contains(key));
    };
    QString candidate = variable.left(TFnParam::NameWidth);
    for (int n = 2; clashes(candidate); ++n) {
        const QString suffix = QLatin1Char('_') + QString::number(n);
        candidate = variable.left(TFnParam::NameWidth - int(suffix.size())) + suffix;
    }
    return candidate;
}

} // namespace

tFn FunctionFromWorkspace(const QString& name, const TWorkspaceState& state) {
    tFn fn;
    fn.FnName = name;
    fn.Defined = true;
    if (!state.singleExpression) {
        fn.Code = code(name, {}, {}, {});
        return fn;
    }
    TCallTokenizer tokenizer;
    QString prefix = state.programView ? RemoveMarks(state.programText) : QString();
    // The result's line starts on a line of its own.
    if (!prefix.isEmpty() && !prefix.endsWith(QLatin1Char('\n'))) prefix += QLatin1Char('\n');
    const QString result = RemoveMarks(state.firstExpression);
    const QSet<QString> referenced = namesIn(prefix, tokenizer) + namesIn(result, tokenizer);

    QSet<QString> taken{name.toLower()};
    QSet<QString> seen;
    QHash<QString, QString> renames;
    QStringList args;
    for (const TWorkspaceVariable& v : state.variables) {
        // A variable without a usable name, or a repeated one, can be no parameter.
        if (v.empty || !IsIdentifier(v.name) || seen.contains(v.name.toLower())) continue;
        seen.insert(v.name.toLower());
        const QString param = parameterName(v.name, taken, referenced);
        taken.insert(param.toLower());
        if (param.compare(v.name, Qt::CaseInsensitive) != 0) renames.insert(v.name.toLower(), param);
        TFnParam p;
        p.SetTexts(param, {}, v.units, {});
        p.ParType = v.kind == vkVoid ? vkVariant : v.kind;
        fn.Params.push_back(p);
        args << param;
    }
    fn.Code = code(name, args.join(QLatin1Char(',')), renamed(prefix, renames, tokenizer),
                   renamed(result, renames, tokenizer));
    fn.FnHyperlink = state.hyperlink;
    fn.FnHelp = state.memo;
    return fn;
}

} // namespace kx
