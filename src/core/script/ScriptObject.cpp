/*
 * Parses one global script object's member list once, in the constructor, from its ObjMethods
 * lines, and then answers the board browser's questions about a member by index. lines_ and names_
 * are filled together, so index i names the same member in both; blank lines are skipped. A null
 * object leaves both lists empty.
 */
#include "ScriptObject.h"

#include <QRegularExpression>

namespace kx {
TInnerObj::TInnerObj(QString name, IScriptObject* obj)
    : name_(std::move(name))
    , obj_(obj)
    , disp_(obj ? obj->ObjDispatch() : Ref<IDispatchObject>()) {
    if (!obj) return;
    for (const QString& raw : obj->ObjMethods().split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty()) continue;
        QString name = line;
        // The name ends at the first '=' or '(', so «Run(a;b)» gives «Run» and «Value=» gives
        // «Value».
        const int cut = int(name.indexOf(QRegularExpression(QStringLiteral("[=(]"))));
        if (cut >= 0) name = name.left(cut);
        lines_.append(line);
        names_.append(name.trimmed());
    }
}

QString TInnerObj::MethodInfo(int index) const {
    return index >= 0 && index < lines_.size() ? lines_[index] : QString();
}

QString TInnerObj::MethodDesc(int index) const {
    if (index < 0 || index >= lines_.size()) return {};
    const QString& line = lines_[index];
    if (line.endsWith(QLatin1Char('='))) return QStringLiteral("Property %1 of %2").arg(names_[index], name_);
    const int open = int(line.indexOf(QLatin1Char('(')));
    if (open < 0) return QStringLiteral("Method %1 of %2").arg(names_[index], name_);
    // «Run(a;b)» gives the parameters «a;b», which are shown as «a, b». When the ')' is missing,
    // the rest of the line is kept.
    const QString params = line.mid(open + 1).chopped(line.endsWith(QLatin1Char(')')) ? 1 : 0);
    return QStringLiteral("Method %1 of %2, parameters: %3")
        .arg(names_[index], name_, params.split(QLatin1Char(';')).join(QStringLiteral(", ")));
}

} // namespace kx
