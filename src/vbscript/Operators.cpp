/*
 * Implements the script's runtime operators on Variant values: arithmetic, concatenation, the
 * logical and bitwise operators, Is, and comparison. Each operand gets a numeric class. widen
 * combines the two classes to choose the result type, and fitInteger narrows integer results to
 * the smallest type that holds them. opAdd, opSub and opMul first try fast paths for common type
 * pairs, then fall back to arith. The other operators pass their operands through valueOf before
 * testing them. Null mostly propagates as Null, and failures are thrown as ScriptError numbers.
 */
#include "Operators.h"

#include "platform/Dispatch.h"
#include "platform/NumberText.h"
#include "platform/ScriptError.h"

#include <cmath>

namespace kx::vbs {

namespace {

// Every runtime failure here leaves through this call, so no caller continues after it.
[[noreturn]] void fail(int number) {
    throw ScriptError(number);
}

// Numeric classes in widening order.
enum class NK { Byte, Integer, Long, Single, Currency, Double, Date };

// The numeric class of an operand, converting strings; false for Null.
bool numericClass(const Variant& v, NK& k) {
    // Empty and Boolean are treated as Integer, and strings as Double. Any type not listed here
    // throws a type mismatch.
    switch (v.type()) {
    case VarType::Empty:
    case VarType::Boolean:
    case VarType::Integer:
        k = NK::Integer;
        return true;
    case VarType::Byte:
        k = NK::Byte;
        return true;
    case VarType::Long:
        k = NK::Long;
        return true;
    case VarType::Single:
        k = NK::Single;
        return true;
    case VarType::Currency:
        k = NK::Currency;
        return true;
    case VarType::Date:
        k = NK::Date;
        return true;
    case VarType::Double:
    case VarType::String:
        k = NK::Double;
        return true;
    case VarType::Null:
        return false;
    default:
        fail(err::TypeMismatch);
    }
}

// Date outranks every other class, then Double, then Currency. For example, Byte with Integer
// gives Integer, and the result stays Byte only when both operands are Byte.
NK widen(NK a, NK b) {
    if (a == NK::Date || b == NK::Date) return NK::Date;
    if (a == NK::Double || b == NK::Double) return NK::Double;
    if (a == NK::Currency || b == NK::Currency) return NK::Currency;
    // Single with Long gives Double, not Single. For example, a Single plus a Long is computed and
    // returned as a Double.
    if (a == NK::Single || b == NK::Single) return (a == NK::Long || b == NK::Long) ? NK::Double : NK::Single;
    if (a == NK::Long || b == NK::Long) return NK::Long;
    if (a == NK::Integer || b == NK::Integer) return NK::Integer;
    return NK::Byte;
}

// Boolean True reads as -1. Other types not listed convert through toLong.
int64_t integral(const Variant& v) {
    switch (v.type()) {
    case VarType::Empty:
        return 0;
    case VarType::Boolean:
        return v.rawBool() ? -1 : 0;
    case VarType::Integer:
        return v.rawInteger();
    case VarType::Long:
        return v.rawLong();
    case VarType::Byte:
        return v.rawByte();
    default:
        return v.toLong();
    }
}

// An integer result in the narrowest of the class and its wider kinds.
Variant fitInteger(int64_t r, NK k) {
    // For example, Byte 200 + 100 = 300 becomes an Integer, Byte 1 - 2 = -1 also becomes an
    // Integer, Integer 32767 + 1 becomes a Long, and a result past 32 bits becomes a Double.
    if (k == NK::Byte && r >= 0 && r <= 255) return Variant::byte(uint8_t(r));
    if ((k == NK::Byte || k == NK::Integer) && r >= -32768 && r <= 32767) return Variant::integer(int16_t(r));
    if (r >= INT32_MIN && r <= INT32_MAX) return Variant(int32_t(r));
    return Variant(double(r));
}

enum class AOp { Add, Sub, Mul };

Variant arith(AOp op, const Variant& a0, const Variant& b0) {
    // An object operand on either side makes the whole operation retry with valueOf of both
    // operands.
    if (a0.isObject() || b0.isObject()) return arith(op, valueOf(a0), valueOf(b0));
    if (op == AOp::Add && (a0.isString() || b0.isString())) {
        if (a0.isString() && b0.isString()) {
            checkLength(a0.rawString().size() + b0.rawString().size());
            return Variant(a0.rawString() + b0.rawString());
        }
        // For example, "a" + Null gives Null and "a" + Empty gives "a". "2" + 3 falls through with
        // the string in the Double class, giving 5.
        if (a0.isNull() || b0.isNull()) return Variant::null();
        if (a0.isString() && b0.isEmpty()) return a0;
        if (b0.isString() && a0.isEmpty()) return b0;
    }
    NK ka = NK::Integer, kb = NK::Integer;
    const bool na = numericClass(a0, ka), nb = numericClass(b0, kb);
    if (!na || !nb) return Variant::null();
    NK k = widen(ka, kb);
    if (k == NK::Byte || k == NK::Integer || k == NK::Long) {
        const int64_t x = integral(a0), y = integral(b0);
        // Both operands here are at most 32 bits, so the int64 sum, difference or product cannot
        // overflow before fitInteger widens it.
        const int64_t r = op == AOp::Add ? x + y : op == AOp::Sub ? x - y : x * y;
        // Boolean with Boolean gives Integer too.
        return fitInteger(r, k);
    }
    if (k == NK::Currency) {
        const int64_t x = a0.toCurrency(), y = b0.toCurrency();
        // A Currency product goes through doubles of the unscaled values (the stored integer
        // divided by 10000) and converts back.
        if (op == AOp::Mul) {
            const double r = (double(x) / 10000.0) * (double(y) / 10000.0);
            return Variant::currency(Variant(r).toCurrency());
        }
        int64_t r;
        // Currency addition and subtraction fail with Overflow when the 64-bit result would wrap.
        if (op == AOp::Add ? __builtin_add_overflow(x, y, &r) : __builtin_sub_overflow(x, y, &r))
            fail(err::Overflow);
        return Variant::currency(r);
    }
    const double x = a0.toDouble(), y = b0.toDouble();
    const double r = checkedDouble(op == AOp::Add ? x + y : op == AOp::Sub ? x - y : x * y);
    // A result that is finite as a double but too large for a float fails with Overflow.
    if (k == NK::Single) {
        const float f = float(r);
        if (!std::isfinite(f)) fail(err::Overflow);
        return Variant::single(f);
    }
    // For example, #1/3/2000# - #1/1/2000# gives the Double 2, while a Date plus 1 gives a Date. A
    // Date times a number skips this branch and returns a plain Double.
    if (k == NK::Date && op != AOp::Mul) {
        // Date minus Date is a number of days; anything else with a Date stays a Date.
        if (op == AOp::Sub && ka == NK::Date && kb == NK::Date) return Variant(r);
        return Variant::date(r);
    }
    return Variant(r);
}

// Operands of the bitwise operators: Integer or Long values, and whether the
// result is Boolean (both Boolean) or Integer.
struct BitOperands {
    int64_t x, y;
    bool boolean;
    NK kind;
};

// The operands must not be Null; every caller checks for Null first.
BitOperands bits(const Variant& a, const Variant& b) {
    BitOperands o;
    o.boolean = a.type() == VarType::Boolean && b.type() == VarType::Boolean;
    NK ka = NK::Integer, kb = NK::Integer;
    numericClass(a, ka);
    numericClass(b, kb);
    // The result is a Long whenever either operand is a string or falls outside the Byte and
    // Integer classes. For example, True And 5 gives the Integer 5 (-1 & 5).
    const bool small = (ka == NK::Integer || ka == NK::Byte) && (kb == NK::Integer || kb == NK::Byte) &&
                       a.type() != VarType::String && b.type() != VarType::String;
    o.kind = small ? ((ka == NK::Byte && kb == NK::Byte) ? NK::Byte : NK::Integer) : NK::Long;
    auto conv = [](const Variant& v) -> int64_t {
        if (v.isString()) {
            // A string that parseBooleanWord reads as a boolean word counts as -1 or 0. Any other
            // string converts through toLong.
            if (auto b = parseBooleanWord(v.rawString())) return *b ? -1 : 0;
            return v.toLong();
        }
        return integral(v);
    };
    o.x = conv(a);
    o.y = conv(b);
    return o;
}

// The result is cut to the chosen width: an Integer result keeps its low 16 bits.
Variant bitResult(const BitOperands& o, int64_t r) {
    if (o.boolean) return Variant(r != 0);
    if (o.kind == NK::Byte) return Variant::byte(uint8_t(r));
    if (o.kind == NK::Integer) return Variant::integer(int16_t(r));
    return Variant(int32_t(r));
}

// Truth of an operand next to Null: 1 true, 0 false, -1 Null or not boolean-like.
int truth(const Variant& v) {
    if (v.isNull()) return -1;
    if (v.type() == VarType::Boolean) return v.rawBool() ? 1 : 0;
    // Any other value gives -2, which tells the callers to look at its numeric value instead.
    return -2; // a number: its bits matter
}

} // namespace

#if defined(__x86_64__) && defined(__GNUC__)
namespace {
__attribute__((target("avx"))) void clearUpperAvx() {
    __builtin_ia32_vzeroupper();
}
// CPU support for AVX is checked once, during static initialisation.
const bool haveAvx = __builtin_cpu_supports("avx");
} // namespace
// opPow passes its std::pow result through here. The value is returned unchanged; the only effect
// is the vzeroupper instruction on AVX machines.
double settleAvx(double r) {
    if (haveAvx) clearUpperAvx();
    return r;
}
#else
// On other builds this is a plain identity function.
double settleAvx(double r) {
    return r;
}
#endif

// MaxTextLength is the limit for every string that concatenation or addition builds here.
void checkLength(qsizetype length) {
    if (length > MaxTextLength) throw ScriptError(err::OutOfStringSpace);
}

QString checkedLength(QString s) {
    checkLength(s.size());
    return s;
}

// An infinite or NaN result becomes an Overflow error.
double checkedDouble(double d) {
    if (!std::isfinite(d)) fail(err::Overflow);
    return d;
}

namespace {
// Double with Double, Long or Integer: the common case of numeric code.
inline bool doubleMix(const Variant& a, const Variant& b) {
    // True only when at least one operand is a Double and both are Double, Long or Integer. Those
    // pairs skip the numeric-class logic.
    const VarType ta = a.type(), tb = b.type();
    auto ok = [](VarType t) { return t == VarType::Double || t == VarType::Long || t == VarType::Integer; };
    return (ta == VarType::Double || tb == VarType::Double) && ok(ta) && ok(tb);
}
} // namespace

// The Integer and Long pairs widen through fitInteger, so 32767 + 1 gives the Long 32768.
Variant opAdd(const Variant& a, const Variant& b) {
    if (doubleMix(a, b)) return Variant(checkedDouble(a.toDouble() + b.toDouble()));
    if (a.type() == VarType::Integer && b.type() == VarType::Integer)
        return fitInteger(int64_t(a.rawInteger()) + b.rawInteger(), NK::Integer);
    if (a.type() == VarType::Long && b.type() == VarType::Long)
        return fitInteger(int64_t(a.rawLong()) + b.rawLong(), NK::Long);
    return arith(AOp::Add, a, b);
}
Variant opSub(const Variant& a, const Variant& b) {
    if (doubleMix(a, b)) return Variant(checkedDouble(a.toDouble() - b.toDouble()));
    if (a.type() == VarType::Integer && b.type() == VarType::Integer)
        return fitInteger(int64_t(a.rawInteger()) - b.rawInteger(), NK::Integer);
    if (a.type() == VarType::Long && b.type() == VarType::Long)
        return fitInteger(int64_t(a.rawLong()) - b.rawLong(), NK::Long);
    return arith(AOp::Sub, a, b);
}
Variant opMul(const Variant& a, const Variant& b) {
    if (doubleMix(a, b)) return Variant(checkedDouble(a.toDouble() * b.toDouble()));
    return arith(AOp::Mul, a, b);
}

Variant opDiv(const Variant& a0, const Variant& b0) {
    const Variant a = valueOf(a0), b = valueOf(b0);
    if (a.isNull() || b.isNull()) return Variant::null();
    NK ka = NK::Integer, kb = NK::Integer;
    numericClass(a, ka);
    numericClass(b, kb);
    const double x = a.toDouble(), y = b.toDouble();
    // Dividing 0 by 0 raises Overflow. Any other number divided by 0 raises DivisionByZero.
    if (y == 0) fail(x == 0 ? err::Overflow : err::DivisionByZero);
    const double r = checkedDouble(x / y);
    // The result is a Single only when both classes widen to Single. Every other mix, Currency and
    // Date included, gives a Double.
    if (widen(ka, kb) == NK::Single) return Variant::single(float(r));
    return Variant(r);
}

Variant opIntDiv(const Variant& a0, const Variant& b0) {
    const Variant a = valueOf(a0), b = valueOf(b0);
    if (a.isNull() || b.isNull()) return Variant::null();
    NK ka = NK::Integer, kb = NK::Integer;
    numericClass(a, ka);
    numericClass(b, kb);
    const int64_t x = a.toLong(), y = b.toLong();
    if (y == 0) fail(err::DivisionByZero);
    NK k = widen(ka, kb);
    if (k != NK::Byte && k != NK::Integer) k = NK::Long;
    return fitInteger(x / y, k);
}

// The remainder takes the sign of the dividend, so -7 Mod 2 is -1 and 7 Mod -2 is 1.
Variant opMod(const Variant& a0, const Variant& b0) {
    const Variant a = valueOf(a0), b = valueOf(b0);
    if (a.isNull() || b.isNull()) return Variant::null();
    NK ka = NK::Integer, kb = NK::Integer;
    numericClass(a, ka);
    numericClass(b, kb);
    const int64_t x = a.toLong(), y = b.toLong();
    if (y == 0) fail(err::DivisionByZero);
    NK k = widen(ka, kb);
    if (k != NK::Byte && k != NK::Integer) k = NK::Long;
    return fitInteger(x % y, k);
}

Variant opPow(const Variant& a0, const Variant& b0) {
    const Variant a = valueOf(a0), b = valueOf(b0);
    if (a.isNull() || b.isNull()) return Variant::null();
    const double x = a.toDouble(), y = b.toDouble();
    // Zero raised to a negative power is a division by zero.
    if (x == 0 && y < 0) fail(err::DivisionByZero);
    const double r = settleAvx(std::pow(x, y));
    // A NaN result, such as (-8) ^ (1/3), is an invalid call. An infinite result is an Overflow
    // through checkedDouble. The result is always a Double.
    if (std::isnan(r)) fail(err::InvalidCall);
    return Variant(checkedDouble(r));
}

// Empty negates to the Integer 0, and True to the Integer 1. A Byte becomes an Integer. Strings
// become a Double. Types not listed throw a type mismatch.
Variant opNeg(const Variant& a0) {
    const Variant a = valueOf(a0);
    switch (a.type()) {
    case VarType::Null:
        return a;
    case VarType::Empty:
        return Variant::integer(0);
    case VarType::Boolean:
        return Variant::integer(a.rawBool() ? 1 : 0);
    case VarType::Byte:
        return Variant::integer(int16_t(-int(a.rawByte())));
    case VarType::Integer:
        // -(-32768) does not fit an Integer, so it becomes the Long 32768. The smallest Long
        // negates to a Double.
        return fitInteger(-int64_t(a.rawInteger()), NK::Integer);
    case VarType::Long:
        return fitInteger(-int64_t(a.rawLong()), NK::Long);
    case VarType::Single:
        return Variant::single(-a.rawSingle());
    case VarType::Double:
        return Variant(-a.rawDouble());
    case VarType::Currency:
        return Variant::currency(-a.rawCurrency());
    case VarType::Date:
        return Variant::date(-a.rawDouble());
    case VarType::String:
        return Variant(-a.toDouble());
    default:
        fail(err::TypeMismatch);
    }
}

// Two strings are joined without going through valueOf.
Variant opConcat(const Variant& a0, const Variant& b0) {
    if (a0.isString() && b0.isString()) {
        checkLength(a0.rawString().size() + b0.rawString().size());
        return Variant(a0.rawString() + b0.rawString());
    }
    const Variant a = valueOf(a0), b = valueOf(b0);
    if (a.isNull() && b.isNull()) return Variant::null();
    // Only Null & Null gives Null. A single Null counts as an empty string, so Null & "a" is "a".
    QString s = a.isNull() ? QString() : a.toString();
    if (!b.isNull()) {
        const QString t = b.toString();
        checkLength(s.size() + t.size());
        s += t;
    }
    return Variant(std::move(s));
}

Variant opNot(const Variant& a0) {
    const Variant a = valueOf(a0);
    switch (a.type()) {
    case VarType::Null:
        return a;
    case VarType::Boolean:
        return Variant(!a.rawBool());
    case VarType::Empty:
        // Empty counts as 0, so Not Empty is the Integer -1.
        return Variant::integer(-1);
    case VarType::Integer:
        return Variant::integer(int16_t(~a.rawInteger()));
    case VarType::Byte:
        return Variant::byte(uint8_t(~a.rawByte()));
    case VarType::String:
        if (auto b = parseBooleanWord(a.rawString())) return Variant(!*b);
        // A string that is not a boolean word gives a Long, as every remaining type does.
        return Variant(int32_t(~a.toLong()));
    default:
        return Variant(int32_t(~a.toLong()));
    }
}

Variant opAnd(const Variant& a0, const Variant& b0) {
    const Variant a = valueOf(a0), b = valueOf(b0);
    if (a.isNull() || b.isNull()) {
        const Variant& other = a.isNull() ? b : a;
        const int t = truth(other);
        if (t == 0) return Variant(false);
        // Null And False gives False, and Null And a numeric 0 gives 0 in that number's type.
        // bits(other, other) is used only to pick that type. Any other value gives Null.
        if (t == -2 && !other.isNull() && other.toLong() == 0) return bitResult(bits(other, other), 0);
        return Variant::null();
    }
    const BitOperands o = bits(a, b);
    return bitResult(o, o.x & o.y);
}

Variant opOr(const Variant& a0, const Variant& b0) {
    const Variant a = valueOf(a0), b = valueOf(b0);
    if (a.isNull() || b.isNull()) {
        const Variant& other = a.isNull() ? b : a;
        const int t = truth(other);
        if (t == 1) return Variant(true);
        // Null Or True gives True, and Null Or a numeric -1 gives -1 in that number's type.
        // Anything else gives Null.
        if (t == -2 && !other.isNull() && other.toLong() == -1) return bitResult(bits(other, other), -1);
        return Variant::null();
    }
    const BitOperands o = bits(a, b);
    return bitResult(o, o.x | o.y);
}

Variant opXor(const Variant& a0, const Variant& b0) {
    const Variant a = valueOf(a0), b = valueOf(b0);
    if (a.isNull() || b.isNull()) return Variant::null();
    const BitOperands o = bits(a, b);
    return bitResult(o, o.x ^ o.y);
}

// For example, True Eqv True: x = y = -1, so ~(x ^ y) is -1, which becomes the Boolean True.
Variant opEqv(const Variant& a0, const Variant& b0) {
    const Variant a = valueOf(a0), b = valueOf(b0);
    if (a.isNull() || b.isNull()) return Variant::null();
    const BitOperands o = bits(a, b);
    return bitResult(o, ~(o.x ^ o.y));
}

Variant opImp(const Variant& a0, const Variant& b0) {
    const Variant a = valueOf(a0), b = valueOf(b0);
    // Null Imp True gives True, and False Imp Null gives True. Every other case with a Null gives
    // Null.
    if (a.isNull() || b.isNull()) {
        if (a.isNull() && truth(b) == 1) return Variant(true);
        if (b.isNull() && truth(a) == 0) return Variant(true);
        return Variant::null();
    }
    const BitOperands o = bits(a, b);
    return bitResult(o, (~o.x) | o.y);
}

bool opIs(const Variant& a, const Variant& b) {
    // Both sides must be objects, and Is compares the identity of the underlying objects rather
    // than their values.
    if (!a.isObject() || !b.isObject()) fail(err::ObjectRequired);
    return a.rawObject() == b.rawObject();
}

namespace {
// The number a text reads as, if it reads as one.
std::optional<double> numberIn(const Variant& text) {
    try {
        return text.toDouble();
    } catch (const ScriptError&) {
        return std::nullopt;
    }
}
} // namespace

// Returns -1, 0 or 1 for less, equal or greater, and 2 when either side is Null; callers must
// handle 2 separately. The literal flags say which side was written as a literal in the script.
int compareValues(const Variant& a0, const Variant& b0, bool textCompare, bool leftLiteral,
                  bool rightLiteral) {
    // Two Doubles are compared directly, before valueOf is called.
    if (a0.type() == VarType::Double && b0.type() == VarType::Double) {
        const double x = a0.rawDouble(), y = b0.rawDouble();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    const Variant a = valueOf(a0), b = valueOf(b0);
    if (a.isNull() || b.isNull()) return 2;
    // Arrays and Error values cannot be compared and throw a type mismatch.
    if (a.isArray() || b.isArray() || a.type() == VarType::Error || b.type() == VarType::Error)
        fail(err::TypeMismatch);
    const bool sa = a.isString(), sb = b.isString();
    if (sa && sb) {
        const int r =
            a.rawString().compare(b.rawString(), textCompare ? Qt::CaseInsensitive : Qt::CaseSensitive);
        return r < 0 ? -1 : r > 0 ? 1 : 0;
    }
    if (sa || sb) {
        const Variant& other = sa ? b : a;
        // Empty equals the empty string and is less than any other string.
        if (other.isEmpty()) {
            const QString& s = sa ? a.rawString() : b.rawString();
            return sa ? (s.isEmpty() ? 0 : 1) : (s.isEmpty() ? 0 : -1);
        }
        // A Boolean is less than any string; no text converts to compare with it.
        // A string literal next to a number is read as a number when it reads as one.
        if (other.type() != VarType::Boolean && ((sa && leftLiteral) || (sb && rightLiteral))) {
            // For example, 20 > "10" with "10" as a literal compares 20 with 10 and gives 1. If
            // "10" came from a variable, the number is less than the string, which gives -1.
            if (auto n = numberIn(sa ? a : b)) {
                const double x = sa ? *n : a.toDouble(), y = sb ? *n : b.toDouble();
                return x < y ? -1 : x > y ? 1 : 0;
            }
        }
        // Otherwise any number is less than any string.
        return sa ? 1 : -1;
    }
    // Currency values are compared on their exact stored integers.
    if (a.type() == VarType::Currency && b.type() == VarType::Currency) {
        return a.rawCurrency() < b.rawCurrency() ? -1 : a.rawCurrency() > b.rawCurrency() ? 1 : 0;
    }
    // When both operands pass isOrdinal, they are compared as int64 values from integral.
    if (a.isOrdinal() && b.isOrdinal()) {
        const int64_t x = integral(a), y = integral(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    // Every other mix, Date, Single and Double included, is compared as doubles.
    const double x = a.toDouble(), y = b.toDouble();
    return x < y ? -1 : x > y ? 1 : 0;
}

} // namespace kx::vbs
