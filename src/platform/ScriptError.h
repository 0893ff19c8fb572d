#pragma once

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

// Run-time error numbers used across the runtime.
namespace err {
inline constexpr int InvalidCall = 5;
inline constexpr int Overflow = 6;
inline constexpr int OutOfMemory = 7;
inline constexpr int SubscriptOutOfRange = 9;
inline constexpr int ArrayFixed = 10;
inline constexpr int DivisionByZero = 11;
inline constexpr int TypeMismatch = 13;
inline constexpr int UserInterrupt = 18;
inline constexpr int OutOfStack = 28;
inline constexpr int InvalidUseOfNull = 94;
inline constexpr int CannotCreateObject = 429;
inline constexpr int ObjectRequired = 424;
inline constexpr int NotSupported = 438;
inline constexpr int WrongArguments = 450;
inline constexpr int ArgumentNotOptional = 449;
inline constexpr int ObjectVariableNotSet = 91;
inline constexpr int VariableUndefined = 500;
inline constexpr int IllegalAssignment = 501;
inline constexpr int ClassNotDefined = 506;
inline constexpr int NotACollection = 451;
} // namespace err

} // namespace kx
