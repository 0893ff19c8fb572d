#pragma once

#include "platform/Variant.h"

namespace kx::vbs {

// The language's operators over Variants: typing (Integer → Long → Double on
// overflow), Null propagation, string and number rules. They raise
// ScriptError with the language's numbers.
Variant opAdd(const Variant& a, const Variant& b);
Variant opSub(const Variant& a, const Variant& b);
Variant opMul(const Variant& a, const Variant& b);
Variant opDiv(const Variant& a, const Variant& b);
Variant opIntDiv(const Variant& a, const Variant& b);
Variant opMod(const Variant& a, const Variant& b);
Variant opPow(const Variant& a, const Variant& b);
Variant opNeg(const Variant& a);
Variant opConcat(const Variant& a, const Variant& b);
Variant opNot(const Variant& a);
Variant opAnd(const Variant& a, const Variant& b);
Variant opOr(const Variant& a, const Variant& b);
Variant opXor(const Variant& a, const Variant& b);
Variant opEqv(const Variant& a, const Variant& b);
Variant opImp(const Variant& a, const Variant& b);
bool opIs(const Variant& a, const Variant& b);

// Compares two values: −1, 0 or 1, or 2 when either is Null. A string that
// was written as a literal compares with a number as a number.
// `textCompare` compares strings ignoring case.
int compareValues(const Variant& a, const Variant& b, bool textCompare = false, bool leftLiteral = false,
                  bool rightLiteral = false);

// The object's default value for objects; the value itself otherwise.
inline Variant valueOf(const Variant& v) {
    return v.isObject() ? v.defaultValue() : v;
}

// A result of libm, after clearing the upper halves of the AVX registers its
// vector code may leave dirty (else the next SSE instruction stalls for dozens
// of cycles on many x86 processors).
double settleAvx(double r);

// The longest text a script may build (2^28 characters); longer ones raise
// 14 "Out of string space" instead of exhausting memory.
inline constexpr qsizetype MaxTextLength = qsizetype(1) << 28;
QString checkedLength(QString s);
void checkLength(qsizetype length);

// A finite double result, or error 6 "Overflow".
double checkedDouble(double d);

} // namespace kx::vbs
