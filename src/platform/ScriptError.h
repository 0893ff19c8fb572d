#pragma once

#include "ScriptErrorNumbers.h"

#include <QString>
#include <exception>

namespace kx {

// An error raised to a script: the language's run-time error number and text.
// Dispatch objects throw it from their members; the engines turn it into the
// script's run-time error (and `Err` in VBScript).
class ScriptError : public std::exception {
public:
    explicit ScriptError(int number, QString description = {}, QString source = {});

    int number() const noexcept { return number_; }
    const QString& description() const noexcept { return description_; }
    const QString& source() const noexcept { return source_; }
    const char* what() const noexcept override { return what_.constData(); }

private:
    int number_;
    QString description_;
    QString source_;
    QByteArray what_;
};

// The language's text for a run-time error number ("Type mismatch" for 13);
// empty for numbers it does not name.
QString runtimeErrorText(int number);

} // namespace kx
