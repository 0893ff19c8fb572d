#pragma once

#include "core/values/ScriptLanguage.h"
#include "platform/ScriptEngine.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace kx {

// What a script component file declares: its registration, its public
// members, the objects it uses and its script, with the file line of every
// script line so that errors can be shown where they are in the file.
struct ComponentDefinition {
    struct Member {
        QString name;
        bool property = false;
        QString function; // a method's script function
        QString variable; // a property kept in a script variable
        QString getter;   // or read and written through functions
        QString putter;
        bool readable = true;
        bool writable = true;
    };
    // An object the component's script uses (an `object` element).
    struct Object {
        QString id;
        QString classId;
        QString progId;
    };

    QString progId;
    QString classId;
    ScriptLanguage language = ScriptLanguage::VBScript;
    std::vector<Member> members;
    std::vector<Object> objects;
    QStringList scriptLines;
    std::vector<int> fileLines;
    // The script's first compile error (the host checks it on reading).
    std::optional<ScriptErrorInfo> compileError;

    // An error of the component's script, moved to where it is in the file:
    // its line there, the line's text, and the file named in the description.
    // None when the error's line is not the script's (the glue of a call).
    std::optional<ScriptErrorInfo> locate(const ScriptErrorInfo& error, const QString& path) const;
    // The member of a name (case-insensitive), 1-based; 0 when none.
    int memberId(const QString& name) const;
    QString script() const { return scriptLines.join(QLatin1Char('\n')); }
};

// Reads the component of a file's text (the first one of a package).
// Throws ScriptError 432, naming `path`, when the text is no well-formed
// component: a member or object that is not an identifier, a member declared
// twice, an unknown or mixed script language.
ComponentDefinition ParseComponent(const QString& text, const QString& path);

// The error of a component that cannot be loaded or started: ScriptError 432
// "Script component "<file>" cannot be loaded: <reason>".
[[noreturn]] void ThrowComponentError(const QString& path, const QString& reason);

} // namespace kx
