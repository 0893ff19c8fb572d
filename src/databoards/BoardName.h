#pragma once

#include <QString>

namespace kx {

// A data board is a global object of the script under its name, so the name
// must be a word either script language can hold: an identifier that is no
// keyword of VBScript (any case) nor a reserved word of JScript.
bool IsScriptKeyword(const QString& name);
// Why `name` cannot name a data board; empty when it can.
QString BoardNameRefusal(const QString& name);

} // namespace kx
