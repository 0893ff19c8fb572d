// Conversions: CBool, CByte, CCur, CDate, CDbl, CInt, CLng, CSng, CStr.
#include "Builtins.h"

#include <cmath>

namespace kx::vbs {

namespace {

// Every conversion goes through this check. It reads the value, rejects Null with Invalid use of
// Null, and rejects arrays with Type mismatch.
Variant arg(const Variant& v) {
    Variant x = valueOf(v);
    if (x.isNull()) throw ScriptError(err::InvalidUseOfNull);
    if (x.isArray()) throw ScriptError(err::TypeMismatch);
    return x;
}

Variant fCBool(Runtime&, Variant* a, int) {
    return Variant(arg(a[0]).toBool());
}
Variant fCByte(Runtime&, Variant* a, int) {
    // nearbyint rounds in the current rounding mode, which is half-to-even by default: 2.5 gives 2
    // and 3.5 gives 4. The negated range test also sends NaN to Overflow.
    const double r = std::nearbyint(arg(a[0]).toDouble());
    if (!(r >= 0 && r <= 255)) throw ScriptError(err::Overflow);
    return Variant::byte(uint8_t(r));
}
Variant fCCur(Runtime&, Variant* a, int) {
    return Variant::currency(arg(a[0]).toCurrency());
}
Variant fCDate(Runtime&, Variant* a, int) {
    return Variant::date(toDate(arg(a[0])));
}
Variant fCDbl(Runtime&, Variant* a, int) {
    return Variant(arg(a[0]).toDouble());
}
Variant fCInt(Runtime&, Variant* a, int) {
    return Variant::integer(arg(a[0]).toInteger());
}
Variant fCLng(Runtime&, Variant* a, int) {
    return Variant(arg(a[0]).toLong());
}
Variant fCSng(Runtime&, Variant* a, int) {
    const double d = arg(a[0]).toDouble();
    // Magnitudes beyond this bound raise Overflow instead of being narrowed to float.
    if (std::fabs(d) > 3.402823466e38) throw ScriptError(err::Overflow);
    return Variant::single(float(d));
}
// Like every conversion here, a Null argument raises an error rather than passing Null through.
Variant fCStr(Runtime&, Variant* a, int) {
    return Variant(arg(a[0]).toString());
}

const Builtin table[] = {
    {"CBool", fCBool, 1, 1}, {"CByte", fCByte, 1, 1}, {"CCur", fCCur, 1, 1},
    {"CDate", fCDate, 1, 1}, {"CDbl", fCDbl, 1, 1},   {"CInt", fCInt, 1, 1},
    {"CLng", fCLng, 1, 1},   {"CSng", fCSng, 1, 1},   {"CStr", fCStr, 1, 1},
};

} // namespace

std::span<const Builtin> conversionBuiltins() {
    return table;
}

} // namespace kx::vbs
