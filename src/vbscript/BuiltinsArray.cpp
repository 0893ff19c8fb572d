// Array built-ins: Array, UBound, LBound, IsArray, Split, Join, Filter.
#include "Builtins.h"

namespace kx::vbs {

namespace {

// Copies the n arguments, in order, into a one-dimensional array. With no arguments the vector is
// empty.
Variant fArray(Runtime&, Variant* a, int n) {
    std::vector<Variant> items(a, a + n);
    return Variant(VariantArray::vector(std::move(items)));
}

// Arrays are the only accepted input; any other value raises Type mismatch.
const VariantArray& arrayArg(const Variant& v) {
    if (!v.isArray()) throw ScriptError(err::TypeMismatch);
    return v.rawArray();
}

// Turns the optional 1-based dimension, which defaults to 1, into a 0-based index. For example,
// UBound(x, 2) on a two-dimensional array reads bound 1. An array with no dimensions raises
// Subscript out of range even when no dimension is given.
int dimensionArg(const VariantArray& arr, const Variant* a, int n) {
    int d = 1;
    if (given(a, n, 1)) d = lng(a[1]);
    if (arr.dimensions() == 0 || d < 1 || d > arr.dimensions()) throw ScriptError(err::SubscriptOutOfRange);
    return d - 1;
}

Variant fUBound(Runtime&, Variant* a, int n) {
    const VariantArray& arr = arrayArg(a[0]);
    return Variant(int32_t(arr.bound(dimensionArg(arr, a, n)).upper()));
}

Variant fLBound(Runtime&, Variant* a, int n) {
    const VariantArray& arr = arrayArg(a[0]);
    return Variant(int32_t(arr.bound(dimensionArg(arr, a, n)).lower));
}

Variant fIsArray(Runtime&, Variant* a, int) {
    return Variant(a[0].isArray());
}

// Null text raises Invalid use of Null. The delimiter defaults to a space and the limit to -1,
// meaning no limit. A limit below -1 is an invalid call. A compare value of 0 matches
// case-sensitively; any other value ignores case.
Variant fSplit(Runtime&, Variant* a, int n) {
    const Variant v = valueOf(a[0]);
    if (v.isNull()) throw ScriptError(err::InvalidUseOfNull);
    const QString text = v.toString();
    const QString delim = given(a, n, 1) ? str(a[1]) : QStringLiteral(" ");
    int32_t limit = given(a, n, 2) ? lng(a[2]) : -1;
    if (limit < -1) invalidCall();
    Qt::CaseSensitivity cs = Qt::CaseSensitive;
    if (given(a, n, 3)) cs = lng(a[3]) == 0 ? Qt::CaseSensitive : Qt::CaseInsensitive;
    std::vector<Variant> parts;
    // Empty text or a limit of 0 gives an empty array.
    if (!text.isEmpty() && limit != 0) {
        // An empty delimiter cannot split anything, so the whole text becomes the single element.
        if (delim.isEmpty()) {
            parts.push_back(Variant(text));
        } else {
            qsizetype pos = 0;
            for (;;) {
                // Once limit - 1 pieces are collected, the rest goes unsplit into the last piece.
                // Split("a,b,c", ",", 2): "a" is pushed, then the size reaches 1 = limit - 1, so
                // "b,c" is pushed.
                if (limit > 0 && int32_t(parts.size()) == limit - 1) {
                    parts.push_back(Variant(text.mid(pos)));
                    break;
                }
                // A trailing delimiter leaves an empty last piece, so "a," gives "a" and "".
                const qsizetype hit = text.indexOf(delim, pos, cs);
                if (hit < 0) {
                    parts.push_back(Variant(text.mid(pos)));
                    break;
                }
                parts.push_back(Variant(text.mid(pos, hit - pos)));
                pos = hit + delim.size();
            }
        }
    }
    return Variant(VariantArray::vector(std::move(parts)));
}

// Arrays with more than one dimension raise Type mismatch. Null elements add no text but still get
// their delimiter, so Array("a", Null, "b") joined with "," gives "a,,b".
Variant fJoin(Runtime&, Variant* a, int n) {
    const VariantArray& arr = arrayArg(a[0]);
    if (arr.dimensions() > 1) throw ScriptError(err::TypeMismatch);
    const QString delim = given(a, n, 1) ? str(a[1]) : QStringLiteral(" ");
    QString out;
    bool first = true;
    for (const Variant& e : arr.elements()) {
        if (!first) out += delim;
        first = false;
        const Variant x = valueOf(e);
        if (!x.isNull()) out += x.toString();
        // The length is checked after each element, so an oversized result fails while it is still
        // being built.
        checkLength(out.size());
    }
    return Variant(out);
}

// Only one-dimensional arrays are accepted. A Null match value or any Null element raises Invalid
// use of Null. Each element that contains the match text is kept when `include` is true (the
// default), and each element that lacks it is kept otherwise. Kept elements are stored as strings,
// so Filter(Array("ab", 1), "a") gives ("ab").
Variant fFilter(Runtime&, Variant* a, int n) {
    const VariantArray& arr = arrayArg(a[0]);
    if (arr.dimensions() != 1) throw ScriptError(err::TypeMismatch);
    const Variant m = valueOf(a[1]);
    if (m.isNull()) throw ScriptError(err::InvalidUseOfNull);
    const QString match = m.toString();
    const bool include = given(a, n, 2) ? valueOf(a[2]).toBool() : true;
    Qt::CaseSensitivity cs = Qt::CaseSensitive;
    if (given(a, n, 3)) cs = lng(a[3]) == 0 ? Qt::CaseSensitive : Qt::CaseInsensitive;
    std::vector<Variant> out;
    for (const Variant& e : arr.elements()) {
        const Variant x = valueOf(e);
        if (x.isNull()) throw ScriptError(err::InvalidUseOfNull);
        const QString s = x.toString();
        if (s.contains(match, cs) == include) out.push_back(Variant(s));
    }
    return Variant(VariantArray::vector(std::move(out)));
}

// The two numbers follow each function's argument range. For example, Split reads a[0] directly
// and optional a[1] to a[3] through given, matching 1 and 4.
const Builtin table[] = {
    {"Array", fArray, 0, -1},    {"UBound", fUBound, 1, 2}, {"LBound", fLBound, 1, 2},
    {"IsArray", fIsArray, 1, 1}, {"Split", fSplit, 1, 4},   {"Join", fJoin, 1, 2},
    {"Filter", fFilter, 2, 4},
};

} // namespace

// Returns a span over the namespace-scope table, so the pointers kept by findBuiltin stay valid.
std::span<const Builtin> arrayBuiltins() {
    return table;
}

} // namespace kx::vbs
