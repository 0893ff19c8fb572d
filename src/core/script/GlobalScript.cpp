/*
 * Builds and runs the global script. compose clears the site's named items and adds back the
 * registered workspace objects plus the data and tool boards. It also writes, in JScript or
 * VBScript form, one declaration per enabled function board, binding the board's name to its
 * component through GetObject("script:" + file). Reload runs the resulting text unless a script is
 * busy. In that case it only sets a pending flag, which ReloadIfPending acts on later.
 */
#include "GlobalScript.h"

#include "BoardRegistries.h"
#include "ComponentHost.h"
#include "ScriptText.h"
#include "core/messages/Messages.h"
#include "core/text/TextHelpers.h"
#include "platform/Paths.h"

namespace kx {

TGlobalScript::TGlobalScript(ScriptSite& site, ComponentHost& components, TBoardRegistries& boards,
                             const TScriptSettings& settings, TScriptLog& log)
    : site_(site)
    , components_(components)
    , boards_(boards)
    , settings_(settings)
    , log_(log) {}

void TGlobalScript::RegisterScriptObject(IScriptObject& object) {
    const QString name = object.ObjName();
    for (auto& o : objects_)
        if (SameName(o->Name(), name)) {
            // Replacing in place keeps the object's position, so named items are always added in
            // the order of first registration.
            o = std::make_unique<TInnerObj>(name, &object);
            return;
        }
    objects_.push_back(std::make_unique<TInnerObj>(name, &object));
}

void TGlobalScript::declareFunctionBoard(const IBoard& board, const TInnerFB& inner, QStringList& lines) const {
    const QString name = board.BoardName();
    const QString moniker = scripttext::Quote(QStringLiteral("script:") + board.FileName(), settings_.language);
    const QString degrees = degrees_ ? QStringLiteral("true") : QStringLiteral("false");
    if (settings_.IsJScript()) {
        lines << QStringLiteral("var ") + name + QLatin1Char(';');
        lines << name + QStringLiteral(" = GetObject(") + moniker + QStringLiteral(");");
        // Deg_ is written only for boards whose content declares degree support, using the current
        // degree mode; for example, «Geo.Deg_ = true;» in JScript.
        if (inner.DegreeSupport) lines << name + QStringLiteral(".Deg_ = ") + degrees + QLatin1Char(';');
    } else {
        lines << QStringLiteral("dim ") + name;
        lines << QStringLiteral("Set ") + name + QStringLiteral(" = GetObject(") + moniker + QLatin1Char(')');
        if (inner.DegreeSupport) lines << name + QStringLiteral(".Deg_ = ") + degrees;
    }
}

// The script's lines; data and tool boards and the workspace objects become
// the site's named items.
QStringList TGlobalScript::compose() {
    QStringList lines;
    // Option Explicit is written only for VBScript with explicit declarations on; JScript never
    // gets this line.
    if (settings_.explicitDeclarations && !settings_.IsJScript()) lines << QStringLiteral("Option Explicit ' RELOAD");
    site_.ClearNamedItems();
    for (const auto& o : objects_)
        site_.AddNamedItem(o->Name(), o->Disp());
    QStringList declared;
    for (int i = 0; i < boards_.BoardCount(); ++i) {
        IBoard* b = boards_.BoardAt(i);
        const QString name = b->BoardName();
        // A name that is not an identifier cannot be used in a script, so the board is reported
        // and skipped whatever its kind.
        if (!IsIdentifier(name)) {
            DevMsg(QStringLiteral("Board name \"%1\" is not an identifier").arg(name));
            continue;
        }
        switch (b->Kind()) {
        case BoardKind::Function: {
            // A board open in two groups is declared once.
            if (declared.contains(name, Qt::CaseInsensitive)) break;
            const auto inner = b->Inner();
            // Disabled boards and boards with no defined function are not added to declared, so a
            // later enabled board of the same name can still be declared.
            if (!b->Enabled() || !inner || !inner->AnyDefined()) break;
            declared.append(name);
            declareFunctionBoard(*b, *inner, lines);
            break;
        }
        case BoardKind::Data:
            if (auto d = b->Dispatch()) site_.AddNamedItem(name, d);
            break;
        case BoardKind::Tool:
            if (auto p = b->Plugin())
                if (auto d = p->Dispatch()) site_.AddNamedItem(name, d);
            break;
        default:
            break;
        }
    }
    return lines;
}

bool TGlobalScript::Reload() {
    if (site_.Busy()) {
        // Never reset the engine under the script that asked for it.
        reloadPending_ = true;
        return true;
    }
    reloadPending_ = false;
    const QStringList lines = compose();
    text_ = lines.join(QStringLiteral("\r\n"));
    // Every line, including the last, ends in CRLF; an empty composition gives an empty text.
    if (!lines.isEmpty()) text_ += QStringLiteral("\r\n");
    log_.Restart(lines);
    // The count grows for every reload that reaches execution, whether the script then succeeds or
    // fails.
    ++reloadCount_;
    components_.ClearError();
    // The data boards know the script is loading until it returns or throws.
    struct LoadingGuard {
        TDataManager& data;
        explicit LoadingGuard(TDataManager& d)
            : data(d) {
            data.SetLoading(true);
        }
        ~LoadingGuard() { data.SetLoading(false); }
        LoadingGuard(const LoadingGuard&) = delete;
        LoadingGuard& operator=(const LoadingGuard&) = delete;
    } loading(boards_.Data());
    return site_.Execute(text_, true);
}

void TGlobalScript::ReloadIfPending() {
    if (reloadPending_ && !site_.Busy()) Reload();
}

bool TGlobalScript::ReloadIfAuto() {
    return autoReload_ ? Reload() : true;
}

bool TGlobalScript::SetAutoReload(bool on) {
    if (on && !autoReload_) {
        // Turning auto-reload on from off reloads at once, to catch up on the reloads skipped
        // meanwhile; turning it off, or on again when already on, runs nothing.
        autoReload_ = true;
        return Reload();
    }
    autoReload_ = on;
    return true;
}

} // namespace kx
