// Math built-ins: Abs, Atn, Cos, Exp, Fix, Hex, Int, Log, Oct, Rnd, Round, Sgn, Sin, Sqr, Tan.
#include "Builtins.h"

#include <cmath>
#include <cstring>

namespace kx::vbs {

namespace {

inline double settle(double r) {
    return settleAvx(r);
}

// The numeric argument of a function that fails on Null.
double arg(const Variant& v) {
    const Variant x = valueOf(v);
    if (x.isNull()) throw ScriptError(err::InvalidUseOfNull);
    return x.toDouble();
}

Variant fAbs(Runtime&, Variant* a, int) {
    const Variant v = valueOf(a[0]);
    switch (v.type()) {
    case VarType::Null:
        return v;
    case VarType::Empty:
        return Variant::integer(0);
    case VarType::Boolean:
        return Variant::integer(v.rawBool() ? 1 : 0);
    case VarType::Byte:
        return v;
    case VarType::Integer:
        if (v.rawInteger() == -32768) return Variant(int32_t(32768));
        return Variant::integer(int16_t(std::abs(v.rawInteger())));
    case VarType::Long:
        if (v.rawLong() == INT32_MIN) return Variant(2147483648.0);
        return Variant(int32_t(std::abs(v.rawLong())));
    case VarType::Single:
        return Variant::single(std::fabs(v.rawSingle()));
    case VarType::Currency:
        return Variant::currency(v.rawCurrency() < 0 ? -v.rawCurrency() : v.rawCurrency());
    case VarType::Date:
        return Variant::date(std::fabs(v.rawDouble()));
    default:
        return Variant(std::fabs(v.toDouble()));
    }
}

// Int and Fix keep integer types and round doubles down or toward zero.
Variant intFix(const Variant& a0, bool fix) {
    const Variant v = valueOf(a0);
    switch (v.type()) {
    case VarType::Null:
    case VarType::Integer:
    case VarType::Long:
    case VarType::Byte:
        return v;
    case VarType::Empty:
        return Variant::integer(0);
    case VarType::Boolean:
        return Variant::integer(v.rawBool() ? -1 : 0);
    case VarType::Single:
        return Variant::single(fix ? std::trunc(v.rawSingle()) : std::floor(v.rawSingle()));
    case VarType::Currency: {
        const double d = double(v.rawCurrency()) / 10000.0;
        return Variant::currency(int64_t(fix ? std::trunc(d) : std::floor(d)) * 10000);
    }
    case VarType::Date:
        return Variant::date(fix ? std::trunc(v.rawDouble()) : std::floor(v.rawDouble()));
    default: {
        const double d = v.toDouble();
        return Variant(fix ? std::trunc(d) : std::floor(d));
    }
    }
}
Variant fInt(Runtime&, Variant* a, int) {
    return intFix(a[0], false);
}
Variant fFix(Runtime&, Variant* a, int) {
    return intFix(a[0], true);
}

Variant fSgn(Runtime&, Variant* a, int) {
    const Variant v = valueOf(a[0]);
    if (v.isNull()) throw ScriptError(err::InvalidUseOfNull);
    const double d = v.toDouble();
    return Variant::integer(int16_t(d > 0 ? 1 : d < 0 ? -1 : 0));
}

Variant fAtn(Runtime&, Variant* a, int) {
    return Variant(settle(std::atan(arg(a[0]))));
}
Variant fCos(Runtime&, Variant* a, int) {
    return Variant(settle(std::cos(arg(a[0]))));
}
Variant fSin(Runtime&, Variant* a, int) {
    if (a[0].type() == VarType::Double) return Variant(settle(std::sin(a[0].rawDouble())));
    return Variant(settle(std::sin(arg(a[0]))));
}
Variant fTan(Runtime&, Variant* a, int) {
    return Variant(settle(std::tan(arg(a[0]))));
}
Variant fExp(Runtime&, Variant* a, int) {
    const double r = settle(std::exp(arg(a[0])));
    if (!std::isfinite(r)) throw ScriptError(err::Overflow);
    return Variant(r);
}
Variant fLog(Runtime&, Variant* a, int) {
    const double x = arg(a[0]);
    if (!(x > 0)) invalidCall();
    return Variant(settle(std::log(x)));
}
Variant fSqr(Runtime&, Variant* a, int) {
    const double x = arg(a[0]);
    if (x < 0) invalidCall();
    return Variant(std::sqrt(x));
}

double roundTo(double x, int digits) {
    if (digits == 0) return std::nearbyint(x);
    const double scale = std::pow(10.0, digits);
    const double scaled = x * scale;
    // Correct representation noise so that 2.345 * 100 rounds as 234.5 would.
    double r = std::nearbyint(scaled);
    const double diff = std::fabs(scaled - std::trunc(scaled));
    if (std::fabs(diff - 0.5) < 1e-9 * std::max(1.0, std::fabs(scaled))) {
        const double lower = std::trunc(scaled);
        const double upper = lower + (scaled < 0 ? -1 : 1);
        r = std::fmod(std::fabs(lower), 2.0) == 0 ? lower : upper;
    }
    return r / scale;
}

Variant fRound(Runtime&, Variant* a, int n) {
    const Variant v = valueOf(a[0]);
    if (v.isNull()) return v;
    int digits = 0;
    if (given(a, n, 1)) digits = lng(a[1]);
    if (digits < 0) invalidCall();
    switch (v.type()) {
    case VarType::Integer:
    case VarType::Long:
    case VarType::Byte:
        return v;
    case VarType::Empty:
        return Variant::integer(0);
    case VarType::Boolean:
        return Variant::integer(v.rawBool() ? -1 : 0);
    case VarType::Single:
        return Variant::single(float(roundTo(v.rawSingle(), digits)));
    case VarType::Currency:
        return Variant::currency(
            Variant(roundTo(double(v.rawCurrency()) / 10000.0, std::min(digits, 4))).toCurrency());
    case VarType::Date:
        return Variant::date(roundTo(v.rawDouble(), digits));
    default:
        return Variant(roundTo(v.toDouble(), std::min(digits, 22)));
    }
}

Variant radix(const Variant& a0, int base) {
    const Variant v = valueOf(a0);
    if (v.isNull()) return v;
    if (v.isEmpty()) return Variant(QStringLiteral("0"));
    bool small = v.type() == VarType::Integer || v.type() == VarType::Byte || v.type() == VarType::Boolean;
    const int32_t x = v.toLong();
    uint32_t u = uint32_t(x);
    if (small) u &= 0xFFFF;
    return Variant(QString::number(u, base).toUpper());
}
Variant fHex(Runtime&, Variant* a, int) {
    return radix(a[0], 16);
}
Variant fOct(Runtime&, Variant* a, int) {
    return radix(a[0], 8);
}

Variant fRnd(Runtime& rt, Variant* a, int n) {
    if (given(a, n, 0)) {
        const double x = num(a[0]);
        if (x == 0) return Variant::single(rt.lastRandom);
        if (x < 0) {
            const float f = float(x);
            uint32_t bits;
            std::memcpy(&bits, &f, sizeof bits);
            rt.rndSeed = (bits + (bits >> 24)) & 0xFFFFFFu;
        }
    }
    return Variant::single(rt.nextRandom());
}

const Builtin table[] = {
    {"Abs", fAbs, 1, 1}, {"Atn", fAtn, 1, 1}, {"Cos", fCos, 1, 1}, {"Sin", fSin, 1, 1},
    {"Tan", fTan, 1, 1}, {"Exp", fExp, 1, 1}, {"Log", fLog, 1, 1}, {"Sqr", fSqr, 1, 1},
    {"Int", fInt, 1, 1}, {"Fix", fFix, 1, 1}, {"Sgn", fSgn, 1, 1}, {"Round", fRound, 1, 2},
    {"Hex", fHex, 1, 1}, {"Oct", fOct, 1, 1}, {"Rnd", fRnd, 0, 1},
};

} // namespace

std::span<const Builtin> mathBuiltins() {
    return table;
}

} // namespace kx::vbs
