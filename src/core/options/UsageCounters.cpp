/*
 * Holds the fixed list of counter names and reads one counter. A name that was never set or
 * incremented reads as 0 and is not added to the map, because value uses find rather than
 * operator[].
 */
#include "UsageCounters.h"

namespace kx {

const QStringList& UsageCounters::names() {
    // Built once, on the first call, as a function-local static; every caller then shares the same
    // list.
    static const QStringList list = {
        QStringLiteral("OpenProject"), QStringLiteral("SaveProject"),   QStringLiteral("NewDataBrd"),
        QStringLiteral("NewFuncBrd"),  QStringLiteral("NewGroup"),      QStringLiteral("EditFunc"),
        QStringLiteral("OpenBrdGrp"),  QStringLiteral("BrdBrowser"),    QStringLiteral("Undo"),
        QStringLiteral("UnitsConv"),   QStringLiteral("Options"),       QStringLiteral("ProcGraph"),
        QStringLiteral("ProcRoots"),   QStringLiteral("ProcMin"),       QStringLiteral("ProcMax"),
        QStringLiteral("ProcIntegr"),  QStringLiteral("ProcSingleFit"), QStringLiteral("ProcDataFit"),
        QStringLiteral("ProcFuncFit"), QStringLiteral("MiniHelp"),      QStringLiteral("Hyperlink"),
        QStringLiteral("ScriptHelp"),  QStringLiteral("IntErrors"),     QStringLiteral("MyErrors"),
    };
    return list;
}

int UsageCounters::value(const QString& name) const {
    auto it = values_.find(name);
    return it == values_.end() ? 0 : it->second;
}

} // namespace kx
