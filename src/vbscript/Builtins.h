#pragma once

// Helpers shared by the built-in function families.

#include "Operators.h"
#include "Runtime.h"

#include <span>

namespace kx::vbs {

inline constexpr int32_t MissingArg = int32_t(0x80020004);

// Whether optional argument i was given.
inline bool given(const Variant* a, int n, int i) {
    return i < n && !(a[i].type() == VarType::Error && a[i].rawError() == MissingArg);
}
inline double num(const Variant& v) {
    return valueOf(v).toDouble();
}
inline int32_t lng(const Variant& v) {
    return valueOf(v).toLong();
}
inline QString str(const Variant& v) {
    return valueOf(v).toString();
}
[[noreturn]] inline void invalidCall() {
    throw ScriptError(err::InvalidCall);
}

// One family of built-ins.
struct BuiltinFamily {
    std::span<const Builtin> functions;
};
std::span<const Builtin> mathBuiltins();
std::span<const Builtin> stringBuiltins();
std::span<const Builtin> conversionBuiltins();
std::span<const Builtin> dateBuiltins();
std::span<const Builtin> arrayBuiltins();
std::span<const Builtin> infoBuiltins();
std::span<const Builtin> hostBuiltins();

// Date helpers shared by conversions and dates.
// The Date of a value: dates stay, numbers are days, strings are parsed (13 otherwise).
double toDate(const Variant& v);
// m/d/yyyy and h:mm:ss AM/PM as the language shows dates.
QString dateToText(double oleDate);
// Splits an OLE date into its parts.
struct DateParts {
    int year, month, day, hour, minute, second, weekday; // weekday 1 = Sunday
};
DateParts dateParts(double oleDate);
double makeDate(int year, int month, int day); // months and days may overflow and are carried
double makeTime(int hour, int minute, int second);

} // namespace kx::vbs
